#include "saves/save_data.h"

#include <algorithm>
#include <span>

#include "game/game.h"
#include "text/numbers.h"
#include "text/split.h"
#include "text/white_space.h"
#include "things/spoken_names.h"

namespace tinbrawl {

namespace {

constexpr std::string_view VERSION = "0.3.0";
// Saves from before the laser and the toner bomb list only the first four kinds of ammunition.
constexpr size_t OLD_AMMO_KIND_COUNT = 4;

template <typename Number>
void append_list(std::string& text, std::span<const Number> values) {
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0)
      text += ',';
    text += std::to_string(values[i]);
  }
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
  for (const std::string_view line : lines) {
    if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == '=')
      return trim(line.substr(key.size() + 1));
  }
  return std::nullopt;
}

template <typename E, size_t N>
std::optional<E> named(std::string_view value, const std::array<std::string_view, N>& names) {
  for (size_t i = 0; i < N; ++i) {
    if (names[i] == value)
      return static_cast<E>(i);
  }
  return std::nullopt;
}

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

template <size_t N>
bool fill_exactly(std::array<int64_t, N>& out, std::string_view value) {
  const std::optional<std::vector<int64_t>> list = numbers(value);
  if (!list || list->size() != N)
    return false;
  std::copy(list->begin(), list->end(), out.begin());
  return true;
}

}  // namespace

SaveData save_data_from(const Game& game) {
  SaveData data;
  data.difficulty = game.difficulty;
  data.computer = game.computer;
  data.level_done = game.level;
  data.money = game.money;
  data.points = game.points;
  data.lives = game.lives;
  data.health = game.health;
  data.top_health = game.top_health;
  data.ammo = game.ammo;
  data.carried = game.carried;
  data.prizes = game.prizes;
  data.weapons = game.weapons;
  for (size_t i = 0; i < UPGRADE_KIND_COUNT; ++i) {
    // A count beyond 3 would make the file unreadable, losing the whole save.
    data.upgrades[i] = static_cast<uint8_t>(std::min<uint32_t>(game.upgrades[i], MOST_UPGRADES));
  }
  data.power_supplies_used = game.power_supplies_used;
  data.bosses_beaten = game.bosses_beaten;
  return data;
}

void apply_save_data(const SaveData& data, Game& game) {
  game.outputs.clear();
  game.money = data.money;
  game.points = data.points;
  game.lives = data.lives;
  game.health = data.health;
  game.top_health = data.top_health;
  game.ammo = data.ammo;
  game.prizes = data.prizes;
  game.carried = data.carried;
  game.weapons = data.weapons;
  for (const Weapon always_owned : {Weapon::PowerCord, Weapon::Fists}) {
    if (std::find(game.weapons.begin(), game.weapons.end(), always_owned) == game.weapons.end())
      game.weapons.insert(game.weapons.begin(), always_owned);
  }
  for (size_t i = 0; i < UPGRADE_KIND_COUNT; ++i) game.upgrades[i] = data.upgrades[i];
  game.power_supplies_used = data.power_supplies_used;
  game.bosses_beaten = data.bosses_beaten;
  game.level = data.level_done;
  game.state = game_state::LevelDone{0.0};
  game.ready_for_shop = true;
}

std::string body_text(const SaveData& data, uint8_t strikes) {
  std::string text;
  std::string list;
  append_line(text, "version", VERSION);
  append_line(text, "difficulty", name_of(data.difficulty));
  append_line(text, "computer", name_of(data.computer));
  append_line(text, "level_done", std::to_string(data.level_done));
  append_line(text, "money", std::to_string(data.money));
  append_line(text, "points", std::to_string(data.points));
  append_line(text, "lives", std::to_string(data.lives));
  append_line(text, "health", std::to_string(data.health));
  append_line(text, "top_health", std::to_string(data.top_health));
  append_list<int64_t>(list, data.ammo);
  append_line(text, "ammo", list);
  list.clear();
  append_list<int64_t>(list, data.carried);
  append_line(text, "carried", list);
  list.clear();
  append_list<int64_t>(list, data.prizes);
  append_line(text, "prizes", list);
  list.clear();
  for (size_t i = 0; i < data.weapons.size(); ++i) {
    if (i > 0)
      list += ',';
    list += WEAPON_SAVE_NAMES[index_of(data.weapons[i])];
  }
  append_line(text, "weapons", list);
  list.clear();
  std::array<unsigned, UPGRADE_KIND_COUNT> upgrades{};
  std::copy(data.upgrades.begin(), data.upgrades.end(), upgrades.begin());
  append_list<unsigned>(list, upgrades);
  append_line(text, "upgrades", list);
  append_line(text, "power_supplies_used", std::to_string(data.power_supplies_used));
  append_line(text, "bosses_beaten", std::to_string(data.bosses_beaten));
  append_line(text, "strikes", std::to_string(strikes));
  return text;
}

std::optional<SaveData> parse_body(std::string_view body) {
  const std::vector<std::string_view> lines = split_lines(body);
  const auto value = [&](std::string_view key) { return value_of(lines, key); };
  SaveData data;

  const auto difficulty = value("difficulty");
  const auto computer = value("computer");
  if (!difficulty || !computer)
    return std::nullopt;
  const auto difficulty_value = named<Difficulty>(*difficulty, DIFFICULTY_NAMES);
  const auto computer_value = named<Computer>(*computer, COMPUTER_NAMES);
  if (!difficulty_value || !computer_value)
    return std::nullopt;
  data.difficulty = *difficulty_value;
  data.computer = *computer_value;

  const auto level_done = value("level_done");
  const auto level_done_value = level_done ? parse_unsigned(*level_done, UINT32_MAX) : std::nullopt;
  if (!level_done_value || *level_done_value == 0)
    return std::nullopt;
  data.level_done = static_cast<uint32_t>(*level_done_value);

  const std::pair<std::string_view, int64_t*> counts[] = {
      {"money", &data.money},   {"points", &data.points},         {"lives", &data.lives},
      {"health", &data.health}, {"top_health", &data.top_health},
  };
  for (const auto& [key, field] : counts) {
    const auto text = value(key);
    const auto n = text ? parse_signed(*text) : std::nullopt;
    if (!n)
      return std::nullopt;
    *field = *n;
  }

  const auto ammo = value("ammo");
  const auto ammo_list = ammo ? numbers(*ammo) : std::nullopt;
  if (!ammo_list ||
      (ammo_list->size() != AMMO_KIND_COUNT && ammo_list->size() != OLD_AMMO_KIND_COUNT))
    return std::nullopt;
  std::copy(ammo_list->begin(), ammo_list->end(), data.ammo.begin());

  const auto carried = value("carried");
  const auto prizes = value("prizes");
  if (!carried || !fill_exactly(data.carried, *carried) || !prizes ||
      !fill_exactly(data.prizes, *prizes))
    return std::nullopt;

  const auto weapons = value("weapons");
  if (!weapons)
    return std::nullopt;
  for (const std::string_view piece : split_commas(*weapons)) {
    const auto weapon = named<Weapon>(trim(piece), WEAPON_SAVE_NAMES);
    if (!weapon)
      return std::nullopt;
    data.weapons.push_back(*weapon);
  }

  const auto upgrades = value("upgrades");
  const auto upgrade_list = upgrades ? numbers(*upgrades) : std::nullopt;
  if (!upgrade_list || upgrade_list->size() != UPGRADE_KIND_COUNT)
    return std::nullopt;
  for (size_t i = 0; i < UPGRADE_KIND_COUNT; ++i) {
    const int64_t n = (*upgrade_list)[i];
    if (n < 0 || n > MOST_UPGRADES)
      return std::nullopt;
    data.upgrades[i] = static_cast<uint8_t>(n);
  }

  const std::pair<std::string_view, uint32_t*> totals[] = {
      {"power_supplies_used", &data.power_supplies_used},
      {"bosses_beaten", &data.bosses_beaten},
  };
  for (const auto& [key, field] : totals) {
    const auto text = value(key);
    const auto n = text ? parse_unsigned(*text, UINT32_MAX) : std::nullopt;
    if (!n)
      return std::nullopt;
    *field = static_cast<uint32_t>(*n);
  }
  return data;
}

uint8_t strikes_of(std::string_view body) {
  const std::vector<std::string_view> lines = split_lines(body);
  const auto text = value_of(lines, "strikes");
  const auto n = text ? parse_unsigned(*text, UINT8_MAX) : std::nullopt;
  return n ? static_cast<uint8_t>(std::min<uint64_t>(*n, MOST_STRIKES)) : 0;
}

}  // namespace tinbrawl
