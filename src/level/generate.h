#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "game/enums.h"
#include "game/records.h"
#include "rng/rng.h"

namespace tinbrawl {

// What a level start knows about the player that shapes the level.
struct LevelRequest {
  uint32_t level = 1;
  Computer computer = Computer::Amd;
  Difficulty difficulty = Difficulty::Normal;
  int64_t lives = 3;
  uint32_t power_supplies_had = 0;  // carried plus already used
  std::vector<Weapon> owned_weapons;
};

// level + 1 rooms, laid out and populated; room 0 is the start, the last holds the boss door.
// Pure in the request and the generator: the same state gives the same level.
std::vector<Room> generate_level(const LevelRequest& request, Rng& rng);

// A cell off every door, the boss door, room 0's start cell and whatever lies in the room;
// (1, 1) whatever is there when 10000 tries find none.
Cell random_free_cell(const Room& room, uint32_t room_index, Rng& rng);

// Where a new door may go on a wall: never a corner, not beside another door when avoidable.
std::optional<int32_t> free_wall_offset(const Room& room, Direction wall, Rng& rng);

}  // namespace tinbrawl
