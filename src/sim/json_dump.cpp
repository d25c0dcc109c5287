/*
 * Turns a Game into a single JSON object by walking its fields in a fixed order. Enum values
 * become text through name tables built at compile time, and a small writer appends to one string,
 * deciding on commas from a single flag. dump_game opens the root object and hands parts of the
 * game to state, room and boss; room in turn calls thing and item. These helpers share the one
 * Json object and append where it stands, so the order of calls is the order of the output, and an
 * open call needs its matching close.
 */
#include "sim/json_dump.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace tinbrawl::sim {
namespace {

// A table is made in two steps: the rows pair an enumerator with its text, then names_of reduces
// them to the texts alone. name() finds a text by position, so row order matters: here position 1
// gives "Intel". More rows than COMPUTER_COUNT do not compile.
constexpr std::array<NameRow<Computer>, COMPUTER_COUNT> COMPUTERS_ROWS = {{
    {Computer::Amd, "Amd"},
    {Computer::Intel, "Intel"},
    {Computer::Apple, "Apple"},
}};
// Evaluated while compiling, so a table that rows_in_order rejects stops the build instead of
// putting wrong names into a dump.
static_assert(rows_in_order(COMPUTERS_ROWS, &NameRow<Computer>::key));
constexpr std::array<std::string_view, COMPUTER_COUNT> COMPUTERS = names_of(COMPUTERS_ROWS);
// The command line has its own lower-case table. As parse_start_game lowers its input, dumped
// words can be given back to it, as in --game Amd,Hard.
constexpr std::array<NameRow<Difficulty>, DIFFICULTY_COUNT> DIFFICULTIES_JSON_ROWS = {{
    {Difficulty::Easy, "Easy"},
    {Difficulty::Normal, "Normal"},
    {Difficulty::Hard, "Hard"},
    {Difficulty::Insane, "Insane"},
}};
static_assert(rows_in_order(DIFFICULTIES_JSON_ROWS, &NameRow<Difficulty>::key));
constexpr std::array<std::string_view, DIFFICULTY_COUNT> DIFFICULTIES_JSON =
    names_of(DIFFICULTIES_JSON_ROWS);
// Shared by room doors, the boss door and the player's facing, so a changed spelling shows in all
// three.
constexpr std::array<NameRow<Direction>, DIRECTION_COUNT> DIRECTIONS_ROWS = {{
    {Direction::North, "North"},
    {Direction::South, "South"},
    {Direction::East, "East"},
    {Direction::West, "West"},
}};
static_assert(rows_in_order(DIRECTIONS_ROWS, &NameRow<Direction>::key));
constexpr std::array<std::string_view, DIRECTION_COUNT> DIRECTIONS = names_of(DIRECTIONS_ROWS);
// The texts repeat the enumerators' spelling without spaces, as in "StorageCloset". They are part
// of the output format, so renaming one changes what readers of a dump must match.
constexpr std::array<NameRow<RoomKind>, ROOM_KIND_COUNT> ROOM_KINDS_JSON_ROWS = {{
    {RoomKind::Office, "Office"},
    {RoomKind::Hallway, "Hallway"},
    {RoomKind::ComputerLab, "ComputerLab"},
    {RoomKind::StorageCloset, "StorageCloset"},
    {RoomKind::RepairShop, "RepairShop"},
    {RoomKind::Attic, "Attic"},
    {RoomKind::Warehouse, "Warehouse"},
    {RoomKind::ComputerStore, "ComputerStore"},
    {RoomKind::KidsBedroom, "KidsBedroom"},
    {RoomKind::RecyclingCenter, "RecyclingCenter"},
}};
static_assert(rows_in_order(ROOM_KINDS_JSON_ROWS, &NameRow<RoomKind>::key));
constexpr std::array<std::string_view, ROOM_KIND_COUNT> ROOM_KINDS_JSON =
    names_of(ROOM_KINDS_JSON_ROWS);
constexpr std::array<NameRow<ThingKind>, THING_KIND_COUNT> THING_KINDS_JSON_ROWS = {{
    {ThingKind::PunchCards, "PunchCards"},
    {ThingKind::FloppyDisk, "FloppyDisk"},
    {ThingKind::MemoryChip, "MemoryChip"},
    {ThingKind::Joystick, "Joystick"},
    {ThingKind::Cassette, "Cassette"},
    {ThingKind::Printer, "Printer"},
    {ThingKind::OldModem, "OldModem"},
    {ThingKind::DiskIIDrive, "DiskIIDrive"},
    {ThingKind::Floppy35, "Floppy35"},
    {ThingKind::RamStick, "RamStick"},
    {ThingKind::BallMouse, "BallMouse"},
    {ThingKind::FloppyDrive35, "FloppyDrive35"},
    {ThingKind::DialupModem, "DialupModem"},
    {ThingKind::SoundCard, "SoundCard"},
    {ThingKind::HardDrive, "HardDrive"},
    {ThingKind::ExpansionCard, "ExpansionCard"},
}};
static_assert(rows_in_order(THING_KINDS_JSON_ROWS, &NameRow<ThingKind>::key));
constexpr std::array<std::string_view, THING_KIND_COUNT> THING_KINDS_JSON =
    names_of(THING_KINDS_JSON_ROWS);
// Looked up for weapons lying in rooms, for the player's list of weapons and for the player's
// single "weapon" field.
constexpr std::array<NameRow<Weapon>, WEAPON_COUNT> WEAPONS_JSON_ROWS = {{
    {Weapon::Fists, "Fists"},
    {Weapon::PowerCord, "PowerCord"},
    {Weapon::Keyboard, "Keyboard"},
    {Weapon::MouseCord, "MouseCord"},
    {Weapon::Hammer, "Hammer"},
    {Weapon::Bat, "Bat"},
    {Weapon::Crowbar, "Crowbar"},
    {Weapon::Crt, "Crt"},
    {Weapon::Sledge, "Sledge"},
    {Weapon::Magnet, "Magnet"},
    {Weapon::Lightning, "Lightning"},
    {Weapon::Cds, "Cds"},
    {Weapon::Stars, "Stars"},
    {Weapon::Mice, "Mice"},
    {Weapon::Screws, "Screws"},
    {Weapon::Laser, "Laser"},
    {Weapon::Toner, "Toner"},
    {Weapon::Boomerang, "Boomerang"},
}};
static_assert(rows_in_order(WEAPONS_JSON_ROWS, &NameRow<Weapon>::key));
constexpr std::array<std::string_view, WEAPON_COUNT> WEAPONS_JSON = names_of(WEAPONS_JSON_ROWS);
// "Cds", "Screws" and "Mice" are also weapon names, so the text alone is ambiguous; the key beside
// it, "ammo" or "weapon", tells which enum is meant.
constexpr std::array<NameRow<AmmoKind>, AMMO_KIND_COUNT> AMMO_JSON_ROWS = {{
    {AmmoKind::Cds, "Cds"},
    {AmmoKind::FloppyDisks, "FloppyDisks"},
    {AmmoKind::Screws, "Screws"},
    {AmmoKind::Mice, "Mice"},
    {AmmoKind::LaserCharges, "LaserCharges"},
    {AmmoKind::TonerCartridges, "TonerCartridges"},
}};
static_assert(rows_in_order(AMMO_JSON_ROWS, &NameRow<AmmoKind>::key));
constexpr std::array<std::string_view, AMMO_KIND_COUNT> AMMO_JSON = names_of(AMMO_JSON_ROWS);
constexpr std::array<NameRow<PickupKind>, PICKUP_KIND_COUNT> PICKUPS_JSON_ROWS = {{
    {PickupKind::CompressedAir, "CompressedAir"},
    {PickupKind::Coolant, "Coolant"},
    {PickupKind::Antivirus, "Antivirus"},
    {PickupKind::RestoreDisk, "RestoreDisk"},
    {PickupKind::PowerSupply, "PowerSupply"},
    {PickupKind::TurboButton, "TurboButton"},
    {PickupKind::MathCoprocessor, "MathCoprocessor"},
    {PickupKind::ThermalPaste, "ThermalPaste"},
    {PickupKind::SurgeProtector, "SurgeProtector"},
    {PickupKind::Firewall, "Firewall"},
}};
static_assert(rows_in_order(PICKUPS_JSON_ROWS, &NameRow<PickupKind>::key));
constexpr std::array<std::string_view, PICKUP_KIND_COUNT> PICKUPS_JSON =
    names_of(PICKUPS_JSON_ROWS);
// Needed for selected_prize alone: the "prizes" array is written by counts() as bare values
// without names.
constexpr std::array<NameRow<PrizeKind>, PRIZE_KIND_COUNT> PRIZES_JSON_ROWS = {{
    {PrizeKind::PowerSurge, "PowerSurge"},
    {PrizeKind::BlueScreen, "BlueScreen"},
    {PrizeKind::Overclock, "Overclock"},
    {PrizeKind::Format, "Format"},
}};
static_assert(rows_in_order(PRIZES_JSON_ROWS, &NameRow<PrizeKind>::key));
constexpr std::array<std::string_view, PRIZE_KIND_COUNT> PRIZES_JSON = names_of(PRIZES_JSON_ROWS);
// Pickup, Ammo and Weapon make item() write a further name from another table; the other five
// kinds do not.
constexpr std::array<NameRow<FloorItemKind>, FLOOR_ITEM_KIND_COUNT> FLOOR_ITEMS_JSON_ROWS = {{
    {FloorItemKind::Pins, "Pins"},
    {FloorItemKind::Board, "Board"},
    {FloorItemKind::Money, "Money"},
    {FloorItemKind::Pickup, "Pickup"},
    {FloorItemKind::BackupDisk, "BackupDisk"},
    {FloorItemKind::Ammo, "Ammo"},
    {FloorItemKind::Weapon, "Weapon"},
    {FloorItemKind::Mouse, "Mouse"},
}};
static_assert(rows_in_order(FLOOR_ITEMS_JSON_ROWS, &NameRow<FloorItemKind>::key));
constexpr std::array<std::string_view, FLOOR_ITEM_KIND_COUNT> FLOOR_ITEMS_JSON =
    names_of(FLOOR_ITEMS_JSON_ROWS);

// The result views text with static lifetime, so it may be kept. operator[] does no range check,
// so index_of(e) must be below N.
template <typename E, size_t N>
std::string_view name(const std::array<std::string_view, N>& names, E e) {
  return names[index_of(e)];
}

// A tiny writer that places commas itself; objects and arrays nest.
class Json {
 public:
  // Moves the text out rather than copying it, so this is the last call on a writer, made once all
  // brackets are closed.
  std::string take() { return std::move(out_); }

  // The key is left out for the root and for array elements; inside an object it must be given, or
  // the member would have no name.
  Json& open_object(std::string_view key = {}) { return open(key, '{'); }
  Json& open_array(std::string_view key = {}) { return open(key, '['); }
  // Nothing checks that the closing bracket fits the one last opened; pairing them is up to the
  // caller.
  Json& close_object() { return close('}'); }
  Json& close_array() { return close(']'); }

  Json& field(std::string_view key, std::string_view text) {
    begin(key);
    string(text);
    return *this;
  }
  // Without this overload a literal such as "Playing" would pick the bool version, because pointer
  // to bool is a built-in conversion and string_view needs a user-defined one. The output would
  // then be true.
  Json& field(std::string_view key, const char* text) { return field(key, std::string_view(text)); }
  Json& field(std::string_view key, bool b) {
    begin(key);
    out_ += b ? "true" : "false";
    return *this;
  }
  Json& field(std::string_view key, int64_t n) {
    begin(key);
    out_ += std::to_string(n);
    return *this;
  }
  Json& field(std::string_view key, uint64_t n) {
    begin(key);
    out_ += std::to_string(n);
    return *this;
  }
  // The 32-bit overloads settle the choice: an int32_t converts equally well to bool, int64_t,
  // uint64_t and double, so the call would otherwise be ambiguous.
  Json& field(std::string_view key, int32_t n) { return field(key, static_cast<int64_t>(n)); }
  Json& field(std::string_view key, uint32_t n) { return field(key, static_cast<uint64_t>(n)); }
  // Also takes float arguments, which promote to double.
  Json& field(std::string_view key, double d) {
    begin(key);
    // JSON has no way to write infinity or NaN, so both become null and the output still parses.
    if (!std::isfinite(d)) {
      out_ += "null";
    } else {
      char buffer[40];
      // Six significant digits: 12.3456789 gives 12.3457 and 1234567 gives 1.23457e+06, both valid
      // JSON numbers. Values are therefore rounded, and two that differ only further down look
      // equal in a dump.
      std::snprintf(buffer, sizeof buffer, "%.6g", d);
      out_ += buffer;
    }
    return *this;
  }
  // Keeps the key present when there is no value, so readers find the same members in each dump.
  Json& null_field(std::string_view key) {
    begin(key);
    out_ += "null";
    return *this;
  }

 private:
  // begin() runs first because the comma and key belong before the bracket; first_ is set
  // afterwards so that the first member inside gets no comma.
  Json& open(std::string_view key, char bracket) {
    begin(key);
    out_ += bracket;
    first_ = true;
    return *this;
  }
  // One flag is enough at any depth: once a child is closed, its parent holds at least that child,
  // so whatever follows needs a comma. This also holds after an empty "[]".
  Json& close(char bracket) {
    out_ += bracket;
    first_ = false;
    return *this;
  }
  // Runs before each value. After open_object(), a field "level" of 1 and a field "room" of 0 give
  // {"level":1,"room":0}: the first finds first_ true and clears it, the second finds it false and
  // puts a comma in front.
  void begin(std::string_view key) {
    if (!first_)
      out_ += ',';
    first_ = false;
    if (!key.empty()) {
      string(key);
      out_ += ':';
    }
  }
  // Adds the quotes and escapes what JSON forbids inside them. Keys pass through here as well as
  // values.
  void string(std::string_view text) {
    out_ += '"';
    for (char c : text) {
      switch (c) {
        case '"':
          out_ += "\\\"";
          break;
        case '\\':
          out_ += "\\\\";
          break;
        case '\n':
          out_ += "\\n";
          break;
        case '\r':
          out_ += "\\r";
          break;
        case '\t':
          out_ += "\\t";
          break;
        default:
          // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 text,
          // would be negative there and be taken for control characters. With it they are copied
          // unchanged.
          if (static_cast<unsigned char>(c) < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out_ += buffer;
          } else {
            out_ += c;
          }
      }
    }
    out_ += '"';
  }

  std::string out_;
  // True while nothing has been written since the last opening bracket, and at the very start.
  bool first_ = true;
};

// Writes an array of bare values whose position is their only label: {3, 0, 1} under "ammo"
// becomes "ammo":[3,0,1]. T must suit one of the field overloads.
template <typename T, size_t N>
void counts(Json& json, std::string_view key, const std::array<T, N>& values) {
  json.open_array(key);
  for (const T& v : values) json.field({}, v);
  json.close_array();
}

void thing(Json& json, const Thing& t) {
  json.open_object()
      .field("id", t.id)
      .field("kind", name(THING_KINDS_JSON, t.kind))
      .field("x", t.x)
      .field("y", t.y)
      .field("health", t.health)
      .field("up_high", t.up_high)
      .field("action_timer", t.action_timer)
      .field("winding", t.winding)
      .field("wind_timer", t.wind_timer)
      .field("frozen_timer", t.frozen_timer)
      .field("screeched", t.screeched)
      .field("counter", static_cast<uint32_t>(t.counter))
      .close_object();
}

// An Ammo item gives, for example, {"id":7,"kind":"Ammo","ammo":"Screws","count":12, and then the
// members shared by all kinds, starting with "value".
void item(Json& json, const FloorItem& i) {
  json.open_object().field("id", i.id).field("kind", name(FLOOR_ITEMS_JSON, i.kind));
  // Only the field that belongs to the kind is written, so readers must look at "kind" before
  // expecting "pickup", "ammo" or "weapon".
  switch (i.kind) {
    case FloorItemKind::Pickup:
      json.field("pickup", name(PICKUPS_JSON, i.pickup));
      break;
    case FloorItemKind::Ammo:
      json.field("ammo", name(AMMO_JSON, i.ammo)).field("count", i.ammo_count);
      break;
    case FloorItemKind::Weapon:
      json.field("weapon", name(WEAPONS_JSON, i.weapon));
      break;
    default:
      break;
  }
  json.field("value", i.value).field("x", i.x).field("y", i.y).field("up_high", i.up_high);
  json.close_object();
}

// The object opened here stays open across the nested arrays and is closed at the end of the last
// chain.
void room(Json& json, const Room& r) {
  json.open_object()
      .field("kind", name(ROOM_KINDS_JSON, r.kind))
      .field("width", r.width)
      .field("height", r.height);
  json.open_array("doors");
  for (const Door& d : r.doors) {
    json.open_object()
        .field("other_room", d.other_room)
        .field("other_door", d.other_door)
        .field("offset", d.offset)
        .field("wall", name(DIRECTIONS, d.wall))
        .close_object();
  }
  json.close_array();
  // The wall is null when unset, while the offset after it is written either way and means a place
  // only together with a wall.
  if (r.boss_door_wall) {
    json.field("boss_door_wall", name(DIRECTIONS, *r.boss_door_wall));
  } else {
    json.null_field("boss_door_wall");
  }
  json.field("boss_door_offset", r.boss_door_offset);
  json.open_array("things");
  for (const Thing& t : r.things) thing(json, t);
  json.close_array();
  json.open_array("items");
  for (const FloorItem& i : r.items) item(json, i);
  json.close_array();
  json.field("cleared", r.cleared).field("visited", r.visited).close_object();
}

void state(Json& json, const GameState& s) {
  json.open_object("state");
  // The lambda is compiled once per state type. if constexpr drops the branches for other types,
  // which is required because members such as confirming_quit do not exist in all of them. A state
  // type added without a branch here would still compile and give "state":{}.
  std::visit(
      [&json](const auto& v) {
        using S = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<S, game_state::Playing>)
          json.field("name", "Playing");
        if constexpr (std::is_same_v<S, game_state::Paused>) {
          json.field("name", "Paused")
              .field("confirming_quit", v.confirming_quit)
              .field("selected_row", v.selected_row);
        }
        if constexpr (std::is_same_v<S, game_state::Dying>)
          json.field("name", "Dying").field("seconds_left", v.seconds_left);
        if constexpr (std::is_same_v<S, game_state::GameOver>)
          json.field("name", "GameOver");
        if constexpr (std::is_same_v<S, game_state::LevelDone>)
          json.field("name", "LevelDone").field("seconds_left", v.seconds_left);
        if constexpr (std::is_same_v<S, game_state::Won>)
          json.field("name", "Won");
      },
      s);
  json.close_object();
}

// Writes its own "boss" key, so it must be called while an object is open, not an array.
void boss(Json& json, const Boss& b) {
  json.open_object("boss")
      .field("number", b.number)
      .field("x", b.x)
      .field("y", b.y)
      .field("health", b.health)
      .field("top_health", b.top_health)
      .field("angry", b.angry)
      .field("shield_up", b.shield_up)
      .field("winding", b.winding)
      .field("ram_wind", b.ram_wind)
      .field("move_timer", b.move_timer)
      .field("ram_timer", b.ram_timer)
      .field("special_timer", b.special_timer)
      .field("missile_timer", b.missile_timer)
      .field("frozen_timer", b.frozen_timer)
      .field("shield_timer", b.shield_timer)
      .field("turbo_timer", b.turbo_timer)
      .field("specials", b.specials)
      .close_object();
}

}  // namespace

// The root holds level, room, state, rooms, player, boss, boss_arrival, projectiles and bombs, in
// that order.
std::string dump_game(const Game& g) {
  Json json;
  json.open_object();
  json.field("level", g.level).field("room", g.room);
  state(json, g.state);
  json.open_array("rooms");
  for (const Room& r : g.rooms) room(json, r);
  json.close_array();

  // This object stays open through the arrays below; moving one of them past the closing call
  // would move it out of "player".
  json.open_object("player")
      .field("computer", name(COMPUTERS, g.computer))
      .field("difficulty", name(DIFFICULTIES_JSON, g.difficulty))
      .field("x", g.x)
      .field("y", g.y)
      .field("facing", name(DIRECTIONS, g.facing))
      .field("money", g.money)
      .field("points", g.points)
      .field("lives", g.lives)
      .field("health", g.health)
      .field("top_health", g.top_health);
  counts(json, "ammo", g.ammo);
  counts(json, "carried", g.carried);
  counts(json, "prizes", g.prizes);
  json.open_array("weapons");
  // Names in the list's own order, unlike the arrays from counts(), so its length is the number of
  // entries in g.weapons.
  for (Weapon w : g.weapons) json.field({}, name(WEAPONS_JSON, w));
  json.close_array();
  json.field("weapon", name(WEAPONS_JSON, g.weapon));
  counts(json, "upgrades", g.upgrades);
  json.field("bosses_beaten", g.bosses_beaten)
      .field("power_supplies_used", g.power_supplies_used)
      .field("surge_charges", g.surge_charges)
      .field("selected_item", name(PICKUPS_JSON, g.selected_item))
      .field("selected_prize", name(PRIZES_JSON, g.selected_prize))
      .field("beep_on", g.beep_on())
      .field("volume", g.volume())
      .field("step_timer", g.step_timer)
      .field("attack_timer", g.attack_timer)
      .field("jump_timer", g.jump_timer)
      .field("stun_timer", g.stun_timer)
      .field("heat", g.heat)
      .field("overheat_timer", g.overheat_timer)
      .field("turbo", g.turbo)
      .field("math_coprocessor", g.math_coprocessor)
      .field("thermal_paste", g.thermal_paste)
      .field("overclock", g.overclock)
      .field("firewall", g.firewall)
      .field("low_health", g.low_health)
      .close_object();

  if (g.boss) {
    boss(json, *g.boss);
  } else {
    json.null_field("boss");
  }
  // Tests presence, not the value: an arrival of zero is written as a number and only an absent
  // one as null.
  if (g.boss_arrival) {
    json.field("boss_arrival", *g.boss_arrival);
  } else {
    json.null_field("boss_arrival");
  }
  json.open_array("projectiles");
  for (const Projectile& p : g.projectiles) {
    json.open_object()
        .field("id", p.id)
        .field("sound", p.sound)
        .field("x", p.x)
        .field("y", p.y)
        .field("dx", p.dx)
        .field("dy", p.dy)
        .field("range", p.range)
        .field("damage", p.damage)
        .field("speed", p.speed)
        .close_object();
  }
  json.close_array();
  json.open_array("bombs");
  for (const FallingBomb& b : g.bombs) {
    json.open_object()
        .field("x", b.x)
        .field("y", b.y)
        .field("fuse", b.fuse)
        .field("damage", b.damage)
        .close_object();
  }
  json.close_array();
  json.close_object();
  // The writer adds no line breaks and escapes those inside strings, so the result is one line
  // without a final newline.
  return json.take();
}

}  // namespace tinbrawl::sim
