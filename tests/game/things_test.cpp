/*
 * Checks how the things in the current room act when update_things passes time: fleeing,
 * screeching, shooting, blasting, charging or staying put. Tests make a thing ready by setting its
 * action_timer to 0, advance the time, and read back its cell, timers, flags, projectiles and
 * queued sounds. Random waits are checked against a copy of the generator taken before the update,
 * so both the value and the number of draws must agree. Fleeing things and chargers share the
 * counter field: it counts hops for the first and marks a running charge for the second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "game/game.h"
#include "game/game_fixture.h"
#include "things/spoken_names.h"

namespace tinbrawl {
namespace {

using testing_support::find_sound;
using testing_support::room_game;
using testing_support::sounds;
using testing_support::thing_at;

// A 20 by 20 room with the player in the middle and one thing, ready to act.
Game game_with(ThingKind kind, int32_t tx, int32_t ty, Difficulty difficulty = Difficulty::Normal) {
  Game game = room_game(20, 20, 10, 10);
  game.difficulty = difficulty;
  Thing t = thing_at(kind, tx, ty);
  // With the timer at 0 the thing acts in the first update_things call, however short the step.
  t.action_timer = 0.0;
  game.rooms[0].things.push_back(t);
  return game;
}

// The reference points into the vector, so adding a thing can leave it dangling. Tests call this
// again instead of keeping the result.
Thing& first(Game& game) {
  return game.rooms[0].things[0];
}

// The placement a sound from (sx, sy) gets, as the player hears it now.
Placement heard_from(const Game& game, int32_t sx, int32_t sy, double loudness) {
  // The offset uses the player's position at the time of the check. A test that moves the player
  // after the sound was queued would compare with the wrong placement.
  return place_sound(sx - game.x, sy - game.y, loudness);
}

// Also requires normal pitch and no delay. The function must return void for ASSERT_NE to compile,
// and a failed ASSERT_NE leaves this helper, not the test that called it.
void expect_placed(const Game& game, const std::string& group, int32_t sx, int32_t sy,
                   double loudness) {
  const PlaySound* s = find_sound(game, group);
  ASSERT_NE(s, nullptr) << group;
  const Placement p = heard_from(game, sx, sy, loudness);
  EXPECT_DOUBLE_EQ(s->pan, p.pan) << group;
  EXPECT_DOUBLE_EQ(s->volume, p.volume) << group;
  EXPECT_DOUBLE_EQ(s->pitch, 1.0) << group;
  EXPECT_DOUBLE_EQ(s->delay_seconds, 0.0) << group;
}

// --- Fleeing ---------------------------------------------------------------------------------

struct HopLimitCase {
  Difficulty difficulty;
  int hops;
};

// How a case reads in test names and failure messages.
void PrintTo(const HopLimitCase& c, std::ostream* out) {
  *out << testing_support::case_name(name_of(c.difficulty), c.hops, "hops");
}

class FleeLimit : public ::testing::TestWithParam<HopLimitCase> {};

TEST_P(FleeLimit, AFleeingThingGivesUpAfterTheDifficultysHops) {
  const HopLimitCase c = GetParam();
  Game game = game_with(ThingKind::MemoryChip, 10, 11, c.difficulty);
  int hops = 0;
  // Each round puts the chip back next to the player with its timer run out. Ten rounds are more
  // than the largest limit of 7, so the last ones show that it no longer moves.
  for (int approach = 0; approach < 10; ++approach) {
    Thing& chip = first(game);
    chip.x = 10;
    chip.y = 11;
    chip.action_timer = 0.0;
    game.update_things(0.02);
    // A free hop from (10, 11) goes north to (10, 12), so a changed y is enough to count it.
    if (first(game).y != 11)
      ++hops;
  }
  EXPECT_EQ(hops, c.hops);
  EXPECT_EQ(first(game).counter, c.hops);
  // Used up: it stays put for good.
  EXPECT_EQ(first(game).x, 10);
  EXPECT_EQ(first(game).y, 11);
}

INSTANTIATE_TEST_SUITE_P(Difficulties, FleeLimit,
                         ::testing::Values(HopLimitCase{Difficulty::Easy, 3},
                                           HopLimitCase{Difficulty::Normal, 3},
                                           HopLimitCase{Difficulty::Hard, 5},
                                           HopLimitCase{Difficulty::Insane, 7}),
                         [](const ::testing::TestParamInfo<HopLimitCase>& p) {
                           // Each difficulty appears once in the table, so its name alone makes
                           // the unique test name that GoogleTest needs.
                           return std::string(name_of(p.param.difficulty));
                         });

TEST(Flee, HopsOnlyWhenThePlayerIsWithinThreeStepsAndTheTimerRanOut) {
  Game game = game_with(ThingKind::Joystick, 10, 14);  // 4 steps north
  game.update_things(0.02);
  EXPECT_EQ(first(game).y, 14);
  EXPECT_TRUE(game.outputs.empty());

  first(game).y = 13;  // 3 steps
  // The step of 0.02 leaves 0.02 on the timer, so the player being near is not enough by itself.
  first(game).action_timer = 0.04;
  game.update_things(0.02);
  EXPECT_EQ(first(game).y, 13) << "its timer has not run out";

  game.update_things(0.05);
  EXPECT_EQ(first(game).y, 14);
  // The wait starts again at the full 2.0. The 0.03 seconds by which the step overran the timer
  // are not taken off.
  EXPECT_DOUBLE_EQ(first(game).action_timer, 2.0);
  expect_placed(game, "joystick_run", 10, 14, 0.8);
}

TEST(Flee, AHopPlaysTheKindsSoundAtTheNewCellAndRestartsTheBeep) {
  struct Case {
    ThingKind kind;
    std::string sound;
  };
  for (const Case& c :
       {Case{ThingKind::MemoryChip, "chip_hop"}, Case{ThingKind::BallMouse, "mouse_scurry"},
        Case{ThingKind::Joystick, "joystick_run"}}) {
    Game game = game_with(c.kind, 11, 10);  // next to the player, east
    // Set beforehand so that the false below can be traced to the hop.
    game.beep_active = true;
    game.update_things(0.02);
    // North, south and east are all 2 steps away: north comes first.
    EXPECT_EQ(first(game).x, 11);
    EXPECT_EQ(first(game).y, 11);
    EXPECT_EQ(first(game).counter, 1);
    EXPECT_FALSE(game.beep_active);
    EXPECT_EQ(sounds(game), std::vector<std::string>{c.sound});
    expect_placed(game, c.sound, 11, 11, 0.8);
  }
}

TEST(Flee, InACornerWithNothingFartherItWaitsTwoSeconds) {
  // From the corner the two free neighbours are (1, 0) and (0, 1), both 1 step from the player at
  // (1, 1), while staying put keeps 2. No hop gains distance, so none is made and none is counted.
  Game game = game_with(ThingKind::MemoryChip, 0, 0);
  game.x = 1;
  game.y = 1;
  game.update_things(0.02);
  EXPECT_EQ(first(game).x, 0);
  EXPECT_EQ(first(game).y, 0);
  EXPECT_EQ(first(game).counter, 0);
  EXPECT_DOUBLE_EQ(first(game).action_timer, 2.0);
  EXPECT_TRUE(game.outputs.empty());

  game.update_things(1.9);
  // 2.0 - 1.9 is not exactly 0.1 in binary, hence the tolerance.
  EXPECT_NEAR(first(game).action_timer, 0.1, 1e-9) << "no new try before the two seconds";
  game.update_things(0.2);
  EXPECT_DOUBLE_EQ(first(game).action_timer, 2.0) << "tried again";
}

// hop_away does not check the hop limit, so the count can go on rising past it. It must stop at
// 255: a wrap to 0 would give the thing its whole allowance of hops back.
TEST(Flee, ASaturatedHopCountStaysAt255) {
  Game game = game_with(ThingKind::MemoryChip, 10, 11);
  first(game).counter = 255;
  game.hop_away(0);  // the weapon code may make it dodge whatever its count
  EXPECT_EQ(first(game).y, 12);
  EXPECT_EQ(first(game).counter, 255);
}

// arrange is a plain function pointer, so the lambdas in the table cannot capture anything.
struct HopCase {
  const char* name;
  void (*arrange)(Game&);
  Cell expected;
};

// The chip sits at (5, 8) of a 10 by 10 room with the player south of it at (5, 7); north,
// east and west are all 2 steps from the player.
Game hop_room() {
  Game game = room_game(10, 10, 5, 7);
  game.rooms[0].things.push_back(thing_at(ThingKind::MemoryChip, 5, 8));
  return game;
}

FloorItem item_at(int32_t x, int32_t y) {
  FloorItem item;
  item.kind = FloorItemKind::Pins;
  item.x = x;
  item.y = y;
  return item;
}

// Sets the cell alone, since these tests need the boss just as something in the way.
Boss boss_at(int32_t x, int32_t y) {
  Boss b;
  b.x = x;
  b.y = y;
  return b;
}

const HopCase HOP_CASES[] = {
    {"open: north wins the tie", [](Game&) {}, {5, 9}},
    {"a thing north",
     [](Game& g) { g.rooms[0].things.push_back(thing_at(ThingKind::PunchCards, 5, 9)); },
     {6, 8}},
    {"an up-high thing north still blocks",
     [](Game& g) {
       // A thing that is up high takes its cell just like one on the floor, so the hop goes to the
       // next free neighbour in order, east.
       Thing t = thing_at(ThingKind::RamStick, 5, 9);
       t.up_high = true;
       g.rooms[0].things.push_back(t);
     },
     {6, 8}},
    {"an item north, the boss east",
     [](Game& g) {
       // One case covers two kinds of obstacle. With north and east taken and the player to the
       // south, west is left.
       g.rooms[0].items.push_back(item_at(5, 9));
       g.boss = boss_at(6, 8);
     },
     {4, 8}},
    {"a door north",
     [](Game& g) {
       // An offset of 5 on the north wall is the cell (5, 9), right above the chip.
       g.rooms[0].doors.push_back({0, 0, 5, Direction::North});
     },
     {6, 8}},
    {"the boss door north",
     [](Game& g) {
       // The boss door is kept in fields of its own and not in the doors list, so it needs its own
       // case.
       g.rooms[0].boss_door_wall = Direction::North;
       g.rooms[0].boss_door_offset = 5;
     },
     {6, 8}},
    {"everything taken",
     [](Game& g) {
       // North, east and west are filled and the player stands south, so the chip stays at (5, 8).
       g.rooms[0].items.push_back(item_at(5, 9));
       g.rooms[0].items.push_back(item_at(6, 8));
       g.rooms[0].things.push_back(thing_at(ThingKind::PunchCards, 4, 8));
     },
     {5, 8}},
    {"the farthest beats the order",
     [](Game& g) {
       // With the player at (6, 9), north (5, 9) and east (6, 8) are 1 step away, south (5, 7) and
       // west (4, 8) are 3. Distance decides first, and the order then picks south over west.
       g.x = 6;  // north-east of the chip: south and west are 3 steps away
       g.y = 9;
     },
     {5, 7}},
};

TEST(HopAway, TakesTheFarthestFreeNeighbourInNorthSouthEastWestOrder) {
  for (const HopCase& c : HOP_CASES) {
    Game game = hop_room();
    c.arrange(game);
    // Called directly, so neither the timer nor the distance to the player has to allow the hop.
    game.hop_away(0);
    EXPECT_EQ(first(game).x, c.expected.x) << c.name;
    EXPECT_EQ(first(game).y, c.expected.y) << c.name;
    // The wait is set even when the thing found no cell to go to.
    EXPECT_DOUBLE_EQ(first(game).action_timer, 2.0) << c.name;
  }
}

// --- Cassette --------------------------------------------------------------------------------

TEST(Cassette, ScreechesOnceNearAndReArmsOnlySixStepsAway) {
  Game game = game_with(ThingKind::Cassette, 10, 15);
  struct Visit {
    int32_t player_y;
    bool screech;
  };
  // Distances 5, 3, 2, 5, 6, 3, 4.
  const Visit visits[] = {{10, false}, {12, true}, {13, false}, {10, false},
                          {9, false},  {12, true}, {11, false}};
  for (const Visit& v : visits) {
    // Cleared on each visit so that an earlier screech is not found again.
    game.outputs.clear();
    game.y = v.player_y;
    game.update_things(0.02);
    EXPECT_EQ(find_sound(game, "cassette_screech") != nullptr, v.screech) << "y " << v.player_y;
  }
  // Back to 3 steps after only 4 steps away: still silent. The trip to y 9, which is 6 steps, is
  // what lets it screech once more.
  game.outputs.clear();
  game.y = 12;
  game.update_things(0.02);
  EXPECT_EQ(find_sound(game, "cassette_screech"), nullptr);
  game.y = 9;
  game.update_things(0.02);
  game.y = 12;
  game.update_things(0.02);
  expect_placed(game, "cassette_screech", 10, 15, 0.8);
  EXPECT_EQ(game.health, 100) << "a screech never hurts";
}

// --- Shooters --------------------------------------------------------------------------------

struct ShooterCase {
  ThingKind kind;
  std::string shot;
  std::string flying;
  double damage;
  double interval;
};

const ShooterCase SHOOTERS[] = {
    {ThingKind::Printer, "printer_attack", "paper_flying", 8, 3.0},
    {ThingKind::DiskIIDrive, "floppy_spit", "floppy_flying", 6, 2.5},
    {ThingKind::FloppyDrive35, "floppy_spit", "floppy_flying", 9, 2.8},
};

// The player is 7 cells south of the shooter, the farthest distance that still draws fire, so the
// shot flies with dy -1 and its range of 8 reaches one cell past the player.
TEST(Shooter, FiresAlongTheColumnWithinSevenCells) {
  for (const ShooterCase& c : SHOOTERS) {
    for (const Difficulty difficulty : {Difficulty::Normal, Difficulty::Insane}) {
      Game game = game_with(c.kind, 10, 17, difficulty);  // 7 cells north
      // Any recognisable number would do: the projectile must take the current next_id and move it
      // on by one.
      game.next_id = 40;
      Rng mirror = game.rng;
      game.update_things(0.02);
      ASSERT_EQ(game.projectiles.size(), 1u);
      const Projectile& p = game.projectiles[0];
      EXPECT_EQ(p.sound, c.flying);
      EXPECT_DOUBLE_EQ(p.x, 10.0);
      EXPECT_DOUBLE_EQ(p.y, 17.0);
      EXPECT_EQ(p.dx, 0);
      EXPECT_EQ(p.dy, -1);
      EXPECT_DOUBLE_EQ(p.range, 8.0);
      EXPECT_DOUBLE_EQ(p.speed, 7.0);
      // The projectile carries the same damage on Insane as on Normal.
      EXPECT_DOUBLE_EQ(p.damage, c.damage);
      EXPECT_EQ(p.id, 40);
      EXPECT_EQ(game.next_id, 41u);
      expect_placed(game, c.shot, 10, 17, 0.9);
      const double speed = difficulty == Difficulty::Insane ? 0.75 : 1.0;
      // The wait is the interval plus a random part from -0.5 up to 0.5, all scaled by the
      // difficulty. A draw of 0.5 gives the printer 3.0 seconds on Normal and 2.25 on Insane. This
      // line also advances mirror, so the state check has to follow it.
      EXPECT_DOUBLE_EQ(first(game).action_timer, (c.interval + mirror.next_f64() - 0.5) * speed);
      EXPECT_EQ(game.rng.state(), mirror.state());
    }
  }
}

TEST(Shooter, DoesNotFireOutOfLineOrOutOfReachAndRetriesWithoutADraw) {
  struct Case {
    const char* name;
    int32_t x, y;
  };
  for (const Case& c : {Case{"8 cells north", 10, 18}, Case{"diagonal", 11, 11},
                        Case{"8 cells west", 2, 10}, Case{"on the player's cell", 10, 10}}) {
    Game game = game_with(ThingKind::Printer, c.x, c.y);
    const uint64_t before = game.rng.state();
    game.update_things(0.02);
    EXPECT_TRUE(game.projectiles.empty()) << c.name;
    EXPECT_TRUE(game.outputs.empty()) << c.name;
    // A shooter with no shot looks again after a fixed 0.4 seconds, and the unchanged generator
    // shows that this wait has no random part.
    EXPECT_DOUBLE_EQ(first(game).action_timer, 0.4) << c.name;
    EXPECT_EQ(game.rng.state(), before) << c.name;
  }
}

TEST(Shooter, AimsEastWhenThePlayerIsEastOnTheRow) {
  Game game = game_with(ThingKind::Printer, 3, 10);
  game.update_things(0.02);
  ASSERT_EQ(game.projectiles.size(), 1u);
  EXPECT_EQ(game.projectiles[0].dx, 1);
  EXPECT_EQ(game.projectiles[0].dy, 0);
}

// Through the whole tick: the printer fires in step 9, its paper flies with the projectiles.
TEST(Shooter, PaperFromSevenCellsAwayReachesThePlayerInAboutASecond) {
  for (const bool in_the_air : {false, true}) {
    Game game = game_with(ThingKind::Printer, 10, 17);
    if (in_the_air)
      game.jump_timer = 2.0;
    int ticks = 0;
    // 60 ticks are 1.2 seconds. The printer waits at least 2.5 seconds between shots, so one paper
    // is in play. In the air the loop runs to the end, long enough for a range of 8 at speed 7,
    // about 1.14 seconds, to be used up.
    while (game.health == 100 && ticks < 60) {
      game.update(0.02);
      ++ticks;
    }
    if (in_the_air) {
      EXPECT_EQ(game.health, 100) << "jumped over";
      EXPECT_TRUE(game.projectiles.empty());
    } else {
      EXPECT_EQ(game.health, 92);
      // 7 cells at speed 7 take 1 second; the lower bound leaves room for a hit shortly before the
      // paper reaches the player's exact spot.
      EXPECT_GE(ticks * 0.02, 0.9);
      EXPECT_LE(ticks * 0.02, 1.0);
    }
  }
}

TEST(Jitter, FightersDrawInListOrderAndOnlyWhenTheyAct) {
  Game game = room_game(20, 20, 5, 5);
  auto ready = [](ThingKind kind, int32_t x, int32_t y) {
    Thing t = thing_at(kind, x, y);
    t.action_timer = 0.0;
    return t;
  };
  std::vector<Thing>& things = game.rooms[0].things;
  things.push_back(ready(ThingKind::Printer, 5, 9));       // fires: first draw
  things.push_back(ready(ThingKind::Printer, 8, 8));       // not lined up: no draw
  things.push_back(ready(ThingKind::MemoryChip, 15, 15));  // never draws
  Thing modem = ready(ThingKind::OldModem, 7, 5);          // ends its wind-up: second draw
  modem.winding = true;
  // Shorter than the step of 0.02, so the wind-up ends within this one update.
  modem.wind_timer = 0.01;
  things.push_back(modem);
  things.push_back(ready(ThingKind::HardDrive, 5, 2));      // charges: no draw
  things.push_back(ready(ThingKind::FloppyDrive35, 2, 5));  // fires: third draw
  Rng mirror = game.rng;

  game.update_things(0.02);

  // The three draws belong to the first printer, the modem and the floppy drive, in list order. An
  // extra draw by the idle printer, the chip or the hard drive would shift the later values.
  const double r1 = mirror.next_f64();
  const double r2 = mirror.next_f64();
  const double r3 = mirror.next_f64();
  EXPECT_DOUBLE_EQ(things[0].action_timer, 3.0 + r1 - 0.5);
  EXPECT_DOUBLE_EQ(things[1].action_timer, 0.4);
  EXPECT_DOUBLE_EQ(things[3].action_timer, 4.0 + r2 - 0.5);
  EXPECT_DOUBLE_EQ(things[4].action_timer, 0.6);
  EXPECT_DOUBLE_EQ(things[5].action_timer, 2.8 + r3 - 0.5);
  EXPECT_EQ(game.rng.state(), mirror.state());
}

// --- Blasters --------------------------------------------------------------------------------

struct BlasterCase {
  ThingKind kind;
  std::string blast;
  int32_t reach;
  double wind_up;
  double damage;
  double interval;
};

const BlasterCase BLASTERS[] = {
    {ThingKind::OldModem, "modem_blast", 3, 1.0, 12, 4.0},
    {ThingKind::DialupModem, "dialup_blast", 4, 1.0, 16, 4.0},
    {ThingKind::SoundCard, "soundcard_blast", 3, 0.6, 14, 3.5},
};

TEST(Blaster, WindsUpOnlyWithThePlayerInLineWithinItsReach) {
  for (const BlasterCase& c : BLASTERS) {
    // Exactly at its reach along the row; the second game puts it one cell beyond, along the
    // column.
    Game game = game_with(c.kind, 10 + c.reach, 10);
    game.update_things(0.02);
    EXPECT_TRUE(first(game).winding) << c.blast;
    // The wind-up starts with its full time; the step that began it is not taken off.
    EXPECT_DOUBLE_EQ(first(game).wind_timer, c.wind_up) << c.blast;
    expect_placed(game, "enemy_windup", 10 + c.reach, 10, 0.9);

    Game far = game_with(c.kind, 10, 10 - c.reach - 1);
    far.update_things(0.02);
    EXPECT_FALSE(first(far).winding) << c.blast;
    EXPECT_DOUBLE_EQ(first(far).action_timer, 0.4) << c.blast;
    EXPECT_TRUE(far.outputs.empty()) << c.blast;
  }
}

TEST(Blaster, BlastsAtTheEndOfTheWindUpAndHurtsThePlayerStillInLine) {
  for (const BlasterCase& c : BLASTERS) {
    // 3 cells is within the reach of all three kinds.
    Game game = game_with(c.kind, 13, 10);
    game.update_things(0.02);
    ASSERT_TRUE(first(game).winding);
    game.outputs.clear();
    game.update_things(c.wind_up / 2);
    EXPECT_TRUE(first(game).winding) << "still winding";
    EXPECT_TRUE(game.outputs.empty());
    Rng mirror = game.rng;
    // Half of a double is exact, so the two halves bring the wind timer to exactly 0, and that
    // must already set off the blast.
    game.update_things(c.wind_up / 2);
    EXPECT_FALSE(first(game).winding);
    expect_placed(game, c.blast, 13, 10, 1.0);
    EXPECT_NE(find_sound(game, "hit_close"), nullptr);
    EXPECT_EQ(game.health, 100 - static_cast<int64_t>(c.damage)) << c.blast;
    EXPECT_DOUBLE_EQ(first(game).action_timer, c.interval + mirror.next_f64() - 0.5);
  }
}

TEST(Blaster, SteppingOutOfLineDuringTheWindUpDodgesTheBlast) {
  Game game = game_with(ThingKind::OldModem, 13, 10);  // 3 cells east
  game.update_things(0.02);
  ASSERT_TRUE(first(game).winding);
  // The line is tested again when the wind-up ends, not just when it starts, and this is what
  // makes a dodge possible.
  game.y = 11;  // one step north
  game.outputs.clear();
  game.update_things(1.0);
  EXPECT_NE(find_sound(game, "modem_blast"), nullptr) << "the blast is heard anyway";
  EXPECT_EQ(game.health, 100);
  EXPECT_EQ(find_sound(game, "hit_close"), nullptr);
}

TEST(Blaster, OnInsaneTheIntervalAndItsJitterAreThreeQuarters) {
  Game game = game_with(ThingKind::DialupModem, 10, 12, Difficulty::Insane);
  game.update_things(0.02);
  ASSERT_TRUE(first(game).winding);
  Rng mirror = game.rng;
  game.update_things(1.0);
  // The factor covers the random part as well: a draw of 0.5 gives 3.0 seconds, and the whole
  // range is 2.625 to 3.375.
  EXPECT_DOUBLE_EQ(first(game).action_timer, (4.0 + mirror.next_f64() - 0.5) * 0.75);
  EXPECT_EQ(game.health, 100 - 40) << "16 × 2.5 on Insane";
}

// --- Chargers --------------------------------------------------------------------------------

TEST(Charger, NextToThePlayerItWindsUpAndRams) {
  struct Case {
    ThingKind kind;
    Difficulty difficulty;
    int64_t health_after;
    double interval;
  };
  for (const Case& c : {Case{ThingKind::HardDrive, Difficulty::Normal, 85, 2.5},
                        Case{ThingKind::ExpansionCard, Difficulty::Normal, 93, 2.0},
                        Case{ThingKind::HardDrive, Difficulty::Insane, 62, 2.5 * 0.75}}) {
    Game game = game_with(c.kind, 11, 10, c.difficulty);
    game.update_things(0.02);
    EXPECT_TRUE(first(game).winding);
    EXPECT_DOUBLE_EQ(first(game).wind_timer, 0.8);
    expect_placed(game, "enemy_windup", 11, 10, 0.9);
    game.outputs.clear();
    const uint64_t before = game.rng.state();
    game.update_things(0.8);
    EXPECT_FALSE(first(game).winding);
    expect_placed(game, "boss_ram", 11, 10, 0.8);
    EXPECT_EQ(game.health, c.health_after);
    EXPECT_DOUBLE_EQ(first(game).action_timer, c.interval) << "no random part";
    // Unlike a blast, a ram must leave the generator alone.
    EXPECT_EQ(game.rng.state(), before);
  }
}

TEST(Charger, ARamThatFindsNobodyIsSilentAndWaitsTheFullInterval) {
  Game game = game_with(ThingKind::HardDrive, 11, 10);
  game.update_things(0.02);
  ASSERT_TRUE(first(game).winding);
  game.x = 9;  // stepped away during the wind-up
  game.outputs.clear();
  game.update_things(0.8);
  EXPECT_FALSE(first(game).winding);
  // A blast is heard even when it misses, but a ram makes its sound just when it finds the player.
  EXPECT_TRUE(game.outputs.empty());
  EXPECT_EQ(game.health, 100);
  EXPECT_DOUBLE_EQ(first(game).action_timer, 2.5);
}

TEST(Charger, WalksAtThePlayerWithinSixStepsAndGrindsOnceWhenItStarts) {
  Game game = game_with(ThingKind::HardDrive, 16, 10);  // 6 steps east
  game.beep_active = true;
  game.update_things(0.02);
  // For a charger 1 means that a charge is under way, which keeps the grind from playing at each
  // step.
  EXPECT_EQ(first(game).counter, 1);
  EXPECT_EQ(first(game).x, 15);
  EXPECT_DOUBLE_EQ(first(game).action_timer, 0.6);
  EXPECT_FALSE(game.beep_active);
  expect_placed(game, "hd_grind", 16, 10, 1.0);  // from where it started

  game.outputs.clear();
  game.update_things(0.6);
  EXPECT_EQ(first(game).x, 14);
  EXPECT_EQ(find_sound(game, "hd_grind"), nullptr) << "the grind comes once per charge";

  // Out of range: the charge ends, and the next one grinds again.
  game.x = 3;
  game.update_things(0.6);
  EXPECT_EQ(first(game).counter, 0);
  EXPECT_EQ(first(game).x, 14);
  EXPECT_DOUBLE_EQ(first(game).action_timer, 0.4);
  game.x = 10;
  game.outputs.clear();
  // A step equal to the time left on the timer is enough for the thing to act.
  game.update_things(0.4);
  EXPECT_NE(find_sound(game, "hd_grind"), nullptr);
}

TEST(Charger, TheExpansionCardChargesWithoutASound) {
  Game game = game_with(ThingKind::ExpansionCard, 10, 14);
  game.update_things(0.02);
  EXPECT_EQ(first(game).counter, 1);
  EXPECT_EQ(first(game).y, 13);
  EXPECT_TRUE(game.outputs.empty());
}

struct ChargerStepCase {
  const char* name;
  Cell player;
  std::vector<Cell> blocked;  // things in the way
  Cell expected;
};

TEST(Charger, StepsAlongTheLongerAxisFirstAndTheOtherWhenBlocked) {
  const ChargerStepCase cases[] = {
      {"farther east", {8, 6}, {}, {6, 5}},
      {"farther north", {6, 8}, {}, {5, 6}},
      {"a tie goes east-west first", {7, 7}, {}, {6, 5}},
      {"east blocked", {7, 7}, {{6, 5}}, {5, 6}},
      {"both blocked", {7, 7}, {{6, 5}, {5, 6}}, {5, 5}},
      {"same column: no sideways step", {5, 8}, {{5, 6}}, {5, 5}},
      {"south-west", {2, 4}, {}, {4, 5}},
  };
  // In each row the player is 3 or 4 steps from (5, 5): near enough to be chased, too far for a
  // wind-up.
  for (const ChargerStepCase& c : cases) {
    Game game = room_game(12, 12, c.player.x, c.player.y);
    Thing drive = thing_at(ThingKind::ExpansionCard, 5, 5);
    drive.action_timer = 0.0;
    // The charger goes in before the obstacles because first() reads entry 0.
    game.rooms[0].things.push_back(drive);
    for (const Cell& b : c.blocked)
      game.rooms[0].things.push_back(thing_at(ThingKind::PunchCards, b.x, b.y));
    game.update_things(0.02);
    EXPECT_EQ(first(game).x, c.expected.x) << c.name;
    EXPECT_EQ(first(game).y, c.expected.y) << c.name;
  }
}

TEST(Charger, NeverStepsOntoADoorAFloorItemOrTheBoss) {
  for (int blocker = 0; blocker < 3; ++blocker) {
    // Player and card share a column, so a blocked step down leaves no other axis to try and the
    // card must stay at y 11.
    Game game = room_game(12, 12, 5, 8);
    game.rooms[0].things.push_back(thing_at(ThingKind::ExpansionCard, 5, 11));
    first(game).action_timer = 0.0;
    if (blocker == 0)
      game.rooms[0].items.push_back(item_at(5, 10));
    if (blocker == 1)
      game.boss = boss_at(5, 10);
    if (blocker == 2) {
      // A door on the east wall's cell (11, 10), with the card coming down the east wall.
      game.rooms[0].doors.push_back({0, 0, 10, Direction::East});
      first(game).x = 11;
      game.x = 11;
    }
    game.update_things(0.02);
    EXPECT_EQ(first(game).y, 11) << blocker;
  }
}

// --- Every thing -----------------------------------------------------------------------------

TEST(Things, AFrozenThingDoesNothingAndItsTimersStand) {
  Game game = game_with(ThingKind::Printer, 10, 13);
  first(game).frozen_timer = 1.0;
  game.update_things(0.5);
  EXPECT_DOUBLE_EQ(first(game).frozen_timer, 0.5);
  EXPECT_DOUBLE_EQ(first(game).action_timer, 0.0);
  // This step uses up the rest of the freeze, yet the printer does not act in it; it fires on the
  // next update.
  game.update_things(0.5);
  EXPECT_TRUE(game.projectiles.empty());
  EXPECT_TRUE(game.outputs.empty());
  game.update_things(0.02);
  EXPECT_EQ(game.projectiles.size(), 1u) << "thawed";
}

TEST(Things, AFrozenBlasterKeepsItsWindUp) {
  Game game = game_with(ThingKind::SoundCard, 10, 12);
  first(game).winding = true;
  first(game).wind_timer = 0.3;
  first(game).frozen_timer = 2.0;
  game.update_things(1.0);
  EXPECT_TRUE(first(game).winding);
  EXPECT_DOUBLE_EQ(first(game).wind_timer, 0.3);
  EXPECT_EQ(game.health, 100);
}

TEST(Things, OnlyTheCurrentRoomActs) {
  Game game = game_with(ThingKind::Printer, 10, 13);
  Room other = game.rooms[0];
  game.rooms.push_back(other);
  game.room = 1;
  // The copied room has a printer too; without it, a projectile could come from nowhere but room
  // 0.
  game.rooms[1].things.clear();
  game.update_things(0.5);
  // Firing would have set a new wait, so a timer still at 0 shows that the printer got no turn.
  EXPECT_DOUBLE_EQ(game.rooms[0].things[0].action_timer, 0.0);
  EXPECT_TRUE(game.projectiles.empty());
}

TEST(Things, ALostLifeStopsTheRestFromActing) {
  Game game = room_game(20, 20, 10, 10);
  // One modem blast takes 12, so the first already costs the life. Both modems stand 3 cells away
  // in line and would finish winding up in the same update.
  game.health = 5;
  for (const int32_t x : {13, 7}) {
    Thing modem = thing_at(ThingKind::OldModem, x, 10);
    modem.winding = true;
    modem.wind_timer = 0.01;
    game.rooms[0].things.push_back(modem);
  }
  game.update_things(0.02);
  EXPECT_TRUE(std::holds_alternative<game_state::Dying>(game.state));
  EXPECT_EQ(game.lives, 2);
  EXPECT_TRUE(game.rooms[0].things[1].winding) << "the second modem never got its turn";
  // Its timer was not even counted down: the loop stops before the second modem instead of just
  // holding back its blast.
  EXPECT_DOUBLE_EQ(game.rooms[0].things[1].wind_timer, 0.01);
  int blasts = 0;
  for (const std::string& s : sounds(game)) blasts += s == "modem_blast";
  EXPECT_EQ(blasts, 1);
}

TEST(Things, PassiveKindsNeverAct) {
  for (const ThingKind kind :
       {ThingKind::PunchCards, ThingKind::FloppyDisk, ThingKind::Floppy35, ThingKind::RamStick}) {
    // Right next to the player with the timer at 0, where a fleeing kind would hop and a charger
    // would wind up.
    Game game = game_with(kind, 10, 11);
    const uint64_t before = game.rng.state();
    game.update_things(0.02);
    EXPECT_EQ(first(game).x, 10);
    EXPECT_EQ(first(game).y, 11);
    EXPECT_TRUE(game.outputs.empty());
    EXPECT_EQ(game.rng.state(), before);
  }
}

}  // namespace
}  // namespace tinbrawl
