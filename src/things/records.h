#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "things/enums.h"

namespace tinbrawl {

struct Cell {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Door {
  uint32_t other_room = 0;
  uint32_t other_door = 0;  // index into the other room's doors
  int32_t offset = 0;       // x on North and South walls, y on East and West walls
  Direction wall = Direction::North;
};

struct Thing {
  bool winding = false;
  double wind_timer = 0.0;
  double health = 0.0;
  double action_timer = 0.0;
  double frozen_timer = 0.0;
  int32_t id = 0;
  int32_t x = 0;
  int32_t y = 0;
  bool up_high = false;
  // A cassette waits for the player to walk away after a screech; the old hard drive uses it
  // to remember its click of death.
  bool screeched = false;
  ThingKind kind = ThingKind::PunchCards;
  // Fleeing kinds: hops made (stops at 255). Chargers: 1 while charging.
  uint8_t counter = 0;
};

struct FloorItem {
  FloorItemKind kind = FloorItemKind::Pins;
  PickupKind pickup = PickupKind::CompressedAir;  // for Pickup
  AmmoKind ammo = AmmoKind::Cds;                  // for Ammo
  uint64_t ammo_count = 0;                        // for Ammo
  Weapon weapon = Weapon::Fists;                  // for Weapon
  uint64_t value = 0;                             // money for Pins, Board and Money
  uint32_t id = 0;
  int32_t x = 0;
  int32_t y = 0;
  bool up_high = false;
};

struct Room {
  RoomKind kind = RoomKind::Office;
  int32_t width = 5;
  int32_t height = 5;
  std::vector<Door> doors;
  std::optional<Direction> boss_door_wall;
  int32_t boss_door_offset = 0;
  std::vector<Thing> things;
  std::vector<FloorItem> items;
  bool cleared = false;
  bool visited = false;
};

// The cell the player stands on to use a door on this wall at this offset.
[[nodiscard]] constexpr Cell wall_cell(const Room& room, Direction wall, int32_t offset) {
  switch (wall) {
    case Direction::North:
      return {offset, room.height - 1};
    case Direction::South:
      return {offset, 0};
    case Direction::East:
      return {room.width - 1, offset};
    case Direction::West:
      return {0, offset};
  }
  return {};
}

[[nodiscard]] constexpr Cell door_cell(const Room& room, const Door& door) {
  return wall_cell(room, door.wall, door.offset);
}

[[nodiscard]] constexpr std::optional<Cell> boss_door_cell(const Room& room) {
  if (!room.boss_door_wall)
    return std::nullopt;
  return wall_cell(room, *room.boss_door_wall, room.boss_door_offset);
}

[[nodiscard]] constexpr Cell centre_cell(const Room& room) {
  return {room.width / 2, room.height / 2};
}

[[nodiscard]] constexpr bool inside(const Room& room, int32_t x, int32_t y) {
  return x >= 0 && y >= 0 && x < room.width && y < room.height;
}

struct Projectile {
  std::string sound;  // its flying sound group, also its locator
  double x = 0.0;
  double y = 0.0;
  double range = 0.0;
  double damage = 0.0;
  double speed = 0.0;
  int32_t dx = 0;
  int32_t dy = 0;
  int32_t id = 0;
};

struct FallingBomb {
  double fuse = 0.0;
  double damage = 0.0;
  int32_t x = 0;
  int32_t y = 0;
};

struct Boss {
  bool winding = false;
  double ram_wind = 0.0;
  double health = 0.0;
  double top_health = 0.0;
  double move_timer = 0.0;
  double ram_timer = 0.0;
  double special_timer = 0.0;
  double missile_timer = 0.0;
  double frozen_timer = 0.0;
  double shield_timer = 0.0;
  double turbo_timer = 0.0;
  uint32_t number = 1;
  int32_t x = 0;
  int32_t y = 0;
  int32_t specials = 0;
  bool angry = false;
  bool shield_up = false;
};

// Hands out floor item ids, from 1, each once. A game owns one and lends it to the level
// generator, so the ids of one game never repeat.
class FloorItemIds {
 public:
  [[nodiscard]] uint32_t take() { return next_++; }

 private:
  uint32_t next_ = 1;
};

}  // namespace tinbrawl
