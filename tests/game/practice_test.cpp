/*
 * Checks the practice game: two fixed rooms and a row of lessons, where the player can neither die
 * nor meet the boss. The tests build it with practice_game(), set the lesson or empty the rooms by
 * hand, and then send hits, commands or time. A command alone does not move the lesson on; the
 * update() after it does.
 */
#include <gtest/gtest.h>

#include "game/game.h"
#include "game/game_fixture.h"
#include "game/practice.h"

namespace tinbrawl {
namespace {

using testing_support::spoken;

TEST(Practice, IsLaidOutFromTheTablesTheSameForEverySeed) {
  const Game a = practice_game(1);
  const Game b = practice_game(0xDEADBEEF);
  ASSERT_EQ(a.rooms.size(), 2u);
  for (size_t r = 0; r < a.rooms.size(); ++r) {
    ASSERT_EQ(a.rooms[r].things.size(), 1u);
    EXPECT_EQ(a.rooms[r].things[0].kind, b.rooms[r].things[0].kind);
    EXPECT_EQ(a.rooms[r].things[0].x, b.rooms[r].things[0].x);
    EXPECT_EQ(a.rooms[r].things[0].y, b.rooms[r].things[0].y);
    EXPECT_FALSE(a.rooms[r].boss_door_wall);
  }
  EXPECT_EQ(a.rooms[0].things[0].kind, ThingKind::PunchCards);
  EXPECT_EQ(a.rooms[1].things[0].kind, ThingKind::Printer);
  // An Easy game's own toughness: a printer of level 1 has 40 two thirds of its health.
  EXPECT_NEAR(a.rooms[1].things[0].health, 40.0 * 2.0 / 3.0, 1e-9);
  EXPECT_EQ(a.difficulty, Difficulty::Easy);
  EXPECT_EQ(a.lives, 3);
  EXPECT_EQ(a.practice->lesson, 0u);
  const std::vector<std::string> said = spoken(a);
  ASSERT_EQ(said.size(), 2u);
  // rfind() with position 0 looks only at the start of the text, so this tests for the prefix.
  EXPECT_EQ(said[1].rfind("Lesson 1 of 11: ", 0), 0u) << said[1];
}

TEST(Practice, NoHitCostsALife) {
  Game game = practice_game(7);
  game.outputs.clear();
  // 2000 points of damage in all, far more than the health, so the floor must hold against
  // repeated hits.
  for (int hit = 0; hit < 50; ++hit) game.hurt_player(40, HitRange::Close);
  EXPECT_EQ(game.health, PRACTICE_LOWEST_HEALTH);
  EXPECT_EQ(game.lives, 3);
  EXPECT_TRUE(std::holds_alternative<game_state::Playing>(game.state));
  EXPECT_TRUE(game.low_health);
  // The same hits in a real game cost a life.
  Game real = starting_game(Computer::Intel, Difficulty::Easy, 7);
  real.rooms = game.rooms;
  for (int hit = 0; hit < 50; ++hit) real.hurt_player(40, HitRange::Close);
  // Just one life goes in spite of 50 hits, because hits no longer count once the state is Dying.
  EXPECT_EQ(real.lives, 2);
  EXPECT_TRUE(std::holds_alternative<game_state::Dying>(real.state));
}

TEST(Practice, ClearingBothRoomsCallsNoBossAndEndsTheLastLesson) {
  Game game = practice_game(3);
  for (Room& room : game.rooms) {
    room.things.clear();
    room.items.clear();
  }
  game.room = 1;
  game.practice->lesson = practice_lesson_count() - 1;
  game.outputs.clear();
  game.check_room_cleared();
  game.update(0.02);
  EXPECT_FALSE(game.boss_arrival);
  EXPECT_TRUE(practice_finished(game));
  // Longer than the 4 seconds a called boss takes, so a call made by mistake would show.
  game.update(10.0);
  EXPECT_FALSE(game.boss);
  EXPECT_TRUE(std::holds_alternative<game_state::Playing>(game.state));
}

TEST(Practice, ALetterLessonWaitsForItsOwnCommand) {
  Game game = practice_game(5);
  // The radar lesson.
  game.practice->lesson = 3;
  game.outputs.clear();
  // With Shift this is the door list, which must not pass for the radar.
  game.command('r', {.shift = true});
  game.update(0.02);
  EXPECT_EQ(game.practice->lesson, 3u);
  game.command('r', {});
  game.update(0.02);
  EXPECT_EQ(game.practice->lesson, 4u);
  // The door list lesson, which the last radar does not count for.
  game.update(0.02);
  EXPECT_EQ(game.practice->lesson, 4u);
  game.command('r', {.shift = true});
  game.update(0.02);
  EXPECT_EQ(game.practice->lesson, 5u);
}

}  // namespace
}  // namespace tinbrawl
