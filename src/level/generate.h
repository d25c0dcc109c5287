#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "rng/rng.h"
#include "things/enums.h"
#include "things/records.h"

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

// A sealed save may name any level up to 2^32 - 1. The real levels have at most 11 rooms; past
// this many, more rooms would only cost memory and time at every level start.
inline constexpr uint32_t MOST_ROOMS = 1001;

// The number of rooms a level has: level + 1, up to MOST_ROOMS.
[[nodiscard]] uint32_t room_count(uint32_t level);

// room_count(level) rooms, laid out and populated; room 0 is the start, the last holds the boss
// door. Pure in the request and the generator: the same state gives the same level. Its floor
// items take their ids from item_ids, the caller's.
[[nodiscard]] std::vector<Room> generate_level(const LevelRequest& request, Rng& rng,
                                               FloorItemIds& item_ids);

// A cell off every door, the boss door, room 0's start cell and whatever lies in the room;
// (1, 1) whatever is there when 10000 tries find none.
[[nodiscard]] Cell random_free_cell(const Room& room, uint32_t room_index, Rng& rng);

// How random_free_cell searches, for placers that know the free cells some faster way: the
// tries, one try's draws (x, then y), and the cell given when every try was refused.
inline constexpr int FREE_CELL_TRIES = 10000;
inline constexpr Cell CROWDED_ROOM_FALLBACK = {1, 1};
[[nodiscard]] Cell draw_cell(const Room& room, Rng& rng);

// Whether a door, the boss door or room 0's start cell is on the cell (things and items aside).
[[nodiscard]] bool fixed_cell(const Room& room, uint32_t room_index, Cell cell);

// Where a new door may go on a wall: never a corner, not beside another door when avoidable.
[[nodiscard]] std::optional<int32_t> free_wall_offset(const Room& room, Direction wall, Rng& rng);

}  // namespace tinbrawl
