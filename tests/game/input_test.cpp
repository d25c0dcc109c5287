/*
 * Feeds key presses, releases and polls into a Game and checks the walking and attacking that
 * follow. A press acts at once if its timer allows, and otherwise is kept: held_directions lists
 * the arrows down with the newest last, queued_direction holds one tap, and attack_held marks
 * Control. Time passes only through update, which takes the queued tap or the newest held arrow
 * when step_timer runs out. A key is let go by key_up, by release_held_keys, or by a poll that
 * finds it up after an earlier poll saw it down.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow_fixture.h"
#include "game/game.h"
#include "game/game_fixture.h"

namespace tinbrawl {
namespace {

using testing_support::room_game;
using testing_support::sounds_named;

// An open 15 by 15 room with the player in the middle, already cleared so that nothing but
// the walk is heard.
Game open_room() {
  // Seven free cells on each side leave room for the longest walk below, so no wall cuts a step
  // count short.
  Game game = room_game(15, 15, 7, 7);
  game.current_room().cleared = true;
  return game;
}

// Advances the game in ticks of 0.02 s, so 0.18 s is nine updates. The 1e-9 keeps rounding in the
// running sum from adding one more tick, which would break the tests that stop one tick before a
// timer ends.
void run(Game& game, double seconds) {
  for (double t = 0.0; t < seconds - 1e-9; t += 0.02) game.update(0.02);
}

constexpr std::array<bool, 5> NOTHING_DOWN{};

// Keys not listed read as up, so a poll with this array can release them as well as confirm the
// listed ones.
std::array<bool, 5> down(std::initializer_list<PolledKey> keys) {
  std::array<bool, 5> out{};
  for (const PolledKey k : keys) out[index_of(k)] = true;
  return out;
}

TEST(StepInterval, DependsOnTheComputerAndTurbo) {
  // Turbo divides the interval by 1.5: 0.3 becomes 0.2 on Amd, and 0.25 becomes 0.25 / 1.5 on
  // Intel.
  const std::tuple<Computer, double, double> cases[] = {{Computer::Amd, 0.0, 0.3},
                                                        {Computer::Apple, 0.0, 0.3},
                                                        {Computer::Intel, 0.0, 0.25},
                                                        {Computer::Amd, 5.0, 0.2},
                                                        {Computer::Intel, 5.0, 0.25 / 1.5}};
  for (const auto& [computer, turbo, interval] : cases) {
    Game game = open_room();
    game.computer = computer;
    game.turbo = turbo;
    EXPECT_DOUBLE_EQ(game.step_interval(), interval);
  }
}

TEST(PressArrow, StepsAtOnceAndRestartsTheStepTimer) {
  Game game = open_room();
  game.press_arrow(Direction::East);
  // No update has run yet, so the step from 7 to 8 was made inside press_arrow itself.
  EXPECT_EQ(game.x, 8);
  EXPECT_DOUBLE_EQ(game.step_timer, 0.3);
  EXPECT_EQ(game.held_directions, (std::vector<Direction>{Direction::East}));
  EXPECT_FALSE(game.queued_direction.has_value());
}

// The first step sets the timer to 0.3 and the 0.1 s update leaves 0.2, so North has to wait. Its
// key_up empties held_directions but must not touch the queue, or a quick tap would be lost.
TEST(PressArrow, ATapWhileTheTimerRunsIsTakenWhenItRunsOut) {
  Game game = open_room();
  game.press_arrow(Direction::East);
  game.key_up(Key::of(KeyCode::Right));
  game.update(0.1);
  game.press_arrow(Direction::North);
  game.key_up(Key::of(KeyCode::Up));
  EXPECT_EQ(game.y, 7);
  ASSERT_EQ(game.queued_direction, Direction::North);
  EXPECT_TRUE(game.held_directions.empty());
  // Nine ticks bring the time since the first step to 0.28 s, one tick short of the interval.
  run(game, 0.18);
  EXPECT_EQ(game.y, 7);
  game.update(0.02);  // 0.3 s after the first step
  EXPECT_EQ(game.y, 8);
  EXPECT_FALSE(game.queued_direction.has_value());
  // A queued tap is spent by one step, so a further second with no arrow held moves nothing.
  run(game, 1.0);
  EXPECT_EQ(game.x, 8);
  EXPECT_EQ(game.y, 8);
}

TEST(PressArrow, TheQueuedTapGoesBeforeTheHeldArrow) {
  Game game = open_room();
  game.press_arrow(Direction::East);
  game.update(0.1);
  game.press_arrow(Direction::South);
  game.key_up(Key::of(KeyCode::Down));
  // The timer runs out 0.3 s after the first step. South is taken from the queue, so y drops to 6
  // while x stays at 8 although East is still held.
  run(game, 0.2);
  EXPECT_EQ(game.x, 8);
  EXPECT_EQ(game.y, 6);
  run(game, 0.3);
  EXPECT_EQ(game.x, 9);
}

TEST(HeldArrows, TheMostRecentWinsAndReleasingItGoesBack) {
  Game game = open_room();
  game.press_arrow(Direction::East);
  // Steps fall at 0, 0.3 and 0.6 s, which takes x from 7 to 10.
  run(game, 0.6);
  EXPECT_EQ(game.x, 10);
  game.press_arrow(Direction::North);
  run(game, 0.6);
  // The number of north steps is left open. What counts is that y changed while x stood still, and
  // that y then stays put once East takes over again.
  const int32_t north_of_start = game.y;
  EXPECT_GT(north_of_start, 7);
  EXPECT_EQ(game.x, 10);
  game.key_up(Key::of(KeyCode::Up));
  run(game, 0.6);
  EXPECT_GT(game.x, 10);
  EXPECT_EQ(game.y, north_of_start);
  EXPECT_EQ(game.held_directions, (std::vector<Direction>{Direction::East}));
}

TEST(HeldArrows, RepeatEveryStepIntervalAndStopOnRelease) {
  Game game = open_room();
  game.computer = Computer::Intel;
  game.press_arrow(Direction::West);
  // 0.25 s is twelve and a half ticks: each step waits for the 13th, at 0, 0.26, 0.52, 0.78.
  run(game, 1.0);
  // Four steps from x = 7. A fifth would be due at 1.04 s, after the run has ended.
  EXPECT_EQ(game.x, 3);
  game.key_up(Key::of(KeyCode::Left));
  run(game, 1.0);
  EXPECT_EQ(game.x, 3);
}

TEST(HeldArrows, PressingAHeldArrowAgainMovesItToTheEnd) {
  Game game = open_room();
  game.press_arrow(Direction::East);
  game.press_arrow(Direction::North);
  game.press_arrow(Direction::East);
  // East is listed once, not twice, and stands last, which makes it the direction walked.
  EXPECT_EQ(game.held_directions, (std::vector<Direction>{Direction::North, Direction::East}));
}

TEST(PressArrow, ANewPressReportsTheSameObstacleAgain) {
  // North raises y, so y = 4 in a room 5 high is already against the north wall.
  Game game = room_game(5, 5, 2, 4);
  game.press_arrow(Direction::North);
  run(game, 1.0);
  game.key_up(Key::of(KeyCode::Up));
  // Lets the step timer run out, so that the second press tries its step at once. The two bumps
  // are one for the whole second of holding and one for the new press.
  run(game, 0.3);
  game.press_arrow(Direction::North);
  EXPECT_EQ(sounds_named(game, "wall_bump").size(), 2u);
}

TEST(PressArrow, IgnoredOutsidePlay) {
  Game game = open_room();
  // Outside Playing a press must not be recorded either, or the player would be found walking or
  // attacking when play resumes.
  game.state = game_state::Paused{};
  game.press_arrow(Direction::East);
  game.press_control();
  EXPECT_EQ(game.x, 7);
  EXPECT_TRUE(game.held_directions.empty());
  EXPECT_FALSE(game.attack_held);
}

TEST(Control, HeldAttacksAgainWheneverTheAttackTimerAllows) {
  Game game = open_room();
  game.press_control();
  EXPECT_TRUE(game.attack_held);
  EXPECT_EQ(sounds_named(game, "swing_fists").size(), 1u);
  // Nineteen ticks end just short of the 0.4 s. The next two reach 0.42 s, a tick beyond it, so
  // rounding in the timer cannot hide the second swing.
  run(game, 0.38);
  EXPECT_EQ(sounds_named(game, "swing_fists").size(), 1u);
  run(game, 0.04);  // fists take 0.4 s
  EXPECT_EQ(sounds_named(game, "swing_fists").size(), 2u);
  game.key_up(Key::of(KeyCode::Control));
  EXPECT_FALSE(game.attack_held);
  // Two seconds would hold several more swings if the release had not ended the attack.
  run(game, 2.0);
  EXPECT_EQ(sounds_named(game, "swing_fists").size(), 2u);
}

TEST(Control, APressWhileTheTimerRunsOnlyHolds) {
  Game game = open_room();
  game.attack_timer = 0.2;
  game.press_control();
  EXPECT_TRUE(sounds_named(game, "swing_fists").empty());
  // The press made no swing, so this one comes from update, which finds attack_held set when the
  // timer runs out.
  run(game, 0.2);
  EXPECT_EQ(sounds_named(game, "swing_fists").size(), 1u);
}

TEST(KeyUp, OtherKeysAreIgnored) {
  Game game = open_room();
  game.held_directions = {Direction::North, Direction::South, Direction::East, Direction::West};
  game.attack_held = true;
  for (const Key key :
       {Key::of(KeyCode::Space), Key::of(KeyCode::Enter), Key::of_digit(1), Key::of_letter('r')})
    game.key_up(key);
  EXPECT_EQ(game.held_directions.size(), 4u);
  EXPECT_TRUE(game.attack_held);
  game.key_up(Key::of(KeyCode::Down));
  game.key_up(Key::of(KeyCode::Left));
  // Releasing keys takes out their own entries and keeps the order of the others.
  EXPECT_EQ(game.held_directions, (std::vector<Direction>{Direction::North, Direction::East}));
}

TEST(Poll, ReleasesAKeySeenDownThatIsNowUp) {
  Game game = open_room();
  game.press_arrow(Direction::East);
  game.press_control();
  // The first poll only marks the two held keys as seen down. The mark is what lets a later poll
  // release them.
  game.poll_held_keys(down({PolledKey::Right, PolledKey::Control}));
  EXPECT_TRUE(game.seen_down[index_of(PolledKey::Right)]);
  EXPECT_TRUE(game.seen_down[index_of(PolledKey::Control)]);
  game.poll_held_keys(down({PolledKey::Control}));
  EXPECT_TRUE(game.held_directions.empty());
  EXPECT_FALSE(game.seen_down[index_of(PolledKey::Right)]);
  EXPECT_TRUE(game.attack_held);
  game.poll_held_keys(NOTHING_DOWN);
  EXPECT_FALSE(game.attack_held);
  EXPECT_FALSE(game.seen_down[index_of(PolledKey::Control)]);
}

TEST(Poll, AKeyNeverSeenDownIsLeftToItsKeyUp) {
  Game game = open_room();
  game.press_arrow(Direction::North);
  // A poll may not yet show a key whose press has already arrived. Without a mark the poll must
  // not release it, and a second poll that finds it up changes nothing.
  game.poll_held_keys(NOTHING_DOWN);
  game.poll_held_keys(NOTHING_DOWN);
  EXPECT_EQ(game.held_directions, (std::vector<Direction>{Direction::North}));
}

TEST(Poll, MapsEachPolledKeyToItsDirection) {
  const std::pair<PolledKey, Direction> keys[] = {{PolledKey::Up, Direction::North},
                                                  {PolledKey::Down, Direction::South},
                                                  {PolledKey::Left, Direction::West},
                                                  {PolledKey::Right, Direction::East}};
  for (const auto& [key, direction] : keys) {
    Game game = open_room();
    game.held_directions = {Direction::North, Direction::South, Direction::East, Direction::West};
    const std::array<bool, 5> all = down(
        {PolledKey::Up, PolledKey::Down, PolledKey::Left, PolledKey::Right, PolledKey::Control});
    // Marks all four arrows as seen down. The second poll differs in one key, so the direction
    // that disappears is the one mapped to it.
    game.poll_held_keys(all);
    std::array<bool, 5> without = all;
    without[index_of(key)] = false;
    game.poll_held_keys(without);
    EXPECT_EQ(game.held_directions.size(), 3u);
    EXPECT_EQ(std::find(game.held_directions.begin(), game.held_directions.end(), direction),
              game.held_directions.end());
  }
}

TEST(Poll, AMarkIsClearedOnceTheGameLetsGo) {
  Game game = open_room();
  game.press_arrow(Direction::East);
  game.poll_held_keys(down({PolledKey::Right}));
  game.key_up(Key::of(KeyCode::Right));
  // Right still reads as down, but the game no longer holds East, so the mark has to go. A
  // leftover mark would let the next poll that finds Right up cancel a new press.
  game.poll_held_keys(down({PolledKey::Right}));
  EXPECT_FALSE(game.seen_down[index_of(PolledKey::Right)]);
  // Pressed again: until a poll sees it, a missing key-down state does not release it.
  game.press_arrow(Direction::East);
  game.poll_held_keys(NOTHING_DOWN);
  EXPECT_EQ(game.held_directions, (std::vector<Direction>{Direction::East}));
}

TEST(ReleaseHeldKeys, StopsTheWalkButKeepsTheQueuedTap) {
  Game game = open_room();
  game.press_arrow(Direction::East);
  game.press_arrow(Direction::North);
  game.press_control();
  game.release_held_keys();
  EXPECT_TRUE(game.held_directions.empty());
  EXPECT_FALSE(game.attack_held);
  // East stepped at once to x = 8, so North was both held and queued. Only the queued copy
  // survives the release, and it gives the single step from y = 7 to 8.
  ASSERT_EQ(game.queued_direction, Direction::North);
  const int32_t x = game.x;
  run(game, 1.0);
  EXPECT_EQ(game.x, x);
  EXPECT_EQ(game.y, 8);
}

}  // namespace
}  // namespace tinbrawl
