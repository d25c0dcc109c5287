/*
 * Converts a game's progress to the text body of a save and back. On the way out save_data_from
 * copies the game into a SaveData and body_text writes it; on the way in parse_body builds a
 * SaveData and apply_save_data puts it into a game. The FIELDS table drives the writing, the
 * parsing and the restore messages: each row pairs a key with a shape that knows how to handle one
 * member, and std::visit picks the shape's code. The strikes are no part of SaveData, so body_text
 * takes them separately and strikes_of reads them on its own.
 */
#include "saves/save_data.h"

#include <algorithm>
#include <span>
#include <variant>

#include "game/game.h"
#include "text/numbers.h"
#include "text/split.h"
#include "text/white_space.h"
#include "things/pickups.h"
#include "things/spoken_names.h"
#include "things/weapons.h"

namespace tinbrawl {

namespace {

// Goes into the "version=" line. parse_body looks up only the keys in FIELDS, so this text does
// not decide whether a body loads.
constexpr std::string_view VERSION = "0.3.0";
// Saves from before the laser and the toner bomb list only the first four kinds of ammunition.
constexpr size_t OLD_AMMO_KIND_COUNT = 4;

// Commas go between values only: 3, 0 and 12 give "3,0,12", and an empty span gives an empty
// string.
template <typename Number>
std::string joined(std::span<const Number> values) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0)
      text += ',';
    text += std::to_string(values[i]);
  }
  return text;
}

void append_line(std::string& text, std::string_view key, std::string_view value) {
  text += key;
  text += '=';
  text += value;
  text += '\n';
}

// The trimmed value of the first line that starts with the key and "=".
std::optional<std::string_view> value_of(std::span<const std::string_view> lines,
                                         std::string_view key) {
  // The "=" must follow the key directly, so a key that is the beginning of a longer one does not
  // match it. The length test comes first because it makes line[key.size()] a valid index. The
  // result points into the body's text, which must outlive it.
  for (const std::string_view line : lines) {
    if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == '=')
      return trim(line.substr(key.size() + 1));
  }
  return std::nullopt;
}

// The match is exact, case included, and the position found becomes the enumeration's value, so
// the names must stand in the enumeration's order.
template <typename E>
std::optional<E> named(std::string_view value, std::span<const std::string_view> names) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == value)
      return static_cast<E>(i);
  }
  return std::nullopt;
}

// One piece that does not read fails the whole list, since skipping it would shift the later
// numbers to the wrong kinds.
std::optional<std::vector<int64_t>> numbers(std::string_view value) {
  std::vector<int64_t> out;
  for (const std::string_view piece : split_commas(value)) {
    const std::optional<int64_t> n = parse_signed(trim(piece));
    if (!n)
      return std::nullopt;
    out.push_back(*n);
  }
  return out;
}

// The sentence that tells the player a protected value was put back, stating the sealed value:
// before, the kind's name (for a list), after, the number, and its unit.
struct Restore {
  std::string_view before;
  // Null for a single value; put_back then ignores its kind argument.
  std::string_view (*name)(size_t kind) = nullptr;
  std::string_view after = "";
  std::string_view one = "";   // the unit after exactly 1
  std::string_view many = "";  // the unit after any other number
};

// A sealed 250 for the money gives "Your money is back to 250 dollars." and a sealed 1 ends in "1
// dollar." Without units, as for the lives, the full stop follows the number directly.
void put_back(std::vector<std::string>& messages, const Restore& restore, size_t kind,
              int64_t sealed) {
  std::string message(restore.before);
  if (restore.name)
    message += restore.name(kind);
  message += restore.after;
  message += std::to_string(sealed);
  message += sealed == 1 ? restore.one : restore.many;
  message += '.';
  messages.push_back(std::move(message));
}

// The shapes of a body line. Each writes its field's value, reads it back (false when the value
// does not read, which fails the whole body) and, for the protected values, says what was put
// back.

// One of a list of names, by the enumeration's value.
template <typename E>
struct Choice {
  // A pointer to member names the field without an object, so one constant table row serves
  // whichever SaveData is passed in.
  E SaveData::*field;
  std::span<const std::string_view> names;

  std::string write(const SaveData& data) const {
    return std::string(names[index_of(data.*field)]);
  }
  bool read(std::string_view value, SaveData& data) const {
    // The field is written only on a match; an unknown name leaves it as it was.
    const std::optional<E> choice = named<E>(value, names);
    if (choice)
      data.*field = *choice;
    return choice.has_value();
  }
  // Does nothing, but has to exist: restore_messages calls restore on every shape in the table.
  void restore(const SaveData&, const SaveData&, std::vector<std::string>&) const {}
};

// An unsigned 32-bit number (an optional "+" before it), at least `least`.
struct Whole {
  uint32_t SaveData::*field;
  // level_done sets this to 1, so "level_done=0" fails the body.
  uint32_t least = 0;

  std::string write(const SaveData& data) const { return std::to_string(data.*field); }
  bool read(std::string_view value, SaveData& data) const {
    const std::optional<uint64_t> n = parse_unsigned(value, UINT32_MAX);
    if (!n || *n < least)
      return false;
    data.*field = static_cast<uint32_t>(*n);
    return true;
  }
  void restore(const SaveData&, const SaveData&, std::vector<std::string>&) const {}
};

// A signed 64-bit number, an optional "+" or "-" before it.
struct Count {
  int64_t SaveData::*field;
  // None means that a difference goes unmentioned, as for top_health.
  std::optional<Restore> restore_as = std::nullopt;

  std::string write(const SaveData& data) const { return std::to_string(data.*field); }
  bool read(std::string_view value, SaveData& data) const {
    const std::optional<int64_t> n = parse_signed(value);
    if (n)
      data.*field = *n;
    return n.has_value();
  }
  void restore(const SaveData& sealed, const SaveData& visible,
               std::vector<std::string>& messages) const {
    if (restore_as && sealed.*field != visible.*field)
      put_back(messages, *restore_as, 0, sealed.*field);
  }
};

// Numbers by kind, joined by commas, each trimmed and read as a signed 64-bit number within
// the limits. A list as long as an older version wrote also reads, the later kinds 0.
template <typename Number, size_t N>
struct Counts {
  std::array<Number, N> SaveData::*field;
  // Equal to N unless a row sets it, in which case exactly two lengths are accepted. It must not
  // exceed N, because read stores as many elements as the list has.
  size_t older_length = N;
  int64_t least = INT64_MIN;
  int64_t most = INT64_MAX;
  std::optional<Restore> restore_as = std::nullopt;

  std::string write(const SaveData& data) const { return joined<Number>(data.*field); }
  bool read(std::string_view value, SaveData& data) const {
    const std::optional<std::vector<int64_t>> list = numbers(value);
    if (!list || (list->size() != N && list->size() != older_length))
      return false;
    // A shorter, older list fills only the first kinds; the others keep what the SaveData held
    // before.
    for (size_t i = 0; i < list->size(); ++i) {
      // The limits are checked on the signed 64-bit number, before the cast. For the upgrades, -1
      // is therefore refused instead of turning into 4294967295.
      const int64_t n = (*list)[i];
      if (n < least || n > most)
        return false;
      (data.*field)[i] = static_cast<Number>(n);
    }
    return true;
  }
  void restore(const SaveData& sealed, const SaveData& visible,
               std::vector<std::string>& messages) const {
    if (!restore_as)
      return;
    // Each kind that differs gets its own sentence, so one edited list can add several messages.
    for (size_t i = 0; i < N; ++i) {
      if ((sealed.*field)[i] != (visible.*field)[i])
        put_back(messages, *restore_as, i, static_cast<int64_t>((sealed.*field)[i]));
    }
  }
};

// Weapons by their save names, joined by commas; at least one.
struct Weapons {
  std::vector<Weapon> SaveData::*field;

  std::string write(const SaveData& data) const {
    std::string text;
    // The list's own order is written, and read appends in the same order, so the order of the
    // weapons survives a save.
    for (const Weapon weapon : data.*field) {
      if (!text.empty())
        text += ',';
      text += WEAPON_SAVE_NAMES[index_of(weapon)];
    }
    return text;
  }
  bool read(std::string_view value, SaveData& data) const {
    // Pieces are added to the list already in data without clearing it, and a weapon named twice
    // is added twice.
    for (const std::string_view piece : split_commas(value)) {
      const std::optional<Weapon> weapon = named<Weapon>(trim(piece), WEAPON_SAVE_NAMES);
      if (!weapon)
        return false;
      (data.*field).push_back(*weapon);
    }
    return true;
  }
  void restore(const SaveData&, const SaveData&, std::vector<std::string>&) const {}
};

// One row of the table. A new shape must join the variant and offer write, read and restore with
// the same parameters as the others, or the visits below do not compile.
struct Field {
  std::string_view key;
  std::variant<Choice<Difficulty>, Choice<Computer>, Whole, Count, Counts<int64_t, AMMO_KIND_COUNT>,
               Counts<int64_t, PICKUP_KIND_COUNT>, Counts<int64_t, PRIZE_KIND_COUNT>,
               Counts<uint32_t, UPGRADE_KIND_COUNT>, Weapons>
      shape;
};

// These are plain functions so that their addresses fit Restore::name in a constant table. The
// kind is the index into the saved list, so AMMO_KINDS has to keep the order of that list.
constexpr std::string_view ammo_name(size_t kind) {
  return AMMO_KINDS[kind].name;
}
constexpr std::string_view carried_name(size_t kind) {
  return PICKUPS[kind].plural;
}
constexpr std::string_view prize_name(size_t kind) {
  return PRIZE_NAMES[kind];
}

// Every line of the body between "version=" and "strikes=", in the order written; the
// restore messages follow the same order.
constexpr Field FIELDS[] = {
    {.key = "difficulty",
     .shape = Choice<Difficulty>{.field = &SaveData::difficulty, .names = DIFFICULTY_NAMES}},
    {.key = "computer",
     .shape = Choice<Computer>{.field = &SaveData::computer, .names = COMPUTER_NAMES}},
    {.key = "level_done", .shape = Whole{.field = &SaveData::level_done, .least = 1}},
    {.key = "money",
     .shape = Count{.field = &SaveData::money,
                    .restore_as = Restore{.before = "Your money is back to ",
                                          .one = " dollar",
                                          .many = " dollars"}}},
    {.key = "points",
     .shape = Count{.field = &SaveData::points,
                    .restore_as = Restore{.before = "Your score is back to ",
                                          .one = " point",
                                          .many = " points"}}},
    {.key = "lives",
     .shape = Count{.field = &SaveData::lives,
                    .restore_as = Restore{.before = "Your lives are back to "}}},
    {.key = "health",
     .shape = Count{.field = &SaveData::health,
                    .restore_as = Restore{.before = "Your health is back to "}}},
    {.key = "top_health", .shape = Count{.field = &SaveData::top_health}},
    {.key = "ammo",
     .shape = Counts<int64_t, AMMO_KIND_COUNT>{.field = &SaveData::ammo,
                                               .older_length = OLD_AMMO_KIND_COUNT,
                                               .restore_as = Restore{.before = "Your ",
                                                                     .name = ammo_name,
                                                                     .after = " are back to "}}},
    {.key = "carried",
     .shape = Counts<int64_t, PICKUP_KIND_COUNT>{.field = &SaveData::carried,
                                                 .restore_as = Restore{.before = "Your ",
                                                                       .name = carried_name,
                                                                       .after = " are back to "}}},
    {.key = "prizes",
     .shape =
         Counts<int64_t, PRIZE_KIND_COUNT>{
             .field = &SaveData::prizes,
             .restore_as =
                 Restore{.before = "Your ", .name = prize_name, .after = " uses are back to "}}},
    {.key = "weapons", .shape = Weapons{.field = &SaveData::weapons}},
    {.key = "upgrades",
     .shape =
         Counts<uint32_t, UPGRADE_KIND_COUNT>{
             .field = &SaveData::upgrades, .least = 0, .most = MOST_UPGRADES_OF_A_KIND}},
    {.key = "power_supplies_used", .shape = Whole{.field = &SaveData::power_supplies_used}},
    {.key = "bosses_beaten", .shape = Whole{.field = &SaveData::bosses_beaten}},
};

}  // namespace

// The upgrade limit applied here is the same one the "upgrades" row enforces on reading. Only the
// copy is lowered; the game keeps its own counts.
SaveData save_data_from(const Game& game) {
  SaveData data;
  // Assigning through the base copies the shared part in one step. The level has a different name
  // on each side, so it is copied by itself.
  static_cast<Possessions&>(data) = game;
  data.level_done = game.level;
  // A count beyond the limit would make the file unreadable, losing the whole save.
  for (uint32_t& n : data.upgrades) n = std::min(n, MOST_UPGRADES_OF_A_KIND);
  return data;
}

void apply_save_data(const SaveData& data, Game& game) {
  // This comes first so that the check below sees the loaded weapons and not those the game held
  // before.
  static_cast<Possessions&>(game) = data;
  // Each missing weapon goes to the front, so when both are missing the fists end up first, the
  // power cord second and the loaded weapons after them.
  for (const Weapon always_owned : {Weapon::PowerCord, Weapon::Fists}) {
    if (std::find(game.weapons.begin(), game.weapons.end(), always_owned) == game.weapons.end())
      game.weapons.insert(game.weapons.begin(), always_owned);
  }
  game.level = data.level_done;
}

// Every row of FIELDS is written, whatever its value, because parse_body refuses a body that lacks
// one of those keys.
std::string body_text(const SaveData& data, uint8_t strikes) {
  std::string text;
  append_line(text, "version", VERSION);
  for (const Field& field : FIELDS)
    append_line(text, field.key,
                std::visit([&](const auto& shape) { return shape.write(data); }, field.shape));
  append_line(text, "strikes", std::to_string(strikes));
  return text;
}

std::optional<SaveData> parse_body(std::string_view body) {
  const std::vector<std::string_view> lines = split_lines(body);
  SaveData data;
  // Each key is searched for among all the lines, so their order does not matter, extra lines are
  // ignored and the first of two equal keys counts. A missing or unreadable value gives up the
  // whole body, and the partly filled data is dropped.
  for (const Field& field : FIELDS) {
    const std::optional<std::string_view> value = value_of(lines, field.key);
    if (!value ||
        !std::visit([&](const auto& shape) { return shape.read(*value, data); }, field.shape))
      return std::nullopt;
  }
  return data;
}

// The order of the arguments matters: the sentences state the values of the first. Neither is
// changed, and the list is empty when all protected values agree.
std::vector<std::string> restore_messages(const SaveData& sealed, const SaveData& visible) {
  std::vector<std::string> messages;
  for (const Field& field : FIELDS)
    std::visit([&](const auto& shape) { shape.restore(sealed, visible, messages); }, field.shape);
  return messages;
}

uint8_t strikes_of(std::string_view body) {
  const std::vector<std::string_view> lines = split_lines(body);
  const auto text = value_of(lines, "strikes");
  const auto n = text ? parse_unsigned(*text, UINT8_MAX) : std::nullopt;
  // A missing or unreadable line counts as no strikes, and a larger number is lowered to
  // MOST_STRIKES.
  return n ? static_cast<uint8_t>(std::min<uint64_t>(*n, MOST_STRIKES)) : 0;
}

}  // namespace tinbrawl
