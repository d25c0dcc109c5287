/*
 * Checks how a weapon is chosen, when an attack is allowed, which target it finds and what the hit
 * does. A test sets up a small room with a weapon, ammunition and things or a boss, calls
 * switch_weapon, attack, target_in_front or hit_multiplier, and reads the result from the game and
 * its outputs. Time does not pass here: attack applies damage before it returns, and the flight of
 * a thrown weapon shows only as a delay on the sounds. Expected damage is the weapon's base times
 * the factor that the multiplier tests pin down.
 */
#include "game/weapon_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "game/flow_fixture.h"
#include "game/game.h"
#include "game/game_fixture.h"
#include "things/thing_kinds.h"
#include "things/weapons.h"

namespace tinbrawl {
namespace {

using testing_support::boss_at;
using testing_support::find_sound;
using testing_support::room_game;
using testing_support::sounds;
using testing_support::sounds_named;
using testing_support::speeches;
using testing_support::spoken;
using testing_support::thing_at;

// A 9 by 9 room, the player in the middle (4, 4) facing north, holding the weapon.
Game armed(Weapon weapon, Computer computer = Computer::Amd) {
  // AMD is the default, so expected damage in many tests carries its factor of 1.2. The weapon is
  // set directly instead of through switch_weapon, which would leave sounds and speech in outputs.
  // Ammunition has to be added by the test.
  Game game = room_game(9, 9, 4, 4);
  game.computer = computer;
  game.weapons.push_back(weapon);
  game.weapon = weapon;
  return game;
}

// With 1000 health the thing outlives an ordinary hit, so the damage can be read off as the health
// it lost.
Thing sturdy(ThingKind kind, int32_t x, int32_t y, int32_t id = 1) {
  return thing_at(kind, x, y, 1000.0, id);
}

// --- Switching ---

struct SwitchCase {
  uint8_t digit;
  bool shift;
  Computer computer;
  std::optional<Weapon> selects;  // none: "Empty"
};

// The computer changes two of these keys: on Apple, 7 gives Lightning instead of the crowbar and
// shifted 4 gives the boomerang instead of screws. A key without a weapon must answer "Empty" even
// when all weapons are owned.
TEST(SwitchWeapon, DigitsSelectTheWeaponOfTheComputer) {
  const SwitchCase cases[] = {
      {1, false, Computer::Amd, Weapon::Fists},
      {2, false, Computer::Intel, Weapon::PowerCord},
      {7, false, Computer::Amd, Weapon::Crowbar},
      {7, false, Computer::Intel, Weapon::Crowbar},
      {7, false, Computer::Apple, Weapon::Lightning},
      {0, false, Computer::Amd, Weapon::Magnet},
      {1, true, Computer::Amd, Weapon::Cds},
      {4, true, Computer::Amd, Weapon::Screws},
      {4, true, Computer::Intel, Weapon::Screws},
      {4, true, Computer::Apple, Weapon::Boomerang},
      {6, true, Computer::Apple, Weapon::Toner},
      {7, true, Computer::Amd, std::nullopt},
      {8, true, Computer::Apple, std::nullopt},
      {9, true, Computer::Intel, std::nullopt},
      {0, true, Computer::Amd, std::nullopt},
  };
  for (const SwitchCase& c : cases) {
    Game game = room_game(5, 5, 2, 2);
    game.computer = c.computer;
    // Own everything so only the key mapping decides.
    game.weapons.clear();
    for (size_t w = 0; w < WEAPON_COUNT; ++w) game.weapons.push_back(static_cast<Weapon>(w));
    game.switch_weapon(c.digit, c.shift);
    // The digit is converted to int because a uint8_t would be printed as a character, unreadable
    // for values 0 to 9.
    SCOPED_TRACE(::testing::Message() << int(c.digit) << (c.shift ? " shifted" : ""));
    if (c.selects) {
      EXPECT_EQ(game.weapon, *c.selects);
      ASSERT_NE(find_sound(game, "weapon_switch"), nullptr);
      EXPECT_DOUBLE_EQ(find_sound(game, "weapon_switch")->volume, 0.8);
    } else {
      EXPECT_EQ(spoken(game), std::vector<std::string>{"Empty"});
      ASSERT_NE(find_sound(game, "not_allowed"), nullptr);
      EXPECT_DOUBLE_EQ(find_sound(game, "not_allowed")->volume, 0.7);
    }
  }
}

// A refused switch leaves the running beep alone, whereas a successful one resets it. The speech
// interrupts, so the answer to the key press is heard at once.
TEST(SwitchWeapon, AWeaponNotOwnedIsEmptyAndChangesNothing) {
  Game game = room_game(5, 5, 2, 2);
  game.beep_active = true;
  game.switch_weapon(5, false);
  EXPECT_EQ(game.weapon, Weapon::Fists);
  EXPECT_TRUE(game.beep_active);
  ASSERT_EQ(speeches(game).size(), 1u);
  EXPECT_EQ(speeches(game)[0].text, "Empty");
  EXPECT_EQ(speeches(game)[0].interrupt, Interrupt::Yes);
  EXPECT_EQ(sounds(game), std::vector<std::string>{"not_allowed"});
}

// The count is spoken just for weapons that use ammunition, so the kind and count in the
// sledgehammer row play no part. One piece takes the singular, "1 mouse", and zero takes the
// plural. Having no charges does not prevent switching to the laser.
TEST(SwitchWeapon, SpeaksTheNameAndTheAmmunitionAndRestartsTheBeep) {
  const struct {
    Weapon weapon;
    uint8_t digit;
    bool shift;
    AmmoKind kind;
    int64_t count;
    const char* words;
  } cases[] = {
      {Weapon::Sledge, 9, false, AmmoKind::Cds, 0, "Sledgehammer."},
      {Weapon::Cds, 1, true, AmmoKind::Cds, 15, "Throwing CDs, 15 CDs."},
      {Weapon::Mice, 3, true, AmmoKind::Mice, 1, "Thrown mice, 1 mouse."},
      {Weapon::Laser, 5, true, AmmoKind::LaserCharges, 0, "Laser, 0 laser charges."},
  };
  for (const auto& c : cases) {
    Game game = room_game(5, 5, 2, 2);
    game.weapons.push_back(c.weapon);
    game.ammo[index_of(c.kind)] = c.count;
    game.beep_active = true;
    game.switch_weapon(c.digit, c.shift);
    EXPECT_EQ(game.weapon, c.weapon);
    ASSERT_EQ(speeches(game).size(), 1u);
    EXPECT_EQ(speeches(game)[0].text, c.words);
    EXPECT_EQ(speeches(game)[0].interrupt, Interrupt::Yes);
    EXPECT_FALSE(game.beep_active);
  }
}

TEST(SwitchWeapon, TheBoomerangNeedsNoAmmunition) {
  Game game = room_game(5, 5, 2, 2);
  game.computer = Computer::Apple;
  game.weapons.push_back(Weapon::Boomerang);
  game.switch_weapon(4, true);
  EXPECT_EQ(spoken(game), std::vector<std::string>{"Magic Mouse boomerang."});
}

// --- The attack's gates and timing ---

TEST(Attack, StunnedDoesNothingAtAll) {
  Game game = armed(Weapon::Cds);
  game.ammo[index_of(AmmoKind::Cds)] = 5;
  game.stun_timer = 0.5;
  game.attack_timer = -1.0;
  game.attack();
  EXPECT_TRUE(game.outputs.empty());
  EXPECT_EQ(game.ammo[index_of(AmmoKind::Cds)], 5);
  EXPECT_DOUBLE_EQ(game.attack_timer, -1.0);
}

// Unlike a stun, overheating does set attack_timer, to a retry time of 0.3 seconds. The thing in
// reach has little health, so its survival shows that no hit was resolved, and the refused attack
// adds no heat.
TEST(Attack, OverheatedOnlyRetriesLater) {
  Game game = armed(Weapon::Fists);
  game.overheat_timer = 2.0;
  game.heat = 3.0;
  game.current_room().things.push_back(thing_at(ThingKind::PunchCards, 4, 5, 5.0));
  game.attack();
  EXPECT_DOUBLE_EQ(game.attack_timer, 0.3);
  EXPECT_TRUE(game.outputs.empty());
  EXPECT_EQ(game.current_room().things.size(), 1u);
  EXPECT_DOUBLE_EQ(game.heat, 3.0);
}

// The attack ends before the swing: the swing sound is missing, no heat is added even on AMD, and
// the next try waits 0.6 seconds.
TEST(Attack, WithoutAmmunitionSaysOutOf) {
  const struct {
    Weapon weapon;
    const char* words;
  } cases[] = {
      {Weapon::Cds, "Out of CDs."},
      {Weapon::Stars, "Out of floppy disks."},
      {Weapon::Mice, "Out of mice."},
      {Weapon::Screws, "Out of screws."},
      {Weapon::Laser, "Out of laser charges."},
      {Weapon::Toner, "Out of toner cartridges."},
  };
  for (const auto& c : cases) {
    Game game = armed(c.weapon);
    game.attack();
    EXPECT_EQ(sounds(game), std::vector<std::string>{"out_of_ammo"});
    EXPECT_DOUBLE_EQ(find_sound(game, "out_of_ammo")->volume, 0.8);
    ASSERT_EQ(speeches(game).size(), 1u);
    EXPECT_EQ(speeches(game)[0].text, c.words);
    EXPECT_EQ(speeches(game)[0].interrupt, Interrupt::Yes);
    EXPECT_DOUBLE_EQ(game.attack_timer, 0.6);
    EXPECT_DOUBLE_EQ(game.heat, 0.0);
  }
}

TEST(Attack, TakesOneOfTheAmmunitionAndSwings) {
  Game game = armed(Weapon::Cds);
  game.ammo[index_of(AmmoKind::Cds)] = 3;
  game.attack();
  EXPECT_EQ(game.ammo[index_of(AmmoKind::Cds)], 2);
  EXPECT_EQ(sounds(game), std::vector<std::string>{"throw_cd"});
  const PlaySound* swing = find_sound(game, "throw_cd");
  EXPECT_DOUBLE_EQ(swing->volume, 0.8);
  EXPECT_DOUBLE_EQ(swing->pan, 0.0);
}

// Speed-ups divide the 0.40 seconds of the fists and stack by multiplication, with 1.1 to the
// power of the upgrade level. The last row divides by 1.2 * 1.5 * 1.1 * 2 = 3.96 and gives about
// 0.101. since_attack restarts at zero, which also restarts the rest that cooling waits for.
TEST(Attack, TheAttackTimeFollowsComputerEffectsAndUpgrades) {
  const struct {
    Computer computer;
    bool turbo;
    uint32_t faster_cpu;
    bool overclock;
    double seconds;
  } cases[] = {
      {Computer::Amd, false, 0, false, 0.40},
      {Computer::Apple, false, 0, false, 0.40},
      {Computer::Intel, false, 0, false, 0.40 / 1.2},
      {Computer::Amd, true, 0, false, 0.40 / 1.5},
      {Computer::Amd, false, 2, false, 0.40 / std::pow(1.1, 2)},
      {Computer::Amd, false, 0, true, 0.20},
      {Computer::Intel, true, 1, true, 0.40 / 1.2 / 1.5 / 1.1 / 2.0},
  };
  for (const auto& c : cases) {
    Game game = armed(Weapon::Fists, c.computer);
    game.turbo = c.turbo ? 5.0 : 0.0;
    game.overclock = c.overclock ? 5.0 : 0.0;
    game.upgrades[index_of(UpgradeKind::FasterCpu)] = c.faster_cpu;
    game.since_attack = 4.0;
    game.attack();
    EXPECT_NEAR(game.attack_timer, c.seconds, 1e-12);
    EXPECT_DOUBLE_EQ(game.since_attack, 0.0);
  }
}

// Attacks without pause until the computer overheats; returns the attack that did it.
int attacks_to_overheat(Game& game, int most) {
  for (int i = 1; i <= most; ++i) {
    game.outputs.clear();
    game.attack();
    if (game.overheat_timer > 0)
      return i;
  }
  // Zero is free to mean "did not overheat" because attacks are numbered from 1.
  return 0;
}

// Overheating empties the heat and starts a 3 second lock. The printer is sturdy so that it is
// still there to take the tenth hit.
TEST(Attack, AnAmdComputerOverheatsOnTheTenthAttack) {
  Game game = armed(Weapon::Fists);
  game.current_room().things.push_back(sturdy(ThingKind::Printer, 4, 5));
  EXPECT_EQ(attacks_to_overheat(game, 20), 10);
  EXPECT_DOUBLE_EQ(game.heat, 0.0);
  EXPECT_DOUBLE_EQ(game.overheat_timer, 3.0);
  const PlaySound* overheated = find_sound(game, "overheated");
  ASSERT_NE(overheated, nullptr);
  EXPECT_DOUBLE_EQ(overheated->volume, 0.9);
  ASSERT_FALSE(speeches(game).empty());
  EXPECT_EQ(speeches(game)[0].text, "Overheated! Cooling down.");
  EXPECT_EQ(speeches(game)[0].interrupt, Interrupt::Yes);
  // The attack that overheated still lands.
  EXPECT_NE(find_sound(game, "hit_fists"), nullptr);
  EXPECT_LT(game.current_room().things[0].health, 1000.0);
}

// Overclock halves the number of attacks, from 10 to 5, and a fan raises it to 15. With both it is
// 8, half of 15 taken up to a whole attack. Thermal paste stops the heat on AMD, and Intel and
// Apple do not heat up even when overclocked.
TEST(Attack, HeatGrowsByComputerOverclockFansAndPaste) {
  const struct {
    Computer computer;
    bool overclock;
    uint32_t fans;
    bool paste;
    int overheats_on;  // 0: never within 30 attacks
  } cases[] = {
      {Computer::Amd, false, 0, false, 10}, {Computer::Amd, true, 0, false, 5},
      {Computer::Amd, false, 1, false, 15}, {Computer::Amd, true, 1, false, 8},
      {Computer::Amd, false, 0, true, 0},   {Computer::Intel, false, 0, false, 0},
      {Computer::Apple, true, 0, false, 0},
  };
  for (const auto& c : cases) {
    Game game = armed(Weapon::Fists, c.computer);
    game.overclock = c.overclock ? 100.0 : 0.0;
    game.thermal_paste = c.paste ? 100.0 : 0.0;
    game.upgrades[index_of(UpgradeKind::BetterCoolingFan)] = c.fans;
    SCOPED_TRACE(::testing::Message() << "fans " << c.fans << " overclock " << c.overclock);
    EXPECT_EQ(attacks_to_overheat(game, 30), c.overheats_on);
  }
}

// --- Damage factor ---

TEST(HitMultiplier, CombinesBossesComputerEffectsAndGraphics) {
  const struct {
    Computer computer;
    uint32_t bosses;
    bool math;
    bool paste;
    Weapon weapon;
    uint32_t graphics;
    double m;
  } cases[] = {
      {Computer::Intel, 0, false, false, Weapon::Fists, 0, 1.0},
      {Computer::Amd, 0, false, false, Weapon::Fists, 0, 1.2},
      {Computer::Apple, 4, false, false, Weapon::Fists, 0, 1.2},
      {Computer::Amd, 2, true, false, Weapon::Fists, 0, 1.1 * 1.2 * 1.5},
      {Computer::Amd, 0, false, true, Weapon::Fists, 0, 1.2},  // paste stops heat on AMD
      {Computer::Intel, 0, false, true, Weapon::Fists, 0, 1.25},
      {Computer::Apple, 0, true, true, Weapon::Fists, 0, 1.5 * 1.25},
      {Computer::Intel, 0, false, false, Weapon::Fists, 2, 1.0},  // close: no graphics factor
      {Computer::Intel, 0, false, false, Weapon::Cds, 2, 1.21},
      {Computer::Amd, 0, false, false, Weapon::Boomerang, 1, 1.2 * 1.1},
  };
  for (const auto& c : cases) {
    Game game = armed(c.weapon, c.computer);
    game.bosses_beaten = c.bosses;
    game.math_coprocessor = c.math ? 1.0 : 0.0;
    game.thermal_paste = c.paste ? 1.0 : 0.0;
    game.upgrades[index_of(UpgradeKind::BetterGraphicsCard)] = c.graphics;
    EXPECT_NEAR(game.hit_multiplier(), c.m, 1e-12);
  }
}

// --- Finding the target ---

TEST(TargetInFront, EachWeaponReachesItsCells) {
  const struct {
    Weapon weapon;
    uint32_t graphics;
    int32_t ahead;
    bool hit;
  } cases[] = {
      {Weapon::Fists, 0, 1, true},     {Weapon::Fists, 0, 2, false},
      {Weapon::Lightning, 0, 2, true}, {Weapon::Lightning, 0, 3, false},
      {Weapon::Cds, 0, 4, true},       {Weapon::Cds, 0, 5, false},
      {Weapon::Cds, 1, 5, true},       {Weapon::Mice, 0, 2, true},
      {Weapon::Mice, 0, 3, false},     {Weapon::Mice, 2, 4, true},
      {Weapon::Screws, 0, 5, true},    {Weapon::Screws, 0, 6, false},
      {Weapon::Laser, 0, 8, true},     {Weapon::Magnet, 3, 2, false},
  };
  for (const auto& c : cases) {
    Game game = room_game(15, 15, 7, 0);
    game.weapons.push_back(c.weapon);
    game.weapon = c.weapon;
    game.upgrades[index_of(UpgradeKind::BetterGraphicsCard)] = c.graphics;
    game.current_room().things.push_back(thing_at(ThingKind::Printer, 7, c.ahead));
    const std::optional<Target> target = game.target_in_front();
    SCOPED_TRACE(::testing::Message() << info(c.weapon).name << " at " << c.ahead);
    // This has to stop the test on a mismatch, because the lines below read through the optional.
    ASSERT_EQ(target.has_value(), c.hit);
    if (c.hit) {
      EXPECT_EQ(target->kind, Target::Kind::Thing);
      EXPECT_EQ(target->thing_index, 0u);
      EXPECT_EQ(target->distance, c.ahead);
    }
  }
}

// The printer is first in the list but three cells away, so distance decides before list order.
// The two things on the cell at distance 2 tie, and the lower index wins.
TEST(TargetInFront, TheNearestCellWinsAndTheFirstThingOfTheListOnIt) {
  Game game = armed(Weapon::Cds);
  game.facing = Direction::East;
  auto& things = game.current_room().things;
  things.push_back(thing_at(ThingKind::Printer, 7, 4, 10, 1));
  things.push_back(thing_at(ThingKind::FloppyDisk, 6, 4, 10, 2));
  things.push_back(thing_at(ThingKind::PunchCards, 6, 4, 10, 3));
  const std::optional<Target> target = game.target_in_front();
  ASSERT_TRUE(target);
  EXPECT_EQ(target->thing_index, 1u);
  EXPECT_EQ(target->distance, 2);
}

// For a close weapon on the floor, a thing up high ends the search with no target instead of being
// skipped. In the air the same thing becomes the target, at index 0.
TEST(TargetInFront, UpHighBlocksACloseSwingUnlessInTheAir) {
  Game game = armed(Weapon::Bat);
  Thing cards = thing_at(ThingKind::PunchCards, 4, 5);
  cards.up_high = true;
  game.current_room().things.push_back(cards);
  game.current_room().things.push_back(thing_at(ThingKind::Printer, 4, 6));
  game.weapon = Weapon::Lightning;  // reaches 2: the shelf still blocks the printer behind
  game.weapons.push_back(Weapon::Lightning);
  EXPECT_FALSE(game.target_in_front());
  game.weapon = Weapon::Bat;
  EXPECT_FALSE(game.target_in_front());
  game.jump_timer = 0.3;
  ASSERT_TRUE(game.target_in_front());
  EXPECT_EQ(game.target_in_front()->thing_index, 0u);
}

// Being up high matters to close weapons alone; a throw takes the thing as its target without a
// jump.
TEST(TargetInFront, AThrownCdHitsUpHighFromTheFloor) {
  Game game = armed(Weapon::Cds);
  Thing cards = thing_at(ThingKind::PunchCards, 4, 6);
  cards.up_high = true;
  game.current_room().things.push_back(cards);
  ASSERT_TRUE(game.target_in_front());
  EXPECT_EQ(game.target_in_front()->distance, 2);
}

// The player's own cell is searched just for a close weapon during a jump, and there only a thing
// up high counts. The distance is then 0. The second game shows that a thing on the floor under
// the player is passed over in the same jump.
TEST(TargetInFront, JumpingReachesUpHighOnTheOwnCellOnly) {
  Game game = armed(Weapon::Fists);
  Thing cards = thing_at(ThingKind::PunchCards, 4, 4);
  cards.up_high = true;
  game.current_room().things.push_back(cards);
  EXPECT_FALSE(game.target_in_front());
  game.jump_timer = 0.5;
  ASSERT_TRUE(game.target_in_front());
  EXPECT_EQ(game.target_in_front()->distance, 0);

  Game floor = armed(Weapon::Fists);
  floor.current_room().things.push_back(thing_at(ThingKind::FloppyDisk, 4, 4));
  floor.jump_timer = 0.5;
  EXPECT_FALSE(floor.target_in_front());

  // A thrown weapon never looks at the player's own cell.
  Game thrown = armed(Weapon::Cds);
  thrown.current_room().things.push_back(cards);
  thrown.jump_timer = 0.5;
  EXPECT_FALSE(thrown.target_in_front());
}

// On one cell the boss is looked for first. The printer shares the cell at distance 2 and would be
// the target otherwise.
TEST(TargetInFront, TheBossOnACellComesBeforeAThingThere) {
  Game game = armed(Weapon::Cds);
  game.current_room().things.push_back(thing_at(ThingKind::Printer, 4, 6));
  game.boss = boss_at(1, 4, 6, 100);
  ASSERT_TRUE(game.target_in_front());
  EXPECT_EQ(game.target_in_front()->kind, Target::Kind::Boss);
  EXPECT_EQ(game.target_in_front()->distance, 2);
}

// The first step north already leaves the room, at y 5 in a room whose rows run from 0 to 4, so
// the search ends with nothing.
TEST(TargetInFront, TheWalkStopsAtTheWall) {
  Game game = room_game(5, 5, 2, 4);  // top row, facing north
  game.weapons.push_back(Weapon::Cds);
  game.weapon = Weapon::Cds;
  EXPECT_FALSE(game.target_in_front());
}

// --- Resolving a hit ---

TEST(Attack, ACloseHitLandsAtOnceAtTheThing) {
  Game game = armed(Weapon::Hammer);
  game.current_room().things.push_back(sturdy(ThingKind::Printer, 4, 5));
  game.attack();
  EXPECT_EQ(sounds(game), (std::vector<std::string>{"swing_hammer", "hit_hammer"}));
  const PlaySound* hit = find_sound(game, "hit_hammer");
  EXPECT_DOUBLE_EQ(hit->delay_seconds, 0.0);
  EXPECT_NEAR(hit->volume, std::pow(1.0 - 1.0 / 18.0, 1.5) * 0.9, 1e-12);
  EXPECT_NEAR(game.current_room().things[0].health, 1000.0 - 22 * 1.2, 1e-9);
}

// Three cells at 0.05 seconds each delay the sound by 0.15, while the health is already lower when
// attack returns. Intel adds no factor of its own, so the 12 of the disk rises only by the
// graphics level, to 13.2.
TEST(Attack, AThrownHitFliesForItsDistance) {
  Game game = armed(Weapon::Stars, Computer::Intel);
  game.ammo[index_of(AmmoKind::FloppyDisks)] = 1;
  game.upgrades[index_of(UpgradeKind::BetterGraphicsCard)] = 1;
  game.current_room().things.push_back(sturdy(ThingKind::Printer, 4, 7));
  game.attack();
  const PlaySound* hit = find_sound(game, "hit_thrown_disc");
  ASSERT_NE(hit, nullptr);
  EXPECT_NEAR(hit->delay_seconds, 0.15, 1e-12);
  EXPECT_NEAR(game.current_room().things[0].health, 1000.0 - 12 * 1.1, 1e-9);
}

// A miss still costs the screw, and unlike a mouse the screw does not end up on the floor as an
// item.
TEST(Attack, ASwingAtNothingIsOnlyTheSwing) {
  Game game = armed(Weapon::Screws);
  game.ammo[index_of(AmmoKind::Screws)] = 4;
  game.attack();
  EXPECT_EQ(sounds(game), std::vector<std::string>{"shoot_screw"});
  EXPECT_EQ(game.ammo[index_of(AmmoKind::Screws)], 3);
  EXPECT_TRUE(game.current_room().items.empty());
}

// The boss takes the same damage as a thing would: 14 * 1.2 = 16.8 from 100 leaves 83.2. The hit
// sound waits for three cells of flight.
TEST(Attack, TheBossTakesTheWeaponHit) {
  Game game = armed(Weapon::Cds);
  game.ammo[index_of(AmmoKind::Cds)] = 1;
  game.boss = boss_at(1, 4, 7, 100);
  game.attack();
  EXPECT_NEAR(game.boss->health, 100 - 14 * 1.2, 1e-9);
  const PlaySound* hit = find_sound(game, "hit_thrown_disc");
  ASSERT_NE(hit, nullptr);
  EXPECT_NEAR(hit->delay_seconds, 0.15, 1e-12);
}

// Matching coordinates are not enough for a hit, since rooms have cells with equal coordinates;
// the boss's room has to be the current one.
TEST(Attack, TheBossInAnotherRoomIsNotHit) {
  Game game = testing_support::two_room_game();
  game.weapon = Weapon::Fists;
  game.boss = boss_at(1, 2, 3, 100);  // its cell is in the last room, not here
  game.attack();
  EXPECT_DOUBLE_EQ(game.boss->health, 100.0);
}

// On Intel no other factor applies, so the loss is exactly 26 or, with the prying factor, 39.
TEST(Attack, CrowbarPriesCasedThingsOpen) {
  const struct {
    ThingKind kind;
    double factor;
  } cases[] = {
      {ThingKind::Printer, 1.5},       {ThingKind::OldModem, 1.5},
      {ThingKind::DiskIIDrive, 1.5},   {ThingKind::FloppyDrive35, 1.5},
      {ThingKind::DialupModem, 1.5},   {ThingKind::HardDrive, 1.5},
      {ThingKind::SoundCard, 1.0},     {ThingKind::PunchCards, 1.0},
      {ThingKind::ExpansionCard, 1.0},
  };
  for (const auto& c : cases) {
    Game game = armed(Weapon::Crowbar, Computer::Intel);
    game.current_room().things.push_back(sturdy(c.kind, 4, 5));
    game.attack();
    EXPECT_NEAR(game.current_room().things[0].health, 1000.0 - 26 * c.factor, 1e-9)
        << info(c.kind).name;
  }
}

// A million health rules out plain damage as the cause of the removal; the smash sound still
// plays. Other things take the magnet's ordinary hit, 6 * 1.2 = 7.2 for the printer.
TEST(Attack, TheMagnetWipesMagneticThingsWhateverTheirHealth) {
  for (const ThingKind kind :
       {ThingKind::FloppyDisk, ThingKind::Cassette, ThingKind::Floppy35, ThingKind::HardDrive}) {
    Game game = armed(Weapon::Magnet);
    game.current_room().things.push_back(thing_at(kind, 4, 5, 1e6));
    game.attack();
    EXPECT_TRUE(game.current_room().things.empty()) << info(kind).name;
    EXPECT_NE(find_sound(game, std::string(info(kind).smash_sound)), nullptr);
  }
  Game weak = armed(Weapon::Magnet);
  weak.current_room().things.push_back(sturdy(ThingKind::Printer, 4, 5));
  weak.attack();
  EXPECT_NEAR(weak.current_room().things[0].health, 1000.0 - 6 * 1.2, 1e-9);
}

// --- Dodging ---

// A seed whose first chance(0.2) is the outcome wanted.
uint64_t seed_where_first_chance(bool dodges) {
  for (uint64_t seed = 1;; ++seed) {
    Rng probe(seed);
    if (probe.chance(0.2) == dodges)
      return seed;
  }
}

// The mirror starts as a copy and makes a single draw. Equal states afterwards prove that a dodge
// costs exactly one draw and that choosing where to hop costs none, which keeps later random
// results in step for a given seed.
TEST(WeaponHitThing, ADodgerHopsAwayFromACloseSwingOnTheDraw) {
  Game game = armed(Weapon::Fists);
  game.rng = Rng(seed_where_first_chance(true));
  Rng mirror = game.rng;
  game.current_room().things.push_back(thing_at(ThingKind::MemoryChip, 4, 5, 15));
  game.attack();
  mirror.chance(0.2);
  ASSERT_EQ(game.current_room().things.size(), 1u);
  const Thing& chip = game.current_room().things[0];
  EXPECT_DOUBLE_EQ(chip.health, 15.0);
  // Packing x and y into one number compares both at once; cell (4, 5) becomes 405, and no other
  // cell of this small room gives that value.
  EXPECT_NE(chip.x * 100 + chip.y, 4 * 100 + 5);  // it hopped
  EXPECT_EQ(find_sound(game, "hit_fists"), nullptr);
  const PlaySound* dodge = find_sound(game, "dodge");
  ASSERT_NE(dodge, nullptr);
  EXPECT_NEAR(dodge->volume, std::pow(1.0 - 1.0 / 18.0, 1.5) * 0.9, 1e-12);
  EXPECT_EQ(game.rng.state(), mirror.state());
}

// The failed draw leads on to the normal hit: fists do 10 * 1.2 = 12, with no trace of a dodge.
TEST(WeaponHitThing, ADodgerTakesTheHitWhenTheDrawFails) {
  Game game = armed(Weapon::Fists);
  game.rng = Rng(seed_where_first_chance(false));
  game.current_room().things.push_back(thing_at(ThingKind::Joystick, 4, 5, 100));
  game.attack();
  ASSERT_EQ(game.current_room().things.size(), 1u);
  EXPECT_NEAR(game.current_room().things[0].health, 100 - 12.0, 1e-9);
  EXPECT_EQ(find_sound(game, "dodge"), nullptr);
}

// The seed would make a dodge succeed, so an unchanged generator state shows that the draw was
// skipped, not lost. The counter holds the hops already made, and a dodger is tired at 3 on Easy
// and Normal, 5 on Hard and 7 on Insane. Throws and kinds that do not dodge skip the draw as well.
TEST(WeaponHitThing, NoDrawForThrownWeaponsTiredDodgersOrOtherKinds) {
  const struct {
    Weapon weapon;
    ThingKind kind;
    uint8_t hops;
    Difficulty difficulty;
  } cases[] = {
      {Weapon::Cds, ThingKind::MemoryChip, 0, Difficulty::Normal},
      {Weapon::Fists, ThingKind::BallMouse, 3, Difficulty::Normal},
      {Weapon::Fists, ThingKind::BallMouse, 3, Difficulty::Easy},
      {Weapon::Fists, ThingKind::Joystick, 5, Difficulty::Hard},
      {Weapon::Fists, ThingKind::Joystick, 7, Difficulty::Insane},
      {Weapon::Fists, ThingKind::Printer, 0, Difficulty::Normal},
  };
  for (const auto& c : cases) {
    Game game = armed(c.weapon);
    game.difficulty = c.difficulty;
    game.ammo[index_of(AmmoKind::Cds)] = 1;
    game.rng = Rng(seed_where_first_chance(true));
    const uint64_t before = game.rng.state();
    Thing t = sturdy(c.kind, 4, 5);
    t.counter = c.hops;
    game.current_room().things.push_back(t);
    game.attack();
    EXPECT_EQ(game.rng.state(), before) << info(c.kind).name;
    EXPECT_LT(game.current_room().things[0].health, 1000.0);
  }
  // One hop short of the limit still dodges.
  Game game = armed(Weapon::Fists);
  // Four hops are below the limit of 5 on Hard, so the draw happens and the chosen seed makes it
  // succeed.
  game.difficulty = Difficulty::Hard;
  game.rng = Rng(seed_where_first_chance(true));
  Thing t = sturdy(ThingKind::Joystick, 4, 5);
  t.counter = 4;
  game.current_room().things.push_back(t);
  game.attack();
  EXPECT_NE(find_sound(game, "dodge"), nullptr);
}

// --- The laser ---

TEST(Laser, BurnsThroughSmallThingsAndStopsAtTheFirstBigOne) {
  Game game = armed(Weapon::Laser);
  game.ammo[index_of(AmmoKind::LaserCharges)] = 2;
  auto& things = game.current_room().things;
  game.y = 0;
  things.push_back(thing_at(ThingKind::FloppyDisk, 4, 1, 10, 1));
  things.push_back(thing_at(ThingKind::FloppyDisk, 4, 2, 10, 2));
  things.push_back(thing_at(ThingKind::PunchCards, 4, 3, 100, 3));  // survives, beam goes on
  things.push_back(thing_at(ThingKind::Printer, 4, 5, 100, 4));
  things.push_back(thing_at(ThingKind::FloppyDisk, 4, 6, 10, 5));
  game.attack();
  EXPECT_EQ(game.ammo[index_of(AmmoKind::LaserCharges)], 1);
  ASSERT_EQ(things.size(), 3u);
  EXPECT_EQ(things[0].id, 3);
  EXPECT_NEAR(things[0].health, 100 - 36.0, 1e-9);
  EXPECT_NEAR(things[1].health, 100 - 36.0, 1e-9);
  EXPECT_DOUBLE_EQ(things[2].health, 10.0);  // behind the printer
  const std::vector<PlaySound> hits = testing_support::sounds_named(game, "laser_hit");
  ASSERT_EQ(hits.size(), 4u);
  // The beam's sound travels at 0.02 seconds a cell. The things struck stand 1, 2, 3 and 5 cells
  // from the player, which gives 0.02, 0.04, 0.06 and 0.10.
  EXPECT_NEAR(hits[0].delay_seconds, 0.02, 1e-12);
  EXPECT_NEAR(hits[1].delay_seconds, 0.04, 1e-12);
  EXPECT_NEAR(hits[2].delay_seconds, 0.06, 1e-12);
  EXPECT_NEAR(hits[3].delay_seconds, 0.10, 1e-12);
}

// The printer at distance 9 is one cell too far for the first shot. One graphics level brings it
// into reach and also raises the damage to 30 * 1.2 * 1.1 = 39.6, leaving 60.4. The beam passes
// the surviving RAM stick both times.
TEST(Laser, HitsUpHighAndReachesEightPlusGraphics) {
  Game game = room_game(5, 12, 2, 0);
  game.weapons.push_back(Weapon::Laser);
  game.weapon = Weapon::Laser;
  game.ammo[index_of(AmmoKind::LaserCharges)] = 2;
  Thing ram = thing_at(ThingKind::RamStick, 2, 3, 100, 1);
  ram.up_high = true;
  game.current_room().things.push_back(ram);
  game.current_room().things.push_back(thing_at(ThingKind::Printer, 2, 9, 100, 2));
  game.attack();
  EXPECT_LT(game.current_room().things[0].health, 100.0);
  EXPECT_DOUBLE_EQ(game.current_room().things[1].health, 100.0);
  game.upgrades[index_of(UpgradeKind::BetterGraphicsCard)] = 1;
  game.attack();
  EXPECT_NEAR(game.current_room().things[1].health, 100 - 30 * 1.2 * 1.1, 1e-9);
}

// The boss counts as big: the beam ends on it and the disk one cell behind stays whole.
TEST(Laser, StopsAtTheBoss) {
  Game game = armed(Weapon::Laser);
  game.ammo[index_of(AmmoKind::LaserCharges)] = 1;
  game.boss = boss_at(1, 4, 6, 200);
  game.current_room().things.push_back(thing_at(ThingKind::FloppyDisk, 4, 7, 10));
  game.attack();
  EXPECT_NEAR(game.boss->health, 200 - 36.0, 1e-9);
  EXPECT_DOUBLE_EQ(game.current_room().things[0].health, 10.0);
}

// --- The toner bomb ---

TEST(TonerBomb, BurstsThreeAheadAndHitsTheSquareAroundIt) {
  Game game = armed(Weapon::Toner);
  game.ammo[index_of(AmmoKind::TonerCartridges)] = 1;
  auto& things = game.current_room().things;
  things.push_back(thing_at(ThingKind::Printer, 3, 6, 100, 1));    // corner of the square
  things.push_back(thing_at(ThingKind::FloppyDisk, 4, 7, 10, 2));  // smashed
  Thing high = thing_at(ThingKind::PunchCards, 5, 8, 100, 3);
  high.up_high = true;
  things.push_back(high);
  things.push_back(thing_at(ThingKind::Printer, 4, 5, 100, 4));  // just outside
  game.attack();
  EXPECT_EQ(sounds(game).front(), "toner_throw");
  const PlaySound* burst = find_sound(game, "toner_burst");
  ASSERT_NE(burst, nullptr);
  // The burst comes 0.3 seconds after the throw plus 0.05 for each cell flown. Its volume falls
  // with the distance of the landing cell, here 3.
  EXPECT_NEAR(burst->delay_seconds, 0.45, 1e-12);
  EXPECT_NEAR(burst->volume, std::pow(1.0 - 3.0 / 18.0, 1.5), 1e-12);
  ASSERT_EQ(things.size(), 3u);
  EXPECT_NEAR(things[0].health, 100 - 48.0, 1e-9);
  EXPECT_NEAR(things[1].health, 100 - 48.0, 1e-9);
  EXPECT_DOUBLE_EQ(things[2].health, 100.0);
  // One burst for the whole square: no weapon hit sound per thing.
  EXPECT_EQ(sounds_named(game, "toner_burst").size(), 1u);
}

// There is no cell ahead, so the bomb flies 0 cells: the delay is the bare 0.3 and the sound is
// centred. The square around (2, 4) is cut off by the wall but still includes the player's own
// cell, and the disk at y 2 lies outside it.
TEST(TonerBomb, FacingTheWallFromTheEdgeItBurstsOnThePlayer) {
  Game game = room_game(5, 5, 2, 4);
  game.weapons.push_back(Weapon::Toner);
  game.weapon = Weapon::Toner;
  game.ammo[index_of(AmmoKind::TonerCartridges)] = 1;
  auto& things = game.current_room().things;
  things.push_back(thing_at(ThingKind::FloppyDisk, 1, 3, 10, 1));
  things.push_back(thing_at(ThingKind::FloppyDisk, 3, 4, 10, 2));
  things.push_back(thing_at(ThingKind::FloppyDisk, 2, 4, 10, 3));
  things.push_back(thing_at(ThingKind::FloppyDisk, 2, 2, 10, 4));  // two away: untouched
  game.attack();
  const PlaySound* burst = find_sound(game, "toner_burst");
  ASSERT_NE(burst, nullptr);
  EXPECT_NEAR(burst->delay_seconds, 0.3, 1e-12);
  EXPECT_DOUBLE_EQ(burst->pan, 0.0);
  ASSERT_EQ(things.size(), 1u);
  EXPECT_EQ(things[0].id, 4);
}

// The landing distance is 3 or the number of cells left before the wall, whichever is smaller.
// From y 2 in a room that ends at y 4 that is 2, for a delay of 0.4.
TEST(TonerBomb, LandsNearerWhenTheWallIsCloser) {
  const struct {
    int32_t y;
    int32_t steps;
  } cases[] = {{0, 3}, {1, 3}, {2, 2}, {3, 1}, {4, 0}};
  for (const auto& c : cases) {
    Game game = room_game(5, 5, 2, c.y);
    game.weapons.push_back(Weapon::Toner);
    game.weapon = Weapon::Toner;
    game.ammo[index_of(AmmoKind::TonerCartridges)] = 1;
    game.attack();
    EXPECT_EQ(weapons::toner_landing_steps(game), c.steps);
    EXPECT_NEAR(find_sound(game, "toner_burst")->delay_seconds, 0.3 + 0.05 * c.steps, 1e-12);
  }
}

// The boss stands on a corner of the square, at (5, 8) with the centre at (4, 7), and takes the
// full 40. Its own boss_hit sound is kept and follows the burst by 0.05 seconds.
TEST(TonerBomb, HitsTheBossInTheSquareWithoutAHitSound) {
  Game game = armed(Weapon::Toner, Computer::Intel);
  game.ammo[index_of(AmmoKind::TonerCartridges)] = 1;
  game.boss = boss_at(2, 5, 8, 300);
  game.attack();
  EXPECT_NEAR(game.boss->health, 300 - 40.0, 1e-9);
  const std::vector<PlaySound> boss_hits = sounds_named(game, "boss_hit");
  ASSERT_EQ(boss_hits.size(), 1u);
  EXPECT_NEAR(boss_hits[0].delay_seconds, 0.45 + 0.05, 1e-12);
}

// For the bomb a target is whatever stands in the square where it would land, not something in the
// line ahead. The printer at (8, 8) is outside, so index 1 is found, and a boss in the square
// comes before things.
TEST(TonerBomb, TheTargetIsWhatTheBurstReaches) {
  Game game = armed(Weapon::Toner);
  EXPECT_FALSE(game.target_in_front());
  game.current_room().things.push_back(thing_at(ThingKind::Printer, 8, 8, 10, 1));
  game.current_room().things.push_back(thing_at(ThingKind::Printer, 5, 6, 10, 2));
  ASSERT_TRUE(game.target_in_front());
  EXPECT_EQ(game.target_in_front()->thing_index, 1u);
  game.boss = boss_at(1, 3, 8, 100);
  EXPECT_EQ(game.target_in_front()->kind, Target::Kind::Boss);
}

// --- Thrown mice ---

TEST(ThrownMice, AMissLandsAsFarAsTheMouseFlies) {
  const struct {
    int32_t y;
    uint32_t graphics;
    std::optional<int32_t> lands_y;
  } cases[] = {
      {0, 0, 2}, {0, 2, 4}, {3, 0, 4}, {2, 3, 4}, {4, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    Game game = room_game(5, 5, 2, c.y);
    game.weapons.push_back(Weapon::Mice);
    game.weapon = Weapon::Mice;
    game.ammo[index_of(AmmoKind::Mice)] = 2;
    game.upgrades[index_of(UpgradeKind::BetterGraphicsCard)] = c.graphics;
    game.attack();
    auto& items = game.current_room().items;
    if (c.lands_y) {
      ASSERT_EQ(items.size(), 1u);
      EXPECT_EQ(items[0].kind, FloorItemKind::Mouse);
      EXPECT_EQ(items[0].x, 2);
      EXPECT_EQ(items[0].y, *c.lands_y);
      EXPECT_FALSE(items[0].up_high);
      EXPECT_EQ(game.ammo[index_of(AmmoKind::Mice)], 1);
    } else {
      EXPECT_TRUE(items.empty());
      EXPECT_EQ(game.ammo[index_of(AmmoKind::Mice)], 2);
    }
  }
}

// One mouse is taken before the throw and the same one is given back, so the count goes from 10 to
// 9 and ends at 10 again.
TEST(ThrownMice, AMouseThrownAtTheWallComesBackWithinTheLimit) {
  Game game = room_game(5, 5, 2, 4);
  game.weapons.push_back(Weapon::Mice);
  game.weapon = Weapon::Mice;
  game.ammo[index_of(AmmoKind::Mice)] = 10;
  game.attack();
  EXPECT_EQ(game.ammo[index_of(AmmoKind::Mice)], 10);
  EXPECT_TRUE(game.current_room().items.empty());
}

// The mouse drops to the floor of the cell even though the RAM stick it hit is up high. The stick
// survives with 70 health, so an item and a thing share the cell.
TEST(ThrownMice, AHitLeavesTheMouseOnTheThingsCell) {
  Game game = armed(Weapon::Mice);
  game.ammo[index_of(AmmoKind::Mice)] = 1;
  Thing ram = thing_at(ThingKind::RamStick, 4, 6, 100);
  ram.up_high = true;
  game.current_room().things.push_back(ram);
  game.attack();
  ASSERT_EQ(game.current_room().items.size(), 1u);
  const FloorItem& mouse = game.current_room().items[0];
  EXPECT_EQ(mouse.kind, FloorItemKind::Mouse);
  EXPECT_EQ(mouse.x, 4);
  EXPECT_EQ(mouse.y, 6);
  EXPECT_FALSE(mouse.up_high);
  EXPECT_NEAR(game.current_room().things[0].health, 100 - 25 * 1.2, 1e-9);
  EXPECT_NEAR(find_sound(game, "hit_thrown_mouse")->delay_seconds, 0.1, 1e-12);
}

// No mouse is left to pick up after a hit on the boss, while a hit on a thing leaves one. The
// damage is the usual 25 * 1.2 = 30.
TEST(ThrownMice, AMouseThatHitsTheBossIsGone) {
  Game game = armed(Weapon::Mice);
  game.ammo[index_of(AmmoKind::Mice)] = 1;
  game.boss = boss_at(1, 4, 5, 100);
  game.attack();
  EXPECT_TRUE(game.current_room().items.empty());
  EXPECT_EQ(game.ammo[index_of(AmmoKind::Mice)], 0);
  EXPECT_NEAR(game.boss->health, 100 - 30.0, 1e-9);
}

// --- The boomerang ---

TEST(Boomerang, ComesBackAfterItsFlightHitOrMiss) {
  const struct {
    std::optional<int32_t> thing_ahead;
    uint32_t graphics;
    double back_delay;
  } cases[] = {
      {std::nullopt, 0, 0.2 + 0.1 * 4},
      {std::nullopt, 2, 0.2 + 0.1 * 6},
      {3, 0, 0.2 + 0.1 * 3},
      {1, 0, 0.2 + 0.1 * 1},
  };
  for (const auto& c : cases) {
    Game game = room_game(9, 12, 4, 0);
    game.computer = Computer::Apple;
    game.weapons.push_back(Weapon::Boomerang);
    game.weapon = Weapon::Boomerang;
    game.upgrades[index_of(UpgradeKind::BetterGraphicsCard)] = c.graphics;
    if (c.thing_ahead)
      game.current_room().things.push_back(sturdy(ThingKind::Printer, 4, *c.thing_ahead));
    game.attack();
    const PlaySound* back = find_sound(game, "boomerang_back");
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(back->delay_seconds, c.back_delay, 1e-12);
    EXPECT_DOUBLE_EQ(back->volume, 0.8);
    EXPECT_EQ(sounds(game)[0], "throw_boomerang");
    if (c.thing_ahead) {
      EXPECT_NEAR(find_sound(game, "hit_thrown_mouse")->delay_seconds, 0.05 * *c.thing_ahead,
                  1e-12);
    }
  }
}

}  // namespace
}  // namespace tinbrawl
