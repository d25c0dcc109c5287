/*
 * Generates whole levels and single placements from seeded generators, then checks them against
 * layout rules and replayed draws. Two helpers walk a finished level: one checks room sizes, door
 * pairs and connectivity, the other checks that things and items keep off reserved cells. The
 * second indexes by door position, so it relies on the layout already holding. The draw-order
 * tests run a second generator from the same seed beside the first, so an added, dropped or
 * reordered draw shows up as a different value or state.
 */
#include "level/generate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <queue>

#include "things/rooms.h"

namespace tinbrawl {
namespace {

int32_t wall_length(const Room& room, Direction wall) {
  return (wall == Direction::North || wall == Direction::South) ? room.width : room.height;
}

// Returns void because the ASSERT macros leave with a bare return. That ends this helper alone, so
// a caller has to look at HasFailure before it goes on.
void expect_layout_invariants(const std::vector<Room>& rooms, uint32_t level) {
  // Level 1 asks for 2 rooms and level 4 for 5, until MOST_ROOMS caps the count. The sum is
  // widened first because UINT32_MAX + 1 would wrap to 0 in 32 bits.
  ASSERT_EQ(rooms.size(), std::min<uint64_t>(uint64_t{level} + 1, MOST_ROOMS));
  const size_t last_room = rooms.size() - 1;
  size_t door_records = 0;
  for (uint32_t r = 0; r < rooms.size(); ++r) {
    const Room& room = rooms[r];
    switch (info(room.kind).size_rule) {
      case SizeRule::Closet:
        EXPECT_TRUE(room.width >= 5 && room.width <= 8 && room.height >= 5 && room.height <= 8);
        break;
      case SizeRule::Warehouse:
        EXPECT_TRUE(room.width >= 20 && room.width <= 30 && room.height >= 20 && room.height <= 30);
        break;
      case SizeRule::Hallway: {
        const int32_t short_side = std::min(room.width, room.height);
        const int32_t long_side = std::max(room.width, room.height);
        EXPECT_TRUE(short_side >= 5 && short_side <= 8 && long_side >= 15 && long_side <= 30);
        break;
      }
      case SizeRule::General:
        EXPECT_TRUE(room.width >= 5 && room.width <= 30 && room.height >= 5 && room.height <= 30);
        break;
    }
    EXPECT_EQ(room.visited, r == 0);
    EXPECT_FALSE(room.cleared);
    EXPECT_EQ(room.boss_door_wall.has_value(), r == last_room);

    for (size_t d = 0; d < room.doors.size(); ++d) {
      const Door& door = room.doors[d];
      ASSERT_LT(door.other_room, rooms.size());
      ASSERT_LT(door.other_door, rooms[door.other_room].doors.size());
      const Door& back = rooms[door.other_room].doors[door.other_door];
      EXPECT_EQ(back.other_room, r);
      EXPECT_EQ(back.other_door, d);
      EXPECT_EQ(back.wall, opposite(door.wall));

      // Offsets 0 and length - 1 are the corners, so a wall of length 5 takes doors at 1, 2 and 3.
      const int32_t length = wall_length(room, door.wall);
      EXPECT_GE(door.offset, 1) << "door in a corner";
      EXPECT_LE(door.offset, length - 2) << "door in a corner";

      // A door beside an earlier one on its wall is allowed only when the wall had no other place.
      bool beside_earlier = false;
      for (size_t e = 0; e < d; ++e) {
        if (room.doors[e].wall != door.wall)
          continue;
        EXPECT_NE(room.doors[e].offset, door.offset);
        beside_earlier = beside_earlier || std::abs(room.doors[e].offset - door.offset) <= 1;
      }
      if (beside_earlier) {
        // Tries every offset against the doors that were there before this one. On a wall of
        // length 7 with doors at 2 and 4, offsets 1 to 5 are all within one step of a door, so a
        // neighbouring place is accepted.
        for (int32_t offset = 1; offset <= length - 2; ++offset) {
          bool near_one = false;
          for (size_t e = 0; e < d; ++e) {
            near_one = near_one || (room.doors[e].wall == door.wall &&
                                    std::abs(room.doors[e].offset - offset) <= 1);
          }
          EXPECT_TRUE(near_one) << "offset " << offset << " was free but the door went beside";
        }
      }
    }
    door_records += room.doors.size();
    if (r > 0) {
      ASSERT_FALSE(room.doors.empty());
      EXPECT_LT(room.doors[0].other_room, r) << "a room's first door leads back";
    }
  }
  // Each link is stored once in each of its two rooms, so 5 rooms with 4 links give 8 records.
  // With the search below, this makes the rooms a tree without loops.
  EXPECT_EQ(door_records, 2 * last_room);

  std::vector<bool> reached(rooms.size(), false);
  std::queue<uint32_t> next;
  next.push(0);
  reached[0] = true;
  while (!next.empty()) {
    const uint32_t r = next.front();
    next.pop();
    for (const Door& door : rooms[r].doors) {
      if (!reached[door.other_room]) {
        reached[door.other_room] = true;
        next.push(door.other_room);
      }
    }
  }
  EXPECT_TRUE(std::all_of(reached.begin(), reached.end(), [](bool b) { return b; }));

  const Room& last = rooms.back();
  // The last room is a dead end with a single door. This has to be fatal, because doors[0] is read
  // just below.
  ASSERT_EQ(last.doors.size(), 1u);
  ASSERT_TRUE(last.boss_door_wall);
  EXPECT_NE(*last.boss_door_wall, last.doors[0].wall);
  EXPECT_GE(last.boss_door_offset, 1);
  EXPECT_LE(last.boss_door_offset, wall_length(last, *last.boss_door_wall) - 2);
}

void expect_nothing_on_reserved_cells(const std::vector<Room>& rooms) {
  for (uint32_t r = 0; r < rooms.size(); ++r) {
    const Room& room = rooms[r];
    // How often each cell is reserved or holds something, row by row.
    std::vector<int> reserved(size_t(room.width) * size_t(room.height), 0);
    std::vector<int> placed(reserved.size(), 0);
    // Cells are numbered row by row: in a room 9 wide, cell 3,2 has index 2 * 9 + 3 = 21.
    const auto at = [&room](Cell c) { return size_t(c.y) * size_t(room.width) + size_t(c.x); };
    for (const Door& door : room.doors) ++reserved[at(door_cell(room, door))];
    if (auto boss = boss_door_cell(room))
      ++reserved[at(*boss)];
    if (r == 0)
      ++reserved[at(centre_cell(room))];

    std::vector<Cell> cells;
    for (const Thing& t : room.things) cells.push_back({t.x, t.y});
    for (const FloorItem& i : room.items) cells.push_back({i.x, i.y});
    for (const Cell c : cells) {
      ASSERT_TRUE(inside(room, c.x, c.y));
      ++placed[at(c)];
    }
    // A second pass, because the counts are final only once every cell is in. During the first
    // pass, the earlier of two things sharing a cell would still see a count of 1.
    for (const Cell c : cells) {
      if (c == Cell{1, 1})
        continue;  // the crowded-room fallback may land anywhere
      EXPECT_EQ(reserved[at(c)], 0) << "room " << r << " cell " << c.x << "," << c.y;
      EXPECT_EQ(placed[at(c)], 1) << "room " << r << " cell " << c.x << "," << c.y;
    }
  }
}

// A sealed save may name any level; past the real ones the things asked for outgrow the rooms.
TEST(GenerateLevel, HighLevelsStayWithinTheirRoomsAndKeepEveryInvariant) {
  for (const uint32_t level : {11u, 400u, 1000u, 1001u, 100000u, UINT32_MAX}) {
    SCOPED_TRACE(level);
    LevelRequest request;
    request.level = level;
    request.difficulty = Difficulty::Insane;
    request.owned_weapons = {Weapon::Fists, Weapon::PowerCord};
    Rng rng(level);
    FloorItemIds item_ids;
    const std::vector<Room> rooms = generate_level(request, rng, item_ids);
    expect_layout_invariants(rooms, level);
    expect_nothing_on_reserved_cells(rooms);
    // A fatal failure in a helper returns only from that helper, so the loop has to stop here
    // itself instead of going on with broken rooms.
    if (::testing::Test::HasFailure())
      return;

    int32_t next_id = 1;
    size_t full_rooms = 0;
    for (uint32_t r = 0; r < rooms.size(); ++r) {
      const Room& room = rooms[r];
      for (const Thing& t : room.things) EXPECT_EQ(t.id, next_id++);
      std::vector<Cell> held;
      for (const Door& door : room.doors) held.push_back(door_cell(room, door));
      if (auto boss = boss_door_cell(room))
        held.push_back(*boss);
      if (r == 0)
        held.push_back(centre_cell(room));
      for (const Thing& t : room.things) held.push_back({t.x, t.y});
      for (const FloorItem& i : room.items) held.push_back({i.x, i.y});
      std::sort(held.begin(), held.end(),
                [](Cell a, Cell b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
      const auto distinct = std::unique(held.begin(), held.end()) - held.begin();
      const auto cells = int64_t{room.width} * room.height;
      EXPECT_LE(int64_t(room.things.size() + room.items.size()), cells);
      // A room is full when its reserved and occupied cells together cover every cell; repeats at
      // the 1,1 fallback count once.
      full_rooms += distinct == cells ? 1 : 0;
    }
    // From about level 1800 every room is asked for more things than it has cells.
    if (level == UINT32_MAX) {
      EXPECT_EQ(full_rooms, rooms.size());
    } else if (level >= 400u) {
      EXPECT_GT(full_rooms, 0u);
    }
  }
}

// A default request makes two rooms joined by one link, so door 0 of each room names door 0 of the
// other.
TEST(GenerateLevel, LevelOneDoorsPointAtEachOther) {
  LevelRequest request;
  Rng rng(5);
  FloorItemIds item_ids;
  const auto rooms = generate_level(request, rng, item_ids);
  ASSERT_EQ(rooms.size(), 2u);
  ASSERT_EQ(rooms[0].doors.size(), 1u);
  EXPECT_EQ(rooms[0].doors[0].other_room, 1u);
  EXPECT_EQ(rooms[0].doors[0].other_door, 0u);
  EXPECT_EQ(rooms[1].doors[0].other_room, 0u);
  EXPECT_EQ(rooms[1].doors[0].other_door, 0u);
}

TEST(GenerateLevel, SameStateSameLevelAndTheSequenceContinues) {
  LevelRequest request;
  request.level = 4;
  Rng a(99), b(99);
  FloorItemIds item_ids, again_ids;
  const auto first = generate_level(request, a, item_ids);
  const auto again = generate_level(request, b, again_ids);
  ASSERT_EQ(first.size(), again.size());
  for (size_t r = 0; r < first.size(); ++r) {
    EXPECT_EQ(first[r].kind, again[r].kind);
    EXPECT_EQ(first[r].width, again[r].width);
    EXPECT_EQ(first[r].things.size(), again[r].things.size());
  }
  // Comparing states also catches a difference in draws that left no trace in the fields compared
  // above.
  EXPECT_EQ(a.state(), b.state());
  EXPECT_NE(a.state(), Rng(99).state());
}

// The first draws of a level are the rooms: kind, A, B and, for a hallway, its orientation.
TEST(GenerateLevel, RoomsAreDrawnFirstInOrder) {
  for (uint64_t seed = 0; seed < 200; ++seed) {
    LevelRequest request;
    request.level = 3;
    Rng rng(seed);
    Rng mirror(seed);
    FloorItemIds item_ids;
    const auto rooms = generate_level(request, rng, item_ids);
    for (const Room& room : rooms) {
      const auto kind = static_cast<RoomKind>(mirror.below(10));
      // Both numbers are drawn for every kind, before any orientation, and the kind only decides
      // how they are cut down: `a & 3` plus 5 gives 5 to 8, `b & 15` plus 15 gives 15 to 30, and
      // `a % 11` plus 20 gives 20 to 30.
      const uint64_t a = mirror.next_u64();
      const uint64_t b = mirror.next_u64();
      ASSERT_EQ(room.kind, kind);
      int32_t w = 0, h = 0;
      switch (kind) {
        case RoomKind::Hallway:
          // Only a hallway takes this extra draw; taking it for another kind would shift the draws
          // of every later room.
          if (mirror.next_f64() < 0.5) {
            w = int32_t(a & 3) + 5;
            h = int32_t(b & 15) + 15;
          } else {
            w = int32_t(b & 15) + 15;
            h = int32_t(a & 3) + 5;
          }
          break;
        case RoomKind::StorageCloset:
          w = int32_t(a & 3) + 5;
          h = int32_t(b & 3) + 5;
          break;
        case RoomKind::Warehouse:
          w = int32_t(a % 11) + 20;
          h = int32_t(b % 11) + 20;
          break;
        default:
          w = int32_t(a % 26) + 5;
          h = int32_t(b % 26) + 5;
      }
      ASSERT_EQ(room.width, w) << "seed " << seed;
      ASSERT_EQ(room.height, h) << "seed " << seed;
    }
    // Then the first door pair: parent 0 without a draw, the wall, then the two offsets.
    const auto wall = static_cast<Direction>(mirror.next_u64() & 3);
    ASSERT_EQ(rooms[0].doors[0].wall, wall) << "seed " << seed;
  }
}

TEST(FreeWallOffset, AvoidsNeighboursThenFallsBackThenFails) {
  Room room;
  room.width = 7;  // north wall offsets 1 to 5
  room.height = 5;
  Rng rng(1);
  // The third value is the offset. A door at 3 rules out 2 to 4 as too close, which leaves 1 and
  // 5.
  room.doors.push_back({1, 0, 3, Direction::North});
  for (int i = 0; i < 50; ++i) {
    const auto offset = free_wall_offset(room, Direction::North, rng);
    ASSERT_TRUE(offset);
    EXPECT_TRUE(*offset == 1 || *offset == 5);
  }
  room.doors.push_back({1, 0, 1, Direction::North});
  // Only 5 is apart from both doors: chosen without a draw.
  const uint64_t before = rng.state();
  EXPECT_EQ(free_wall_offset(room, Direction::North, rng), 5);
  EXPECT_EQ(rng.state(), before);

  room.doors.push_back({1, 0, 5, Direction::North});
  // Nothing is apart now; 2 and 4 are the unused offsets.
  for (int i = 0; i < 50; ++i) {
    const auto offset = free_wall_offset(room, Direction::North, rng);
    ASSERT_TRUE(offset);
    EXPECT_TRUE(*offset == 2 || *offset == 4);
  }
  room.doors.push_back({1, 0, 2, Direction::North});
  room.doors.push_back({1, 0, 4, Direction::North});
  EXPECT_EQ(free_wall_offset(room, Direction::North, rng), std::nullopt);
  // Other walls are not affected by the north wall's doors.
  EXPECT_TRUE(free_wall_offset(room, Direction::East, rng));
}

TEST(RandomFreeCell, DrawsXThenYAndSkipsReservedCells) {
  Room room;
  room.width = 9;
  room.height = 7;
  // South is the y = 0 row, so this door reserves cell 3,0. Passing room index 0 below also
  // reserves the centre, 9 / 2 and 7 / 2, which is 4,3.
  room.doors.push_back({1, 0, 3, Direction::South});
  for (uint64_t seed = 0; seed < 300; ++seed) {
    Rng rng(seed), mirror(seed);
    const Cell cell = random_free_cell(room, 0, rng);
    Cell expected;
    for (;;) {
      // A refused cell costs both of its draws, and the retry draws x again as well as y.
      expected.x = int32_t(mirror.below(9));
      expected.y = int32_t(mirror.below(7));
      if (!(expected == Cell{3, 0}) && !(expected == Cell{4, 3}))
        break;
    }
    ASSERT_EQ(cell, expected) << seed;
    ASSERT_EQ(rng.state(), mirror.state());
  }
}

TEST(RandomFreeCell, FullRoomFallsBackToOneOne) {
  Room room;
  room.width = 5;
  room.height = 5;
  for (int32_t x = 0; x < 5; ++x)
    for (int32_t y = 0; y < 5; ++y) room.things.push_back(Thing{.x = x, .y = y});
  Rng rng(3);
  // All 25 cells are taken, so the answer is the occupied cell 1,1 rather than an endless search.
  // Callers can therefore get a cell that already holds something.
  EXPECT_EQ(random_free_cell(room, 1, rng), (Cell{1, 1}));
}

TEST(RandomFreeCell, OneCellWideDrawsNothingForThatAxis) {
  Room room;
  room.width = 1;
  room.height = 6;
  Rng rng(8), mirror(8);
  const Cell cell = random_free_cell(room, 1, rng);
  EXPECT_EQ(cell.x, 0);
  // The mirror draws once, for y alone; a draw spent on x would leave the two states apart.
  EXPECT_EQ(cell.y, int32_t(mirror.below(6)));
  EXPECT_EQ(rng.state(), mirror.state());
}

}  // namespace
}  // namespace tinbrawl
