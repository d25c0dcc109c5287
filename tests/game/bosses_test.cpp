/*
 * Checks the boss rules one by one, in small hand-built rooms: arrival, ramming, walking, timers,
 * anger, the ten specials, missiles and bombs. Most tests build a boss with boss_game, whose
 * timers are far off, set the one timer of interest to zero and call update_boss, or special_now
 * for a special. They then read the boss, the player's health and the events gathered in
 * game.outputs, which are cleared between steps so that old events do not count. Random choices
 * are foretold with a copy of game.rng taken beforehand, and comparing the generator states
 * afterwards shows that the number of draws matches too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/game_fixture.h"
#include "level/generate.h"

namespace tinbrawl {
namespace {

using testing_support::find_sound;
using testing_support::room_game;
using testing_support::sounds;
using testing_support::spoken;
using testing_support::thing_at;

// Longer than the time that passes in a test here, so a timer set to this does not run out.
constexpr double FAR_OFF = 100.0;

// The boss of level n out at (bx, by) in a single room that is also the last, every timer far
// off so that only what a test sets to run out happens.
Game boss_game(uint32_t n, Cell boss_cell, Cell player, Difficulty difficulty = Difficulty::Normal,
               int32_t width = 12, int32_t height = 12) {
  Game game = room_game(width, height, player.x, player.y);
  game.level = n;
  game.difficulty = difficulty;
  game.rooms[0].boss_door_wall = Direction::North;
  game.rooms[0].boss_door_offset = 1;
  Boss b;
  b.number = n;
  b.x = boss_cell.x;
  b.y = boss_cell.y;
  // A round 1000 whatever the level, unlike a boss that arrives by itself, which has 300 on level
  // 1 on Normal. Tests about health or anger set their own values.
  b.health = b.top_health = 1000.0;
  // The shield timer belongs in this list as well: left at zero, it would flip the Intel 286's
  // shield on the first update.
  b.move_timer = b.ram_timer = b.special_timer = b.missile_timer = b.shield_timer = FAR_OFF;
  game.boss = b;
  return game;
}

// Needs a boss that is out, since it dereferences the optional unchecked. Tests that wait for an
// arrival assert game.boss first.
Boss& the_boss(Game& game) {
  return *game.boss;
}

// Makes the boss's special due and runs one short update. The outputs are cleared first, so what
// is recorded belongs to this call. The boss's count of specials carries on between calls, which
// is how repeated calls step through alternating moves.
void special_now(Game& game) {
  game.boss->special_timer = 0.0;
  game.outputs.clear();
  game.update_boss(0.02);
}

const PlaySound& sound_named(const Game& game, const std::string& group) {
  const PlaySound* s = find_sound(game, group);
  EXPECT_NE(s, nullptr) << group;
  // When the sound is missing, the check above has already failed the test. This blank one lets
  // the caller go on comparing without a null pointer, and it is static because a reference to it
  // is returned.
  static const PlaySound none{};
  return s ? *s : none;
}

void expect_sound(const Game& game, const std::string& group, Placement where, double pitch = 1.0,
                  double delay = 0.0) {
  const PlaySound& s = sound_named(game, group);
  EXPECT_DOUBLE_EQ(s.pan, where.pan) << group;
  EXPECT_DOUBLE_EQ(s.volume, where.volume) << group;
  EXPECT_DOUBLE_EQ(s.pitch, pitch) << group;
  EXPECT_DOUBLE_EQ(s.delay_seconds, delay) << group;
}

// Uses the player's present position, so it has to be called before the player is moved again. The
// floor is the lowest volume that distance can bring the sound down to.
Placement from_cell(const Game& game, Cell c, double loudness = 1.0, double floor = 0.08) {
  return place_sound(c.x - game.x, c.y - game.y, loudness, floor);
}

// Reads the boss's present cell. After a jump or a step this is the new cell, not the one the boss
// left.
Placement at_boss(const Game& game, double floor = 0.08) {
  return from_cell(game, {game.boss->x, game.boss->y}, 1.0, floor);
}

// Full volume wherever the player stands; only the pan follows the boss.
Placement full_at_boss(const Game& game) {
  return {at_boss(game).pan, 1.0};
}

int count(const std::vector<std::string>& list, const std::string& item) {
  return static_cast<int>(std::count(list.begin(), list.end(), item));
}

size_t count_kind(const Game& game, ThingKind kind) {
  // Looks at the room the player is in, which in the boss_game tests is the boss's room unless a
  // test changes game.room.
  const auto& things = game.rooms[game.room].things;
  return static_cast<size_t>(std::count_if(things.begin(), things.end(),
                                           [kind](const Thing& t) { return t.kind == kind; }));
}

bool contains(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// --- Arrival ---------------------------------------------------------------------------------

TEST(BossArrival, TheHiddenDoorCreaksOnceAndTheBossWalksOutAfterFourSeconds) {
  Game game = room_game(12, 12, 6, 3);
  game.rooms[0].boss_door_wall = Direction::North;
  game.rooms[0].boss_door_offset = 3;
  game.boss_arrival = 4.0;

  // 4.0 less 2.3 leaves 1.7, still above the 1.6 mark for the door; the next 0.2 brings it to 1.5
  // and the door creaks.
  game.update_boss_arrival(2.3);
  EXPECT_TRUE(game.outputs.empty());
  game.update_boss_arrival(0.2);
  EXPECT_TRUE(game.door_heard);
  EXPECT_EQ(sounds(game), std::vector<std::string>{"hidden_door"});
  expect_sound(game, "hidden_door", from_cell(game, {3, 11}));
  game.outputs.clear();
  // With 1.0 second left the countdown is still under the mark, but door_heard keeps the creak
  // from coming again.
  game.update_boss_arrival(0.5);
  EXPECT_TRUE(game.outputs.empty()) << "heard once";
  EXPECT_FALSE(game.boss);

  // 1.1 takes the last 1.0 second past zero, and the boss appears in the doorway at (3, 11):
  // offset 3 along the north wall of a room 12 high.
  game.update_boss_arrival(1.1);
  EXPECT_FALSE(game.boss_arrival);
  ASSERT_TRUE(game.boss);
  EXPECT_EQ(the_boss(game).number, 1u);
  EXPECT_EQ(the_boss(game).x, 3);
  EXPECT_EQ(the_boss(game).y, 11);
  expect_sound(game, "boss_intro", from_cell(game, {3, 11}));
  EXPECT_EQ(spoken(game), std::vector<std::string>{"The Intel 8086 walks out of a hidden door!"});
}

// The health and the timers expected straight after the boss has walked out, before it has taken a
// turn.
struct ArrivalCase {
  uint32_t level;
  Difficulty difficulty;
  double health;
  double move, ram, special, missile, shield;
};

TEST(BossArrival, HealthAndFirstTimersFollowTheDifficulty) {
  // Health is 100 times the level plus 200, times the difficulty's factor: level 5 on Hard gives
  // 700 * 1.5 = 1050. The shield timer is zero except for level 5, whose boss has the shield.
  const ArrivalCase cases[] = {
      {1, Difficulty::Normal, 300, 1.5, 1.5, 5.0, 3.0, 0.0},
      {1, Difficulty::Easy, 150, 100.0 / 30.0, 3.0, 100.0 / 7.0, 6.0, 0.0},
      {10, Difficulty::Normal, 1200, 1.5, 1.5, 5.0, 3.0, 0.0},
      {10, Difficulty::Insane, 2400, 1.5, 1.5, 5.0, 3.0, 0.0},
      {5, Difficulty::Easy, 350, 100.0 / 30.0, 3.0, 100.0 / 7.0, 6.0, 8.0},
      {5, Difficulty::Hard, 1050, 1.5, 1.5, 5.0, 3.0, 5.0},
  };
  for (const ArrivalCase& c : cases) {
    Game game = room_game(12, 12, 6, 3);
    game.level = c.level;
    game.difficulty = c.difficulty;
    game.rooms[0].boss_door_wall = Direction::East;
    game.rooms[0].boss_door_offset = 4;
    game.boss_arrival = 0.01;
    // The step is 0.01 longer than the countdown. The exact timer checks below show that this
    // remainder is not taken off the new boss's timers.
    game.update_boss_arrival(0.02);
    ASSERT_TRUE(game.boss);
    const Boss& b = the_boss(game);
    const std::string label = "level " + std::to_string(c.level);
    EXPECT_EQ(b.number, c.level) << label;
    EXPECT_DOUBLE_EQ(b.health, c.health) << label;
    EXPECT_DOUBLE_EQ(b.top_health, c.health) << label;
    EXPECT_DOUBLE_EQ(b.move_timer, c.move) << label;
    EXPECT_DOUBLE_EQ(b.ram_timer, c.ram) << label;
    EXPECT_DOUBLE_EQ(b.special_timer, c.special) << label;
    EXPECT_DOUBLE_EQ(b.missile_timer, c.missile) << label;
    EXPECT_DOUBLE_EQ(b.shield_timer, c.shield) << label;
    EXPECT_FALSE(b.shield_up);
    EXPECT_FALSE(b.winding);
    EXPECT_FALSE(b.angry);
    EXPECT_EQ(b.specials, 0);
    EXPECT_DOUBLE_EQ(b.frozen_timer, 0.0);
    EXPECT_DOUBLE_EQ(b.turbo_timer, 0.0);
  }
}

// The wall and offset fix the doorway. The expected cell is the first one that is free, going from
// the doorway straight into the room.
struct DoorwayCase {
  const char* name;
  Direction wall;
  int32_t offset;
  Cell player;
  bool thing_in_doorway;
  Cell expected;
};

TEST(BossArrival, StepsFurtherInWhenTheDoorwayOrTheNextCellIsTaken) {
  // With a thing at (3, 11) and the player at (3, 10), the boss passes over both and comes out at
  // (3, 9). A player at (3, 10) alone changes nothing, since the doorway itself is free.
  const DoorwayCase cases[] = {
      {"free doorway", Direction::North, 3, {6, 3}, false, {3, 11}},
      {"a thing in the doorway", Direction::North, 3, {6, 3}, true, {3, 10}},
      {"the player in the doorway", Direction::North, 3, {3, 11}, false, {3, 10}},
      {"a thing, and the player behind it", Direction::North, 3, {3, 10}, true, {3, 9}},
      {"the player one in, doorway free", Direction::North, 3, {3, 10}, false, {3, 11}},
      {"east wall, player in the doorway", Direction::East, 4, {11, 4}, false, {10, 4}},
      {"west wall, thing and player", Direction::West, 4, {1, 4}, true, {2, 4}},
      {"south wall, a thing", Direction::South, 7, {1, 1}, true, {7, 1}},
  };
  for (const DoorwayCase& c : cases) {
    Game game = room_game(12, 12, c.player.x, c.player.y);
    game.rooms[0].boss_door_wall = c.wall;
    game.rooms[0].boss_door_offset = c.offset;
    // Dereferenced unchecked, so the wall and offset have to be set before this line.
    const Cell door = *boss_door_cell(game.rooms[0]);
    if (c.thing_in_doorway)
      game.rooms[0].things.push_back(thing_at(ThingKind::PunchCards, door.x, door.y));
    game.boss_arrival = 0.01;
    game.update_boss_arrival(0.02);
    ASSERT_TRUE(game.boss) << c.name;
    EXPECT_EQ(the_boss(game).x, c.expected.x) << c.name;
    EXPECT_EQ(the_boss(game).y, c.expected.y) << c.name;
  }
}

TEST(BossArrival, WaitsWhileThePlayerIsOutsideTheLastRoom) {
  Game game = room_game(12, 12, 6, 3);
  // Copied before the boss door is set, so just the second room has the hidden door while the
  // player starts in the first.
  Room last = game.rooms[0];
  last.boss_door_wall = Direction::North;
  last.boss_door_offset = 3;
  game.rooms.push_back(last);
  game.boss_arrival = 1.0;
  // Two seconds would be more than enough to end the countdown of one. It stays at exactly 1.0, so
  // time spent elsewhere is not counted at all.
  game.update_boss_arrival(2.0);
  EXPECT_DOUBLE_EQ(*game.boss_arrival, 1.0);
  EXPECT_FALSE(game.boss);
  game.room = 1;
  game.update_boss_arrival(2.0);
  EXPECT_TRUE(game.boss);
}

// --- The boss's turn: frozen, ram, walk ---------------------------------------------------------

TEST(BossTurn, AFrozenBossDoesNothingAndItsTimersStand) {
  Game game = boss_game(7, {6, 7}, {6, 6});
  Boss& b = the_boss(game);
  b.frozen_timer = 1.0;
  // Everything is made due at once, next to the player and with a wind-up nearly over, so whatever
  // the freeze failed to stop would show in this single update.
  b.move_timer = b.ram_timer = b.special_timer = 0.0;
  b.turbo_timer = 2.0;
  b.winding = true;
  b.ram_wind = 0.01;
  game.update_boss(0.5);
  EXPECT_DOUBLE_EQ(b.frozen_timer, 0.5);
  EXPECT_DOUBLE_EQ(b.turbo_timer, 2.0);
  EXPECT_DOUBLE_EQ(b.ram_wind, 0.01);
  EXPECT_DOUBLE_EQ(b.special_timer, 0.0);
  EXPECT_TRUE(b.winding);
  EXPECT_EQ(b.specials, 0);
  EXPECT_TRUE(game.outputs.empty());
  EXPECT_EQ(game.health, 100);
}

TEST(BossTurn, TheIntel286sShieldTimerStandsWhileFrozen) {
  Game game = boss_game(5, {6, 9}, {6, 3});
  // The shield is due to flip 0.01 seconds from now, well inside the half second that passes, so
  // just the freeze can hold it.
  the_boss(game).shield_timer = 0.01;
  the_boss(game).frozen_timer = 1.0;
  game.update_boss(0.5);
  EXPECT_FALSE(the_boss(game).shield_up);
  EXPECT_DOUBLE_EQ(the_boss(game).shield_timer, 0.01);
}

// What one wind-up and ram should give: how long the warning lasts, the ram timer afterwards, and
// the player's health out of 100.
struct RamCase {
  Difficulty difficulty;
  double wind_up;
  double interval;
  int64_t health_after;  // 8 damage for the Intel 8086, times the difficulty's factor
};

TEST(BossTurn, NextToThePlayerItWindsUpThenRams) {
  // The 8 damage is multiplied by 0.5, 1, 1.5 and 2.5, giving 4, 8, 12 and 20.
  const RamCase cases[] = {
      {Difficulty::Easy, 1.2, 4.0, 96},
      {Difficulty::Normal, 0.6, 2.0, 92},
      {Difficulty::Hard, 0.6, 2.0, 88},
      {Difficulty::Insane, 0.6, 1.5, 80},
  };
  for (const RamCase& c : cases) {
    Game game = boss_game(1, {6, 7}, {6, 6}, c.difficulty);
    Boss& b = the_boss(game);
    b.ram_timer = 0.0;
    // A step is due as well, yet the boss must stay at (6, 7), since it is already next to the
    // player.
    b.move_timer = 0.0;
    game.update_boss(0.02);
    EXPECT_TRUE(b.winding);
    EXPECT_DOUBLE_EQ(b.ram_wind, c.wind_up);
    expect_sound(game, "enemy_windup", at_boss(game, 0.5));
    EXPECT_EQ(b.x, 6);
    EXPECT_EQ(b.y, 7);

    // The ram ends the turn: no special and no missile this tick.
    b.special_timer = 0.0;
    b.missile_timer = 0.0;
    game.outputs.clear();
    // A step of exactly the wind-up's length brings it to zero, which is enough for the ram to
    // land.
    game.update_boss(c.wind_up);
    EXPECT_FALSE(b.winding);
    expect_sound(game, "boss_ram", at_boss(game, 0.5));
    EXPECT_EQ(game.health, c.health_after);
    EXPECT_DOUBLE_EQ(b.ram_timer, c.interval);
    EXPECT_EQ(b.specials, 0);
    EXPECT_TRUE(game.projectiles.empty());
  }
}

TEST(BossTurn, NoRamBeforeTheRamTimerRunsOutAndNoStepNextToThePlayer) {
  Game game = boss_game(2, {6, 7}, {6, 6});
  // Half a second is still left before the next ram, and the step that is due is not taken because
  // the player is already in the next cell. The turn therefore leaves no trace.
  the_boss(game).ram_timer = 0.5;
  the_boss(game).move_timer = 0.0;
  game.update_boss(0.02);
  EXPECT_FALSE(the_boss(game).winding);
  EXPECT_EQ(the_boss(game).y, 7);
  EXPECT_TRUE(game.outputs.empty());
}

TEST(BossTurn, SteppingAwayDuringTheWindUpMakesTheRamMissSilently) {
  Game game = boss_game(1, {6, 7}, {6, 6});
  Boss& b = the_boss(game);
  b.ram_timer = 0.0;
  game.update_boss(0.02);
  ASSERT_TRUE(b.winding);
  b.move_timer = 0.0;
  // From (6, 7) the player is now three cells away. The wind-up still runs out and the ram timer
  // restarts at 2.0, but there is no hit and no sound, and the boss walks from y 7 to y 6.
  game.y = 4;  // two steps south
  game.outputs.clear();
  game.update_boss(0.6);
  EXPECT_FALSE(b.winding);
  EXPECT_EQ(find_sound(game, "boss_ram"), nullptr);
  EXPECT_EQ(game.health, 100);
  EXPECT_DOUBLE_EQ(b.ram_timer, 2.0);
  EXPECT_EQ(b.y, 6) << "the turn goes on with a step";
}

TEST(BossTurn, TheIntel386RamsTwiceForTwentyEach) {
  Game game = boss_game(7, {6, 7}, {6, 6});
  Boss& b = the_boss(game);
  // The wind-up is set by hand, nearly over, so a single short update brings the ram.
  b.winding = true;
  b.ram_wind = 0.01;
  game.update_boss(0.02);
  EXPECT_EQ(count(sounds(game), "boss_ram"), 2);
  // Both rams land in the same update, 2 * 20 off 100. Just the second sound is put off by a
  // quarter of a second, so that the two can be told apart.
  EXPECT_EQ(game.health, 60);
  const Placement p = at_boss(game, 0.5);
  // Each match overwrites the pointer, so after the loop it holds the last ram, which is the
  // second one.
  const PlaySound* second = nullptr;
  for (const OutputEvent& e : game.outputs)
    if (const auto* s = std::get_if<PlaySound>(&e); s && s->group == "boss_ram")
      second = s;
  ASSERT_NE(second, nullptr);
  EXPECT_DOUBLE_EQ(second->pan, p.pan);
  EXPECT_DOUBLE_EQ(second->volume, p.volume);
  EXPECT_DOUBLE_EQ(second->pitch, 1.1);
  EXPECT_DOUBLE_EQ(second->delay_seconds, 0.25);
}

TEST(BossTurn, TheIntel386sSecondRamWaitsForAPlayerStillPlaying) {
  Game game = boss_game(7, {6, 7}, {6, 6});
  // The first ram's 20 damage uses up the health and the last life, so the state changes between
  // the two rams. The second one must check for that, and it makes no sound.
  game.health = 20;
  game.lives = 1;
  the_boss(game).winding = true;
  the_boss(game).ram_wind = 0.01;
  game.update_boss(0.02);
  EXPECT_TRUE(std::holds_alternative<game_state::GameOver>(game.state));
  EXPECT_EQ(count(sounds(game), "boss_ram"), 1);
}

// The boss starts at (5, 5) in each case. Things block its way and floor items do not.
struct WalkCase {
  const char* name;
  Cell player;
  std::vector<Cell> things;
  std::vector<Cell> items;
  Cell expected;
};

TEST(BossTurn, WalksAlongTheFartherAxisFirstAndAroundThings) {
  // For a player at (9, 6) the distances are 4 east and 1 north, so the boss steps east. At (8, 8)
  // they are equal and east is tried first, then north if a thing is in the way. On the same row
  // there is no second axis to try, so a blocked boss stays put.
  const WalkCase cases[] = {
      {"farther east", {9, 6}, {}, {}, {6, 5}},
      {"farther north", {6, 9}, {}, {}, {5, 6}},
      {"a tie goes east-west first", {8, 8}, {}, {}, {6, 5}},
      {"a thing east", {8, 8}, {{6, 5}}, {}, {5, 6}},
      {"things both ways", {8, 8}, {{6, 5}, {5, 6}}, {}, {5, 5}},
      {"same row: no sideways step", {9, 5}, {{6, 5}}, {}, {5, 5}},
      {"over a floor item", {9, 6}, {}, {{6, 5}}, {6, 5}},
      {"south-west", {1, 3}, {}, {}, {4, 5}},
  };
  for (const WalkCase& c : cases) {
    Game game = boss_game(2, {5, 5}, c.player);
    for (const Cell& t : c.things)
      game.rooms[0].things.push_back(thing_at(ThingKind::PunchCards, t.x, t.y));
    for (const Cell& i : c.items) {
      FloorItem item;
      item.x = i.x;
      item.y = i.y;
      game.rooms[0].items.push_back(item);
    }
    the_boss(game).move_timer = 0.0;
    game.update_boss(0.02);
    EXPECT_EQ(the_boss(game).x, c.expected.x) << c.name;
    EXPECT_EQ(the_boss(game).y, c.expected.y) << c.name;
    // The timer starts again even when both ways were blocked and the boss did not move.
    EXPECT_DOUBLE_EQ(the_boss(game).move_timer, 0.9) << c.name;
  }
}

// The values expected in the boss's timers right after they restart, for one mix of difficulty,
// anger and turbo.
struct IntervalCase {
  const char* name;
  Difficulty difficulty;
  bool angry;
  double turbo;
  double move;
  double ram;
  double special;
  double missile;
};

// Insane cuts the ram, special and missile intervals to three quarters, so 7.0 becomes 5.25, but
// leaves the step at 0.9. Anger multiplies the step by 13/18, the special by 5/7 and the other two
// by 0.7. Turbo halves just the step and the ram: 0.9 becomes 0.45 and 2.0 becomes 1.0.
const IntervalCase INTERVALS[] = {
    {"Easy", Difficulty::Easy, false, 0.0, 2.0, 4.0, 20.0, 6.0},
    {"Normal", Difficulty::Normal, false, 0.0, 0.9, 2.0, 7.0, 3.0},
    {"Hard", Difficulty::Hard, false, 0.0, 0.9, 2.0, 7.0, 3.0},
    {"Insane", Difficulty::Insane, false, 0.0, 0.9, 1.5, 5.25, 2.25},
    {"Normal angry", Difficulty::Normal, true, 0.0, 0.9 * 13 / 18, 2.0 * 0.7, 5.0, 3.0 * 0.7},
    {"Easy angry", Difficulty::Easy, true, 0.0, 2.0 * 13 / 18, 4.0 * 0.7, 20.0 * 5 / 7, 6.0 * 0.7},
    {"Normal turbo", Difficulty::Normal, false, 3.0, 0.45, 1.0, 7.0, 3.0},
    {"Insane angry turbo", Difficulty::Insane, true, 3.0, 0.9 * 13 / 18 / 2, 1.5 * 0.7 / 2,
     5.25 * 5 / 7, 2.25 * 0.7},
};

TEST(BossTurn, IntervalsFollowTheDifficultyAngerAndTurbo) {
  for (const IntervalCase& c : INTERVALS) {
    // A step and a special in one tick: the Intel 286 has no special move to get in the way.
    {
      Game game = boss_game(5, {5, 9}, {5, 3}, c.difficulty);
      Boss& b = the_boss(game);
      b.angry = c.angry;
      b.turbo_timer = c.turbo;
      b.move_timer = b.special_timer = 0.0;
      game.update_boss(0.02);
      EXPECT_NEAR(b.move_timer, c.move, 1e-12) << c.name;
      EXPECT_NEAR(b.special_timer, c.special, 1e-12) << c.name;
      // The special is counted even though this boss makes no move with it.
      EXPECT_EQ(b.specials, 1) << c.name;
    }
    {
      // A boss that fires is needed here. The player is 6 cells away in a straight line, so the
      // missile goes off and the full interval is set, not the half second used when there is no
      // shot.
      Game game = boss_game(3, {5, 9}, {5, 3}, c.difficulty);
      the_boss(game).missile_timer = 0.0;
      the_boss(game).angry = c.angry;
      game.update_boss(0.02);
      EXPECT_NEAR(the_boss(game).missile_timer, c.missile, 1e-12) << c.name;
    }
    {
      // The boss has to stand next to the player, with the wind-up nearly over, for a ram to
      // restart this timer.
      Game game = boss_game(1, {6, 7}, {6, 6}, c.difficulty);
      Boss& b = the_boss(game);
      b.angry = c.angry;
      b.turbo_timer = c.turbo;
      b.winding = true;
      b.ram_wind = 0.01;
      game.update_boss(0.02);
      EXPECT_NEAR(b.ram_timer, c.ram, 1e-12) << c.name;
    }
  }
}

TEST(BossTurn, TurboRunsDownAndStopsHalvingAtZero) {
  Game game = boss_game(7, {5, 9}, {5, 3});
  Boss& b = the_boss(game);
  b.turbo_timer = 0.05;
  b.move_timer = 0.0;
  // The step is longer than the turbo that is left. The turbo timer stops at zero instead of going
  // negative, and it runs down before the walk, so this same update already sets the full 0.9.
  game.update_boss(0.1);
  EXPECT_DOUBLE_EQ(b.turbo_timer, 0.0);
  EXPECT_DOUBLE_EQ(b.move_timer, 0.9);
}

TEST(BossTurn, AWindingBossStandsStillButStillMakesItsSpecial) {
  Game game = boss_game(7, {6, 7}, {6, 6});
  Boss& b = the_boss(game);
  b.winding = true;
  b.ram_wind = 0.5;
  b.move_timer = 0.0;
  game.y = 3;  // walked off: the boss would step if it could
  b.special_timer = 0.0;
  game.update_boss(0.02);
  EXPECT_TRUE(b.winding);
  EXPECT_EQ(b.y, 7);
  EXPECT_EQ(b.specials, 1);
  EXPECT_NE(find_sound(game, "boss7_move"), nullptr);
}

TEST(BossTurn, HoldsStillWhileThePlayerIsOutsideTheLastRoom) {
  Game game = boss_game(1, {6, 7}, {6, 6});
  // A copy goes in front, so the boss's room is now index 1 and the player is put into room 0. The
  // copy's door is removed so that just the last room has one.
  game.rooms.insert(game.rooms.begin(), game.rooms[0]);
  game.rooms[0].boss_door_wall.reset();
  game.room = 0;
  the_boss(game).ram_timer = 0.0;
  the_boss(game).special_timer = 0.0;
  game.update_boss(0.5);
  EXPECT_FALSE(the_boss(game).winding);
  EXPECT_EQ(the_boss(game).specials, 0);
  EXPECT_DOUBLE_EQ(the_boss(game).special_timer, 0.0);
}

// --- Anger through hits ----------------------------------------------------------------------

TEST(BossAnger, HalfHealthMakesTheBossAngryAndItsNextSpecialComesSooner) {
  Game game = boss_game(5, {5, 9}, {5, 3});
  the_boss(game).health = the_boss(game).top_health = 350.0;
  // 350 less 174 is 176, one above half. The next point brings it to exactly 175, which already
  // counts as half.
  game.hit_boss(174.0, std::nullopt, 0.0);
  EXPECT_FALSE(the_boss(game).angry);
  game.hit_boss(1.0, std::nullopt, 0.0);
  EXPECT_TRUE(the_boss(game).angry);
  the_boss(game).special_timer = 0.0;
  game.update_boss(0.02);
  // The normal 7 seconds times 5/7.
  EXPECT_NEAR(the_boss(game).special_timer, 5.0, 1e-12);
}

// --- Specials --------------------------------------------------------------------------------

TEST(Intel8086, JumpsToAFreeCellMoreThanTwoStepsAwayAndDropsItsWindUp) {
  Game game = boss_game(1, {6, 7}, {6, 6});
  the_boss(game).winding = true;
  the_boss(game).ram_wind = 0.5;
  // Must be copied before the special runs. The loop below repeats the game's own tries on this
  // copy: draw a free cell, reject it when it is within 2 steps of the player, and give up after
  // 50.
  Rng mirror = game.rng;
  Cell expected{};
  for (int attempt = 0; attempt < 50; ++attempt) {
    const Cell c = random_free_cell(game.rooms[0], 0, mirror);
    // The distance is counted in steps, sideways plus up and down, so a cell 2 east and 1 north is
    // 3 away and good enough.
    if (!(c.x == game.x && c.y == game.y) && std::abs(c.x - game.x) + std::abs(c.y - game.y) > 2) {
      expected = c;
      break;
    }
  }
  special_now(game);
  EXPECT_EQ(the_boss(game).x, expected.x);
  EXPECT_EQ(the_boss(game).y, expected.y);
  EXPECT_FALSE(the_boss(game).winding);
  expect_sound(game, "boss1_move", from_cell(game, expected));
  // The same state means that the game stopped drawing at the very try that succeeded.
  EXPECT_EQ(game.rng.state(), mirror.state());
}

TEST(Intel8086, StaysAfterFiftyFailedTries) {
  // Every cell of a 3 by 3 room is within 2 steps of its middle.
  Game game = boss_game(1, {0, 0}, {1, 1}, Difficulty::Normal, 3, 3);
  Rng mirror = game.rng;
  // Only the mirror's draws matter here, not the cells they give.
  for (int attempt = 0; attempt < 50; ++attempt) (void)random_free_cell(game.rooms[0], 0, mirror);
  special_now(game);
  EXPECT_EQ(the_boss(game).x, 0);
  EXPECT_EQ(the_boss(game).y, 0);
  EXPECT_EQ(find_sound(game, "boss1_move"), nullptr);
  // Shows that the game gave up after exactly fifty draws of a cell, neither sooner nor later.
  EXPECT_EQ(game.rng.state(), mirror.state());
}

// Which boss calls which helper, and how many may be in the room at once. The timer is the
// helper's first wait before it acts.
struct HelperCapCase {
  uint32_t boss;
  ThingKind kind;
  std::string call_sound;
  Difficulty difficulty;
  size_t most;
  double health;
  double first_timer;
};

TEST(Helpers, AppleIIAndMacintoshIICallHelpersUpToTheDifficultysMost) {
  // Both kinds start from 30 health: two thirds of that on Easy is 20, 1.5 times on Hard is 45,
  // and twice on Insane is 60.
  const HelperCapCase cases[] = {
      {2, ThingKind::DiskIIDrive, "boss2_move", Difficulty::Easy, 1, 20, 2.5},
      {2, ThingKind::DiskIIDrive, "boss2_move", Difficulty::Normal, 2, 30, 2.5},
      {2, ThingKind::DiskIIDrive, "boss2_move", Difficulty::Insane, 2, 60, 2.5},
      {10, ThingKind::ExpansionCard, "boss10_move", Difficulty::Easy, 1, 20, 2.0},
      {10, ThingKind::ExpansionCard, "boss10_move", Difficulty::Hard, 2, 45, 2.0},
  };
  for (const HelperCapCase& c : cases) {
    Game game = boss_game(c.boss, {3, 8}, {9, 2}, c.difficulty);
    game.next_id = 7;
    special_now(game);
    ASSERT_EQ(count_kind(game, c.kind), 1u) << c.call_sound;
    const Thing& helper = game.rooms[0].things.back();
    // Helpers get 100000 plus the running next_id, which was set to 7, and the counter then moves
    // on to 8.
    EXPECT_EQ(helper.id, 100007);
    EXPECT_EQ(game.next_id, 8u);
    EXPECT_DOUBLE_EQ(helper.health, c.health);
    EXPECT_DOUBLE_EQ(helper.action_timer, c.first_timer);
    EXPECT_FALSE(helper.up_high);
    const Placement near = at_boss(game, 0.5);
    expect_sound(game, c.call_sound, near);
    expect_sound(game, "helpers_arrive", near, 1.0, 0.3);

    // Together with the first call this makes five, more than the cap of one or two, so a missing
    // check would show in the count.
    for (int call = 0; call < 4; ++call) special_now(game);
    EXPECT_EQ(count_kind(game, c.kind), c.most) << c.call_sound;

    // At the most: silent and without a draw.
    const uint64_t before = game.rng.state();
    special_now(game);
    EXPECT_TRUE(game.outputs.empty());
    EXPECT_EQ(game.rng.state(), before);

    // A smashed helper is replaced at the next special.
    game.rooms[0].things.pop_back();
    special_now(game);
    EXPECT_EQ(count_kind(game, c.kind), c.most);
  }
}

TEST(Helpers, TheAppleIIsDriveIsNotPutOnThePlayerOrTheBoss) {
  for (const bool on_player : {true, false}) {
    Game game = boss_game(2, {3, 8}, {9, 2});
    Rng mirror = game.rng;
    // The draw takes just the room and the generator, so moving the player or the boss onto this
    // cell afterwards does not change which cell the game will pick.
    const Cell c = random_free_cell(game.rooms[0], 0, mirror);
    if (on_player) {
      game.x = c.x;
      game.y = c.y;
    } else {
      the_boss(game).x = c.x;
      the_boss(game).y = c.y;
    }
    special_now(game);
    EXPECT_EQ(count_kind(game, ThingKind::DiskIIDrive), 0u);
    EXPECT_NE(find_sound(game, "boss2_move"), nullptr) << "the call is heard anyway";
    // One draw and no second try: when the cell turns out to be taken, the drive is left out this
    // time.
    EXPECT_EQ(game.rng.state(), mirror.state());
  }
}

struct NeighbourCase {
  const char* name;
  // Sets the neighbours up before the special. A plain function pointer is enough because the
  // lambdas below capture nothing.
  void (*arrange)(Game&);
  Cell expected;
};

FloorItem pins_at(int32_t x, int32_t y) {
  FloorItem item;
  item.x = x;
  item.y = y;
  return item;
}

TEST(Helpers, TheMacintoshIIPutsItsCardOnTheFirstFreeNeighbour) {
  // The boss stands at (6, 10) of a 12 by 12 room; its north neighbour is on the north wall.
  const NeighbourCase cases[] = {
      {"north", [](Game&) {}, {6, 11}},
      {"an item north", [](Game& g) { g.rooms[0].items.push_back(pins_at(6, 11)); }, {6, 9}},
      {"a door north",
       [](Game& g) {
         // A door at offset 6 of the north wall takes up the cell (6, 11), right above the boss.
         g.rooms[0].doors.push_back({0, 0, 6, Direction::North});
       },
       {6, 9}},
      {"a thing north, the player south",
       [](Game& g) {
         g.rooms[0].things.push_back(thing_at(ThingKind::PunchCards, 6, 11));
         g.x = 6;
         g.y = 9;
       },
       {7, 10}},
      {"only west is left",
       [](Game& g) {
         g.rooms[0].things.push_back(thing_at(ThingKind::PunchCards, 6, 11));
         g.rooms[0].things.push_back(thing_at(ThingKind::PunchCards, 6, 9));
         g.rooms[0].items.push_back(pins_at(7, 10));
       },
       {5, 10}},
  };
  for (const NeighbourCase& c : cases) {
    Game game = boss_game(10, {6, 10}, {2, 2});
    c.arrange(game);
    const uint64_t before = game.rng.state();
    special_now(game);
    ASSERT_EQ(count_kind(game, ThingKind::ExpansionCard), 1u) << c.name;
    const Thing& card = game.rooms[0].things.back();
    EXPECT_EQ(card.x, c.expected.x) << c.name;
    EXPECT_EQ(card.y, c.expected.y) << c.name;
    EXPECT_EQ(game.rng.state(), before) << c.name << ": a free neighbour draws nothing";
  }
}

TEST(Helpers, TheMacintoshIIFallsBackOnARandomFreeCell) {
  Game game = boss_game(10, {6, 10}, {2, 2});
  for (const Cell c : {Cell{6, 11}, Cell{6, 9}, Cell{7, 10}, Cell{5, 10}})
    game.rooms[0].things.push_back(thing_at(ThingKind::PunchCards, c.x, c.y));
  // Copied once the four things are in place, since the free cells to draw from depend on what
  // stands in the room.
  Rng mirror = game.rng;
  const Cell expected = random_free_cell(game.rooms[0], 0, mirror);
  special_now(game);
  ASSERT_EQ(count_kind(game, ThingKind::ExpansionCard), 1u);
  EXPECT_EQ(game.rooms[0].things.back().x, expected.x);
  EXPECT_EQ(game.rooms[0].things.back().y, expected.y);
}

// Distance is in steps between boss and player. The last two values are the stun time and the
// health left out of 100.
struct BeepCase {
  Difficulty difficulty;
  int32_t distance;
  bool stunned;
  double stun;
  int64_t health_after;
};

TEST(IbmPc, ThePowerOnBeepIsHeardEverywhereButStunsOnlyWithinReach) {
  // The beep does 5 damage times the difficulty's factor, rounded: 2.5 on Easy takes 3 and leaves
  // 97, and 12.5 on Insane takes 13 and leaves 87. The reach is 10 steps, or 5 on Easy, and the
  // pairs stand on either side of it.
  const BeepCase cases[] = {
      {Difficulty::Normal, 10, true, 1.0, 95}, {Difficulty::Normal, 11, false, 0.0, 100},
      {Difficulty::Easy, 5, true, 0.5, 97},    {Difficulty::Easy, 6, false, 0.0, 100},
      {Difficulty::Insane, 10, true, 1.0, 87},
  };
  for (const BeepCase& c : cases) {
    // The player is 2 cells north and distance - 2 cells east, so 10 puts them at (11, 5): 8 + 2
    // steps. The two are never in line, so the reach does not depend on that.
    Game game = boss_game(3, {3, 3}, {3 + c.distance - 2, 5}, c.difficulty, 30, 30);
    // A held direction is put in so that the test can see the stun let go of it.
    game.held_directions = {Direction::East};
    special_now(game);
    expect_sound(game, "boss3_move", full_at_boss(game));
    EXPECT_DOUBLE_EQ(game.stun_timer, c.stun) << c.distance;
    EXPECT_EQ(game.health, c.health_after) << c.distance;
    EXPECT_EQ(game.held_directions.empty(), c.stunned);
    EXPECT_EQ(contains(spoken(game), "Stunned!"), c.stunned);
    if (c.stunned)
      expect_sound(game, "stunned", {0.0, 0.9});
  }
}

TEST(Commodore64, SidBlastFirstThenJoysticksEveryOtherSpecial) {
  Game game = boss_game(4, {3, 8}, {3, 1});  // in line, 7 cells
  special_now(game);                         // k = 0
  expect_sound(game, "boss4_move", full_at_boss(game));
  // The blast takes 14 each time: 100, then 86 here and 72 after the third special. The joystick
  // call in between does no damage.
  EXPECT_EQ(game.health, 86);
  EXPECT_EQ(count_kind(game, ThingKind::Joystick), 0u);

  special_now(game);  // k = 1
  EXPECT_EQ(find_sound(game, "boss4_move"), nullptr);
  expect_sound(game, "helpers_arrive", at_boss(game, 0.5));
  EXPECT_EQ(count_kind(game, ThingKind::Joystick), 2u);
  for (const Thing& t : game.rooms[0].things) {
    EXPECT_DOUBLE_EQ(t.health, 20.0);
    EXPECT_DOUBLE_EQ(t.action_timer, 1.0);
    EXPECT_GE(t.id, 100000);
  }
  EXPECT_EQ(game.health, 86);

  special_now(game);  // k = 2
  EXPECT_NE(find_sound(game, "boss4_move"), nullptr);
  EXPECT_EQ(game.health, 72);
}

TEST(Commodore64, TheSidBlastNeedsThePlayerInLineWithinSeven) {
  for (const Cell player : {Cell{3, 0}, Cell{4, 2}}) {  // 8 cells; not in line
    Game game = boss_game(4, {3, 8}, player);
    special_now(game);
    EXPECT_NE(find_sound(game, "boss4_move"), nullptr);
    EXPECT_EQ(game.health, 100);
  }
}

TEST(Commodore64, OnEasyOneJoystickAtATimeWithAThirdLessHealth) {
  Game game = boss_game(4, {3, 8}, {9, 1}, Difficulty::Easy);
  // Starts the count at 1, an odd number, so the first special is already the joystick call and
  // the blast is skipped.
  game.boss->specials = 1;
  special_now(game);
  ASSERT_EQ(count_kind(game, ThingKind::Joystick), 1u);
  // Two thirds of the joystick's usual 20, kept as a fraction and not rounded.
  EXPECT_DOUBLE_EQ(game.rooms[0].things[0].health, 40.0 / 3.0);
}

// Seconds the shield stays down after the arrival, then up, then down again. Easy leaves it down
// longer; anger shortens the later two.
struct ShieldCase {
  Difficulty difficulty;
  bool angry;
  double first_down;
  double up;
  double down;
};

TEST(Intel286, TheShieldIsDownFirstThenFlipsOnItsOwnTimer) {
  const ShieldCase cases[] = {
      {Difficulty::Normal, false, 5.0, 4.0, 5.0},
      {Difficulty::Easy, false, 8.0, 2.0, 8.0},
      {Difficulty::Normal, true, 5.0, 3.0, 4.0},
  };
  for (const ShieldCase& c : cases) {
    // The player stands at (1, 1) and the boss comes out at (28, 29), far enough apart for the
    // shield sounds to fall to their lowest volume.
    Game game = room_game(30, 30, 1, 1);
    game.level = 5;
    game.difficulty = c.difficulty;
    game.rooms[0].boss_door_wall = Direction::North;
    game.rooms[0].boss_door_offset = 28;
    game.boss_arrival = 0.01;
    game.update_boss_arrival(0.02);
    ASSERT_TRUE(game.boss);
    Boss& b = the_boss(game);
    EXPECT_FALSE(b.shield_up);
    EXPECT_DOUBLE_EQ(b.shield_timer, c.first_down);
    // Set after the arrival, so the first wait is still 5 seconds for an angry boss; just the
    // times that follow use the shorter 3 and 4.
    b.angry = c.angry;
    // Nine seconds or more pass below, and with these timers running the boss would walk, fire or
    // act and change what is heard.
    b.move_timer = b.ram_timer = b.special_timer = b.missile_timer = FAR_OFF;

    game.outputs.clear();
    game.update_boss(c.first_down);
    EXPECT_TRUE(b.shield_up);
    EXPECT_DOUBLE_EQ(b.shield_timer, c.up);
    expect_sound(game, "boss5_shield_up", at_boss(game, 0.3));
    // Far across the room the floor holds it at 0.3.
    EXPECT_DOUBLE_EQ(sound_named(game, "boss5_shield_up").volume, 0.3);

    game.outputs.clear();
    game.update_boss(c.up);
    EXPECT_FALSE(b.shield_up);
    EXPECT_DOUBLE_EQ(b.shield_timer, c.down);
    expect_sound(game, "boss5_shield_down", at_boss(game, 0.3));
  }
}

TEST(Intel286, HitsMissWhileTheShieldIsUp) {
  Game game = boss_game(5, {5, 9}, {5, 3});
  the_boss(game).shield_up = true;
  game.hit_boss(50.0, std::nullopt, 0.0);
  EXPECT_DOUBLE_EQ(the_boss(game).health, 1000.0);
  EXPECT_NE(find_sound(game, "hit_miss"), nullptr);
  // Lets the shield's time run out, so the next hit of 50 goes through and leaves 950.
  the_boss(game).shield_timer = 0.01;
  game.update_boss(0.02);
  game.hit_boss(50.0, std::nullopt, 0.0);
  EXPECT_DOUBLE_EQ(the_boss(game).health, 950.0);
}

TEST(Macintosh, SaysHelloOnceAndThrowsBombsAroundThePlayer) {
  int clamped = 0;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    // The first bomb lands on the player at (0, 1). The second is shifted by -2 to 2 on each axis,
    // so a negative shift would put it outside the room.
    Game game = boss_game(6, {9, 9}, {0, 1});  // by the west wall: spread bombs get clamped
    game.rng = Rng(seed);
    Rng mirror = game.rng;
    special_now(game);
    EXPECT_EQ(spoken(game), std::vector<std::string>{"Hello."});
    ASSERT_EQ(game.bombs.size(), 2u);
    EXPECT_EQ(game.bombs[0].x, 0);
    EXPECT_EQ(game.bombs[0].y, 1);
    // The x shift is drawn before the y shift, and swapping these two lines would foretell the
    // wrong cell.
    const int32_t dx = static_cast<int32_t>(mirror.below(5)) - 2;
    const int32_t dy = static_cast<int32_t>(mirror.below(5)) - 2;
    // Just the lower edge needs clamping here, because the largest result is (2, 3) in a room 12
    // wide and high. A shift of -2 in both gives (0, 0).
    EXPECT_EQ(game.bombs[1].x, std::max(0, dx)) << seed;
    EXPECT_EQ(game.bombs[1].y, std::max(0, 1 + dy)) << seed;
    clamped += dx < 0 || 1 + dy < 0;
    for (const FallingBomb& bomb : game.bombs) {
      EXPECT_DOUBLE_EQ(bomb.fuse, 1.5);
      EXPECT_DOUBLE_EQ(bomb.damage, 14.0);
    }
    EXPECT_EQ(game.rng.state(), mirror.state());

    special_now(game);
    EXPECT_TRUE(spoken(game).empty()) << "hello only the first time";
    EXPECT_EQ(game.bombs.size(), 4u);
  }
  // Guards the test itself: without a seed that throws past the wall, the clamping above would go
  // unchecked.
  EXPECT_GT(clamped, 0) << "some seed throws past the wall";
}

TEST(Macintosh, OnEasyOneBombRightOnThePlayerWithoutADraw) {
  Game game = boss_game(6, {9, 9}, {4, 4}, Difficulty::Easy);
  const uint64_t before = game.rng.state();
  special_now(game);
  ASSERT_EQ(game.bombs.size(), 1u);
  EXPECT_EQ(game.bombs[0].x, 4);
  EXPECT_EQ(game.bombs[0].y, 4);
  // With a single bomb there is no shift to roll, so the generator must be left untouched.
  EXPECT_EQ(game.rng.state(), before);
}

TEST(Intel386, TurboForSixSecondsOrThreeOnEasy) {
  for (const Difficulty d : {Difficulty::Normal, Difficulty::Easy}) {
    Game game = boss_game(7, {5, 9}, {5, 3}, d);
    special_now(game);
    expect_sound(game, "boss7_move", at_boss(game, 0.5));
    EXPECT_DOUBLE_EQ(the_boss(game).turbo_timer, d == Difficulty::Easy ? 3.0 : 6.0);
    the_boss(game).move_timer = 0.0;
    game.update_boss(0.02);
    // Turbo halves the walking interval: 2.0 becomes 1.0 on Easy and 0.9 becomes 0.45 on Normal.
    EXPECT_DOUBLE_EQ(the_boss(game).move_timer, d == Difficulty::Easy ? 1.0 : 0.45);
  }
}

// Where boss and player stand, and the wall the ball should start from, with dx as its way across.
struct BallCase {
  const char* name;
  Cell boss;
  Cell player;
  int32_t width;
  int32_t start_x;
  int32_t dx;
};

TEST(Amiga, TheRollingBallComesAlongThePlayersRowFromTheBosssSide) {
  // The ball starts at the wall on the boss's side. When both share a column, it starts at the
  // wall farther from the player: column 6 of 12 gives x 0 and column 5 gives x 11. The exact
  // middle of an odd width, column 5 of 11, counts as the east half.
  const BallCase cases[] = {
      {"boss to the west", {2, 8}, {6, 3}, 12, 0, 1},
      {"boss to the east", {9, 8}, {6, 3}, 12, 11, -1},
      {"same column, east half", {6, 8}, {6, 3}, 12, 0, 1},
      {"same column, west half", {5, 8}, {5, 3}, 12, 11, -1},
      {"same column, odd width's middle", {5, 8}, {5, 3}, 11, 0, 1},
      {"same column, west of an odd middle", {4, 8}, {4, 3}, 11, 10, -1},
  };
  for (const BallCase& c : cases) {
    Game game = boss_game(8, c.boss, c.player, Difficulty::Normal, c.width);
    game.next_id = 3;
    special_now(game);
    ASSERT_EQ(game.projectiles.size(), 1u) << c.name;
    const Projectile& ball = game.projectiles[0];
    EXPECT_EQ(ball.sound, "boss8_move");
    EXPECT_DOUBLE_EQ(ball.x, c.start_x) << c.name;
    EXPECT_DOUBLE_EQ(ball.y, c.player.y) << c.name;
    EXPECT_EQ(ball.dx, c.dx) << c.name;
    EXPECT_EQ(ball.dy, 0);
    EXPECT_DOUBLE_EQ(ball.damage, 12.0);
    EXPECT_DOUBLE_EQ(ball.speed, 4.0);
    // One more than the width, enough for the ball to cross the whole row from either wall.
    EXPECT_DOUBLE_EQ(ball.range, c.width + 1.0);
    EXPECT_EQ(ball.id, 3);
    EXPECT_EQ(game.stun_timer, 0.0);
  }
}

TEST(Amiga, GuruMeditationFreezesThePlayerEveryOtherSpecialWithoutDamage) {
  for (const Difficulty d : {Difficulty::Normal, Difficulty::Easy}) {
    Game game = boss_game(8, {9, 8}, {3, 3}, d);
    game.held_directions = {Direction::North, Direction::West};
    special_now(game);  // k = 0: the ball
    // The second special has an odd count and freezes. Its outputs are recorded apart from the
    // ball's, since special_now clears them first.
    special_now(game);  // k = 1
    expect_sound(game, "boss8_move", full_at_boss(game), 0.6);
    expect_sound(game, "stunned", {0.0, 0.9});
    EXPECT_DOUBLE_EQ(game.stun_timer, d == Difficulty::Easy ? 0.5 : 1.0);
    EXPECT_TRUE(game.held_directions.empty());
    EXPECT_EQ(spoken(game), std::vector<std::string>{"Guru Meditation! You're frozen."});
    EXPECT_EQ(game.health, 100);
    // The first ball is still there because these calls run just the boss's turn, not the flight
    // of projectiles.
    EXPECT_EQ(game.projectiles.size(), 1u);
    special_now(game);  // k = 2: another ball
    EXPECT_EQ(game.projectiles.size(), 2u);
  }
}

TEST(AtariSt, FourNotesFlyNorthSouthEastWest) {
  Game game = boss_game(9, {5, 9}, {2, 2});
  game.next_id = 10;
  special_now(game);
  expect_sound(game, "boss9_move", full_at_boss(game), 1.5);
  ASSERT_EQ(game.projectiles.size(), 4u);
  // The order matters, since the notes take their ids from next_id as they are made: north gets 10
  // and west 13.
  const Step headings[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
  for (size_t i = 0; i < 4; ++i) {
    const Projectile& note = game.projectiles[i];
    EXPECT_EQ(note.sound, "boss9_move");
    EXPECT_EQ(note.dx, headings[i].dx) << i;
    EXPECT_EQ(note.dy, headings[i].dy) << i;
    EXPECT_DOUBLE_EQ(note.x, 5.0);
    EXPECT_DOUBLE_EQ(note.y, 9.0);
    EXPECT_DOUBLE_EQ(note.range, 12.0);
    EXPECT_DOUBLE_EQ(note.damage, 9.0);
    EXPECT_DOUBLE_EQ(note.speed, 7.0);
    EXPECT_EQ(note.id, static_cast<int32_t>(10 + i));
  }
}

TEST(Specials, ALifeLostToASpecialEndsTheTurnBeforeTheMissile) {
  Game game = boss_game(3, {3, 8}, {3, 4});
  // The beep does 5 damage and reaches the player 4 cells away, so it takes the last health. Lives
  // remain, so the state becomes Dying.
  game.health = 5;
  // A missile is due in the same update and the player is in line within reach, so it would be
  // fired if the turn went on.
  the_boss(game).missile_timer = 0.0;
  special_now(game);
  EXPECT_TRUE(std::holds_alternative<game_state::Dying>(game.state));
  EXPECT_TRUE(game.projectiles.empty());
  EXPECT_EQ(count(sounds(game), "boss3_move"), 1) << "the beep, and no missile after it";
}

// --- Missiles --------------------------------------------------------------------------------

struct MissileCase {
  uint32_t boss;
  std::string launch;
  double pitch;
  std::string flying;
  double damage;
};

TEST(Missiles, BossesOneThreeAndNineFireAlongTheLineWithinEight) {
  const MissileCase cases[] = {
      {1, "boss1_move", 1.0, "disc_flying", 7.0},
      {3, "boss3_move", 1.4, "disc_flying", 9.0},
      {9, "boss9_move", 1.0, "boss9_move", 9.0},
  };
  for (const MissileCase& c : cases) {
    // The player is exactly 8 cells away, the farthest distance at which a boss still fires. The
    // missile's range of 9 goes one cell beyond that.
    Game game = boss_game(c.boss, {6, 10}, {6, 2});
    game.next_id = 21;
    the_boss(game).missile_timer = 0.0;
    game.update_boss(0.02);
    expect_sound(game, c.launch, at_boss(game, 0.4), c.pitch);
    EXPECT_DOUBLE_EQ(the_boss(game).missile_timer, 3.0);
    ASSERT_EQ(game.projectiles.size(), 1u);
    const Projectile& p = game.projectiles[0];
    EXPECT_EQ(p.sound, c.flying);
    EXPECT_DOUBLE_EQ(p.damage, c.damage);
    EXPECT_DOUBLE_EQ(p.x, 6.0);
    EXPECT_DOUBLE_EQ(p.y, 10.0);
    EXPECT_EQ(p.dx, 0);
    EXPECT_EQ(p.dy, -1);
    EXPECT_DOUBLE_EQ(p.range, 9.0);
    EXPECT_DOUBLE_EQ(p.speed, 7.0);
    EXPECT_EQ(p.id, 21);
  }
}

TEST(Missiles, OutOfLineOrNineAwayTheBossLooksAgainInHalfASecond) {
  // The first player is in line but 9 cells away, the second is near enough but one column to the
  // side.
  for (const Cell player : {Cell{6, 1}, Cell{5, 2}}) {
    Game game = boss_game(1, {6, 10}, player);
    the_boss(game).missile_timer = 0.0;
    game.update_boss(0.02);
    EXPECT_TRUE(game.projectiles.empty());
    // The short wait replaces the usual 3 seconds, so a player who steps into line is soon
    // noticed.
    EXPECT_DOUBLE_EQ(the_boss(game).missile_timer, 0.5);
    EXPECT_TRUE(game.outputs.empty());
  }
}

TEST(Missiles, OtherBossesNeverFire) {
  for (const uint32_t n : {2u, 4u, 5u, 6u, 7u, 8u, 10u}) {
    // In line and 6 cells away, where bosses 1, 3 and 9 would fire.
    Game game = boss_game(n, {6, 10}, {6, 4});
    the_boss(game).missile_timer = 0.0;
    game.update_boss(0.02);
    EXPECT_TRUE(game.projectiles.empty()) << n;
  }
}

// --- Bombs -----------------------------------------------------------------------------------

TEST(Bombs, BurstWhenTheFuseRunsOutAndHurtTheThreeByThreeSquare) {
  // Tries the 25 cells around the player at (6, 6), one bomb at a time in a fresh room.
  for (int32_t dx = -2; dx <= 2; ++dx) {
    for (int32_t dy = -2; dy <= 2; ++dy) {
      Game game = room_game(12, 12, 6, 6);
      game.bombs.push_back({1.5, 14.0, 6 + dx, 6 + dy});
      game.update_bombs(1.0);
      EXPECT_EQ(game.bombs.size(), 1u);
      EXPECT_TRUE(game.outputs.empty());
      // 1.5 less 1.0 and 0.5 is exactly zero, which already sets the bomb off.
      game.update_bombs(0.5);
      EXPECT_TRUE(game.bombs.empty());
      expect_sound(game, "bomb_burst", from_cell(game, {6 + dx, 6 + dy}));
      // Each axis is looked at separately, so the diagonal neighbours are hit too, although they
      // are 2 steps away. Inside the square 14 damage leaves 86.
      const bool near = std::abs(dx) <= 1 && std::abs(dy) <= 1;
      EXPECT_EQ(game.health, near ? 86 : 100) << dx << "," << dy;
      EXPECT_EQ(find_sound(game, "hit_thrown") != nullptr, near) << "bombs are ranged";
    }
  }
}

TEST(Bombs, TheFirewallBlocksThem) {
  Game game = room_game(12, 12, 6, 6);
  game.firewall = 5.0;
  // The bomb lies right on the player, so nothing but the firewall can account for the health
  // staying at 100.
  game.bombs.push_back({0.01, 14.0, 6, 6});
  game.update_bombs(0.02);
  EXPECT_EQ(game.health, 100);
  EXPECT_NE(find_sound(game, "firewall_blocks"), nullptr);
}

TEST(Bombs, LandInListOrderAndALostLifeClearsTheRest) {
  Game game = room_game(12, 12, 6, 6);
  game.bombs = {{0.5, 14.0, 1, 1}, {2.0, 14.0, 2, 2}, {0.5, 14.0, 3, 3}};
  // The first and third bombs burst and leave the list while the middle one stays, with 2.0 less
  // 0.5 on its fuse. Removing bombs during the pass must not skip or lose a neighbour.
  game.update_bombs(0.5);
  ASSERT_EQ(game.bombs.size(), 1u);
  EXPECT_DOUBLE_EQ(game.bombs[0].fuse, 1.5);
  EXPECT_EQ(count(sounds(game), "bomb_burst"), 2);

  Game dying = room_game(12, 12, 6, 6);
  // The first bomb's 14 damage is more than the 10 health left, so a life is lost partway through
  // the list. The second bomb is due as well and would reach the player, but it is cleared and its
  // burst is not heard.
  dying.health = 10;
  dying.bombs = {{0.5, 14.0, 6, 6}, {0.5, 14.0, 6, 7}};
  dying.update_bombs(0.5);
  EXPECT_TRUE(std::holds_alternative<game_state::Dying>(dying.state));
  EXPECT_TRUE(dying.bombs.empty());
  EXPECT_EQ(count(sounds(dying), "bomb_burst"), 1);
}

}  // namespace
}  // namespace tinbrawl
