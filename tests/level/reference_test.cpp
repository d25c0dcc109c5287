#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <string>
#include <vector>

#include "level/generate.h"
#include "sha256/sha256.h"
#include "things/difficulty.h"

namespace tinbrawl {
namespace {

// Whole levels 1 to 10, recorded from the generator before it learnt to stop placing in a full
// room: every field of every room, thing and item, and the generator state afterwards (so a draw
// more or less shows). Floor-item ids come from a process-wide counter and are left out.
struct ReferenceLevel {
  uint32_t level;
  Difficulty difficulty;
  Computer computer;
  int variant;
  const char* digest;
};

constexpr ReferenceLevel REFERENCE_LEVELS[] = {
#include "level/reference_levels.inc"
};

constexpr uint64_t SEEDS_PER_LEVEL = 20;

// Variant 0: a new player; variant 1: a player with many lives, every findable weapon and the
// most power supplies, so that the level-wide extras take their other branches.
LevelRequest request_for(uint32_t level, Difficulty difficulty, Computer computer, int variant) {
  LevelRequest request;
  request.level = level;
  request.difficulty = difficulty;
  request.computer = computer;
  if (variant == 0) {
    request.lives = 3;
    request.owned_weapons = {Weapon::Fists, Weapon::PowerCord};
  } else {
    request.lives = 9;
    request.power_supplies_had = 7;
    request.owned_weapons = {Weapon::Fists, Weapon::PowerCord, Weapon::Keyboard, Weapon::MouseCord,
                             Weapon::Cds,   Weapon::Stars,     Weapon::Mice};
  }
  return request;
}

class Dump {
 public:
  void add(uint64_t v) { text_ += std::to_string(v) + ','; }
  void add(int64_t v) { text_ += std::to_string(v) + ','; }
  void add(double v) { add(std::bit_cast<uint64_t>(v)); }
  void end(char c) { text_ += c; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

void dump_rooms(const std::vector<Room>& rooms, Dump& d) {
  d.add(uint64_t{rooms.size()});
  for (const Room& room : rooms) {
    d.add(uint64_t(room.kind));
    d.add(int64_t{room.width});
    d.add(int64_t{room.height});
    for (const Door& door : room.doors) {
      d.add(uint64_t{door.other_room});
      d.add(uint64_t{door.other_door});
      d.add(int64_t{door.offset});
      d.add(uint64_t(door.wall));
      d.end('d');
    }
    d.add(room.boss_door_wall ? uint64_t(*room.boss_door_wall) : uint64_t{9});
    d.add(int64_t{room.boss_door_offset});
    for (const Thing& t : room.things) {
      d.add(uint64_t(t.kind));
      d.add(int64_t{t.id});
      d.add(int64_t{t.x});
      d.add(int64_t{t.y});
      d.add(uint64_t{t.up_high});
      d.add(t.health);
      d.add(t.action_timer);
      d.add(uint64_t{t.winding} + 2 * uint64_t{t.screeched} + 4 * uint64_t{t.counter});
      d.add(t.wind_timer);
      d.add(t.frozen_timer);
      d.end('t');
    }
    for (const FloorItem& i : room.items) {
      d.add(uint64_t(i.kind));
      d.add(uint64_t(i.pickup));
      d.add(uint64_t(i.ammo));
      d.add(i.ammo_count);
      d.add(uint64_t(i.weapon));
      d.add(i.value);
      d.add(int64_t{i.x});
      d.add(int64_t{i.y});
      d.add(uint64_t{i.up_high});
      d.end('i');
    }
    d.add(uint64_t{room.cleared} + 2 * uint64_t{room.visited});
    d.end('r');
  }
}

std::string digest_of(const ReferenceLevel& ref) {
  Sha256 digest;
  for (uint64_t seed = 0; seed < SEEDS_PER_LEVEL; ++seed) {
    Rng rng(seed * 7919 + ref.level * 104729 + uint64_t(ref.difficulty) * 13 +
            uint64_t(ref.computer) * 3 + uint64_t(ref.variant));
    FloorItemIds item_ids;
    const std::vector<Room> rooms = generate_level(
        request_for(ref.level, ref.difficulty, ref.computer, ref.variant), rng, item_ids);
    Dump d;
    dump_rooms(rooms, d);
    d.add(rng.next_u64());
    digest.update(d.text());
  }
  return hex_digits(digest.finish());
}

TEST(LevelReference, LevelsOneToTenMatchTheRecordedLevelsDrawForDraw) {
  ASSERT_EQ(std::size(REFERENCE_LEVELS), 10u * DIFFICULTY_COUNT * 3 * 2);
  for (const ReferenceLevel& ref : REFERENCE_LEVELS) {
    EXPECT_EQ(digest_of(ref), ref.digest)
        << "level " << ref.level << " difficulty " << int(ref.difficulty) << " computer "
        << int(ref.computer) << " variant " << ref.variant;
  }
}

}  // namespace
}  // namespace tinbrawl
