#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace tinbrawl {

// The table index of an enumerator.
template <typename E>
requires std::is_enum_v<E>
[[nodiscard]] constexpr size_t index_of(E e) {
  return static_cast<size_t>(e);
}

// The number of enumerators of an enumeration numbered 0, 1, 2 and on without a gap, given its
// last one: a new enumerator after it moves the count's line too.
template <typename E>
requires std::is_enum_v<E>
[[nodiscard]] consteval size_t count_through(E last) {
  return index_of(last) + 1;
}

// The numeric values are stored in save files and index the tables of src/things.
enum class Computer : uint8_t { Amd = 0, Intel = 1, Apple = 2 };
inline constexpr size_t COMPUTER_COUNT = count_through(Computer::Apple);
enum class Difficulty : uint8_t { Easy = 0, Normal = 1, Hard = 2, Insane = 3 };
inline constexpr size_t DIFFICULTY_COUNT = count_through(Difficulty::Insane);
enum class Direction : uint8_t { North = 0, South = 1, East = 2, West = 3 };
inline constexpr size_t DIRECTION_COUNT = count_through(Direction::West);

enum class RoomKind : uint8_t {
  Office = 0,
  Hallway = 1,
  ComputerLab = 2,
  StorageCloset = 3,
  RepairShop = 4,
  Attic = 5,
  Warehouse = 6,
  ComputerStore = 7,
  KidsBedroom = 8,
  RecyclingCenter = 9,
};
inline constexpr size_t ROOM_KIND_COUNT = count_through(RoomKind::RecyclingCenter);

enum class ThingKind : uint8_t {
  PunchCards = 0,
  FloppyDisk = 1,
  MemoryChip = 2,
  Joystick = 3,
  Cassette = 4,
  Printer = 5,
  OldModem = 6,
  DiskIIDrive = 7,
  Floppy35 = 8,
  RamStick = 9,
  BallMouse = 10,
  FloppyDrive35 = 11,
  DialupModem = 12,
  SoundCard = 13,
  HardDrive = 14,
  ExpansionCard = 15,
};
inline constexpr size_t THING_KIND_COUNT = count_through(ThingKind::ExpansionCard);

// 0 to 10 are close-up weapons, 11 and up are thrown or shot.
enum class Weapon : uint8_t {
  Fists = 0,
  PowerCord = 1,
  Keyboard = 2,
  MouseCord = 3,
  Hammer = 4,
  Bat = 5,
  Crowbar = 6,
  Crt = 7,
  Sledge = 8,
  Magnet = 9,
  Lightning = 10,
  Cds = 11,
  Stars = 12,
  Mice = 13,
  Screws = 14,
  Laser = 15,
  Toner = 16,
  Boomerang = 17,
};
inline constexpr size_t WEAPON_COUNT = count_through(Weapon::Boomerang);

enum class AmmoKind : uint8_t {
  Cds = 0,
  FloppyDisks = 1,
  Screws = 2,
  Mice = 3,
  LaserCharges = 4,
  TonerCartridges = 5,
};
inline constexpr size_t AMMO_KIND_COUNT = count_through(AmmoKind::TonerCartridges);

enum class PickupKind : uint8_t {
  CompressedAir = 0,
  Coolant = 1,
  Antivirus = 2,
  RestoreDisk = 3,
  PowerSupply = 4,
  TurboButton = 5,
  MathCoprocessor = 6,
  ThermalPaste = 7,
  SurgeProtector = 8,
  Firewall = 9,
};
inline constexpr size_t PICKUP_KIND_COUNT = count_through(PickupKind::Firewall);

enum class PrizeKind : uint8_t { PowerSurge = 0, BlueScreen = 1, Overclock = 2, Format = 3 };
inline constexpr size_t PRIZE_KIND_COUNT = count_through(PrizeKind::Format);

enum class UpgradeKind : uint8_t {
  MoreMemory = 0,
  BiggerHardDrive = 1,
  FasterCpu = 2,
  BetterGraphicsCard = 3,
  BetterCoolingFan = 4,
};
inline constexpr size_t UPGRADE_KIND_COUNT = count_through(UpgradeKind::BetterCoolingFan);

enum class FloorItemKind : uint8_t {
  Pins = 0,
  Board = 1,
  Money = 2,
  Pickup = 3,
  BackupDisk = 4,
  Ammo = 5,
  Weapon = 6,
  Mouse = 7,
};
inline constexpr size_t FLOOR_ITEM_KIND_COUNT = count_through(FloorItemKind::Mouse);

// Whether every row of a table indexed by an enumeration names, in its field `key`, the
// enumerator of its own index. Each such table asserts it at compile time, so that two swapped
// rows do not build; its type gives it exactly the enumeration's count of rows, and a row left
// out shifts the rest.
template <typename Row, size_t N, typename E>
requires std::is_enum_v<E>
[[nodiscard]] consteval bool rows_in_order(const std::array<Row, N>& rows, E Row::*key) {
  for (size_t i = 0; i < N; ++i) {
    if (index_of(rows[i].*key) != i)
      return false;
  }
  return true;
}

// A row of a name table: the enumerator and its name.
template <typename E>
struct NameRow {
  E key;
  std::string_view name;
};

// The names of a table of name rows, indexed by the enumeration.
template <typename E, size_t N>
[[nodiscard]] consteval std::array<std::string_view, N> names_of(
    const std::array<NameRow<E>, N>& rows) {
  std::array<std::string_view, N> names;
  for (size_t i = 0; i < N; ++i) names[i] = rows[i].name;
  return names;
}

[[nodiscard]] constexpr bool is_thrown(Weapon w) {
  // Rests on the order of Weapon: Lightning, 10, is not thrown, and Cds, 11, is the first that is.
  return index_of(w) >= index_of(Weapon::Cds);
}

struct Step {
  int32_t dx;
  int32_t dy;
};

struct DirectionInfo {
  Direction direction;
  Direction opposite;
  Step step;  // one cell that way: x grows to the east, y to the north
};

inline constexpr std::array<DirectionInfo, DIRECTION_COUNT> DIRECTION_INFOS = {{
    {.direction = Direction::North, .opposite = Direction::South, .step = {0, 1}},
    {.direction = Direction::South, .opposite = Direction::North, .step = {0, -1}},
    {.direction = Direction::East, .opposite = Direction::West, .step = {1, 0}},
    {.direction = Direction::West, .opposite = Direction::East, .step = {-1, 0}},
}};
static_assert(rows_in_order(DIRECTION_INFOS, &DirectionInfo::direction));

[[nodiscard]] constexpr Direction opposite(Direction d) {
  return DIRECTION_INFOS[index_of(d)].opposite;
}

[[nodiscard]] constexpr Step step_of(Direction d) {
  return DIRECTION_INFOS[index_of(d)].step;
}

}  // namespace tinbrawl
