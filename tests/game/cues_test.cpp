/*
 * Checks the game's sound cues: the loops heard around the player, occasional room noises and the
 * targeting beep. The tests set up a room and game state by hand, then either read loop_list() or
 * step update_ambience() or update_targeting_beep() and look at what was added to game.outputs.
 * Expected loop volumes come from fall(), which works out the distance curve separately from the
 * game. Where an ambience test expects a draw, it copies the random generator first and replays
 * it, so the number and order of draws are checked too. In these rooms x grows to the east and y
 * to the north.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "game/flow_fixture.h"
#include "game/game.h"
#include "game/game_fixture.h"

namespace tinbrawl {
namespace {

using testing_support::boss_at;
using testing_support::item_at;
using testing_support::room_game;
using testing_support::sounds_named;
using testing_support::thing_at;

// Expected loudness of a source dx cells east and dy cells north of the player, before its own
// gain. It is 1 at the player and 0 from 18 cells on; the max keeps pow from getting a negative
// base, which would give NaN. Three cells north gives (1 - 3/18)^1.5, about 0.761, and three cells
// south gives 0.8 of that, about 0.609.
double fall(double dx, double dy) {
  double f = std::pow(std::max(0.0, 1.0 - std::sqrt(dx * dx + dy * dy) / 18.0), 1.5);
  return dy < 0 ? f * 0.8 : f;
}

// Returns a copy, not a pointer, because callers pass the temporary list straight from
// loop_list(), which is gone once the statement ends. An empty result means the source is silent,
// and several tests check for just that.
std::optional<LoopRequest> request_for(const std::vector<LoopRequest>& list,
                                       const std::string& key) {
  for (const LoopRequest& r : list)
    if (r.key == key)
      return r;
  return std::nullopt;
}

// Keeps the list order, so comparing the result checks the order of the sources and that there are
// no extra ones, not just that the expected ones are present.
std::vector<std::string> keys_of(const std::vector<LoopRequest>& list) {
  std::vector<std::string> keys;
  for (const LoopRequest& r : list) keys.push_back(r.key);
  return keys;
}

void expect_request(const std::optional<LoopRequest>& r, const std::string& group, double pan,
                    double volume, double pitch = 1.0) {
  // A failed ASSERT leaves only this helper, not the test that called it. It is needed here
  // because the lines below dereference r.
  ASSERT_TRUE(r);
  EXPECT_EQ(r->group, group) << r->key;
  EXPECT_NEAR(r->pan, pan, 1e-6) << r->key;
  EXPECT_NEAR(r->volume, volume, 1e-6) << r->key;
  EXPECT_NEAR(r->pitch, pitch, 1e-6) << r->key;
}

// --- The loop list ---

TEST(LoopList, EverySourceInItsOrderWithItsPlacement) {
  // The player stands at (5, 5), so each expected placement below is the source's position minus
  // that. The printer at (5, 8) is 3 cells north, and the coolant at (2, 5) is 3 cells west.
  Game game = room_game(11, 11, 5, 5);
  game.current_room().kind = RoomKind::Warehouse;
  game.current_room().things.push_back(thing_at(ThingKind::Printer, 5, 8, 10, 7));
  FloorItem coolant = item_at(FloorItemKind::Pickup, 2, 5);
  coolant.pickup = PickupKind::Coolant;
  game.current_room().items.push_back(coolant);
  game.current_room().doors.push_back(Door{0, 0, 5, Direction::South});
  game.boss = boss_at(4, 8, 5, 100);
  game.bombs.push_back(FallingBomb{1.0, 10.0, 5, 6});
  Projectile shot;
  shot.sound = "paper_fly";
  shot.x = 5.5;
  shot.y = 7.0;
  shot.id = 12;
  game.projectiles.push_back(shot);
  game.heat = 7.0;
  // The turbo steps loop needs all three of these: turbo left, a direction held and a step timer
  // that has not run out too far.
  game.turbo = 3.0;
  game.held_directions = {Direction::North};
  game.step_timer = 0.1;

  const std::vector<LoopRequest> list = game.loop_list();
  EXPECT_EQ(keys_of(list), (std::vector<std::string>{
                               "ambience", "thing 7", "item " + std::to_string(coolant.id),
                               "door 0", "boss", "bomb 0", "shot 12", "heat", "turbo steps"}));
  // Indexing works because the key check above fixes the order. Each placed source has its own
  // gain on top of the distance curve: the printer's 0.55 makes 0.761 into about 0.418.
  expect_request(list[0], "amb_warehouse", 0.0, 0.3);
  expect_request(list[1], "loc_printer", 0.0, fall(0, 3) * 0.55);
  // Pan is the eastward offset divided by 6, so 3 cells west gives -0.5. The shot below, half a
  // cell east, gives 0.5 / 6.
  expect_request(list[2], "loc_health", -0.5, fall(-3, 0) * 0.45);
  // The south door lies in row 0, 5 cells behind the player, so the softening for the south
  // applies: (13/18)^1.5 * 0.8 * 0.35, about 0.172.
  expect_request(list[3], "door_locator", 0.0, fall(0, -5) * 0.35);
  expect_request(list[4], "boss4_own", 0.5, fall(3, 0) * 0.8);
  expect_request(list[5], "boss6_move", 0.0, fall(0, 1));
  expect_request(list[6], "paper_fly", 0.5 / 6.0, fall(0.5, 2.0));
  // The fan's volume follows the heat alone, at 0.07 per degree of heat: 7.0 gives 0.49.
  expect_request(list[7], "fan_whine", 0.0, 0.49);
  expect_request(list[8], "turbo_steps", 0.0, 0.7);
}

// For headphones every placed source carries its offset from the player (east, north, up);
// the sounds of the whole room carry none and keep their pan.
TEST(LoopList, PlacedSourcesCarryTheirOffsetFromThePlayer) {
  Game game = room_game(11, 11, 5, 5);
  Thing ram = thing_at(ThingKind::RamStick, 5, 8, 10, 7);
  // Being up high becomes a height of 1 in the offset, while things on the floor have 0.
  ram.up_high = true;
  game.current_room().things.push_back(ram);
  game.current_room().items.push_back(item_at(FloorItemKind::Pins, 2, 5));
  game.current_room().doors.push_back(Door{0, 0, 5, Direction::South});
  game.boss = boss_at(4, 8, 5, 100);
  Projectile shot;
  shot.sound = "paper_fly";
  shot.x = 5.5;
  shot.y = 7.0;
  shot.id = 12;
  game.projectiles.push_back(shot);
  game.heat = 7.0;

  const struct {
    size_t index;
    std::optional<SoundOffset> offset;
  } cases[] = {
      {0, std::nullopt},                            // ambience
      {1, SoundOffset{.x = 0, .y = 3, .z = 1}},     // the RAM up high, ahead
      {2, SoundOffset{.x = -3, .y = 0, .z = 0}},    // the pins to the west
      {3, SoundOffset{.x = 0, .y = -5, .z = 0}},    // the south door behind
      {4, SoundOffset{.x = 3, .y = 0, .z = 0}},     // the boss to the east
      {5, SoundOffset{.x = 0.5f, .y = 2, .z = 0}},  // the shot, between cells
      {6, std::nullopt},                            // the fan
  };
  const std::vector<LoopRequest> list = game.loop_list();
  // Stops the test before the loop can index past the end of a shorter list, and makes sure no
  // source is missing from the table.
  ASSERT_EQ(list.size(), std::size(cases));
  for (const auto& c : cases) EXPECT_EQ(list[c.index].offset, c.offset) << list[c.index].key;
}

// Pan is clamped: 10 / 6 would be about 1.67 but gives 1.0. The volume is (8/18)^1.5 * 0.55, about
// 0.163.
TEST(LoopList, AFloppyDiskTenCellsEastIsFullyRight) {
  Game game = room_game(20, 5, 0, 2);
  game.current_room().things.push_back(thing_at(ThingKind::FloppyDisk, 10, 2, 10, 3));
  expect_request(request_for(game.loop_list(), "thing 3"), "loc_floppy525", 1.0,
                 std::pow(1.0 - 10.0 / 18.0, 1.5) * 0.55);
}

// Things, items and doors drop out once the distance curve reaches 0. The disk 18 cells away is
// exactly there and is left out, while the one at 17 still gets (1/18)^1.5, about 0.013, and
// stays. The boss, bombs and shots are dangers and stay in the list at any distance, each with a
// lowest volume.
TEST(LoopList, FarThingsItemsAndDoorsAreLeftOutButTheBossIsAlwaysHeard) {
  Game game = room_game(30, 30, 0, 0);
  game.current_room().things.push_back(thing_at(ThingKind::FloppyDisk, 18, 0, 10, 1));
  game.current_room().things.push_back(thing_at(ThingKind::FloppyDisk, 17, 0, 10, 2));
  FloorItem far_item = item_at(FloorItemKind::Pins, 0, 20);
  game.current_room().items.push_back(far_item);
  game.current_room().doors.push_back(Door{0, 0, 29, Direction::North});
  game.boss = boss_at(1, 29, 29, 100);
  game.bombs.push_back(FallingBomb{1.0, 10.0, 25, 25});
  Projectile shot;
  shot.sound = "modem_zap";
  shot.x = 20;
  shot.y = 20;
  shot.id = 4;
  game.projectiles.push_back(shot);
  const std::vector<LoopRequest> list = game.loop_list();
  EXPECT_EQ(keys_of(list),
            (std::vector<std::string>{"ambience", "thing 2", "boss", "bomb 0", "shot 4"}));
  // All three are well beyond 18 cells, where fall() gives 0, so these volumes are the floors: 0.2
  // for the boss, 0.4 for a bomb and 0.3 for a shot.
  expect_request(request_for(list, "boss"), "boss1_own", 1.0, 0.2);
  expect_request(request_for(list, "bomb 0"), "boss6_move", 1.0, 0.4);
  expect_request(request_for(list, "shot 4"), "modem_zap", 1.0, 0.3);
}

// Height raises the pitch to 1.1 for things and items alike and leaves the volume alone. The RAM
// and the disk are both 2 cells away, so the south factor of 0.8 is the only difference in their
// distance curve.
TEST(LoopList, UpHighSoundsHigherAndSouthSofter) {
  Game game = room_game(9, 9, 4, 4);
  Thing ram = thing_at(ThingKind::RamStick, 4, 2, 10, 1);
  ram.up_high = true;
  game.current_room().things.push_back(ram);
  FloorItem disk = item_at(FloorItemKind::BackupDisk, 4, 6);
  disk.up_high = true;
  game.current_room().items.push_back(disk);
  const std::vector<LoopRequest> list = game.loop_list();
  expect_request(request_for(list, "thing 1"), "loc_ram_stick", 0.0, fall(0, -2) * 0.55, 1.1);
  expect_request(request_for(list, "item " + std::to_string(disk.id)), "loc_extra_life", 0.0,
                 fall(0, 2) * 0.45, 1.1);
  // Checks the fall() helper itself, not the game: both distances are 2, so only the factor for
  // the south may differ.
  EXPECT_NEAR(fall(0, -2), fall(0, 2) * 0.8, 1e-12);
}

// The pickup kind counts only when the item is a Pickup. The other rows carry CompressedAir as a
// filler, and their groups show that it is ignored: a BackupDisk with it still gives
// loc_extra_life, not loc_health.
TEST(LoopList, EachFloorItemHasItsLocator) {
  const struct {
    FloorItemKind kind;
    PickupKind pickup;
    const char* group;
  } cases[] = {
      {FloorItemKind::Pickup, PickupKind::CompressedAir, "loc_health"},
      {FloorItemKind::Pickup, PickupKind::Coolant, "loc_health"},
      {FloorItemKind::Pickup, PickupKind::Antivirus, "loc_health"},
      {FloorItemKind::Pickup, PickupKind::RestoreDisk, "loc_health"},
      {FloorItemKind::Pickup, PickupKind::PowerSupply, "loc_health"},
      {FloorItemKind::Pickup, PickupKind::TurboButton, "loc_boost"},
      {FloorItemKind::Pickup, PickupKind::MathCoprocessor, "loc_boost"},
      {FloorItemKind::Pickup, PickupKind::ThermalPaste, "loc_boost"},
      {FloorItemKind::Pickup, PickupKind::SurgeProtector, "loc_protection"},
      {FloorItemKind::Pickup, PickupKind::Firewall, "loc_protection"},
      {FloorItemKind::BackupDisk, PickupKind::CompressedAir, "loc_extra_life"},
      {FloorItemKind::Ammo, PickupKind::CompressedAir, "loc_ammo"},
      {FloorItemKind::Weapon, PickupKind::CompressedAir, "loc_ammo"},
      {FloorItemKind::Mouse, PickupKind::CompressedAir, "loc_ammo"},
      {FloorItemKind::Pins, PickupKind::CompressedAir, "loc_money"},
      {FloorItemKind::Board, PickupKind::CompressedAir, "loc_money"},
      {FloorItemKind::Money, PickupKind::CompressedAir, "loc_money"},
  };
  for (const auto& c : cases) {
    Game game = room_game(5, 5, 2, 2);
    FloorItem item = item_at(c.kind, 2, 3);
    item.pickup = c.pickup;
    game.current_room().items.push_back(item);
    const std::optional<LoopRequest> r =
        request_for(game.loop_list(), "item " + std::to_string(item.id));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->group, c.group);
  }
}

// The threshold includes 5.0, where the volume is 5 * 0.07 = 0.35; at 4.99 there is no request at
// all, rather than a quiet one. Heat 8.0 on an Intel stays silent.
TEST(LoopList, TheFanWhinesFromHeatFiveOnAnAmdOnly) {
  const struct {
    Computer computer;
    double heat;
    std::optional<double> volume;
  } cases[] = {
      {Computer::Amd, 4.99, std::nullopt},
      {Computer::Amd, 5.0, 0.35},
      {Computer::Amd, 9.9, 0.693},
      {Computer::Intel, 8.0, std::nullopt},
  };
  for (const auto& c : cases) {
    Game game = room_game(5, 5, 2, 2);
    game.computer = c.computer;
    game.heat = c.heat;
    const std::optional<LoopRequest> r = request_for(game.loop_list(), "heat");
    // Once both sides agree on having a value, checking c.volume alone is enough to make the
    // dereference below valid.
    ASSERT_EQ(r.has_value(), c.volume.has_value());
    if (c.volume)
      expect_request(r, "fan_whine", 0.0, *c.volume);
  }
}

// The step timer may run slightly below zero between two steps without cutting the loop: -0.04 is
// still heard, -0.05 is not. Turbo without a held direction, or walking without turbo, is silent.
TEST(LoopList, TurboStepsOnlyWhileWalkingWithTurbo) {
  const struct {
    double turbo;
    bool held;
    double step_timer;
    bool heard;
  } cases[] = {
      {5.0, true, 0.1, true},   {5.0, true, -0.04, true}, {5.0, true, -0.05, false},
      {5.0, false, 0.1, false}, {0.0, true, 0.1, false},
  };
  for (const auto& c : cases) {
    Game game = room_game(5, 5, 2, 2);
    game.turbo = c.turbo;
    if (c.held)
      game.held_directions = {Direction::East};
    game.step_timer = c.step_timer;
    EXPECT_EQ(request_for(game.loop_list(), "turbo steps").has_value(), c.heard);
  }
}

// The boss has coordinates but is heard only when the player's room is the boss's room, here room
// 1. Changing game.room also switches the ambience loop, which stays first in the list.
TEST(LoopList, TheBossInTheLastRoomIsNotHeardFromAnother) {
  Game game = testing_support::two_room_game();
  game.boss = boss_at(1, 2, 2, 100);
  EXPECT_FALSE(request_for(game.loop_list(), "boss"));
  game.room = 1;
  EXPECT_TRUE(request_for(game.loop_list(), "boss"));
  EXPECT_EQ(game.loop_list()[0].group, "amb_lab");
}

// --- One-off ambience ---

TEST(Ambience, WaitsForItsTimerWithoutDrawing) {
  // While the timer is still running, the update may only count down. A draw here would shift
  // every later random result, so the generator's state must stay the same.
  Game game = room_game(5, 5, 2, 2);
  game.current_room().kind = RoomKind::Warehouse;
  game.ambience_timer = 1.0;
  const uint64_t before = game.rng.state();
  game.update_ambience(0.5);
  EXPECT_DOUBLE_EQ(game.ambience_timer, 0.5);
  EXPECT_EQ(game.rng.state(), before);
  EXPECT_TRUE(game.outputs.empty());
}

TEST(Ambience, ThunderRollsInTheWarehouse) {
  Game game = room_game(5, 5, 2, 2);
  game.current_room().kind = RoomKind::Warehouse;
  game.ambience_timer = 0.01;
  // The copy has to be taken before the update, so that it replays the same draws. The first one
  // sets the next wait and the second one the pan, and swapping them would fail the test.
  Rng mirror = game.rng;
  game.update_ambience(0.02);
  const double r = mirror.next_f64();
  const double r2 = mirror.next_f64();
  // The new wait is set afresh: the 0.01 seconds by which the old timer overshot are not carried
  // over. A draw of 0.5 would give 32.5 seconds.
  EXPECT_DOUBLE_EQ(game.ambience_timer, 20.0 + 25.0 * r);
  const std::vector<PlaySound> thunder = sounds_named(game, "thunder");
  ASSERT_EQ(thunder.size(), 1u);
  EXPECT_DOUBLE_EQ(thunder[0].pan, r2 * 1.6 - 0.8);
  EXPECT_DOUBLE_EQ(thunder[0].volume, 0.5);
  EXPECT_DOUBLE_EQ(thunder[0].pitch, 1.0);
  // Equal states show that exactly two draws were made.
  EXPECT_EQ(game.rng.state(), mirror.state());
}

TEST(Ambience, TheComputerStoreChimesOrRings) {
  bool heard_chime = false;
  bool heard_register = false;
  // The sound is chosen at random, so several seeds are run and the flags checked after the loop
  // make sure both branches were really reached. Here three draws are made in order: the wait, the
  // choice and the pan.
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    Game game = room_game(5, 5, 2, 2);
    game.rng = Rng(seed);
    game.current_room().kind = RoomKind::ComputerStore;
    game.ambience_timer = 0.0;
    Rng mirror = game.rng;
    game.update_ambience(0.02);
    mirror.next_f64();
    const double r2 = mirror.next_f64();
    const double r3 = mirror.next_f64();
    const std::string group = r2 >= 0.5 ? "door_chime" : "cash_register";
    (r2 >= 0.5 ? heard_chime : heard_register) = true;
    const std::vector<PlaySound> played = sounds_named(game, group);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(game.outputs.size(), 1u);
    EXPECT_DOUBLE_EQ(played[0].pan, r3 * 1.6 - 0.8);
    EXPECT_DOUBLE_EQ(played[0].volume, 0.35);
    EXPECT_EQ(game.rng.state(), mirror.state());
  }
  EXPECT_TRUE(heard_chime);
  EXPECT_TRUE(heard_register);
}

// These rooms have no one-off sounds, but the timer still restarts with a single draw and lies
// from 20 up to, but not including, 45 seconds.
TEST(Ambience, OtherRoomsOnlyDrawTheirTimer) {
  for (const RoomKind kind : {RoomKind::Office, RoomKind::Hallway, RoomKind::Attic,
                              RoomKind::RecyclingCenter, RoomKind::KidsBedroom}) {
    Game game = room_game(5, 5, 2, 2);
    game.current_room().kind = kind;
    game.ambience_timer = 0.0;
    Rng mirror = game.rng;
    game.update_ambience(0.02);
    mirror.next_f64();
    EXPECT_EQ(game.rng.state(), mirror.state());
    EXPECT_TRUE(game.outputs.empty());
    EXPECT_GE(game.ambience_timer, 20.0);
    EXPECT_LT(game.ambience_timer, 45.0);
  }
}

// --- The targeting beep ---

// Runs the beep for a number of 20 ms ticks and returns the beeps played.
std::vector<PlaySound> beeps_over(Game& game, int ticks) {
  // Only the outputs are cleared. The beep's state and rhythm carry on from one call to the next,
  // and the tests below rely on that.
  game.outputs.clear();
  for (int i = 0; i < ticks; ++i) game.update_targeting_beep(0.02);
  return sounds_named(game, "targeting_beep");
}

// Turning the beep off silences it for things but not for the boss. In 50 ticks, one second, the
// boss gives three tones: one at once and two more a third of a second apart.
TEST(TargetingBeep, OffItIsSilentForThingsButTheBossStillTones) {
  Game game = room_game(9, 9, 4, 4);
  game.set_beep_on(false);
  game.current_room().things.push_back(thing_at(ThingKind::Printer, 4, 5));
  EXPECT_TRUE(beeps_over(game, 50).empty());
  EXPECT_EQ(game.beep_state, 0u);

  game.current_room().things.clear();
  game.boss = boss_at(1, 4, 5, 100);
  const std::vector<PlaySound> tones = beeps_over(game, 50);
  ASSERT_EQ(tones.size(), 3u);
  EXPECT_DOUBLE_EQ(tones[0].volume, 1.0);
  EXPECT_DOUBLE_EQ(tones[0].pitch, 0.5);
  EXPECT_DOUBLE_EQ(tones[0].pan, 0.0);
  EXPECT_EQ(game.beep_state, 3u);
}

// The slow beep comes once a second at half volume, so two seconds hold two. A change of state
// does not wait for the old rhythm to finish.
TEST(TargetingBeep, APrinterThreeAheadBeepsSlowlyThenFastWhenNear) {
  Game game = room_game(9, 9, 4, 1);
  game.set_beep_on(true);
  game.current_room().things.push_back(thing_at(ThingKind::Printer, 4, 4));
  const std::vector<PlaySound> slow = beeps_over(game, 100);  // two seconds
  ASSERT_EQ(slow.size(), 2u);
  EXPECT_DOUBLE_EQ(slow[0].volume, 0.5);
  EXPECT_DOUBLE_EQ(slow[0].pitch, 1.0);
  EXPECT_EQ(game.beep_state, 1u);

  game.y = 3;  // next to it: the new state beeps at once
  const std::vector<PlaySound> fast = beeps_over(game, 1);
  ASSERT_EQ(fast.size(), 1u);
  EXPECT_DOUBLE_EQ(fast[0].volume, 1.0);
  EXPECT_EQ(game.beep_state, 2u);
  // Then three times a second.
  EXPECT_EQ(beeps_over(game, 51).size(), 3u);
}

// With the test above this fixes the limit of the slow beep: 3 cells is in, 4 is out. The 60 ticks
// last 1.2 seconds, longer than one slow period.
TEST(TargetingBeep, FourAheadIsOutOfTheSlowBeep) {
  Game game = room_game(9, 9, 4, 0);
  game.set_beep_on(true);
  game.current_room().things.push_back(thing_at(ThingKind::Printer, 4, 4));
  EXPECT_TRUE(beeps_over(game, 60).empty());
}

// The cards are right next to the player, where a thing on the floor would beep fast at full
// volume. Being up high, they get only the slow beep at half volume.
TEST(TargetingBeep, AShelfAheadGivesTheSlowBeepToACloseWeapon) {
  Game game = room_game(9, 9, 4, 4);
  game.set_beep_on(true);
  Thing cards = thing_at(ThingKind::PunchCards, 4, 5);
  cards.up_high = true;
  game.current_room().things.push_back(cards);
  const std::vector<PlaySound> beeps = beeps_over(game, 1);
  ASSERT_EQ(beeps.size(), 1u);
  EXPECT_DOUBLE_EQ(beeps[0].volume, 0.5);
}

// The CDs reach 4 cells, so the printer there beeps fast. At 5 cells there is silence and state 0,
// not the slow beep a close weapon gives for things just ahead.
TEST(TargetingBeep, AThrownWeaponBeepsFastOverItsReachAndNeverSlowly) {
  Game game = room_game(9, 12, 4, 0);
  game.set_beep_on(true);
  game.weapons.push_back(Weapon::Cds);
  game.weapon = Weapon::Cds;
  game.current_room().things.push_back(thing_at(ThingKind::Printer, 4, 4));
  std::vector<PlaySound> beeps = beeps_over(game, 1);
  ASSERT_EQ(beeps.size(), 1u);
  EXPECT_DOUBLE_EQ(beeps[0].volume, 1.0);

  game.current_room().things[0].y = 5;
  game.beep_active = false;
  EXPECT_TRUE(beeps_over(game, 60).empty());
  EXPECT_EQ(game.beep_state, 0u);
}

// After 5 ticks, 0.1 seconds, the next fast beep is still some way off. Clearing beep_active makes
// the very next tick beep, and that tick sets the flag again.
TEST(TargetingBeep, ClearingItRestartsTheBeepAtOnce) {
  Game game = room_game(9, 9, 4, 4);
  game.set_beep_on(true);
  game.current_room().things.push_back(thing_at(ThingKind::Printer, 4, 5));
  EXPECT_EQ(beeps_over(game, 5).size(), 1u);
  game.beep_active = false;
  EXPECT_EQ(beeps_over(game, 1).size(), 1u);
  EXPECT_TRUE(game.beep_active);
}

}  // namespace
}  // namespace tinbrawl
