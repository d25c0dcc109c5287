/*
 * Checks what a hit does to a thing in the current room: the health left, its removal at zero, the
 * points, the sounds, the drops and the clearing of the room. Tests build a small room, call
 * hit_thing with an index, a damage and a delay in seconds, then read the room, the points and the
 * queued outputs. Drops depend on the game's random generator, so the drop tests first install a
 * seed found by replaying the same draws. That ties the seed search to the draw order in
 * hit_thing, mouse before money.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "game/flow_fixture.h"
#include "game/game.h"
#include "game/game_fixture.h"
#include "rng/rng.h"
#include "things/spoken_names.h"
#include "things/thing_kinds.h"

namespace tinbrawl {
namespace {

using testing_support::item_at;
using testing_support::room_game;
using testing_support::sounds;
using testing_support::sounds_named;
using testing_support::spoken;
using testing_support::thing_at;

// A 7 by 7 room with the player in the middle and one thing two cells north.
Game one_thing(ThingKind kind, double health, Difficulty difficulty = Difficulty::Normal,
               uint32_t level = 1) {
  Game game = room_game(7, 7, 3, 3);
  game.difficulty = difficulty;
  game.level = level;
  // Seen from the player this is 0 cells east and 2 north, which is why the sound checks below use
  // place_sound(0, 2, ...). Moving either one means changing that offset too.
  game.current_room().things.push_back(thing_at(kind, 3, 5, health));
  return game;
}

// A seed whose first draws after the smash give the wanted drops.
uint64_t seed_for(bool mouse_draw, bool mouse_drops, bool money_drops) {
  // Replays the draws of a smash in their order: the mouse at 0.5 for a kind that has that draw,
  // then the money at 0.25. Mouse and money together come up for about one seed in 8, so 10000
  // tries are plenty.
  for (uint64_t seed = 1; seed < 10000; ++seed) {
    Rng rng(seed);
    // Without a mouse draw the short circuit leaves rng untouched and mouse_drops is ignored, so
    // the money is the first draw.
    if (mouse_draw && rng.chance(0.5) != mouse_drops)
      continue;
    if (rng.chance(0.25) == money_drops)
      return seed;
  }
  // ADD_FAILURE does not stop the test, so the caller still gets a seed and runs on, already
  // marked as failed.
  ADD_FAILURE() << "no seed found";
  return 0;
}

struct PointsCase {
  ThingKind kind;
  uint32_t level;
  Difficulty difficulty;
  int64_t points;
};

// How a case reads in test names and failure messages.
void PrintTo(const PointsCase& c, std::ostream* out) {
  *out << testing_support::case_name(info(c.kind).name, "level", c.level, name_of(c.difficulty));
}

class SmashPoints : public ::testing::TestWithParam<PointsCase> {};

TEST_P(SmashPoints, TheKindsPointsTimesTheDifficultyRoundedHalfUp) {
  const PointsCase c = GetParam();
  Game game = one_thing(c.kind, 5, c.difficulty, c.level);
  // Starting from 100 tells an award that is added from one that overwrites the total.
  game.points = 100;
  game.hit_thing(0, 5, 0.0);
  EXPECT_TRUE(game.current_room().things.empty());
  EXPECT_EQ(game.points, 100 + c.points);
}

// The ball mouse rows show the factors: 25 on Normal gives 12.5, 37.5 and 50 on Easy, Hard and
// Insane, and the halves go up to 13 and 38. The memory chip rows show the doubling by level: 15
// at level 5 on Normal, but 15 × 2 × 1.5 = 45 at level 6 on Hard.
INSTANTIATE_TEST_SUITE_P(
    Table, SmashPoints,
    ::testing::Values(PointsCase{ThingKind::FloppyDisk, 1, Difficulty::Easy, 5},
                      PointsCase{ThingKind::Joystick, 6, Difficulty::Easy, 20},
                      PointsCase{ThingKind::MemoryChip, 6, Difficulty::Hard, 45},
                      PointsCase{ThingKind::MemoryChip, 1, Difficulty::Easy, 8},
                      PointsCase{ThingKind::MemoryChip, 5, Difficulty::Normal, 15},
                      PointsCase{ThingKind::Printer, 6, Difficulty::Insane, 160},
                      PointsCase{ThingKind::Floppy35, 6, Difficulty::Easy, 8},  // never doubled
                      PointsCase{ThingKind::HardDrive, 10, Difficulty::Hard, 105},
                      PointsCase{ThingKind::BallMouse, 7, Difficulty::Easy, 13},
                      PointsCase{ThingKind::BallMouse, 7, Difficulty::Normal, 25},
                      PointsCase{ThingKind::BallMouse, 8, Difficulty::Hard, 38},
                      PointsCase{ThingKind::BallMouse, 9, Difficulty::Insane, 50}),
    ::testing::PrintToStringParamName());

// An empty sounds list means the kind takes the hit in silence; loudness then goes unused.
struct SurviveCase {
  ThingKind kind;
  std::vector<std::string> sounds;
  double loudness;
};

// How a case reads in test names and failure messages.
void PrintTo(const SurviveCase& c, std::ostream* out) {
  *out << testing_support::case_name(info(c.kind).name);
}

class SurvivingHit : public ::testing::TestWithParam<SurviveCase> {};

TEST_P(SurvivingHit, PlaysTheSmallSoundOfItsKind) {
  const SurviveCase c = GetParam();
  Game game = one_thing(c.kind, 50);
  game.hit_thing(0, 10, 0.3);
  ASSERT_EQ(game.current_room().things.size(), 1u);
  EXPECT_DOUBLE_EQ(game.current_room().things[0].health, 40);
  EXPECT_EQ(sounds(game), c.sounds);
  EXPECT_EQ(game.points, 0);
  // A silent kind has no sound to look up, and taking [0] of an empty list would be undefined.
  if (!c.sounds.empty()) {
    const PlaySound s = sounds_named(game, c.sounds[0])[0];
    EXPECT_DOUBLE_EQ(s.volume, place_sound(0, 2, c.loudness).volume);
    EXPECT_DOUBLE_EQ(s.delay_seconds, 0.3);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SurvivingHit,
                         ::testing::Values(SurviveCase{ThingKind::PunchCards, {"hit_paper"}, 0.5},
                                           SurviveCase{ThingKind::FloppyDisk, {"hit_disc"}, 0.4},
                                           SurviveCase{ThingKind::Cassette, {"hit_disc"}, 0.4},
                                           SurviveCase{ThingKind::Floppy35, {"hit_disc"}, 0.4},
                                           SurviveCase{ThingKind::Printer, {}, 0},
                                           SurviveCase{ThingKind::RamStick, {}, 0},
                                           SurviveCase{ThingKind::HardDrive, {}, 0}),
                         ::testing::PrintToStringParamName());

TEST(HitThing, TheOldHardDriveClicksOnceAtItsThreshold) {
  const std::pair<Difficulty, double> thresholds[] = {{Difficulty::Easy, 16},
                                                      {Difficulty::Normal, 24},
                                                      {Difficulty::Hard, 36},
                                                      {Difficulty::Insane, 48}};
  for (const auto& [difficulty, threshold] : thresholds) {
    Game game = one_thing(ThingKind::HardDrive, 100, difficulty, 10);
    // On Normal this hit of 75.5 leaves 24.5, just over the threshold of 24. The next 0.5 lands on
    // 24 exactly, so reaching the threshold is enough to click.
    game.hit_thing(0, 100 - threshold - 0.5, 0.2);
    EXPECT_TRUE(sounds(game).empty());
    game.hit_thing(0, 0.5, 0.2);
    const auto clicks = sounds_named(game, "hd_click");
    ASSERT_EQ(clicks.size(), 1u);
    // The click comes a tenth of a second after the hit that caused it.
    EXPECT_DOUBLE_EQ(clicks[0].delay_seconds, 0.2 + 0.1);
    EXPECT_DOUBLE_EQ(clicks[0].volume, place_sound(0, 2, 1.0).volume);
    EXPECT_TRUE(game.current_room().things[0].screeched);
    // These hits take 5 health from at least 16, so the drive survives and a second click, not a
    // smash, is what is being ruled out.
    for (int i = 0; i < 5; ++i) game.hit_thing(0, 1, 0.0);
    EXPECT_EQ(sounds_named(game, "hd_click").size(), 1u);
  }
}

TEST(HitThing, DamageOfExactlyTheHealthLeftSmashes) {
  Game game = one_thing(ThingKind::Printer, 40);
  // 40 - 39.5 leaves 0.5, which still counts as alive; the second hit brings it to 0. Halves are
  // exact in binary, so no rounding blurs the boundary.
  game.hit_thing(0, 39.5, 0.0);
  EXPECT_EQ(game.current_room().things.size(), 1u);
  game.hit_thing(0, 0.5, 0.0);
  EXPECT_TRUE(game.current_room().things.empty());
}

TEST(HitThing, ASmashPlaysTheKindsSoundAtItsCellAndKeepsTheOthersInOrder) {
  Game game = room_game(7, 7, 3, 3);
  game.current_room().things = {thing_at(ThingKind::PunchCards, 0, 0, 10, 1),
                                thing_at(ThingKind::Printer, 5, 3, 10, 2),
                                thing_at(ThingKind::FloppyDisk, 6, 6, 10, 3)};
  game.beep_active = true;
  game.hit_thing(1, 20, 0.15);
  ASSERT_EQ(game.current_room().things.size(), 2u);
  EXPECT_EQ(game.current_room().things[0].id, 1);
  EXPECT_EQ(game.current_room().things[1].id, 3);
  EXPECT_FALSE(game.beep_active);
  const auto smash = sounds_named(game, "smash_printer");
  ASSERT_EQ(smash.size(), 1u);
  // The printer at (5, 3) is 2 cells east of the player at (3, 3), so the pan is tested here too.
  const Placement p = place_sound(2, 0, 1.0);
  EXPECT_DOUBLE_EQ(smash[0].pan, p.pan);
  EXPECT_DOUBLE_EQ(smash[0].volume, p.volume);
  EXPECT_DOUBLE_EQ(smash[0].delay_seconds, 0.15);
  // Two things are left, so the room must not count as cleared.
  EXPECT_FALSE(game.current_room().cleared);
}

TEST(HitThing, AnIndexPastTheListDoesNothing) {
  Game game = one_thing(ThingKind::Printer, 40);
  // With one thing in the list, 1 is the first index out of range.
  game.hit_thing(1, 100, 0.0);
  EXPECT_EQ(game.current_room().things.size(), 1u);
  EXPECT_TRUE(game.outputs.empty());
}

TEST(HitThing, MoneyDropsAQuarterOfTheTimeWithItsValueAndSound) {
  // The harder the game, the less the money is worth.
  const std::pair<Difficulty, uint64_t> values[] = {{Difficulty::Easy, 15},
                                                    {Difficulty::Normal, 10},
                                                    {Difficulty::Hard, 8},
                                                    {Difficulty::Insane, 5}};
  for (const auto& [difficulty, value] : values) {
    Game game = one_thing(ThingKind::Printer, 1, difficulty);
    // A printer has no mouse draw, so its first draw decides the money. The seed has to be in
    // place before the hit.
    game.rng = Rng(seed_for(false, false, true));
    game.hit_thing(0, 1, 0.1);
    auto& items = game.current_room().items;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, FloorItemKind::Money);
    EXPECT_EQ(items[0].value, value);
    EXPECT_EQ(items[0].x, 3);
    EXPECT_EQ(items[0].y, 5);
    EXPECT_FALSE(items[0].up_high);
    const auto drop = sounds_named(game, "money_drop");
    ASSERT_EQ(drop.size(), 1u);
    EXPECT_DOUBLE_EQ(drop[0].volume, place_sound(0, 2, 0.8).volume);
    // The hit's delay of 0.1 plus 0.4 more.
    EXPECT_DOUBLE_EQ(drop[0].delay_seconds, 0.5);
    // The money keeps the room from being cleared until it is picked up.
    EXPECT_FALSE(game.current_room().cleared);
  }

  Game game = one_thing(ThingKind::Printer, 1);
  game.rng = Rng(seed_for(false, false, false));
  game.hit_thing(0, 1, 0.0);
  EXPECT_TRUE(game.current_room().items.empty());
  EXPECT_TRUE(sounds_named(game, "money_drop").empty());
}

TEST(HitThing, ABallMouseCanLeaveAMouseAndMoneyOnOneCell) {
  Game game = one_thing(ThingKind::BallMouse, 1, Difficulty::Normal, 7);
  // An item already on the cell does not block the drops. They are appended behind it, the mouse
  // first and the money second.
  game.current_room().items.push_back(item_at(FloorItemKind::Pickup, 3, 5));
  game.rng = Rng(seed_for(true, true, true));
  game.hit_thing(0, 1, 0.0);
  const auto& items = game.current_room().items;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].kind, FloorItemKind::Pickup);
  EXPECT_EQ(items[1].kind, FloorItemKind::Mouse);
  EXPECT_EQ(items[2].kind, FloorItemKind::Money);
  for (const FloorItem& item : items) {
    EXPECT_EQ(item.x, 3);
    EXPECT_EQ(item.y, 5);
  }
  EXPECT_NE(items[1].id, items[2].id);
  EXPECT_EQ(items[1].value, 0u);
  // Comparing the whole list also shows that the mouse drops without a sound.
  EXPECT_EQ(sounds(game), (std::vector<std::string>{"smash_ball_mouse", "money_drop"}));
}

TEST(HitThing, DrawsTheMouseBeforeTheMoney) {
  for (const bool mouse : {false, true}) {
    for (const bool money : {false, true}) {
      Game game = one_thing(ThingKind::BallMouse, 1, Difficulty::Normal, 7);
      game.rng = Rng(seed_for(true, mouse, money));
      // Two raw steps stand for the two chance draws. The state must match even when no mouse
      // drops, because the money is drawn either way; a skipped draw would shift the random
      // results that follow.
      Rng expected = game.rng;
      expected.next_u64();
      expected.next_u64();
      game.hit_thing(0, 1, 0.0);
      EXPECT_EQ(game.current_room().items.size(), (mouse ? 1u : 0u) + (money ? 1u : 0u));
      EXPECT_EQ(game.rng.state(), expected.state());
    }
  }
  // Other kinds draw only for the money.
  Game game = one_thing(ThingKind::Joystick, 1);
  Rng expected = game.rng;
  expected.next_u64();
  game.hit_thing(0, 1, 0.0);
  EXPECT_EQ(game.rng.state(), expected.state());
}

TEST(HitThing, SmashingTheLastThingClearsTheRoom) {
  Game game = one_thing(ThingKind::FloppyDisk, 1);
  Room other;
  game.rooms.push_back(other);
  game.current_room().doors.push_back(Door{1, 0, 3, Direction::North});
  // Money on the floor would keep the room from being cleared, so the seed must be one without a
  // drop.
  game.rng = Rng(seed_for(false, false, false));
  game.hit_thing(0, 1, 0.0);
  EXPECT_TRUE(game.current_room().cleared);
  // The exact list fixes the order: the smash first, then the sound that goes with clearing the
  // room.
  EXPECT_EQ(sounds(game), (std::vector<std::string>{"smash_floppy525", "points"}));
  EXPECT_EQ(spoken(game), (std::vector<std::string>{"Room cleared! The doors are open."}));
}

}  // namespace
}  // namespace tinbrawl
