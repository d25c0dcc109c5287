/*
 * Calls step() on small rooms from the fixture and checks the player's cell, the facing, the
 * bumped flag and the queue of sounds and speech. The tests set fields of Game directly, act, then
 * read the queue. Nothing here clears that queue, so an expected list covers everything since the
 * room was built, in order. The single-room tests deal with floors, echoes, things, the boss and
 * walls; the two-room tests deal with doors, what a change of room resets, and when the boss is
 * called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "game/flow_fixture.h"
#include "game/game.h"
#include "game/game_fixture.h"

namespace tinbrawl {
namespace {

using testing_support::boss_at;
using testing_support::room_game;
using testing_support::sounds;
using testing_support::sounds_named;
using testing_support::speeches;
using testing_support::spoken;
using testing_support::thing_at;
using testing_support::two_room_game;

// Lets the step timer run out, so that a press steps at once.
void wait_for_step(Game& game) {
  // At most 20 ticks of 0.02 run, 0.4 seconds in all, so the loop ends even if the timer never
  // gets down to the epsilon.
  for (int i = 0; i < 20 && game.step_timer > TIMER_EPSILON; ++i) game.update(0.02);
}

TEST(Step, AStepMovesAndPlaysTheFloorsFootsteps) {
  const std::pair<RoomKind, std::string> floors[] = {{RoomKind::Office, "step_carpet_louder"},
                                                     {RoomKind::KidsBedroom, "step_carpet_louder"},
                                                     {RoomKind::Hallway, "step_linoleum"},
                                                     {RoomKind::ComputerLab, "step_tile_louder"},
                                                     {RoomKind::ComputerStore, "step_tile_louder"},
                                                     {RoomKind::Warehouse, "step_concrete"},
                                                     {RoomKind::Attic, "step_wood"}};
  // Each floor gets a fresh game, because sounds pile up in the outputs and the check below wants
  // exactly one.
  for (const auto& [kind, group] : floors) {
    Game game = room_game(5, 5, 2, 2);
    game.current_room().kind = kind;
    game.current_room().cleared = true;
    // Set beforehand so that the false below proves a successful step resets the flag.
    game.bumped = true;
    game.step(Direction::East);
    EXPECT_EQ(game.x, 3);
    EXPECT_EQ(game.y, 2);
    EXPECT_EQ(game.facing, Direction::East);
    EXPECT_FALSE(game.bumped);
    // The whole list is compared, so a 5 by 5 room must give one footstep with no echo. The
    // assertion also protects the [0] on the next line.
    ASSERT_EQ(sounds(game), (std::vector<std::string>{group}));
    const PlaySound s = sounds_named(game, group)[0];
    EXPECT_DOUBLE_EQ(s.volume, 0.7);
    EXPECT_DOUBLE_EQ(s.pan, 0.0);
    EXPECT_DOUBLE_EQ(s.delay_seconds, 0.0);
  }
}

// From (2, 2) the path is (2, 3), (1, 3), (1, 2). The three calls follow each other without an
// update(), so step() itself does not wait for the step timer.
TEST(Step, NorthIsTowardLargerY) {
  Game game = room_game(5, 5, 2, 2);
  game.step(Direction::North);
  EXPECT_EQ(game.y, 3);
  game.step(Direction::West);
  EXPECT_EQ(game.x, 1);
  game.step(Direction::South);
  EXPECT_EQ(game.y, 2);
}

// One room size and whether a footstep there is heard a second time.
struct EchoCase {
  int32_t width;
  int32_t height;
  bool echo;
  // Seconds until the second footstep; not read when echo is false.
  double delay;
};

// How a case reads in test names and failure messages.
void PrintTo(const EchoCase& c, std::ostream* out) {
  *out << testing_support::case_name(std::to_string(c.width) + "x" + std::to_string(c.height),
                                     c.echo ? "echo" : "silent");
}

class Echo : public ::testing::TestWithParam<EchoCase> {};

// Runs once for each row of the table below. The echo is a second event of the same sound group,
// queued by the same step, quieter and delayed.
TEST_P(Echo, BigRoomsAnswerEveryStepLater) {
  const EchoCase c = GetParam();
  Game game = room_game(c.width, c.height, 1, 1);
  game.current_room().kind = RoomKind::Warehouse;
  game.step(Direction::North);
  const auto steps = sounds_named(game, "step_concrete");
  // An assertion rather than an expectation, because steps[1] is read next and exists only in the
  // echo rows.
  ASSERT_EQ(steps.size(), c.echo ? 2u : 1u);
  if (c.echo) {
    EXPECT_DOUBLE_EQ(steps[1].volume, 0.18);
    EXPECT_DOUBLE_EQ(steps[1].pan, 0.0);
    EXPECT_DOUBLE_EQ(steps[1].pitch, 1.0);
    // A tolerance is used because the delay is computed, and its last bits may differ from the
    // table's own arithmetic.
    EXPECT_NEAR(steps[1].delay_seconds, c.delay, 1e-12);
  }
}

// The delays follow 0.06 + 0.12 * cells / 900: 400 cells give about 0.113, 900 give 0.18, and 20
// by 15 is 300 cells and gives 0.1. The silent rows have 289 and 290 cells, so echoes begin
// somewhere above 290 and at 300 at the latest. The 29 by 10 row shows that one long side is not
// enough.
INSTANTIATE_TEST_SUITE_P(Table, Echo,
                         ::testing::Values(EchoCase{20, 20, true, 0.06 + 0.12 * 400.0 / 900.0},
                                           EchoCase{30, 30, true, 0.18},
                                           EchoCase{20, 15, true, 0.1}, EchoCase{17, 17, false, 0},
                                           EchoCase{29, 10, false, 0}),
                         ::testing::PrintToStringParamName());

TEST(Step, TurboSilencesTheFootsteps) {
  // The size matches an echoing row of the table above, so the empty sound list speaks for the
  // echo as well as for the footstep.
  Game game = room_game(20, 20, 5, 5);
  game.current_room().cleared = true;
  game.turbo = 3.0;
  game.step(Direction::North);
  EXPECT_EQ(game.y, 6);
  EXPECT_TRUE(sounds(game).empty());
}

TEST(Step, WhileStunnedOnlyTheFacingChanges) {
  Game game = room_game(5, 5, 2, 2);
  game.stun_timer = 0.5;
  game.step(Direction::West);
  EXPECT_EQ(game.x, 2);
  EXPECT_EQ(game.facing, Direction::West);
  // Neither a footstep nor a bump nor speech may come from a stunned step, though the player does
  // turn.
  EXPECT_TRUE(game.outputs.empty());
}

TEST(Step, BumpingAThingSaysItsNameOnce) {
  Game game = room_game(5, 5, 2, 2);
  game.current_room().things.push_back(thing_at(ThingKind::Printer, 2, 3));
  game.step(Direction::North);
  // The second step hits the same printer while bumped is already set, so it adds neither a sound
  // nor speech. That is why one bump and one name are expected after two attempts.
  game.step(Direction::North);
  EXPECT_EQ(game.y, 2);
  EXPECT_TRUE(game.bumped);
  EXPECT_EQ(sounds(game), (std::vector<std::string>{"wall_bump"}));
  EXPECT_DOUBLE_EQ(sounds_named(game, "wall_bump")[0].volume, 0.6);
  const auto said = speeches(game);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].text, "dot matrix printer");
  EXPECT_EQ(said[0].interrupt, Interrupt::Yes);
}

TEST(Step, AThingUpHighDoesNotBlockAndIsLeftAlone) {
  Game game = room_game(5, 5, 2, 2);
  // The last argument is the thing's health, which must still be 10 after the player has walked
  // beneath it.
  Thing shelf = thing_at(ThingKind::PunchCards, 2, 3, 10);
  shelf.up_high = true;
  game.current_room().things.push_back(shelf);
  game.step(Direction::North);
  EXPECT_EQ(game.y, 3);
  ASSERT_EQ(game.current_room().things.size(), 1u);
  EXPECT_DOUBLE_EQ(game.current_room().things[0].health, 10);
  EXPECT_TRUE(spoken(game).empty());
}

TEST(Step, AThingOnTheFloorUnderAShelfStillBlocks) {
  Game game = room_game(5, 5, 2, 2);
  Thing shelf = thing_at(ThingKind::PunchCards, 2, 3, 10);
  shelf.up_high = true;
  // The shelf comes first in the list on purpose: a search that stopped at the first thing in the
  // cell would see something up high and let the player through. The joystick behind it must still
  // be found and named.
  game.current_room().things = {shelf, thing_at(ThingKind::Joystick, 2, 3)};
  game.step(Direction::North);
  EXPECT_EQ(game.y, 2);
  EXPECT_EQ(spoken(game), (std::vector<std::string>{"joystick"}));
}

TEST(Step, BumpingTheBossSaysItsName) {
  Game game = room_game(5, 5, 2, 2);
  // The boss stands at (3, 2), right where the step leads. With a single room, the player's room
  // is also the last one, so the boss can be bumped.
  game.boss = boss_at(7, 3, 2, 900);
  game.step(Direction::East);
  EXPECT_EQ(game.x, 2);
  EXPECT_EQ(spoken(game), (std::vector<std::string>{"Intel 386"}));
  EXPECT_DOUBLE_EQ(sounds_named(game, "wall_bump")[0].volume, 0.6);
}

TEST(Step, TheBossIsOnlyBumpedInTheLastRoom) {
  Game game = room_game(5, 5, 2, 2);
  game.rooms.push_back(game.rooms[0]);  // the boss waits in room 2; the player is in room 1
  game.boss = boss_at(7, 3, 2, 900);
  // The cell (3, 2) is the same as in the test before; what differs is that room 0 is no longer
  // the last, so the step must succeed.
  game.step(Direction::East);
  EXPECT_EQ(game.x, 3);
  EXPECT_TRUE(sounds_named(game, "wall_bump").empty());
  // Other speech is tolerated here; just the boss's name is ruled out.
  for (const std::string& text : spoken(game)) EXPECT_NE(text, "Intel 386");
}

TEST(Step, WallsAreNamedByTheirDirection) {
  // Cells run from 0 to 4, so each row puts the player on the edge cell in the middle of the wall
  // to be hit.
  const std::tuple<Direction, int32_t, int32_t, std::string> walls[] = {
      {Direction::North, 2, 4, "north wall"},
      {Direction::South, 2, 0, "south wall"},
      {Direction::East, 4, 2, "east wall"},
      {Direction::West, 0, 2, "west wall"}};
  for (const auto& [direction, x, y, text] : walls) {
    Game game = room_game(5, 5, x, y);
    game.step(direction);
    EXPECT_EQ(game.x, x);
    EXPECT_EQ(game.y, y);
    EXPECT_EQ(spoken(game), (std::vector<std::string>{text}));
    // A wall bump is louder than a bump into a thing or the boss, 0.8 against 0.6, with the same
    // sound.
    EXPECT_DOUBLE_EQ(sounds_named(game, "wall_bump")[0].volume, 0.8);
  }
}

TEST(Step, HoldingAnArrowAgainstAWallReportsItOnceAndANewPressAgain) {
  Game game = room_game(5, 5, 2, 4);
  game.press_arrow(Direction::North);
  // One second of ticks with the arrow still held. Repeated attempts must stay quiet after the
  // first report.
  for (int i = 0; i < 50; ++i) game.update(0.02);
  EXPECT_EQ(spoken(game), (std::vector<std::string>{"north wall"}));
  EXPECT_EQ(sounds_named(game, "wall_bump").size(), 1u);

  game.key_up(Key::of(KeyCode::Up));
  // Without this wait the next press could fall while the step timer is still running and would
  // not step at once.
  wait_for_step(game);
  game.press_arrow(Direction::North);
  // The first report is still in the queue, so the second press brings the count to two.
  EXPECT_EQ(spoken(game), (std::vector<std::string>{"north wall", "north wall"}));
}

TEST(Step, TheHiddenBossDoorIsAWall) {
  Game game = two_room_game();
  game.room = 1;
  // A cleared room rules out the locked-door message, so the answer has to be that of a plain
  // wall, without a hint that a door is there.
  game.rooms[1].cleared = true;
  game.x = 2;
  game.y = 4;
  game.step(Direction::North);
  EXPECT_EQ(game.room, 1u);
  EXPECT_EQ(spoken(game), (std::vector<std::string>{"north wall"}));
}

TEST(Step, ALockedDoorIsToldAtEveryAttempt) {
  Game game = two_room_game();
  game.x = 4;
  game.step(Direction::East);
  game.step(Direction::East);
  EXPECT_EQ(game.room, 0u);
  EXPECT_EQ(game.x, 4);
  EXPECT_EQ(spoken(game), (std::vector<std::string>{"Locked. Clear this room first.",
                                                    "Locked. Clear this room first."}));
  EXPECT_EQ(sounds(game), (std::vector<std::string>{"not_allowed", "not_allowed"}));
  EXPECT_EQ(speeches(game)[0].interrupt, Interrupt::Yes);
  // A locked door does not set the flag. This is what lets the second attempt speak and sound
  // again, where a second bump into a wall would be silent.
  EXPECT_FALSE(game.bumped);
}

TEST(Step, ADoorIsUsedOnlyFromItsOwnCell) {
  Game game = two_room_game();
  game.rooms[0].cleared = true;
  game.x = 4;
  // The door's cell is (4, 2), so the player stands one cell beside it. The room is cleared, which
  // leaves the wrong cell as the reason for the refusal.
  game.y = 3;
  game.step(Direction::East);
  EXPECT_EQ(game.room, 0u);
  EXPECT_EQ(spoken(game), (std::vector<std::string>{"east wall"}));
}

TEST(Step, ThroughAnOpenDoorIntoANewRoom) {
  Game game = two_room_game();
  game.rooms[0].cleared = true;
  game.current_room().things.clear();
  game.rooms[1].things = {thing_at(ThingKind::Printer, 1, 1), thing_at(ThingKind::FloppyDisk, 3, 3),
                          thing_at(ThingKind::PunchCards, 0, 4)};
  game.x = 4;
  // This and the next lines plant leftovers of the old room. Passing the door must drop shots and
  // bombs, forget the held arrows so that the player does not walk on by himself, and stop the
  // beep.
  game.projectiles.push_back(Projectile{});
  game.bombs.push_back(FallingBomb{});
  game.held_directions = {Direction::North, Direction::East};
  game.beep_active = true;
  game.step(Direction::East);

  EXPECT_EQ(game.room, 1u);
  // The player arrives on the cell of the door that leads back, (0, 2) in the west wall, and looks
  // into the room.
  EXPECT_EQ(game.x, 0);
  EXPECT_EQ(game.y, 2);
  EXPECT_EQ(game.facing, Direction::East);
  EXPECT_TRUE(game.rooms[1].visited);
  EXPECT_TRUE(game.projectiles.empty());
  EXPECT_TRUE(game.bombs.empty());
  EXPECT_TRUE(game.held_directions.empty());
  EXPECT_FALSE(game.beep_active);
  // The order counts, and no footstep is mixed in: going through a door replaces the step sound.
  EXPECT_EQ(sounds(game), (std::vector<std::string>{"door_walk", "enter_room"}));
  EXPECT_DOUBLE_EQ(sounds_named(game, "door_walk")[0].volume, 0.9);
  EXPECT_DOUBLE_EQ(sounds_named(game, "enter_room")[0].volume, 0.7);
  const auto said = speeches(game);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].text, "Room 2 of 2, a computer lab. 3 things to smash.");
  EXPECT_EQ(said[0].interrupt, Interrupt::Yes);
  // The last room still holds three things, so entering it does not call the boss.
  EXPECT_FALSE(game.boss_arrival.has_value());
}

TEST(Step, BackIntoAVisitedRoomOnlyItsNameIsSaid) {
  Game game = two_room_game();
  game.rooms[1].cleared = true;
  game.rooms[1].visited = true;
  // Gives the old room something to count, so that the missing "things to smash" shows the count
  // is left out on a return. The enter_room sound is missing as well.
  game.rooms[0].things.push_back(thing_at(ThingKind::Printer, 1, 1));
  game.room = 1;
  game.x = 0;
  game.y = 2;
  game.step(Direction::West);
  EXPECT_EQ(game.room, 0u);
  EXPECT_EQ(game.x, 4);
  EXPECT_EQ(game.y, 2);
  EXPECT_EQ(game.facing, Direction::West);
  EXPECT_EQ(sounds(game), (std::vector<std::string>{"door_walk"}));
  EXPECT_EQ(spoken(game), (std::vector<std::string>{"Room 1 of 2, an office."}));
}

TEST(Step, ANewRoomWithNothingLeftGetsOnlyItsName) {
  Game game = two_room_game();
  game.rooms[0].cleared = true;
  game.x = 4;
  game.step(Direction::East);
  // With nothing to smash the second sentence is dropped instead of reporting a count of zero.
  EXPECT_EQ(spoken(game), (std::vector<std::string>{"Room 2 of 2, a computer lab."}));
}

TEST(Step, FacingAfterADoorPointsAwayFromItsWall) {
  const std::pair<Direction, Direction> walls[] = {{Direction::North, Direction::South},
                                                   {Direction::South, Direction::North},
                                                   {Direction::East, Direction::West},
                                                   {Direction::West, Direction::East}};
  for (const auto& [wall, facing] : walls) {
    Game game = two_room_game();
    game.rooms[0].cleared = true;
    // Just the door on the far side is moved. Room 0 keeps its east door, so the same step east
    // starts every case.
    game.rooms[1].doors[0].wall = wall;
    game.rooms[1].doors[0].offset = 1;
    game.x = 4;
    game.step(Direction::East);
    EXPECT_EQ(game.facing, facing);
    // The expected cell comes from door_cell(), so this checks that the player lands on the door's
    // cell, not how that cell is worked out.
    const Cell cell = door_cell(game.rooms[1], game.rooms[1].doors[0]);
    EXPECT_EQ(game.x, cell.x);
    EXPECT_EQ(game.y, cell.y);
  }
}

TEST(Step, EnteringTheClearedLastRoomWhenAllIsClearCallsTheBoss) {
  Game game = two_room_game();
  game.rooms[0].cleared = true;
  game.rooms[1].cleared = true;
  // Set beforehand so that the false at the end shows the call for the boss resets it.
  game.door_heard = true;
  game.x = 4;
  game.step(Direction::East);
  EXPECT_EQ(sounds(game),
            (std::vector<std::string>{"door_walk", "enter_room", "last_room_cleared"}));
  ASSERT_TRUE(game.boss_arrival.has_value());
  // No update() has run since the call, so the value is still the full 4.0.
  EXPECT_DOUBLE_EQ(*game.boss_arrival, 4.0);
  EXPECT_FALSE(game.door_heard);
}

TEST(Step, NoSecondCallWhileTheBossIsOutOrComing) {
  Game game = two_room_game();
  game.rooms[0].cleared = true;
  game.rooms[1].cleared = true;
  // Deliberately not 4.0, so that a restarted arrival would show up as a changed value.
  game.boss_arrival = 2.0;
  game.x = 4;
  game.step(Direction::East);
  EXPECT_DOUBLE_EQ(*game.boss_arrival, 2.0);
  EXPECT_TRUE(sounds_named(game, "last_room_cleared").empty());
}

TEST(Step, AnUnclearedLastRoomDoesNotCallTheBoss) {
  Game game = two_room_game();
  game.rooms[0].cleared = true;
  game.x = 4;
  game.step(Direction::East);
  EXPECT_FALSE(game.boss_arrival.has_value());
}

}  // namespace
}  // namespace tinbrawl
