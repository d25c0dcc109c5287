// Every level's boss, in a generated level: the last room is cleared, the boss comes out of its
// hidden door, is looked up with the radar and Shift+H, and the last blow brings the whole
// fanfare in its order. The rewards are worked out here from a copy of the game's generator.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "case_name.h"
#include "game/flow_fixture.h"
#include "game/game.h"
#include "game/game_fixture.h"
#include "things/spoken_names.h"

namespace tinbrawl {
namespace {

using testing_support::sounds_named;
using testing_support::speeches;
using testing_support::spoken;

// Indexed by level minus one, so level 3 meets the IBM PC.
const char* const BOSS_NAMES[] = {
    "Intel 8086", "Apple II",          "IBM PC",    "Commodore 64",
    "Intel 286",  "Apple Macintosh",   "Intel 386", "Commodore Amiga 1000",
    "Atari ST",   "Apple Macintosh II"};
// The order matters: the predicted roll indexes this list for the spoken name and game.prizes for
// the count. UPGRADES is paired with game.upgrades in the same way.
const char* const PRIZES[] = {"power surge", "blue screen", "overclock", "format"};
const char* const UPGRADES[] = {"more memory", "a bigger hard drive", "a faster CPU",
                                "a better graphics card", "a better cooling fan"};

// One row of the table at the end of the file. The lives are those held before the fight.
// free_life is the expected outcome, written by hand and not computed: the level 5 and 10 rows
// have it, except the level 10 row that starts with 9 lives.
struct BossCase {
  uint32_t level;
  Difficulty difficulty;
  Computer computer;
  int64_t lives;
  bool free_life;
};

// How a case reads in test names and failure messages.
void PrintTo(const BossCase& c, std::ostream* out) {
  *out << testing_support::case_name("level", c.level, name_of(c.difficulty), name_of(c.computer),
                                     c.lives, "lives", c.free_life ? "free life" : "");
}

// What a difficulty changes in the expected results. The factors multiply the boss's health, the
// points and the dollars before rounding; prize_uses is how many uses the boss prize brings.
struct DifficultyRules {
  double health_factor;
  double points_factor;
  double money_factor;
  int64_t prize_uses;
};

DifficultyRules rules_of(Difficulty d) {
  switch (d) {
    case Difficulty::Easy:
      return {0.5, 0.5, 1.5, 3};
    case Difficulty::Normal:
      return {1.0, 1.0, 1.0, 3};
    case Difficulty::Hard:
      return {1.5, 1.5, 0.8, 2};
    case Difficulty::Insane:
      return {2.0, 2.0, 0.5, 1};
  }
  // Reached only by a value outside the four cases; it gives all zeros.
  return {};
}

// Only exactly 1 takes the singular, so 0 reads as plural.
std::string counted(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Rebuilds the game's wording for an offset from the player, with positive dy to the north and
// positive dx to the east. A straight offset says the word step, so (0, -1) gives "1 step south".
// A diagonal one drops it and puts north or south first, so (3, -2) gives "2 south, 3 east".
std::string offset_words(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0)
    return "right here";
  const char* ns = dy > 0 ? "north" : "south";
  const char* ew = dx > 0 ? "east" : "west";
  if (dx == 0)
    return counted(std::abs(dy), "step", "steps") + " " + ns;
  if (dy == 0)
    return counted(std::abs(dx), "step", "steps") + " " + ew;
  return std::to_string(std::abs(dy)) + " " + ns + ", " + std::to_string(std::abs(dx)) + " " + ew;
}

// The way into the room from a door in the given wall, which is simply the opposite direction.
Direction inward(Direction wall) {
  switch (wall) {
    case Direction::North:
      return Direction::South;
    case Direction::South:
      return Direction::North;
    case Direction::East:
      return Direction::West;
    case Direction::West:
      return Direction::East;
  }
  return Direction::North;
}

// North is towards larger y, which the offset wording relies on as well.
Cell step_from(Cell c, Direction d) {
  switch (d) {
    case Direction::North:
      return {c.x, c.y + 1};
    case Direction::South:
      return {c.x, c.y - 1};
    case Direction::East:
      return {c.x + 1, c.y};
    case Direction::West:
      return {c.x - 1, c.y};
  }
  return c;
}

// Advances the game in steps of 0.02 seconds, so 2.4 seconds is 120 updates. The quotient is
// rounded because a floating-point division can land just below a whole number, and cutting it off
// would lose a step.
void tick(Game& game, double seconds) {
  const int ticks = static_cast<int>(std::lround(seconds / 0.02));
  for (int i = 0; i < ticks; ++i) game.update(0.02);
}

class BossFight : public ::testing::TestWithParam<BossCase> {};

// Plays one row from the start of the level to the opening of the shop. Health, points, dollars
// and wording are worked out independently from the level and the difficulty rules, then compared
// with what the game did.
TEST_P(BossFight, ComesOutIsFoundAndIsBeatenWithTheWholeFanfare) {
  const BossCase c = GetParam();
  const uint32_t n = c.level;
  const DifficultyRules rules = rules_of(c.difficulty);
  // A fixed seed for each level keeps the generated rooms and rolls the same from run to run.
  Game game = new_game(c.computer, c.difficulty, 0xB055 + n);
  game.lives = c.lives;
  game.outputs.clear();
  game.start_level(n, LevelStart::Fresh);
  // Level n has n + 1 rooms, so n is the index of the last one, used below to put the player
  // there.
  ASSERT_EQ(game.rooms.size(), n + 1);
  EXPECT_EQ(spoken(game)[0], "Level " + std::to_string(n) + ". The " + BOSS_NAMES[n - 1] +
                                 " is waiting in the last room.");

  // Every other room is already clear; the player stands in the last room just inside the
  // hidden door, facing it, with nothing left to smash there. Clearing it opens the doors.
  for (Room& room : game.rooms) {
    room.things.clear();
    room.items.clear();
    room.cleared = true;
  }
  game.room = n;
  Room& last = game.current_room();
  // Set back after the loop, so that the check below finds a room that has only now been cleared.
  last.cleared = false;
  // The wall is dereferenced on the next lines, so the test has to stop here if it is missing.
  ASSERT_TRUE(last.boss_door_wall.has_value());
  const Cell door = wall_cell(last, *last.boss_door_wall, last.boss_door_offset);
  const Cell stand = step_from(door, inward(*last.boss_door_wall));
  game.x = stand.x;
  game.y = stand.y;
  game.facing = *last.boss_door_wall;
  // Far longer than the fight, so no ambience sound gets into the outputs being checked.
  game.ambience_timer = 1000.0;
  game.outputs.clear();

  game.check_room_cleared();
  EXPECT_TRUE(spoken(game).empty());
  ASSERT_EQ(sounds_named(game, "last_room_cleared").size(), 1u);
  ASSERT_TRUE(game.boss_arrival.has_value());

  game.command('h', {.shift = true});
  EXPECT_EQ(spoken(game).back(), "No boss here yet.");
  game.outputs.clear();

  // The hidden door is heard with 1.6 seconds to go, and the boss steps out at 4.
  tick(game, 2.4);
  const auto door_sounds = sounds_named(game, "hidden_door");
  ASSERT_EQ(door_sounds.size(), 1u);
  // The sound is placed by the door's offset from the player, who stands one cell away from it.
  EXPECT_DOUBLE_EQ(door_sounds[0].volume,
                   place_sound(door.x - stand.x, door.y - stand.y, 1.0).volume);
  EXPECT_FALSE(game.boss.has_value());
  // 2.4 and 1.6 seconds make up the full 4 seconds of the arrival.
  tick(game, 1.6);
  ASSERT_TRUE(game.boss.has_value());
  EXPECT_EQ(game.boss->number, n);
  EXPECT_EQ(Cell(game.boss->x, game.boss->y), door);
  EXPECT_EQ(spoken(game), (std::vector<std::string>{std::string("The ") + BOSS_NAMES[n - 1] +
                                                    " walks out of a hidden door!"}));
  ASSERT_EQ(sounds_named(game, "boss_intro").size(), 1u);
  // Level 3 on Hard gives (300 + 200) * 1.5 = 750; level 2 on Easy gives (200 + 200) * 0.5 = 200.
  const int64_t top = std::llround((100.0 * n + 200.0) * rules.health_factor);
  EXPECT_DOUBLE_EQ(game.boss->top_health, static_cast<double>(top));

  // Shift+H, the radar (boss first) and the door list with the hidden door.
  game.outputs.clear();
  game.command('h', {.shift = true});
  EXPECT_EQ(spoken(game).back(), std::string(BOSS_NAMES[n - 1]) + ", health " +
                                     std::to_string(top) + " of " + std::to_string(top) + ".");
  const Door& only_door = last.doors.front();
  const Cell way_out = wall_cell(last, only_door.wall, only_door.offset);
  // Rooms are counted from 0 in the data and from 1 in speech. The door is open because the room
  // was cleared above.
  const std::string door_words = "door to room " + std::to_string(only_door.other_room + 1) + ", " +
                                 offset_words(way_out.x - stand.x, way_out.y - stand.y) + ", open";
  game.command('r', {});
  EXPECT_EQ(spoken(game).back(), std::string(BOSS_NAMES[n - 1]) + ", " +
                                     offset_words(door.x - stand.x, door.y - stand.y) + ". " +
                                     door_words + ".");
  // The hidden door is listed after the ordinary one but is not part of the count, which stays at
  // 1.
  game.command('r', {.shift = true});
  EXPECT_EQ(spoken(game).back(), "1 door. " + door_words + ". hidden door, " +
                                     offset_words(door.x - stand.x, door.y - stand.y) + ".");

  // The last blow: a helper, a shot and a bomb are about; the fists finish the boss.
  last.things.push_back(testing_support::thing_at(ThingKind::ExpansionCard, 0, 0, 30, 100001));
  game.projectiles.push_back(Projectile{"disc_flying", 0, 0, 9, 8, 7, 1, 0, 1});
  game.bombs.push_back(FallingBomb{1.5, 14, 0, 0});
  // With 1 health left a single punch is enough, and the zero attack timer lets that punch start
  // at once.
  game.boss->health = 1.0;
  game.attack_timer = 0.0;
  game.outputs.clear();
  const int64_t top_before = game.top_health;
  const int64_t lives_before = game.lives;
  // Copied after all the setup and just before the blow, so both generators start from the same
  // state. The three draws below must keep the game's own order of money, prize and upgrade, or
  // every later value would differ.
  Rng predict = game.rng;
  const int64_t money_roll = static_cast<int64_t>(predict.below(101));
  // The lowest two bits give 0 to 3, one index for each of the four prizes.
  const auto prize = static_cast<size_t>(predict.next_u64() & 3);
  const auto upgrade = static_cast<size_t>(predict.below(5));

  game.key_down(Key::of(KeyCode::Control), {});

  EXPECT_FALSE(game.boss.has_value());
  EXPECT_TRUE(last.things.empty());
  EXPECT_TRUE(game.projectiles.empty());
  EXPECT_TRUE(game.bombs.empty());
  // Equal states show that the win used these three draws and no others; one more or one fewer
  // would leave the generators apart.
  EXPECT_EQ(game.rng.state(), predict.state());
  // Level 3 on Hard gives (300 + 400) * 1.5 = 1050 points.
  const int64_t points = std::llround((100.0 * n + 400.0) * rules.points_factor);
  // A roll of 30 on level 2 at Easy gives (30 + 50) * 2 * 1.5 = 240 dollars.
  const int64_t dollars =
      std::llround(static_cast<double>(money_roll + 50) * n * rules.money_factor);
  std::vector<std::string> expected = {
      std::string("You beat the ") + BOSS_NAMES[n - 1] + "! " + counted(points, "point", "points") +
          ".",
      "You get " + (dollars == 1 ? std::string("1 dollar") : std::to_string(dollars) + " dollars") +
          ".",
      std::string("Boss prize: ") + PRIZES[prize] + ". You have " +
          counted(rules.prize_uses, "use", "uses") + ".",
      std::string("Part upgrade: ") + UPGRADES[upgrade] + "!",
      "More power! Your top health is now " + std::to_string(top_before + 10) +
          ", and your hits are stronger.",
      "Level " + std::to_string(n) + " complete!"};
  // The extra life is announced last, and the number spoken already includes it.
  if (c.free_life)
    expected.push_back("Free extra life! You have " + counted(lives_before + 1, "life", "lives") +
                       ".");
  EXPECT_EQ(spoken(game), expected);
  // No line of the fanfare may interrupt, or it would cut short the ones before it.
  for (const Speak& s : speeches(game)) EXPECT_EQ(s.interrupt, Interrupt::No) << s.text;
  EXPECT_EQ(game.points, points);
  EXPECT_EQ(game.lives, lives_before + (c.free_life ? 1 : 0));
  EXPECT_EQ(game.prizes[prize], rules.prize_uses);
  EXPECT_EQ(game.upgrades[upgrade], 1u);
  EXPECT_EQ(game.bosses_beaten, 1u);

  // The fanfare's sounds, spread by their delays; the defeat sounds from the boss's cell.
  const Placement at_boss = place_sound(door.x - stand.x, door.y - stand.y, 1.0);
  const auto defeated = sounds_named(game, "boss_defeated");
  ASSERT_EQ(defeated.size(), 1u);
  EXPECT_DOUBLE_EQ(defeated[0].pan, at_boss.pan);
  EXPECT_DOUBLE_EQ(defeated[0].volume, at_boss.volume);
  const std::pair<const char*, double> fanfare[] = {
      {"points", 1.0}, {"boss_prize", 2.0}, {"part_upgrade", 3.0}, {"level_complete", 4.0}};
  for (const auto& [group, delay] : fanfare) {
    const auto played = sounds_named(game, group);
    ASSERT_EQ(played.size(), 1u) << group;
    // The fanfare is heard in the centre at a fixed volume, unlike the defeat sound, which comes
    // from the boss's cell.
    EXPECT_DOUBLE_EQ(played[0].pan, 0.0) << group;
    EXPECT_DOUBLE_EQ(played[0].volume, 0.9) << group;
    EXPECT_DOUBLE_EQ(played[0].pitch, 1.0) << group;
    EXPECT_DOUBLE_EQ(played[0].delay_seconds, delay) << group;
  }

  // Keys are ignored now; the shop is ready five seconds later.
  game.outputs.clear();
  // The direct command still answers while the key press is dropped, so a single speech shows that
  // the state is checked in key_down and not in command.
  game.command('h', {});
  game.key_down(Key::of_letter('h'), {});
  EXPECT_EQ(spoken(game).size(), 1u);
  tick(game, 4.9);
  // An update of zero seconds reads the request without moving the clock. At 4.9 seconds there is
  // none yet; 0.2 more makes 5.1 and passes the delay.
  EXPECT_EQ(game.update(0.0), GameRequest::None);
  tick(game, 0.2);
  EXPECT_EQ(game.update(0.0), GameRequest::OpenShop);
}

// The hidden door belongs to the last room: a player who walks out while the boss is on its way
// holds the arrival up, and a boss that is out holds still, until the player is back.
TEST(BossAway, TheArrivalWaitsForThePlayerInTheLastRoom) {
  Game game = testing_support::two_room_game();
  for (Room& room : game.rooms) room.cleared = true;
  game.room = 1;
  game.x = 1;
  game.y = 2;
  game.ambience_timer = 1000.0;
  // The countdown is started by hand; two seconds of it run while the player is in the last room.
  game.boss_arrival = 4.0;
  tick(game, 2.0);
  game.room = 0;
  game.x = 2;
  game.y = 2;
  tick(game, 10.0);
  EXPECT_TRUE(sounds_named(game, "hidden_door").empty());
  EXPECT_FALSE(game.boss.has_value());
  ASSERT_TRUE(game.boss_arrival.has_value());
  // The ten seconds spent in the other room took nothing off. A tolerance is needed because the
  // countdown was reduced in many small steps that don't add up exactly.
  EXPECT_NEAR(*game.boss_arrival, 2.0, 1e-9);

  game.room = 1;
  game.x = 1;
  game.y = 2;
  // 2.0 less 0.4 leaves 1.6 seconds, the point at which the door is heard.
  tick(game, 0.4);
  EXPECT_EQ(sounds_named(game, "hidden_door").size(), 1u);
  // One step more than the 1.6 seconds left, so a tiny rounding remainder can't hold the boss
  // back.
  tick(game, 1.62);
  ASSERT_TRUE(game.boss.has_value());
  EXPECT_EQ(spoken(game).back(), "The Intel 8086 walks out of a hidden door!");
}

TEST(BossAway, ABossOutHoldsStillWhileThePlayerIsElsewhere) {
  Game game = testing_support::two_room_game();
  for (Room& room : game.rooms) room.cleared = true;
  game.ambience_timer = 1000.0;
  game.boss = testing_support::boss_at(3, 2, 3, 500);
  // Half a second on each timer would run out well within the 5 seconds below, so a boss that was
  // being updated would move or attack.
  game.boss->special_timer = 0.5;
  game.boss->missile_timer = 0.5;
  game.boss->move_timer = 0.5;
  tick(game, 5.0);
  EXPECT_EQ(game.boss->x, 2);
  EXPECT_EQ(game.boss->y, 3);
  EXPECT_DOUBLE_EQ(game.boss->special_timer, 0.5);
  EXPECT_TRUE(game.outputs.empty());
  EXPECT_DOUBLE_EQ(game.stun_timer, 0.0);
  // Shift+H denies the boss too as long as the player is in another room.
  game.command('h', {.shift = true});
  EXPECT_EQ(spoken(game).back(), "No boss here yet.");
}

// Covers all ten levels, with levels 5 and 10 repeated for the free life at other difficulties and
// numbers of lives.
INSTANTIATE_TEST_SUITE_P(
    EveryBoss, BossFight,
    ::testing::Values(BossCase{1, Difficulty::Normal, Computer::Amd, 3, false},
                      BossCase{2, Difficulty::Easy, Computer::Intel, 3, false},
                      BossCase{3, Difficulty::Hard, Computer::Apple, 3, false},
                      BossCase{4, Difficulty::Insane, Computer::Amd, 1, false},
                      BossCase{5, Difficulty::Normal, Computer::Intel, 3, true},
                      BossCase{6, Difficulty::Easy, Computer::Apple, 2, false},
                      BossCase{7, Difficulty::Hard, Computer::Amd, 4, false},
                      BossCase{8, Difficulty::Insane, Computer::Intel, 2, false},
                      BossCase{9, Difficulty::Normal, Computer::Apple, 3, false},
                      BossCase{10, Difficulty::Hard, Computer::Amd, 9, false},
                      BossCase{10, Difficulty::Insane, Computer::Apple, 4, true},
                      BossCase{5, Difficulty::Hard, Computer::Apple, 8, true}),
    [](const auto& test) {
      // The index keeps the names unique, which GoogleTest requires: level 5 appears twice, as
      // Boss5_4 and Boss5_11.
      return "Boss" + std::to_string(test.param.level) + "_" + std::to_string(test.index);
    });

}  // namespace
}  // namespace tinbrawl
