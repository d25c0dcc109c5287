/*
 * Checks how a game moves from its start through cleared rooms, the boss fight and its rewards to
 * the next level, by calling Game's own methods and reading the result. Most tests build a tiny
 * hand-made game, make one call, then compare both the state and the ordered sound and speech
 * events in game.outputs. Those events pile up across calls, so a test that wants just the latest
 * ones clears the list first. Random results are predicted by making the same draws on a copy of
 * game.rng, which has to be taken before the call under test. The last test plays a generated
 * level from end to end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "case_name.h"
#include "game/flow_fixture.h"
#include "game/game.h"
#include "game/game_fixture.h"
#include "level/generate.h"
#include "rng/rng.h"
#include "things/rooms.h"
#include "things/spoken_names.h"

namespace tinbrawl {
namespace {

using testing_support::boss_at;
using testing_support::item_at;
using testing_support::room_game;
using testing_support::sounds;
using testing_support::sounds_named;
using testing_support::speeches;
using testing_support::spoken;
using testing_support::thing_at;
using testing_support::two_room_game;

// One row of the starting table. The health value is expected as both the current and the top
// health, since a new game starts full.
struct StartCase {
  Computer computer;
  Difficulty difficulty;
  int64_t lives;
  int64_t health;
  std::string opening;
};

// How a case reads in test names and failure messages.
void PrintTo(const StartCase& c, std::ostream* out) {
  *out << testing_support::case_name(name_of(c.computer), name_of(c.difficulty));
}

// Carries no state of its own. The parameterised cases register under the suite name
// Table/NewGame, so they don't clash with the plain NewGame tests further down.
class NewGame : public ::testing::TestWithParam<StartCase> {};

TEST_P(NewGame, StartsWithItsPossessionsAndTellsTheChoice) {
  const StartCase c = GetParam();
  const Game game = new_game(c.computer, c.difficulty, 77);
  EXPECT_EQ(game.computer, c.computer);
  EXPECT_EQ(game.difficulty, c.difficulty);
  EXPECT_EQ(game.lives, c.lives);
  EXPECT_EQ(game.health, c.health);
  EXPECT_EQ(game.top_health, c.health);
  EXPECT_EQ(game.weapons, (std::vector<Weapon>{Weapon::Fists, Weapon::PowerCord}));
  EXPECT_EQ(game.weapon, Weapon::Fists);
  EXPECT_EQ(game.money, 0);
  EXPECT_EQ(game.points, 0);
  // An array built from empty braces is all zeros, so this and the next three lines demand that
  // nothing is held at the start.
  EXPECT_EQ(game.ammo, (std::array<int64_t, AMMO_KIND_COUNT>{}));
  EXPECT_EQ(game.carried, (std::array<int64_t, PICKUP_KIND_COUNT>{}));
  EXPECT_EQ(game.prizes, (std::array<int64_t, PRIZE_KIND_COUNT>{}));
  EXPECT_EQ(game.upgrades, (std::array<uint32_t, UPGRADE_KIND_COUNT>{}));
  EXPECT_EQ(game.bosses_beaten, 0u);
  EXPECT_EQ(game.power_supplies_used, 0u);
  EXPECT_DOUBLE_EQ(game.ambience_timer, 20.0);
  ASSERT_FALSE(spoken(game).empty());
  // The choice is told first; the level and room sentences follow it. The assertion above stops
  // the test before an empty list could be indexed.
  EXPECT_EQ(spoken(game)[0], c.opening);
}

// The rows pin two exceptions: an Apple computer starts with 125 health instead of 100, and Insane
// gives 1 life instead of 3. Test names come from PrintTo, so two rows with the same computer and
// difficulty would get the same name and be rejected by GoogleTest.
INSTANTIATE_TEST_SUITE_P(Table, NewGame,
                         ::testing::Values(StartCase{Computer::Amd, Difficulty::Normal, 3, 100,
                                                     "A new game on Normal, as an AMD computer."},
                                           StartCase{Computer::Intel, Difficulty::Easy, 3, 100,
                                                     "A new game on Easy, as an Intel computer."},
                                           StartCase{Computer::Apple, Difficulty::Hard, 3, 125,
                                                     "A new game on Hard, as an Apple computer."},
                                           StartCase{
                                               Computer::Apple, Difficulty::Insane, 1, 125,
                                               "A new game on Insane, as an Apple computer."}),
                         ::testing::PrintToStringParamName());

TEST(NewGame, EntersLevelOneFromItsSeed) {
  const uint64_t seed = 0x1234;
  const Game game = new_game(Computer::Amd, Difficulty::Normal, seed);

  // A separate generator with the same seed repeats the level generation outside the game. This
  // works only while new_game makes no draws besides those of generate_level.
  Rng expected_rng(seed);
  LevelRequest request;
  // The computer, difficulty and power supply fields keep their defaults here, while the later
  // possessions test sets them for an Apple game on Hard.
  request.level = 1;
  request.lives = 3;
  request.owned_weapons = {Weapon::Fists, Weapon::PowerCord};
  FloorItemIds item_ids;
  const std::vector<Room> expected = generate_level(request, expected_rng, item_ids);
  ASSERT_EQ(game.rooms.size(), expected.size());
  // Equal generator states reveal an extra or missing draw even when the rooms happen to look
  // alike.
  EXPECT_EQ(game.rng.state(), expected_rng.state());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(game.rooms[i].kind, expected[i].kind);
    EXPECT_EQ(game.rooms[i].things.size(), expected[i].things.size());
  }

  EXPECT_EQ(game.level, 1u);
  EXPECT_EQ(game.room, 0u);
  // The player starts in the middle by integer division, so a room 5 wide puts them at x = 2.
  EXPECT_EQ(game.x, game.rooms[0].width / 2);
  EXPECT_EQ(game.y, game.rooms[0].height / 2);
  EXPECT_EQ(game.facing, Direction::North);
  EXPECT_TRUE(std::holds_alternative<game_state::Playing>(game.state));
  EXPECT_EQ(sounds(game), (std::vector<std::string>{"announce", "level_start"}));

  // The three speeches are the choice, the level with its boss, and the room. Their order matters
  // because they are checked by index.
  const auto said = speeches(game);
  ASSERT_EQ(said.size(), 3u);
  EXPECT_EQ(said[1].text, "Level 1. The Intel 8086 is waiting in the last room.");
  // The sentence about things depends on the count: none adds nothing, 1 gives "1 thing to smash."
  // and 2 gives "2 things to smash."
  const size_t things = game.rooms[0].things.size();
  std::string room = "Room 1 of 2, " + std::string(info(game.rooms[0].kind).name) + ".";
  if (things > 0)
    room += " " + std::to_string(things) + (things == 1 ? " thing" : " things") + " to smash.";
  EXPECT_EQ(said[2].text, room);
  // None of the opening lines may interrupt, unlike the winning message after the last level,
  // which has to.
  for (const Speak& s : said) EXPECT_EQ(s.interrupt, Interrupt::No);
}

TEST(NewGame, TheSameSeedGivesTheSameGame) {
  const Game a = new_game(Computer::Intel, Difficulty::Hard, 99);
  const Game b = new_game(Computer::Intel, Difficulty::Hard, 99);
  EXPECT_EQ(spoken(a), spoken(b));
  EXPECT_EQ(a.rng.state(), b.rng.state());
}

// Each field that a restart must reset is first given a value it would not have after the reset,
// so a field that start_level forgets makes the test fail.
TEST(StartLevel, ARestartTellsTheLevelAgainAndKeepsPossessions) {
  Game game = new_game(Computer::Amd, Difficulty::Normal, 5);
  game.outputs.clear();
  game.money = 40;
  game.points = 300;
  game.health = 17;
  game.boss = boss_at(1, 1, 1, 300);
  game.boss_arrival = 2.0;
  game.projectiles.push_back(Projectile{});
  game.bombs.push_back(FallingBomb{});
  game.held_directions = {Direction::East};
  game.queued_direction = Direction::West;
  game.attack_held = true;
  game.stun_timer = 1.0;
  game.jump_timer = 0.3;
  game.beep_active = true;
  // The restart has to bring the game out of the dying state and back to playing.
  game.state = game_state::Dying{0.0};

  game.start_level(1, LevelStart::Restart);
  EXPECT_FALSE(game.boss.has_value());
  EXPECT_FALSE(game.boss_arrival.has_value());
  EXPECT_TRUE(game.projectiles.empty());
  EXPECT_TRUE(game.bombs.empty());
  EXPECT_TRUE(game.held_directions.empty());
  EXPECT_FALSE(game.queued_direction.has_value());
  EXPECT_FALSE(game.attack_held);
  EXPECT_DOUBLE_EQ(game.stun_timer, 0.0);
  EXPECT_DOUBLE_EQ(game.jump_timer, 0.0);
  EXPECT_FALSE(game.beep_active);
  EXPECT_TRUE(std::holds_alternative<game_state::Playing>(game.state));
  EXPECT_EQ(game.money, 40);
  EXPECT_EQ(game.points, 300);
  // A restart does not heal: health stays at 17. Compare replay_level, which is expected to fill
  // it.
  EXPECT_EQ(game.health, 17);
  // A restart has one sound of its own in place of the "announce" and "level_start" pair of a
  // fresh start.
  EXPECT_EQ(sounds(game), (std::vector<std::string>{"level_restart"}));
  const auto said = spoken(game);
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0], "Level 1, from the start. You kept everything you collected.");
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the text begins with this prefix. The rest depends on the generated room.
  EXPECT_EQ(said[1].rfind("Room 1 of 2, ", 0), 0u);
}

TEST(StartLevel, NamesTheBossOfTheLevel) {
  const std::pair<uint32_t, std::string> cases[] = {
      {2, "Level 2. The Apple II is waiting in the last room."},
      {8, "Level 8. The Commodore Amiga 1000 is waiting in the last room."},
      {10, "Level 10. The Apple Macintosh II is waiting in the last room."}};
  for (const auto& [level, sentence] : cases) {
    // The level number doubles as the seed, so each case runs on a different but repeatable game.
    Game game = new_game(Computer::Intel, Difficulty::Easy, level);
    game.outputs.clear();
    game.start_level(level, LevelStart::Fresh);
    // A level has one room more than its number: level 8 has 9 rooms, and its first sentence says
    // "Room 1 of 9".
    EXPECT_EQ(game.rooms.size(), level + 1);
    ASSERT_FALSE(spoken(game).empty());
    EXPECT_EQ(spoken(game)[0], sentence);
    EXPECT_EQ(spoken(game)[1].rfind("Room 1 of " + std::to_string(level + 1) + ", ", 0), 0u);
  }
}

// The power supplies the player carries or has used shape the level: a request with them must
// give the level that start_level builds.
TEST(StartLevel, AsksForTheLevelWithThePlayersPossessions) {
  Game game = new_game(Computer::Apple, Difficulty::Hard, 3);
  // Carried and used supplies are added together: 2 carried and 1 used must reach the generator as
  // 3 had.
  game.carried[index_of(PickupKind::PowerSupply)] = 2;
  game.power_supplies_used = 1;
  game.lives = 2;
  game.weapons.push_back(Weapon::Hammer);
  // The copy is taken after new_game has made its draws and before start_level makes more, so both
  // generations begin from the same state.
  Rng copy = game.rng;
  LevelRequest request;
  request.level = 4;
  request.computer = Computer::Apple;
  request.difficulty = Difficulty::Hard;
  request.lives = 2;
  request.power_supplies_had = 3;
  request.owned_weapons = game.weapons;
  // The ids come from a fresh counter and need not match the game's, as the loop below compares
  // only the numbers of items and things.
  FloorItemIds item_ids;
  const std::vector<Room> expected = generate_level(request, copy, item_ids);
  game.start_level(4, LevelStart::Fresh);
  EXPECT_EQ(game.rng.state(), copy.state());
  ASSERT_EQ(game.rooms.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(game.rooms[i].items.size(), expected[i].items.size());
    EXPECT_EQ(game.rooms[i].things.size(), expected[i].things.size());
  }
}

// Three rooms: the player in room 0, room 2 the last.
Game three_rooms() {
  Game game = two_room_game();
  // The second room is copied while it still has its boss door, and then the door is removed from
  // the original. In the other order the new last room would have no boss door. No door leads from
  // room 0 to room 2, so tests set game.room directly instead of walking there.
  game.rooms.push_back(game.rooms[1]);
  game.rooms[1].boss_door_wall.reset();
  return game;
}

TEST(CheckRoomCleared, MoneyOnTheFloorKeepsTheRoomUncleared) {
  for (const FloorItemKind kind :
       {FloorItemKind::Pins, FloorItemKind::Board, FloorItemKind::Money}) {
    // A new game for each kind shows that one such item alone is enough to hold the room back.
    Game game = three_rooms();
    game.current_room().items.push_back(item_at(kind, 1, 1, 10));
    game.check_room_cleared();
    EXPECT_FALSE(game.current_room().cleared);
    EXPECT_TRUE(game.outputs.empty());
  }
  // A thing still standing holds the room back too, even with no money on the floor.
  Game game = three_rooms();
  game.current_room().things.push_back(thing_at(ThingKind::PunchCards, 1, 1));
  game.check_room_cleared();
  EXPECT_FALSE(game.current_room().cleared);
}

TEST(CheckRoomCleared, OtherItemsLeftLyingDoNotMatter) {
  Game game = three_rooms();
  for (const FloorItemKind kind :
       {FloorItemKind::Pickup, FloorItemKind::BackupDisk, FloorItemKind::Ammo,
        FloorItemKind::Weapon, FloorItemKind::Mouse})
    game.current_room().items.push_back(item_at(kind, 1, 1));
  game.check_room_cleared();
  EXPECT_TRUE(game.current_room().cleared);
  EXPECT_EQ(sounds(game), (std::vector<std::string>{"points"}));
  EXPECT_DOUBLE_EQ(sounds_named(game, "points")[0].volume, 0.8);
  const auto said = speeches(game);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].text, "Room cleared! The doors are open.");
  EXPECT_EQ(said[0].interrupt, Interrupt::No);

  // Clearing is reported once: a second check of a room already cleared adds no sound and no
  // speech.
  game.outputs.clear();
  game.check_room_cleared();
  EXPECT_TRUE(game.outputs.empty());
}

// Rooms are cleared in the order 2, 1, 0 to reach three different messages. Room 1 gets just the
// plain one, because room 0 is still open at that point; room 0 completes the set and adds the
// call to the last room.
TEST(CheckRoomCleared, TheLastRoomFirstThenTheOthers) {
  Game game = three_rooms();
  game.room = 2;
  game.check_room_cleared();
  EXPECT_EQ(spoken(game),
            (std::vector<std::string>{
                "This is the last room. Clear every other room, and the boss comes out."}));

  game.outputs.clear();
  game.room = 1;
  game.check_room_cleared();
  EXPECT_EQ(spoken(game), (std::vector<std::string>{"Room cleared! The doors are open."}));

  game.outputs.clear();
  game.room = 0;
  game.check_room_cleared();
  EXPECT_EQ(spoken(game), (std::vector<std::string>{
                              "Room cleared! The doors are open.",
                              "Every room is clear! Go to the last room. The boss is waiting."}));
  // The boss does not set out yet, because the player is still in room 0. The full level test
  // below shows the arrival starting when the player walks into the last room.
  EXPECT_FALSE(game.boss_arrival.has_value());
}

TEST(CheckRoomCleared, ClearingTheLastRoomLastCallsTheBoss) {
  Game game = three_rooms();
  game.rooms[0].cleared = true;
  game.rooms[1].cleared = true;
  game.room = 2;
  // Set to true beforehand, so that the check below proves the flag is reset when an arrival
  // starts.
  game.door_heard = true;
  game.check_room_cleared();
  // With the player already in the last room there is no need to send them there, so sounds alone
  // mark the moment and the 4-second arrival begins.
  EXPECT_TRUE(spoken(game).empty());
  EXPECT_EQ(sounds(game), (std::vector<std::string>{"points", "last_room_cleared"}));
  EXPECT_DOUBLE_EQ(sounds_named(game, "last_room_cleared")[0].volume, 0.8);
  ASSERT_TRUE(game.boss_arrival.has_value());
  EXPECT_DOUBLE_EQ(*game.boss_arrival, 4.0);
  EXPECT_FALSE(game.door_heard);
}

TEST(CheckRoomCleared, AnArrivalUnderWayIsNotStartedAgain) {
  Game game = three_rooms();
  game.rooms[0].cleared = true;
  game.rooms[1].cleared = true;
  game.room = 2;
  // One second is left of an arrival already begun. Clearing the room must neither put it back to
  // 4 seconds nor reset door_heard, though the room still gets its "points" sound.
  game.boss_arrival = 1.0;
  game.door_heard = true;
  game.check_room_cleared();
  EXPECT_DOUBLE_EQ(*game.boss_arrival, 1.0);
  EXPECT_TRUE(game.door_heard);
  EXPECT_EQ(sounds(game), (std::vector<std::string>{"points"}));
}

// The boss room of a two-room game with the boss out next to the player.
Game boss_fight(uint32_t number, Difficulty difficulty, double health) {
  // The player stays at (2, 2) from the fixture and the boss stands at (2, 3), hence the offset of
  // 0 and 1 in the place_sound checks. Level and boss number are kept equal, as the reward and
  // completion texts use both. The given health is also the boss's top health.
  Game game = two_room_game();
  game.rooms[0].cleared = true;
  game.rooms[1].cleared = true;
  game.room = 1;
  game.level = number;
  game.difficulty = difficulty;
  game.boss = boss_at(number, 2, 3, health);
  return game;
}

TEST(HitBoss, DoesNothingWithoutABoss) {
  Game game = two_room_game();
  game.hit_boss(50, "hit_fists", 0.0);
  EXPECT_TRUE(game.outputs.empty());
}

TEST(HitBoss, AShieldTurnsTheHitAside) {
  Game game = boss_fight(5, Difficulty::Normal, 700);
  game.boss->shield_up = true;
  game.hit_boss(50, "hit_fists", 0.25);
  EXPECT_DOUBLE_EQ(game.boss->health, 700);
  ASSERT_EQ(sounds(game), (std::vector<std::string>{"hit_miss"}));
  const PlaySound miss = sounds_named(game, "hit_miss")[0];
  // The expected volume is that of a sound one cell away from the player at a base volume of 0.9.
  // The caller's delay is passed on unchanged.
  EXPECT_DOUBLE_EQ(miss.volume, place_sound(0, 1, 0.9).volume);
  EXPECT_DOUBLE_EQ(miss.delay_seconds, 0.25);
}

TEST(HitBoss, PlaysTheWeaponsHitAndTheBossHitJustAfter) {
  Game game = boss_fight(1, Difficulty::Normal, 300);
  game.hit_boss(20, "hit_hammer", 0.1);
  EXPECT_DOUBLE_EQ(game.boss->health, 280);
  EXPECT_EQ(sounds(game), (std::vector<std::string>{"hit_hammer", "boss_hit"}));
  EXPECT_DOUBLE_EQ(sounds_named(game, "hit_hammer")[0].volume, place_sound(0, 1, 0.8).volume);
  // The boss's own sound follows the weapon's by 0.05 seconds: 0.1 + 0.05 = 0.15.
  EXPECT_DOUBLE_EQ(sounds_named(game, "boss_hit")[0].delay_seconds, 0.15);
  EXPECT_TRUE(spoken(game).empty());

  game.outputs.clear();
  // Without a weapon sound the damage still lands and the boss's own sound still plays.
  game.hit_boss(20, std::nullopt, 0.0);
  EXPECT_EQ(sounds(game), (std::vector<std::string>{"boss_hit"}));
}

TEST(HitBoss, TheBossGetsAngryOnceAtHalfHealth) {
  Game game = boss_fight(3, Difficulty::Normal, 500);
  // Half of 500 is 250. This hit leaves 251, just above it; the next leaves exactly 250, which
  // already counts as half.
  game.hit_boss(249, std::nullopt, 0.0);
  EXPECT_FALSE(game.boss->angry);
  game.hit_boss(1, std::nullopt, 0.0);
  EXPECT_TRUE(game.boss->angry);
  const auto angry = sounds_named(game, "boss_angry");
  ASSERT_EQ(angry.size(), 1u);
  EXPECT_DOUBLE_EQ(angry[0].delay_seconds, 0.2);
  EXPECT_EQ(spoken(game), (std::vector<std::string>{"The IBM PC is angry!"}));
  // The boss drops to 150, well below half, but the anger is not announced a second time.
  game.hit_boss(100, std::nullopt, 0.0);
  EXPECT_EQ(spoken(game).size(), 1u);
}

// The draws a defeat makes, in order, from a copy of the game's generator.
struct DefeatDraws {
  // The roll before the fixed 50 dollars are added, from 0 to 100.
  uint64_t money_roll;
  PrizeKind prize;
  // The generator once the predicted draws are made. Comparing its state with the game's shows
  // whether hit_boss drew the same number of times.
  Rng after;
};

// Repeats the draws of a defeat in the order hit_boss must make them: money, prize, then upgrade.
// The generator comes in by value, so the caller's own is not advanced. With a null upgrade_index
// the upgrade draw is left out, and then the final state matches the game's only if there were
// fewer than two candidates.
DefeatDraws expected_draws(Rng rng, size_t upgrade_candidates, size_t* upgrade_index) {
  DefeatDraws d{0, PrizeKind::PowerSurge, rng};
  d.money_roll = d.after.below(101);
  // The lowest two bits pick one of four prizes, so a draw ending in binary 10 gives the prize
  // with value 2.
  d.prize = static_cast<PrizeKind>(d.after.next_u64() & 3);
  if (upgrade_index)
    *upgrade_index = upgrade_candidates > 1 ? d.after.below(upgrade_candidates) : 0;
  return d;
}

// Ordered by upgrade index, so the drawn index picks its sentence directly. A change to the order
// of UpgradeKind has to be followed here.
const char* const UPGRADE_SENTENCES[] = {
    "Part upgrade: more memory!", "Part upgrade: a bigger hard drive!",
    "Part upgrade: a faster CPU!", "Part upgrade: a better graphics card!",
    "Part upgrade: a better cooling fan!"};
// Ordered by the index of the prize kind, as the tests look names up with index_of.
const char* const PRIZE_NAMES_FOR_TEST[] = {"power surge", "blue screen", "overclock", "format"};

TEST(HitBoss, BeatingTheFirstBossGivesEveryRewardInOrder) {
  Game game = boss_fight(1, Difficulty::Normal, 30);
  // This thing, the projectile, the bomb and the held keys are all leftovers of the fight that the
  // defeat must sweep away.
  game.current_room().things.push_back(thing_at(ThingKind::DiskIIDrive, 0, 0));
  game.projectiles.push_back(Projectile{});
  game.bombs.push_back(FallingBomb{});
  game.held_directions = {Direction::North};
  game.attack_held = true;
  game.health = 95;
  game.money = 7;
  size_t upgrade = 0;
  // Predicted before the hit, because hit_boss advances game.rng. No upgrades are held, so all
  // five are candidates.
  const DefeatDraws draws = expected_draws(game.rng, 5, &upgrade);

  game.hit_boss(30, "hit_fists", 0.0);
  EXPECT_FALSE(game.boss.has_value());
  EXPECT_TRUE(game.current_room().things.empty());
  EXPECT_TRUE(game.projectiles.empty());
  EXPECT_TRUE(game.bombs.empty());
  EXPECT_TRUE(game.held_directions.empty());
  EXPECT_FALSE(game.attack_held);
  EXPECT_EQ(game.rng.state(), draws.after.state());

  // For the first boss on Normal the roll plus 50 is paid as it is: a roll of 30 gives 80 dollars
  // on top of the 7 already held.
  const int64_t dollars = static_cast<int64_t>(draws.money_roll) + 50;
  EXPECT_EQ(game.points, 500);
  EXPECT_EQ(game.money, 7 + dollars);
  // Normal gives three uses of the prize, and the prize just won becomes the selected one.
  EXPECT_EQ(game.prizes[index_of(draws.prize)], 3);
  EXPECT_EQ(game.selected_prize, draws.prize);
  EXPECT_EQ(game.upgrades[upgrade], 1u);
  EXPECT_EQ(game.bosses_beaten, 1u);
  // Beating a boss adds 10 to both the top health and the current health, so 95 becomes 105 and is
  // not filled to 110.
  EXPECT_EQ(game.top_health, 110);
  EXPECT_EQ(game.health, 105);
  EXPECT_EQ(game.lives, 3);
  const auto* done = std::get_if<game_state::LevelDone>(&game.state);
  ASSERT_NE(done, nullptr);
  EXPECT_DOUBLE_EQ(done->seconds_left, 5.0);

  EXPECT_EQ(spoken(game),
            (std::vector<std::string>{
                "You beat the Intel 8086! 500 points.",
                "You get " + std::to_string(dollars) + " dollars.",
                std::string("Boss prize: ") + PRIZE_NAMES_FOR_TEST[index_of(draws.prize)] +
                    ". You have 3 uses.",
                UPGRADE_SENTENCES[upgrade],
                "More power! Your top health is now 110, and your hits are stronger.",
                "Level 1 complete!"}));
  for (const Speak& s : speeches(game)) EXPECT_EQ(s.interrupt, Interrupt::No);

  // The killing blow takes the boss past half health, yet "boss_angry" is absent: a beaten boss
  // does not get angry first.
  EXPECT_EQ(sounds(game),
            (std::vector<std::string>{"hit_fists", "boss_hit", "boss_defeated", "points",
                                      "boss_prize", "part_upgrade", "level_complete"}));
  // The reward sounds come one second apart so that they don't overlap at the start. They are
  // centred and equally loud, while "boss_defeated" is placed where the boss stood.
  const std::pair<const char*, double> delays[] = {
      {"points", 1.0}, {"boss_prize", 2.0}, {"part_upgrade", 3.0}, {"level_complete", 4.0}};
  for (const auto& [group, delay] : delays) {
    const PlaySound s = sounds_named(game, group)[0];
    EXPECT_DOUBLE_EQ(s.delay_seconds, delay) << group;
    EXPECT_DOUBLE_EQ(s.volume, 0.9) << group;
    EXPECT_DOUBLE_EQ(s.pan, 0.0) << group;
  }
  EXPECT_DOUBLE_EQ(sounds_named(game, "boss_defeated")[0].volume, place_sound(0, 1, 1.0).volume);
}

// The points in the table fit (400 + 100 × boss number) times 1 on Normal, 0.5 on Easy, 1.5 on
// Hard and 2 on Insane. Boss 3 on Hard gives 700 × 1.5 = 1050.
struct RewardCase {
  Difficulty difficulty;
  uint32_t boss;
  int64_t points;
  double money_factor;
};

// How a case reads in test names and failure messages.
void PrintTo(const RewardCase& c, std::ostream* out) {
  *out << testing_support::case_name(name_of(c.difficulty), "boss", c.boss);
}

class BossReward : public ::testing::TestWithParam<RewardCase> {};

TEST_P(BossReward, PointsAndMoneyFollowTheDifficulty) {
  const RewardCase c = GetParam();
  // Twenty seeds try different money rolls against the same formula and limits.
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    Game game = boss_fight(c.boss, c.difficulty, 1);
    // The seed has to be set before the draws are predicted, or the copy would start from the
    // fixture's generator.
    game.rng = Rng(seed);
    const DefeatDraws draws = expected_draws(game.rng, 5, nullptr);
    game.hit_boss(5, std::nullopt, 0.0);
    EXPECT_EQ(game.points, c.points);
    // Roll plus 50, times boss number, times the difficulty's factor, rounded once at the end. On
    // Hard with boss 3, a roll of 21 gives 71 × 3 × 0.8 = 170.4, so 170 dollars.
    const double raw = static_cast<double>(draws.money_roll + 50) * c.boss * c.money_factor;
    EXPECT_EQ(game.money, static_cast<int64_t>(std::llround(raw)));
    // The limits are the results for rolls of 0 and 100: 120 and 360 dollars for boss 3 on Hard.
    EXPECT_GE(game.money, static_cast<int64_t>(std::llround(50 * c.boss * c.money_factor)));
    EXPECT_LE(game.money, static_cast<int64_t>(std::llround(150 * c.boss * c.money_factor)));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BossReward,
                         ::testing::Values(RewardCase{Difficulty::Normal, 1, 500, 1.0},
                                           RewardCase{Difficulty::Easy, 1, 250, 1.5},
                                           RewardCase{Difficulty::Hard, 3, 1050, 0.8},
                                           RewardCase{Difficulty::Insane, 1, 1000, 0.5},
                                           RewardCase{Difficulty::Insane, 10, 2800, 0.5}),
                         ::testing::PrintToStringParamName());

TEST(HitBoss, APrizeTopsUpOnlyToTheMostUses) {
  Game game = boss_fight(1, Difficulty::Normal, 1);
  const DefeatDraws draws = expected_draws(game.rng, 5, nullptr);
  // Three more uses would make 9, but 7 is the most, so only one is added and the sentence tells
  // the capped total.
  game.prizes[index_of(draws.prize)] = 6;
  game.hit_boss(5, std::nullopt, 0.0);
  EXPECT_EQ(game.prizes[index_of(draws.prize)], 7);
  // The prize is the third sentence, after the points and the dollars.
  EXPECT_EQ(spoken(game)[2], std::string("Boss prize: ") +
                                 PRIZE_NAMES_FOR_TEST[index_of(draws.prize)] +
                                 ". You have 7 uses.");

  Game full = boss_fight(1, Difficulty::Normal, 1);
  full.prizes.fill(7);
  full.selected_prize = PrizeKind::PowerSurge;
  const DefeatDraws full_draws = expected_draws(full.rng, 5, nullptr);
  full.hit_boss(5, std::nullopt, 0.0);
  EXPECT_EQ(full.prizes[index_of(full_draws.prize)], 7);
  // A prize that adds no use leaves the selection as it was, in contrast to one that does.
  EXPECT_EQ(full.selected_prize, PrizeKind::PowerSurge);
  EXPECT_EQ(spoken(full)[2], std::string("Boss prize: ") +
                                 PRIZE_NAMES_FOR_TEST[index_of(full_draws.prize)] +
                                 ", but you already have the most uses you can hold.");
}

TEST(HitBoss, OnInsaneAPrizeGivesOneUse) {
  Game game = boss_fight(1, Difficulty::Insane, 1);
  const DefeatDraws draws = expected_draws(game.rng, 5, nullptr);
  game.hit_boss(5, std::nullopt, 0.0);
  EXPECT_EQ(game.prizes[index_of(draws.prize)], 1);
  // A single use must be spoken in the singular.
  EXPECT_NE(spoken(game)[2].find("You have 1 use."), std::string::npos);
}

TEST(HitBoss, EveryUpgradeHeldStillPlaysTheUpgradeSoundAndDrawsNothing) {
  Game game = boss_fight(1, Difficulty::Normal, 1);
  game.upgrades.fill(3);
  // With no candidates there is no upgrade draw, so the predicted state stops after the money and
  // the prize and must still equal the game's.
  const DefeatDraws draws = expected_draws(game.rng, 0, nullptr);
  game.hit_boss(5, std::nullopt, 0.0);
  EXPECT_EQ(game.rng.state(), draws.after.state());
  EXPECT_EQ(sounds_named(game, "part_upgrade").size(), 1u);
  EXPECT_EQ(spoken(game)[3], "Your computer has every upgrade it can hold.");
  EXPECT_EQ(game.upgrades, (std::array<uint32_t, UPGRADE_KIND_COUNT>{3, 3, 3, 3, 3}));
}

TEST(HitBoss, TheOnlyUpgradeLeftIsTakenWithoutADraw) {
  Game game = boss_fight(1, Difficulty::Normal, 1);
  // Only index 2, the faster CPU, is below the limit of 3. A choice of one needs no draw, so the
  // state check would fail if hit_boss drew anyway.
  game.upgrades = {3, 3, 2, 3, 3};
  const DefeatDraws draws = expected_draws(game.rng, 1, nullptr);
  game.hit_boss(5, std::nullopt, 0.0);
  EXPECT_EQ(game.rng.state(), draws.after.state());
  EXPECT_EQ(game.upgrades[index_of(UpgradeKind::FasterCpu)], 3u);
  EXPECT_EQ(spoken(game)[3], "Part upgrade: a faster CPU!");
}

TEST(HitBoss, UpgradesAreDrawnAmongThoseStillBelowThree) {
  Game game = boss_fight(1, Difficulty::Normal, 1);
  game.upgrades = {3, 1, 3, 0, 2};
  size_t pick = 0;
  const DefeatDraws draws = expected_draws(game.rng, 3, &pick);
  // The draw indexes this filtered list, not the upgrades array: indices 1, 3 and 4 are below
  // three, so a pick of 1 means the graphics card, which goes from 0 to 1.
  const UpgradeKind candidates[] = {UpgradeKind::BiggerHardDrive, UpgradeKind::BetterGraphicsCard,
                                    UpgradeKind::BetterCoolingFan};
  const std::array<uint32_t, UPGRADE_KIND_COUNT> before = game.upgrades;
  game.hit_boss(5, std::nullopt, 0.0);
  EXPECT_EQ(game.rng.state(), draws.after.state());
  EXPECT_EQ(game.upgrades[index_of(candidates[pick])], before[index_of(candidates[pick])] + 1);
}

TEST(HitBoss, MorePowerNeverOverfillsAndEndsTheLowHealthWarning) {
  Game game = boss_fight(1, Difficulty::Normal, 1);
  // Full at 100, the player gains 10 and ends exactly at the new top of 110.
  game.health = 100;
  game.hit_boss(5, std::nullopt, 0.0);
  EXPECT_EQ(game.health, 110);

  Game low = boss_fight(1, Difficulty::Normal, 1);
  low.health = 15;
  low.low_health = true;
  low.hit_boss(5, std::nullopt, 0.0);
  EXPECT_EQ(low.health, 25);
  EXPECT_TRUE(low.low_health);  // 25 of 110 is still at or below a quarter

  // Top health becomes 50 and health 30. A quarter of 50 is 12.5, so the warning has to end,
  // whereas the game above stays under its quarter of 27.5.
  Game mid = boss_fight(1, Difficulty::Normal, 1);
  mid.health = 20;
  mid.top_health = 40;
  mid.low_health = true;
  mid.hit_boss(5, std::nullopt, 0.0);
  EXPECT_EQ(mid.health, 30);
  EXPECT_FALSE(mid.low_health);
}

// The lives value is what the player has before the boss falls; gets_one tells whether that defeat
// adds one.
struct FreeLifeCase {
  Difficulty difficulty;
  uint32_t boss;
  int64_t lives;
  bool gets_one;
};

// How a case reads in test names and failure messages.
void PrintTo(const FreeLifeCase& c, std::ostream* out) {
  *out << testing_support::case_name(name_of(c.difficulty), "boss", c.boss, c.lives, "lives");
}

class FreeLife : public ::testing::TestWithParam<FreeLifeCase> {};

TEST_P(FreeLife, EveryFifthBossUpToTheLimit) {
  const FreeLifeCase c = GetParam();
  Game game = boss_fight(c.boss, c.difficulty, 1);
  game.lives = c.lives;
  game.hit_boss(5, std::nullopt, 0.0);
  EXPECT_EQ(game.lives, c.lives + (c.gets_one ? 1 : 0));
  // A free life is announced after the level is complete, so the last sentence shows which of the
  // two happened.
  const auto said = spoken(game);
  if (c.gets_one) {
    EXPECT_EQ(said.back(), "Free extra life! You have " + std::to_string(c.lives + 1) + " lives.");
  } else {
    EXPECT_EQ(said.back(), "Level " + std::to_string(c.boss) + " complete!");
  }
}

// The pairs at each edge show the limits: 9 lives on Hard and 5 on Insane, where a player at the
// limit gets nothing. Normal still gives one at 20 lives. Bosses 4 and 6 show that a number not
// divisible by five gives none.
INSTANTIATE_TEST_SUITE_P(Table, FreeLife,
                         ::testing::Values(FreeLifeCase{Difficulty::Hard, 5, 9, false},
                                           FreeLifeCase{Difficulty::Hard, 5, 8, true},
                                           FreeLifeCase{Difficulty::Insane, 5, 5, false},
                                           FreeLifeCase{Difficulty::Insane, 10, 4, true},
                                           FreeLifeCase{Difficulty::Normal, 5, 20, true},
                                           FreeLifeCase{Difficulty::Easy, 10, 9, true},
                                           FreeLifeCase{Difficulty::Normal, 4, 3, false},
                                           FreeLifeCase{Difficulty::Easy, 6, 3, false}),
                         ::testing::PrintToStringParamName());

TEST(LevelDone, TheShopIsReadyFiveSecondsLater) {
  Game game = boss_fight(1, Difficulty::Normal, 1);
  game.hit_boss(5, std::nullopt, 0.0);
  game.outputs.clear();
  // Forty-nine steps of 0.1 make 4.9 seconds, still short of 5. The fiftieth result is left
  // unchecked, as 0.1 is not exact in binary and the sum may land on either side of zero; the step
  // after it must ask for the shop.
  for (int i = 0; i < 49; ++i) EXPECT_EQ(game.update(0.1), GameRequest::None);
  game.update(0.1);
  EXPECT_EQ(game.update(0.1), GameRequest::OpenShop);
  EXPECT_TRUE(game.outputs.empty());
  // Asking for the shop does not leave this state. The game waits in it for next_level or
  // replay_level.
  EXPECT_TRUE(std::holds_alternative<game_state::LevelDone>(game.state));
}

TEST(NextLevel, GoesOnWithFullHealthOnlyOnEasyAndNormal) {
  const std::pair<Difficulty, int64_t> cases[] = {{Difficulty::Easy, 110},
                                                  {Difficulty::Normal, 110},
                                                  {Difficulty::Hard, 30},
                                                  {Difficulty::Insane, 30}};
  for (const auto& [difficulty, health] : cases) {
    Game game = new_game(Computer::Amd, difficulty, 11);
    game.top_health = 110;
    game.health = 30;
    // Put into the finished state by hand, so no boss rewards disturb the health of 30 that Hard
    // and Insane must carry over.
    game.state = game_state::LevelDone{0.0};
    game.outputs.clear();
    game.next_level();
    EXPECT_EQ(game.level, 2u);
    EXPECT_EQ(game.health, health);
    EXPECT_EQ(game.rooms.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<game_state::Playing>(game.state));
    EXPECT_EQ(spoken(game)[0], "Level 2. The Apple II is waiting in the last room.");
  }
}

TEST(NextLevel, AfterTheLastLevelTheGameIsWon) {
  Game game = boss_fight(10, Difficulty::Normal, 1);
  game.hit_boss(5, std::nullopt, 0.0);
  // Set after the defeat, overwriting the points it gave, so the score in the sentence is known.
  game.points = 4321;
  game.outputs.clear();
  game.next_level();
  EXPECT_TRUE(std::holds_alternative<game_state::Won>(game.state));
  // The level number stays at 10: winning does not start an eleventh level.
  EXPECT_EQ(game.level, 10u);
  const auto said = speeches(game);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].text,
            "You beat every level in Beta 0.3! Your score: 4321 points. The other 16 levels are "
            "coming soon.");
  EXPECT_EQ(said[0].interrupt, Interrupt::Yes);
}

TEST(ReplayLevel, TheSameLevelAgainWithFullHealth) {
  Game game = new_game(Computer::Intel, Difficulty::Easy, 8);
  // Level 3 shows that a replay keeps the current level and doesn't fall back to the first.
  game.start_level(3, LevelStart::Fresh);
  game.health = 12;
  game.low_health = true;
  game.points = 900;
  game.state = game_state::LevelDone{0.0};
  game.outputs.clear();
  game.replay_level();
  EXPECT_EQ(game.level, 3u);
  EXPECT_EQ(game.health, 100);
  EXPECT_FALSE(game.low_health);
  EXPECT_EQ(game.points, 900);
  // A replay sounds and speaks like a fresh start, not like the restart after dying.
  EXPECT_EQ(sounds(game), (std::vector<std::string>{"announce", "level_start"}));
  EXPECT_EQ(spoken(game)[0], "Level 3. The IBM PC is waiting in the last room.");
}

// Smashes everything in a room of a real level and takes its money, as a player would.
void clear_room(Game& game, uint32_t room) {
  game.room = room;
  // The loop below hits index 0 until the list is empty, so it relies on each huge hit removing
  // that thing. The reference stays good only while game.rooms is not resized.
  Room& here = game.current_room();
  while (!here.things.empty()) game.hit_thing(0, 1e9, 0.0);
  // These are the three kinds that keep a room uncleared. They are taken out of the list directly,
  // after the smashing, because broken things can leave new ones.
  std::erase_if(here.items, [](const FloorItem& item) {
    return item.kind == FloorItemKind::Pins || item.kind == FloorItemKind::Board ||
           item.kind == FloorItemKind::Money;
  });
  // Called once the floor is clear of money. If the room already counts as cleared, the call
  // changes nothing.
  game.check_room_cleared();
}

TEST(LevelFlow, AGeneratedLevelFromFirstRoomToTheShopAndOn) {
  Game game = new_game(Computer::Amd, Difficulty::Normal, 2024);
  ASSERT_EQ(game.rooms.size(), 2u);
  const uint32_t start_room_things = static_cast<uint32_t>(game.rooms[0].things.size());
  ASSERT_GT(start_room_things, 0u);

  game.outputs.clear();
  // The last room is cleared first on purpose, so that the boss has to wait until the player comes
  // back from room 0.
  clear_room(game, 1);
  EXPECT_TRUE(game.rooms[1].cleared);
  EXPECT_EQ(spoken(game),
            (std::vector<std::string>{
                "This is the last room. Clear every other room, and the boss comes out."}));
  game.outputs.clear();
  clear_room(game, 0);
  EXPECT_EQ(spoken(game), (std::vector<std::string>{
                              "Room cleared! The doors are open.",
                              "Every room is clear! Go to the last room. The boss is waiting."}));
  // Smashing a thing is worth at least 10 points, so the count taken before the smashing gives a
  // lower limit.
  EXPECT_GE(game.points, static_cast<int64_t>(start_room_things) * 10);

  // Walk through the door into the last room.
  const Door door = game.rooms[0].doors[0];
  ASSERT_EQ(door.other_room, 1u);
  // The player is put on the cell that belongs to the door, and one step towards the door's wall
  // then leads into the other room.
  const Cell cell = door_cell(game.rooms[0], door);
  game.x = cell.x;
  game.y = cell.y;
  game.outputs.clear();
  game.step(door.wall);
  EXPECT_EQ(game.room, 1u);
  // The sentence ends after the room's name, since no things are left there to count.
  EXPECT_EQ(spoken(game), (std::vector<std::string>{
                              "Room 2 of 2, " + std::string(info(game.rooms[1].kind).name) + "."}));
  ASSERT_TRUE(game.boss_arrival.has_value());

  // The boss comes out, and falls.
  for (int i = 0; i < 210 && !game.boss; ++i) game.update(0.02);
  // The loop allows 210 steps of 0.02, or 4.2 seconds, a little more than the 4-second arrival.
  ASSERT_TRUE(game.boss.has_value());
  EXPECT_DOUBLE_EQ(game.boss->top_health, 300);
  game.outputs.clear();
  game.hit_boss(1e9, std::nullopt, 0.0);
  EXPECT_TRUE(std::holds_alternative<game_state::LevelDone>(game.state));
  // Six sentences are needed before index 5 is read: points, dollars, prize, upgrade, more power
  // and the completed level.
  ASSERT_GE(spoken(game).size(), 6u);
  EXPECT_EQ(spoken(game)[0], "You beat the Intel 8086! 500 points.");
  EXPECT_EQ(spoken(game)[5], "Level 1 complete!");

  GameRequest asked = GameRequest::None;
  // Five seconds are 250 steps of 0.02; one more allows for rounding in the countdown.
  for (int i = 0; i < 251 && asked == GameRequest::None; ++i) asked = game.update(0.02);
  EXPECT_EQ(asked, GameRequest::OpenShop);
  game.outputs.clear();
  game.next_level();
  EXPECT_EQ(game.level, 2u);
  EXPECT_EQ(game.rooms.size(), 3u);
  // On Normal the next level starts with full health, and the top of 110 gained from the boss is
  // kept.
  EXPECT_EQ(game.health, game.top_health);
  EXPECT_EQ(game.top_health, 110);
  EXPECT_EQ(spoken(game)[0], "Level 2. The Apple II is waiting in the last room.");
}

}  // namespace
}  // namespace tinbrawl
