/*
 * Builds a level in stages: room sizes are drawn, the rooms are joined into a tree by paired
 * doors, the boss door goes into the last room, and then the rooms are populated. The stages share
 * one generator, so their order and the draws each one takes decide the level. The wall and cell
 * helpers keep doors off corners and tell the placing code which cells must stay clear.
 */
#include "level/generate.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "level/population.h"
#include "things/rooms.h"

namespace tinbrawl {
namespace {

int32_t to_i32(uint64_t v) {
  return static_cast<int32_t>(v);
}

Room draw_room(Rng& rng) {
  Room room;
  room.kind = static_cast<RoomKind>(rng.below(ROOM_KIND_COUNT));
  // Both numbers are drawn before the size rule is looked at, and only a hallway draws once more,
  // for its orientation. Sides run from 5 to 30 cells over all the rules; a hallway is 5 to 8 by
  // 15 to 30.
  const uint64_t a = rng.next_u64();
  const uint64_t b = rng.next_u64();
  switch (info(room.kind).size_rule) {
    case SizeRule::Hallway: {
      const int32_t short_side = to_i32((a & 3) + 5);
      const int32_t long_side = to_i32((b & 15) + 15);
      const bool runs_north_south = rng.next_f64() < 0.5;
      room.width = runs_north_south ? short_side : long_side;
      room.height = runs_north_south ? long_side : short_side;
      break;
    }
    case SizeRule::Closet:
      room.width = to_i32((a & 3) + 5);
      room.height = to_i32((b & 3) + 5);
      break;
    case SizeRule::Warehouse:
      room.width = to_i32(a % 11 + 20);
      room.height = to_i32(b % 11 + 20);
      break;
    case SizeRule::General:
      room.width = to_i32(a % 26 + 5);
      room.height = to_i32(b % 26 + 5);
      break;
  }
  return room;
}

int32_t wall_length(const Room& room, Direction wall) {
  return (wall == Direction::North || wall == Direction::South) ? room.width : room.height;
}

// Joins each new room to one already joined until the tree spans the level.
void join_rooms(std::vector<Room>& rooms, Rng& rng) {
  for (uint32_t e = 1; e < rooms.size(); ++e) {
    for (;;) {
      // A parent always has a lower index than the new room, so it is already connected to room 0
      // and no loop can form. Room 1 can only join room 0, which takes no draw.
      const uint32_t parent = e < 2 ? 0 : static_cast<uint32_t>(rng.below(e));
      const auto wall = static_cast<Direction>(rng.next_u64() & 3);
      const std::optional<int32_t> a = free_wall_offset(rooms[parent], wall, rng);
      const std::optional<int32_t> b = free_wall_offset(rooms[e], opposite(wall), rng);
      if (!a || !b)
        continue;
      // Both door counts are read before either push, because they are the indexes the two new
      // doors will get. Each door stores its partner's index, so doors must not be reordered or
      // removed afterwards.
      const auto parent_doors = static_cast<uint32_t>(rooms[parent].doors.size());
      const auto new_doors = static_cast<uint32_t>(rooms[e].doors.size());
      rooms[parent].doors.push_back({e, new_doors, *a, wall});
      rooms[e].doors.push_back({parent, parent_doors, *b, opposite(wall)});
      break;
    }
  }
}

void place_boss_door(Room& last, Rng& rng) {
  // No later room can choose the last room as its parent, so it has at most one door and at least
  // three walls remain to choose from.
  std::array<Direction, DIRECTION_COUNT> walls;
  size_t count = 0;
  for (Direction wall : {Direction::North, Direction::South, Direction::East, Direction::West}) {
    const bool has_door = std::any_of(last.doors.begin(), last.doors.end(),
                                      [wall](const Door& d) { return d.wall == wall; });
    if (!has_door)
      walls[count++] = wall;
  }
  const Direction wall = walls[rng.choose_index(count)];
  const int32_t length = wall_length(last, wall);
  last.boss_door_wall = wall;
  // Offsets run from 1 to length - 2, which leaves out both corners: a wall of 5 draws 0 to 2 and
  // gives 1 to 3.
  last.boss_door_offset = length < 4 ? 1 : 1 + to_i32(rng.below(static_cast<uint64_t>(length - 2)));
}

bool cell_taken(const Room& room, uint32_t room_index, Cell cell) {
  if (fixed_cell(room, room_index, cell))
    return true;
  for (const Thing& thing : room.things) {
    if (thing.x == cell.x && thing.y == cell.y)
      return true;
  }
  for (const FloorItem& item : room.items) {
    if (item.x == cell.x && item.y == cell.y)
      return true;
  }
  return false;
}

}  // namespace

std::optional<int32_t> free_wall_offset(const Room& room, Direction wall, Rng& rng) {
  const int32_t length = wall_length(room, wall);
  // The 32 slots suffice because drawn walls are at most 30 long, giving offsets 1 to 28. Longer
  // rooms would need larger arrays.
  std::array<int32_t, 32> apart{};   // offsets not beside any door on the wall
  std::array<int32_t, 32> unused{};  // offsets not holding a door
  size_t apart_count = 0;
  size_t unused_count = 0;
  for (int32_t offset = 1; offset <= length - 2; ++offset) {
    bool beside = false;
    bool same = false;
    for (const Door& door : room.doors) {
      if (door.wall != wall)
        continue;
      const int32_t distance = std::abs(door.offset - offset);
      beside = beside || distance <= 1;
      same = same || distance == 0;
    }
    if (!beside)
      apart[apart_count++] = offset;
    if (!same)
      unused[unused_count++] = offset;
  }
  // Offsets beside a door are used only when nothing better is left. On a wall of 5 with a door at
  // 2, offsets 1 to 3 are all too close, so the choice falls to 1 or 3.
  if (apart_count > 0)
    return apart[rng.choose_index(apart_count)];
  if (unused_count > 0)
    return unused[rng.choose_index(unused_count)];
  return std::nullopt;
}

bool fixed_cell(const Room& room, uint32_t room_index, Cell cell) {
  for (const Door& door : room.doors) {
    if (door_cell(room, door) == cell)
      return true;
  }
  if (boss_door_cell(room) == cell)
    return true;
  return room_index == 0 && centre_cell(room) == cell;
}

Cell draw_cell(const Room& room, Rng& rng) {
  Cell cell;
  // A side under 2 cells gives 0 without a draw.
  cell.x = room.width < 2 ? 0 : to_i32(rng.below(static_cast<uint64_t>(room.width)));
  cell.y = room.height < 2 ? 0 : to_i32(rng.below(static_cast<uint64_t>(room.height)));
  return cell;
}

Cell random_free_cell(const Room& room, uint32_t room_index, Rng& rng) {
  for (int attempt = 0; attempt < FREE_CELL_TRIES; ++attempt) {
    const Cell cell = draw_cell(room, rng);
    if (!cell_taken(room, room_index, cell))
      return cell;
  }
  return CROWDED_ROOM_FALLBACK;
}

uint32_t room_count(uint32_t level) {
  // Comparing before adding keeps the largest level number from wrapping to 0. Level 1 has 2
  // rooms; level 1000 and all above it have 1001.
  return level < MOST_ROOMS ? level + 1 : MOST_ROOMS;
}

std::vector<Room> generate_level(const LevelRequest& request, Rng& rng, FloorItemIds& item_ids) {
  const uint32_t count = room_count(request.level);
  std::vector<Room> rooms;
  rooms.reserve(count);
  for (uint32_t i = 0; i < count; ++i) rooms.push_back(draw_room(rng));
  join_rooms(rooms, rng);
  // Needs the joined doors to find a wall without one, and must come before populating, which
  // keeps things and items off the boss door's cell.
  place_boss_door(rooms.back(), rng);
  populate_level(rooms, request, rng, item_ids);
  rooms.front().visited = true;
  return rooms;
}

}  // namespace tinbrawl
