/*
 * Generates levels over many seeds and checks what lands in their rooms: things, items, weapons,
 * backup disks and power supplies. One driver builds a fresh request and generator for every
 * combination, hands the result to a check and stops after the first level that fails. The checks
 * are lambdas, so a `return` or a fatal failure inside one ends only that level's check. Where a
 * rule might never come up, some tests keep a counter or flag outside the lambda to show that the
 * case was met.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "level/generate.h"
#include "things/difficulty.h"
#include "things/thing_kinds.h"

namespace tinbrawl {
namespace {

struct Generated {
  LevelRequest request;
  std::vector<Room> rooms;
};

// Runs `check` on levels of every level number, difficulty and computer over many seeds.
template <typename Check>
void for_many_levels(uint64_t seeds, Check check, int64_t lives = 3,
                     std::vector<Weapon> owned = {Weapon::Fists, Weapon::PowerCord}) {
  for (uint64_t seed = 0; seed < seeds; ++seed) {
    for (uint32_t level = 1; level <= 10; ++level) {
      for (size_t d = 0; d < DIFFICULTY_COUNT; ++d) {
        Generated g;
        g.request.level = level;
        g.request.difficulty = static_cast<Difficulty>(d);
        // Computers rotate with the seed, so any three seeds in a row give each difficulty all
        // three values without a fourth loop.
        g.request.computer = static_cast<Computer>((seed + d) % 3);
        g.request.lives = lives;
        g.request.owned_weapons = owned;
        // The generator's seed depends on nothing but the combination: seed 2, level 3 and d = 1
        // give 2000006 + 93 + 1 = 2000100. A failing level can therefore be built again by itself.
        Rng rng(seed * 1000003 + level * 31 + d);
        FloorItemIds item_ids;
        g.rooms = generate_level(g.request, rng, item_ids);
        check(g);
        // HasFailure looks at the whole running test, so after a failure a second call in the same
        // test stops after one level.
        if (::testing::Test::HasFailure())
          return;
      }
    }
  }
}

size_t count_items(const Generated& g, FloorItemKind kind) {
  size_t n = 0;
  for (const Room& room : g.rooms)
    n += std::count_if(room.items.begin(), room.items.end(),
                       [kind](const FloorItem& i) { return i.kind == kind; });
  return n;
}

TEST(Population, ThingsFollowTheLevelRules) {
  for_many_levels(120, [](const Generated& g) {
    const uint32_t level = g.request.level;
    int32_t expected_id = 1;
    for (const Room& room : g.rooms) {
      // A room of 400 cells or more, such as 20 by 20, holds one extra thing. On level 5 that
      // moves the allowed range from 3 to 6 up to 4 to 7.
      const size_t large = size_t(room.width) * size_t(room.height) >= 400 ? 1 : 0;
      ASSERT_GE(room.things.size(), 3 + large);
      ASSERT_LE(room.things.size(), level / 2 + 4 + large);
      // Fighters fill the front of the list: 1 on levels 1 and 2, 2 on levels 3 and 4, up to 5 on
      // level 10. The cap matters there, since a small room may hold only 3 things.
      const size_t fighters = std::min<size_t>((level - 1) / 2 + 1, room.things.size());
      for (size_t j = 0; j < room.things.size(); ++j) {
        const Thing& t = room.things[j];
        const ThingKindInfo& kind = info(t.kind);
        EXPECT_EQ(t.id, expected_id++);
        EXPECT_EQ(kind.group, j < fighters ? ThingGroup::Fighter : ThingGroup::Passive)
            << kind.name << " level " << level;
        EXPECT_LE(kind.first_level, level) << kind.name;
        EXPECT_TRUE(level > 1 || j > 0 || t.kind == ThingKind::Printer);
        EXPECT_TRUE(level > 2 || t.kind != ThingKind::Joystick);
        EXPECT_TRUE(level > 1 || t.kind != ThingKind::OldModem);
        EXPECT_TRUE(!t.up_high || t.kind == ThingKind::PunchCards || t.kind == ThingKind::RamStick);
        EXPECT_DOUBLE_EQ(
            t.health, base_health_on_level(t.kind, level) * info(g.request.difficulty).toughness);
        if (kind.group == ThingGroup::Fighter) {
          EXPECT_GE(t.action_timer, kind.timer_base);
          EXPECT_LT(t.action_timer, kind.timer_base + 2.0);
        } else {
          EXPECT_GE(t.action_timer, 1.0);
          EXPECT_LT(t.action_timer, 2.0);
        }
        EXPECT_FALSE(t.winding || t.screeched || t.counter || t.frozen_timer);
      }
    }
  });
}

TEST(Population, LevelOneRoomsHoldExactlyOnePrinterAsFighter) {
  for_many_levels(200, [](const Generated& g) {
    if (g.request.level != 1)
      return;
    for (const Room& room : g.rooms) {
      const auto fighters =
          std::count_if(room.things.begin(), room.things.end(),
                        [](const Thing& t) { return info(t.kind).group == ThingGroup::Fighter; });
      EXPECT_EQ(fighters, 1);
      EXPECT_EQ(room.things[0].kind, ThingKind::Printer);
    }
  });
}

TEST(Population, ItemsFollowTheDifficultyAndComputer) {
  for_many_levels(120, [](const Generated& g) {
    const DifficultyInfo& d = info(g.request.difficulty);
    for (const Room& room : g.rooms) {
      size_t pins = 0, boards = 0;
      for (const FloorItem& item : room.items) {
        EXPECT_NE(item.id, 0u);
        switch (item.kind) {
          case FloorItemKind::Pins:
            ++pins;
            EXPECT_EQ(item.value, d.pins_value);
            EXPECT_FALSE(item.up_high);
            break;
          case FloorItemKind::Board:
            ++boards;
            EXPECT_EQ(item.value, d.board_value);
            EXPECT_FALSE(item.up_high);
            break;
          case FloorItemKind::Ammo:
            EXPECT_FALSE(item.up_high);
            EXPECT_TRUE(g.request.computer != Computer::Apple || item.ammo != AmmoKind::Screws);
            if (g.request.level < 6) {
              EXPECT_NE(item.ammo, AmmoKind::LaserCharges);
              EXPECT_NE(item.ammo, AmmoKind::TonerCartridges);
            }
            EXPECT_EQ(item.ammo_count, item.ammo == AmmoKind::Screws            ? 25u
                                       : item.ammo == AmmoKind::TonerCartridges ? 1u
                                                                                : 10u);
            break;
          case FloorItemKind::Weapon:
            EXPECT_FALSE(item.up_high);
            break;
          default:
            break;
        }
      }
      // Checked per room, so a room with no pins fails even if the level has plenty.
      EXPECT_GE(pins, 2u);
      EXPECT_LE(pins, 4u);
      EXPECT_LE(boards, 1u);
    }
  });
}

TEST(Population, KeyboardOnLevelOneUnlessOwned) {
  for_many_levels(100, [](const Generated& g) {
    if (g.request.level != 1)
      return;
    size_t keyboards = 0;
    for (const Room& room : g.rooms)
      for (const FloorItem& item : room.items)
        if (item.kind == FloorItemKind::Weapon) {
          EXPECT_EQ(item.weapon, Weapon::Keyboard);
          EXPECT_FALSE(item.up_high);
          ++keyboards;
        }
    // One keyboard for the whole level, not one per room.
    EXPECT_EQ(keyboards, 1u);
  });
  // Owning all seven listed weapons leaves nothing to place on any level. The 3 repeats the
  // default for lives, which has to be given to reach the owned list.
  for_many_levels(
      60, [](const Generated& g) { EXPECT_EQ(count_items(g, FloorItemKind::Weapon), 0u); }, 3,
      {Weapon::Fists, Weapon::PowerCord, Weapon::Keyboard, Weapon::MouseCord, Weapon::Cds,
       Weapon::Stars, Weapon::Mice});
}

TEST(Population, FoundWeaponsAreOnlyTheUnownedCandidates) {
  size_t found = 0;
  for_many_levels(
      60,
      [&found](const Generated& g) {
        for (const Room& room : g.rooms)
          for (const FloorItem& item : room.items)
            if (item.kind == FloorItemKind::Weapon) {
              ++found;
              EXPECT_TRUE(item.weapon == Weapon::Cds || item.weapon == Weapon::MouseCord);
            }
      },
      3, {Weapon::Fists, Weapon::PowerCord, Weapon::Keyboard, Weapon::Stars, Weapon::Mice});
  EXPECT_GT(found, 0u);
}

TEST(Population, BackupDisksByDifficultyAndLives) {
  // The values sit on both sides of the two limits: 4 and 5 for Insane, 8 and 9 for Hard.
  for (int64_t lives : {1, 4, 5, 8, 9, 12}) {
    for_many_levels(
        40,
        [lives](const Generated& g) {
          const size_t disks = count_items(g, FloorItemKind::BackupDisk);
          switch (g.request.difficulty) {
            case Difficulty::Easy:
              EXPECT_EQ(disks, 2u);
              break;
            case Difficulty::Normal:
              EXPECT_EQ(disks, 1u);
              break;
            case Difficulty::Hard:
              // Easy and Normal need an exact count at any number of lives, but here a disk is
              // only possible: at most one, and none from 9 lives on.
              EXPECT_LE(disks, lives >= 9 ? 0u : 1u);
              break;
            case Difficulty::Insane:
              EXPECT_LE(disks, lives >= 5 ? 0u : 1u);
              break;
          }
        },
        lives);
  }
}

TEST(Population, PowerSupplyOnlyBelowTheDifficultysMost) {
  for (size_t d = 0; d < DIFFICULTY_COUNT; ++d) {
    const uint32_t most = DIFFICULTIES[d].most_power_supplies;
    size_t below_most = 0, at_most = 0;
    for (uint64_t seed = 0; seed < 400; ++seed) {
      LevelRequest request;
      request.level = 3;
      request.difficulty = static_cast<Difficulty>(d);
      // Both counts run from the same seed, so the number already had is the only difference
      // between the two requests.
      for (uint32_t had : {most - 1, most}) {
        request.power_supplies_had = had;
        Rng rng(seed);
        FloorItemIds item_ids;
        // Counts rooms that hold at least one power supply, not the supplies themselves.
        Generated g{request, generate_level(request, rng, item_ids)};
        (had < most ? below_most : at_most) +=
            std::count_if(g.rooms.begin(), g.rooms.end(), [](const Room& room) {
              return std::any_of(room.items.begin(), room.items.end(), [](const FloorItem& i) {
                return i.kind == FloorItemKind::Pickup && i.pickup == PickupKind::PowerSupply;
              });
            });
      }
    }
    // The lower bound shows that supplies do appear below the limit; without it, a generator that
    // never placed one would pass.
    EXPECT_GT(below_most, 40u);
    EXPECT_EQ(at_most, 0u);
  }
}

TEST(Population, EasyFloppyDiskHealthIsTwoThirdsOfTen) {
  bool seen = false;
  for_many_levels(20, [&seen](const Generated& g) {
    if (g.request.level != 1 || g.request.difficulty != Difficulty::Easy)
      return;
    for (const Room& room : g.rooms)
      for (const Thing& t : room.things)
        if (t.kind == ThingKind::FloppyDisk) {
          // A base of 10 times two thirds is about 6.67. The numbers are written out here, so a
          // changed table entry fails even though the general health check would follow it.
          EXPECT_DOUBLE_EQ(t.health, 10.0 * 2.0 / 3.0);
          seen = true;
        }
  });
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace tinbrawl
