/*
 * Pins how Game::play_at turns the offset between player and source into pan and volume, plus a
 * few checks of speech outputs and the room's thing list. The sound tests place a player in a 30
 * by 30 room, call play_at and read the newest entry of game.outputs. The expected volume is (1 -
 * distance / 18) to the power 1.5, times 0.8 for a source to the south, times loudness, with a
 * floor under distant sources.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/game.h"

namespace tinbrawl {
namespace {

Game game_at(int32_t x, int32_t y) {
  Game game;
  game.rooms.push_back(Room{});
  game.rooms[0].width = 30;
  game.rooms[0].height = 30;
  game.x = x;
  game.y = y;
  return game;
}

// Holds only right after a sound was queued: std::get throws if the newest output is of another
// kind, and back() needs a non-empty list.
const PlaySound& last_sound(const Game& game) {
  return std::get<PlaySound>(game.outputs.back());
}

TEST(PlayAt, NorthAndSouthAtDistanceThree) {
  Game game = game_at(10, 10);
  const double north = std::pow(1.0 - 3.0 / 18.0, 1.5);

  game.play_at({.group = "loc_printer", .cell = {10, 13}});
  EXPECT_EQ(last_sound(game).group, "loc_printer");
  EXPECT_DOUBLE_EQ(last_sound(game).pan, 0.0);
  EXPECT_DOUBLE_EQ(last_sound(game).volume, north);
  EXPECT_DOUBLE_EQ(last_sound(game).pitch, 1.0);
  EXPECT_DOUBLE_EQ(last_sound(game).delay_seconds, 0.0);

  game.play_at({.group = "loc_printer", .cell = {10, 7}, .loudness = 0.5, .delay_seconds = 0.25});
  EXPECT_DOUBLE_EQ(last_sound(game).volume, north * 0.8 * 0.5);
  EXPECT_DOUBLE_EQ(last_sound(game).delay_seconds, 0.25);
}

TEST(PlayAt, FarSourcesKeepTheFloor) {
  Game game = game_at(0, 0);
  // At distance 20 the base 1 - 20/18 is negative, and std::pow would give NaN for it, so the
  // floor has to take over. Loudness still scales the floor: 0.08 * 0.9 = 0.072.
  game.play_at({.group = "x", .cell = {0, 20}, .loudness = 0.9});
  EXPECT_DOUBLE_EQ(last_sound(game).volume, 0.08 * 0.9);
  game.play_at({.group = "x", .cell = {0, 18}});
  EXPECT_DOUBLE_EQ(last_sound(game).volume, 0.08);
  game.play_at({.group = "x", .cell = {0, 20}, .floor = 0.5});  // a boss sound with floor 0.5
  EXPECT_DOUBLE_EQ(last_sound(game).volume, 0.5);
}

TEST(PlayAt, PanFollowsEastWestAndClamps) {
  Game game = game_at(10, 10);
  // Pan is the eastward offset divided by 6: x 13 gives 3/6 = 0.5, x 16 just reaches 1.0, and x 25
  // would be 2.5 without the clamp.
  const struct {
    int32_t x;
    double pan;
  } cases[] = {{13, 0.5}, {7, -0.5}, {16, 1.0}, {25, 1.0}, {0, -1.0}, {10, 0.0}};
  for (const auto& c : cases) {
    game.play_at({.group = "x", .cell = {c.x, 10}});
    EXPECT_DOUBLE_EQ(last_sound(game).pan, c.pan) << c.x;
  }
}

TEST(PlayAt, SouthSofteningUsesTheVerticalOffsetOnly) {
  Game game = game_at(10, 10);
  game.play_at({.group = "x", .cell = {13, 10}});
  // Copied as a number because the next play_at adds a newer sound, which last_sound would then
  // return.
  const double east = last_sound(game).volume;
  game.play_at({.group = "x", .cell = {10, 7}});
  EXPECT_DOUBLE_EQ(last_sound(game).volume, east * 0.8);
}

TEST(GameOutputs, SayAndSayExtraKeepTheirFlags) {
  Game game;
  game.say("Room 1 of 2, an office.", Interrupt::Yes);
  game.say_extra("Door open.");
  const auto& first = std::get<Speak>(game.outputs[0]);
  const auto& second = std::get<Speak>(game.outputs[1]);
  EXPECT_EQ(first.interrupt, Interrupt::Yes);
  EXPECT_FALSE(first.extra);
  EXPECT_EQ(second.interrupt, Interrupt::No);
  EXPECT_TRUE(second.extra);
}

TEST(RoomLists, RemovingShiftsLaterThingsAndKeepsTheirIds) {
  Room room;
  for (int32_t id = 1; id <= 3; ++id) room.things.push_back(Thing{.id = id});
  // Erases id 2, so id 3 moves from index 2 to index 1. An index kept across a removal may
  // therefore mean another thing, while the id still fits.
  room.things.erase(room.things.begin() + 1);
  ASSERT_EQ(room.things.size(), 2u);
  EXPECT_EQ(room.things[1].id, 3);
}

}  // namespace
}  // namespace tinbrawl
