/*
 * Checks how the player gathers items from the floor, walks the inventory and uses what is
 * carried. Items are put on the player's cell and taken by collect_items, either directly or
 * through jump; they change money, lives, ammo, weapons or the carried counts. next_item and
 * use_item then work on those counts and on selected_item. The tests also compare the queued
 * sounds and speeches, and since the speech helper accepts exactly one speech, a game used for
 * several actions needs its outputs cleared in between.
 */
#include "game/carrying.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/flow_fixture.h"
#include "game/game.h"
#include "game/game_fixture.h"
#include "things/pickups.h"
#include "things/weapons.h"

namespace tinbrawl {
namespace {

using testing_support::find_sound;
using testing_support::item_at;
using testing_support::room_game;
using testing_support::sounds;
using testing_support::speeches;
using testing_support::spoken;
using testing_support::thing_at;

// A 5 by 5 room, the player in the middle; a thing in a corner keeps the room from clearing so
// that only the pick-up is heard.
Game pickup_room() {
  Game game = room_game(5, 5, 2, 2);
  game.current_room().things.push_back(thing_at(ThingKind::Printer, 0, 0, 40));
  return game;
}

// Builds an item on cell (2, 2), where pickup_room puts the player, so that a collect without a
// step reaches it. The ammunition and weapon helpers below use the same cell.
FloorItem pickup_item(PickupKind kind, bool up_high = false) {
  FloorItem item = item_at(FloorItemKind::Pickup, 2, 2);
  item.pickup = kind;
  item.up_high = up_high;
  return item;
}

FloorItem ammo_item(AmmoKind kind, uint64_t count) {
  FloorItem item = item_at(FloorItemKind::Ammo, 2, 2);
  item.ammo = kind;
  item.ammo_count = count;
  return item;
}

FloorItem weapon_item(Weapon weapon) {
  FloorItem item = item_at(FloorItemKind::Weapon, 2, 2);
  item.weapon = weapon;
  return item;
}

// One speech with its interrupt and extra flags.
void expect_speech(const Game& game, const std::string& text, bool interrupt, bool extra) {
  // The first spoken text is printed on failure, with a guard for an empty list. A failed
  // assertion leaves this helper only; the calling test carries on with its next line.
  ASSERT_EQ(speeches(game).size(), 1u) << (spoken(game).empty() ? "" : spoken(game)[0]);
  EXPECT_EQ(speeches(game)[0].text, text);
  EXPECT_EQ(speeches(game)[0].interrupt == Interrupt::Yes, interrupt);
  EXPECT_EQ(speeches(game)[0].extra, extra);
}

// Finds the sound by its group, so other sounds may be queued beside it. Tests that need the full
// list compare sounds(game) themselves.
void expect_sound(const Game& game, const std::string& group, double volume) {
  const PlaySound* p = find_sound(game, group);
  ASSERT_NE(p, nullptr) << group;
  EXPECT_DOUBLE_EQ(p->volume, volume);
  EXPECT_DOUBLE_EQ(p->pan, 0.0);
}

// --- Jumping ---

TEST(Jump, TakesOffAndPicksUpWhatIsUpHigh) {
  // Items up high are out of reach on foot, so an emptied floor proves that jump itself collects
  // with the in-air stance.
  Game game = pickup_room();
  game.current_room().items.push_back(pickup_item(PickupKind::Coolant, true));
  game.jump();
  EXPECT_DOUBLE_EQ(game.jump_timer, 0.6);
  // The take-off has to be queued before the sound of the pick-up that follows from it.
  EXPECT_EQ(sounds(game).front(), "jump_takeoff");
  expect_sound(game, "jump_takeoff", 0.8);
  EXPECT_EQ(game.carried[index_of(PickupKind::Coolant)], 1);
  EXPECT_TRUE(game.current_room().items.empty());
}

// Each pass sets one of the two blocking timers. A refused jump must leave the jump timer as it
// was, queue nothing and keep the item on the floor.
TEST(Jump, NotWhileInTheAirOrStunned) {
  for (const bool stunned : {false, true}) {
    Game game = pickup_room();
    game.current_room().items.push_back(pickup_item(PickupKind::Coolant, true));
    if (stunned)
      game.stun_timer = 0.2;
    else
      game.jump_timer = 0.1;
    const double before = game.jump_timer;
    game.jump();
    EXPECT_DOUBLE_EQ(game.jump_timer, before);
    EXPECT_TRUE(game.outputs.empty());
    EXPECT_EQ(game.current_room().items.size(), 1u);
  }
}

// One item is up high and one is on the floor of the same cell. The first pass takes the pins and
// merely announces the coolant; the second, in the air, takes the coolant.
TEST(CollectItems, UpHighIsToldOnFootAndTakenByJumping) {
  Game game = pickup_room();
  game.current_room().items.push_back(pickup_item(PickupKind::Coolant, true));
  game.current_room().items.push_back(item_at(FloorItemKind::Pins, 2, 2, 10));
  game.collect_items(Stance::OnFloor);
  EXPECT_EQ(game.money, 10);
  expect_speech(game, "Bottle of coolant is up high. Jump to get it.", true, false);
  ASSERT_EQ(game.current_room().items.size(), 1u);
  // Drops the speech about jumping, so that the outputs of the second pass stand alone.
  game.outputs.clear();
  game.collect_items(Stance::InAir);
  EXPECT_TRUE(game.current_room().items.empty());
  EXPECT_EQ(game.carried[index_of(PickupKind::Coolant)], 1);
}

// The money total is 15 + 50 = 65, without the 10 from the pins one cell north. Money shares the
// pickup_pins sound, which is why that group is expected although no pins are taken.
TEST(CollectItems, OnlyTheItemsOnThePlayersCell) {
  Game game = pickup_room();
  game.current_room().items.push_back(item_at(FloorItemKind::Pins, 2, 3, 10));
  game.current_room().items.push_back(item_at(FloorItemKind::Money, 2, 2, 15));
  game.current_room().items.push_back(item_at(FloorItemKind::Board, 2, 2, 50));
  game.collect_items(Stance::OnFloor);
  EXPECT_EQ(game.money, 65);
  ASSERT_EQ(game.current_room().items.size(), 1u);
  // The remaining item is identified by its row, so taking the wrong one would be noticed.
  EXPECT_EQ(game.current_room().items[0].y, 3);
  EXPECT_EQ(sounds(game), (std::vector<std::string>{"pickup_pins", "pickup_board"}));
  EXPECT_TRUE(spoken(game).empty());
  expect_sound(game, "pickup_board", 0.8);
}

TEST(CollectItems, TakingTheLastMoneyClearsTheRoom) {
  // Uses room_game directly: the printer that pickup_room adds would keep the room from clearing.
  // With no things in the room, the pins are the last item that holds it open.
  Game game = room_game(5, 5, 2, 2);
  game.rooms.push_back(game.rooms[0]);  // a second room keeps the level going
  game.current_room().items.push_back(item_at(FloorItemKind::Pins, 2, 2, 10));
  game.collect_items(Stance::OnFloor);
  EXPECT_TRUE(game.current_room().cleared);
  EXPECT_NE(find_sound(game, "points"), nullptr);
}

// A normal pick-up is spoken as an extra, without interrupting, and its words end with a full stop
// and no count.
TEST(CollectItems, EveryPickupKindHasItsSoundAndName) {
  const struct {
    PickupKind kind;
    const char* sound;
    const char* words;
  } cases[] = {
      {PickupKind::CompressedAir, "pickup_air", "Can of compressed air."},
      {PickupKind::Coolant, "pickup_coolant", "Bottle of coolant."},
      {PickupKind::Antivirus, "pickup_antivirus", "Antivirus scan."},
      {PickupKind::RestoreDisk, "pickup_restore", "System restore disk."},
      {PickupKind::PowerSupply, "pickup_power_supply", "Bigger power supply."},
      {PickupKind::TurboButton, "pickup_turbo", "Turbo button."},
      {PickupKind::MathCoprocessor, "pickup_math", "Math coprocessor chip."},
      {PickupKind::ThermalPaste, "pickup_paste", "Tube of thermal paste."},
      {PickupKind::SurgeProtector, "pickup_surge", "Surge protector."},
      {PickupKind::Firewall, "pickup_firewall", "Firewall."},
  };
  for (const auto& c : cases) {
    Game game = pickup_room();
    game.current_room().items.push_back(pickup_item(c.kind));
    game.collect_items(Stance::OnFloor);
    EXPECT_EQ(game.carried[index_of(c.kind)], 1);
    EXPECT_EQ(sounds(game), std::vector<std::string>{c.sound});
    expect_sound(game, c.sound, 0.8);
    expect_speech(game, c.words, false, true);
  }
}

// The limit is 20 of a kind plus 10 for each hard drive, giving 20, 30 and 50 for 0, 1 and 3
// drives. Each pair of rows sits on either side of it: 19 becomes 20, while at 20 the item stays
// on the floor and the refusal interrupts.
TEST(CollectItems, AFullPickupKindStaysOnTheFloor) {
  const struct {
    uint32_t hard_drives;
    int64_t held;
    bool taken;
  } cases[] = {{0, 19, true},  {0, 20, false}, {1, 29, true},
               {1, 30, false}, {3, 49, true},  {3, 50, false}};
  for (const auto& c : cases) {
    Game game = pickup_room();
    game.upgrades[index_of(UpgradeKind::BiggerHardDrive)] = c.hard_drives;
    game.carried[index_of(PickupKind::CompressedAir)] = c.held;
    game.current_room().items.push_back(pickup_item(PickupKind::CompressedAir));
    game.collect_items(Stance::OnFloor);
    EXPECT_EQ(game.current_room().items.empty(), c.taken);
    EXPECT_EQ(game.carried[index_of(PickupKind::CompressedAir)], c.held + (c.taken ? 1 : 0));
    if (!c.taken)
      expect_speech(game, "You can't carry any more cans of compressed air.", true, false);
  }
}

// The rows for Hard and Insane sit on both sides of the limit: Hard takes a disk at 8 lives and
// refuses at 9, Insane takes at 4 and refuses at 5. The Easy and Normal rows show that more lives,
// or the same number that Hard refuses, are still allowed there.
TEST(CollectItems, BackupDisksStopAtTheLivesLimit) {
  const struct {
    Difficulty difficulty;
    int64_t lives;
    bool taken;
  } cases[] = {
      {Difficulty::Easy, 20, true}, {Difficulty::Normal, 9, true}, {Difficulty::Hard, 8, true},
      {Difficulty::Hard, 9, false}, {Difficulty::Insane, 4, true}, {Difficulty::Insane, 5, false},
  };
  for (const auto& c : cases) {
    Game game = pickup_room();
    game.difficulty = c.difficulty;
    game.lives = c.lives;
    game.current_room().items.push_back(item_at(FloorItemKind::BackupDisk, 2, 2));
    game.collect_items(Stance::OnFloor);
    EXPECT_EQ(game.lives, c.lives + (c.taken ? 1 : 0));
    EXPECT_EQ(game.current_room().items.empty(), c.taken);
    if (c.taken) {
      expect_sound(game, "pickup_backup", 0.9);
      expect_speech(game, "Extra life! You have " + std::to_string(c.lives + 1) + " lives.", true,
                    false);
    } else {
      expect_speech(game, "You have the most lives you can.", true, false);
      // A refused disk is told in words alone, with no sound beside them.
      EXPECT_TRUE(sounds(game).empty());
    }
  }
}

TEST(CollectItems, OneLifeMadeTwo) {
  Game game = pickup_room();
  // Starting from 0 makes the new total 1, the one count that needs the singular "life".
  game.lives = 0;
  game.current_room().items.push_back(item_at(FloorItemKind::BackupDisk, 2, 2));
  game.collect_items(Stance::OnFloor);
  expect_speech(game, "Extra life! You have 1 life.", true, false);
}

// The limit is 50 for CDs, floppy disks and screws and 10 for toner and mice; one memory upgrade
// adds half again, so CDs stop at 75 and toner at 15. The words count what was added, not the
// stack: 45 held plus 10 found stops at 50 and says 5 CDs.
TEST(CollectItems, AmmunitionFillsUpToTheLimit) {
  const struct {
    AmmoKind kind;
    uint64_t stack;
    int64_t held;
    uint32_t memory;
    int64_t after;
    // Null marks a row where nothing fits, and the test takes its other branch on it.
    const char* sound;
    const char* words;  // extra when taken, interrupting when left
  } cases[] = {
      {AmmoKind::Cds, 10, 0, 0, 10, "pickup_discs", "10 CDs."},
      {AmmoKind::Cds, 10, 45, 0, 50, "pickup_discs", "5 CDs."},
      {AmmoKind::Cds, 10, 49, 0, 50, "pickup_discs", "1 CD."},
      {AmmoKind::Cds, 10, 50, 0, 50, nullptr, "You can't carry any more CDs."},
      {AmmoKind::Cds, 10, 70, 1, 75, "pickup_discs", "5 CDs."},
      {AmmoKind::FloppyDisks, 10, 0, 0, 10, "pickup_discs", "10 floppy disks."},
      {AmmoKind::Screws, 25, 40, 0, 50, "pickup_screws", "10 screws."},
      {AmmoKind::LaserCharges, 10, 0, 0, 10, "pickup_laser", "10 laser charges."},
      {AmmoKind::TonerCartridges, 1, 9, 0, 10, "pickup_toner", "1 toner cartridge."},
      {AmmoKind::TonerCartridges, 1, 10, 0, 10, nullptr,
       "You can't carry any more toner cartridges."},
      {AmmoKind::TonerCartridges, 1, 14, 1, 15, "pickup_toner", "1 toner cartridge."},
      {AmmoKind::Mice, 1, 10, 0, 10, nullptr, "You can't carry any more mice."},
  };
  for (const auto& c : cases) {
    Game game = pickup_room();
    game.ammo[index_of(c.kind)] = c.held;
    game.upgrades[index_of(UpgradeKind::MoreMemory)] = c.memory;
    game.current_room().items.push_back(ammo_item(c.kind, c.stack));
    game.collect_items(Stance::OnFloor);
    // Adds the expected words to the failures reported below, so the failing row can be told
    // apart.
    SCOPED_TRACE(c.words);
    EXPECT_EQ(game.ammo[index_of(c.kind)], c.after);
    // A stack that fits only in part is still removed whole: with 45 CDs held, 5 are added and the
    // item is gone. It stays on the floor only when nothing at all fits.
    EXPECT_EQ(game.current_room().items.empty(), c.sound != nullptr);
    if (c.sound) {
      expect_sound(game, c.sound, 0.8);
      expect_speech(game, c.words, false, true);
    } else {
      EXPECT_TRUE(sounds(game).empty());
      expect_speech(game, c.words, true, false);
    }
  }
}

// A weapon brings a fixed amount of ammunition: 15 CDs, 25 floppy disks or 3 mice, cut off at the
// carrying limit. At 9 mice just 1 fits under 10. Unlike an ammunition stack, a weapon is taken
// even at a full count, and the speech then says 0 CDs.
TEST(CollectItems, AFoundWeaponIsOwnedWithItsAmmunitionButNotInHand) {
  const struct {
    Computer computer;
    Weapon weapon;
    int64_t held;  // of its ammunition
    const char* words;
    int64_t after;
  } cases[] = {
      {Computer::Amd, Weapon::Keyboard, 0, "You found the keyboard! Press 3 to use it.", 0},
      {Computer::Intel, Weapon::MouseCord, 0, "You found the mouse on a cord! Press 4 to use it.",
       0},
      {Computer::Amd, Weapon::Cds, 0,
       "You found the throwing CDs! Press Shift+1 to use it. 15 CDs.", 15},
      {Computer::Amd, Weapon::Cds, 45,
       "You found the throwing CDs! Press Shift+1 to use it. 5 CDs.", 50},
      {Computer::Apple, Weapon::Cds, 50,
       "You found the throwing CDs! Press Shift+1 to use it. 0 CDs.", 50},
      {Computer::Apple, Weapon::Stars, 0,
       "You found the floppy disk throwing stars! Press Shift+2 to use it. 25 floppy disks.", 25},
      {Computer::Intel, Weapon::Mice, 9,
       "You found the thrown mice! Press Shift+3 to use it. 1 mouse.", 10},
      {Computer::Amd, Weapon::Mice, 0,
       "You found the thrown mice! Press Shift+3 to use it. 3 mice.", 3},
  };
  for (const auto& c : cases) {
    Game game = pickup_room();
    game.computer = c.computer;
    // Empty for weapons without ammunition, such as the keyboard. Their rows skip both the setup
    // and the check of the count, so the 0 in the last column is not compared.
    const std::optional<AmmoKind> kind = info(c.weapon).ammo;
    if (kind)
      game.ammo[index_of(*kind)] = c.held;
    game.current_room().items.push_back(weapon_item(c.weapon));
    game.collect_items(Stance::OnFloor);
    EXPECT_EQ(game.weapons.back(), c.weapon);
    // The fists stay in hand: finding a weapon adds it to the end of the list but does not switch
    // to it, even though the weapon_switch sound plays.
    EXPECT_EQ(game.weapon, Weapon::Fists);
    EXPECT_TRUE(game.current_room().items.empty());
    expect_sound(game, "weapon_switch", 0.9);
    expect_speech(game, c.words, true, false);
    if (kind) {
      EXPECT_EQ(game.ammo[index_of(*kind)], c.after);
    }
  }
}

TEST(CollectItems, AMouseOnTheFloor) {
  // Not owning thrown mice yet: it is found as the weapon.
  Game first = pickup_room();
  // A single mouse counts as 1, whereas the weapon item gives 3; the words are otherwise the same.
  first.current_room().items.push_back(item_at(FloorItemKind::Mouse, 2, 2));
  first.collect_items(Stance::OnFloor);
  EXPECT_EQ(first.weapons.back(), Weapon::Mice);
  EXPECT_EQ(first.ammo[index_of(AmmoKind::Mice)], 1);
  expect_sound(first, "weapon_switch", 0.9);
  expect_speech(first, "You found the thrown mice! Press Shift+3 to use it. 1 mouse.", true, false);

  // Owning them: one more mouse, softly.
  Game more = pickup_room();
  more.weapons.push_back(Weapon::Mice);
  more.ammo[index_of(AmmoKind::Mice)] = 4;
  more.current_room().items.push_back(item_at(FloorItemKind::Mouse, 2, 2));
  more.collect_items(Stance::OnFloor);
  EXPECT_EQ(more.ammo[index_of(AmmoKind::Mice)], 5);
  // The player starts with two weapons and the mice were added above, so 3 means the find did not
  // list them a second time.
  EXPECT_EQ(more.weapons.size(), 3u);
  expect_sound(more, "pickup_discs", 0.6);
  expect_speech(more, "Mouse.", false, true);

  // A full count: it stays, without a word.
  Game full = pickup_room();
  full.weapons.push_back(Weapon::Mice);
  // 10 is the limit for mice without a memory upgrade. An ammunition item at the limit would speak
  // a refusal, but a loose mouse is passed over in silence.
  full.ammo[index_of(AmmoKind::Mice)] = 10;
  full.current_room().items.push_back(item_at(FloorItemKind::Mouse, 2, 2));
  full.collect_items(Stance::OnFloor);
  EXPECT_EQ(full.ammo[index_of(AmmoKind::Mice)], 10);
  EXPECT_EQ(full.current_room().items.size(), 1u);
  EXPECT_TRUE(full.outputs.empty());
}

// The refused CDs come first, so stopping there would leave the money at 0. The two equal pins lie
// next to each other in the list, so that an item skipped while its neighbour is being removed
// would show as 8 instead of 16.
TEST(CollectItems, ALeftItemDoesNotStopTheWalk) {
  Game game = pickup_room();
  game.ammo[index_of(AmmoKind::Cds)] = 50;
  game.current_room().items.push_back(ammo_item(AmmoKind::Cds, 10));
  game.current_room().items.push_back(item_at(FloorItemKind::Pins, 2, 2, 8));
  game.current_room().items.push_back(item_at(FloorItemKind::Pins, 2, 2, 8));
  game.collect_items(Stance::OnFloor);
  EXPECT_EQ(game.money, 16);
  ASSERT_EQ(game.current_room().items.size(), 1u);
  EXPECT_EQ(game.current_room().items[0].kind, FloorItemKind::Ammo);
}

// The return value is what was really added. Two memory upgrades lift laser charges to 50 + 2 * 25
// = 100, so 60 held and 50 offered adds 40. A count already above the limit, such as 20 toner
// cartridges against 10, is not cut down, and a negative amount changes nothing.
TEST(AddAmmo, AddsWhatFitsAndNeverTakes) {
  const struct {
    AmmoKind kind;
    int64_t held;
    uint32_t memory;
    int64_t amount;
    int64_t added;
  } cases[] = {
      {AmmoKind::Cds, 0, 0, 25, 25},
      {AmmoKind::Cds, 40, 0, 25, 10},
      {AmmoKind::Screws, 50, 0, 25, 0},
      {AmmoKind::LaserCharges, 60, 2, 50, 40},
      {AmmoKind::Mice, 9, 0, 3, 1},
      {AmmoKind::Mice, 12, 1, 3, 3},
      {AmmoKind::TonerCartridges, 3, 0, 5, 5},
      {AmmoKind::TonerCartridges, 20, 0, 5, 0},
      {AmmoKind::Cds, 10, 0, -5, 0},
  };
  for (const auto& c : cases) {
    Game game = pickup_room();
    game.ammo[index_of(c.kind)] = c.held;
    game.upgrades[index_of(UpgradeKind::MoreMemory)] = c.memory;
    EXPECT_EQ(game.add_ammo(c.kind, c.amount), c.added);
    EXPECT_EQ(game.ammo[index_of(c.kind)], c.held + c.added);
  }
}

// --- The inventory cursor ---

TEST(NextItem, NothingCarried) {
  // Both directions must give the same answer, since there is no kind to land on.
  for (const int step : {1, -1}) {
    Game game = pickup_room();
    game.next_item(step);
    expect_sound(game, "nothing_to_use", 0.7);
    expect_speech(game, "You're not carrying anything.", true, false);
  }
}

// Kinds with a count of 0 are skipped, and the walk wraps at both ends: a step forward from the
// firewall reaches the compressed air, and a step back from there returns to the firewall.
TEST(NextItem, WalksTheCarriedKindsBothWays) {
  Game game = pickup_room();
  game.carried[index_of(PickupKind::CompressedAir)] = 3;
  game.carried[index_of(PickupKind::TurboButton)] = 1;
  game.carried[index_of(PickupKind::Firewall)] = 2;
  game.selected_item = PickupKind::CompressedAir;
  const struct {
    int step;
    PickupKind lands;
    const char* words;
  } steps[] = {
      {1, PickupKind::TurboButton, "Turbo button, 1."},
      {1, PickupKind::Firewall, "Firewall, 2."},
      {1, PickupKind::CompressedAir, "Can of compressed air, 3."},
      {-1, PickupKind::Firewall, "Firewall, 2."},
      {-1, PickupKind::TurboButton, "Turbo button, 1."},
  };
  // One game runs through the rows, so each row starts from the selection the previous one left
  // and their order matters.
  for (const auto& s : steps) {
    game.outputs.clear();
    game.next_item(s.step);
    EXPECT_EQ(game.selected_item, s.lands);
    expect_sound(game, "next_item", 0.7);
    expect_speech(game, s.words, true, false);
  }
}

// The selected turbo button has a count of 0. A step forward then goes to the first carried kind
// and a step back to the last, rather than to a neighbour of the old selection.
TEST(NextItem, ASelectionNoLongerCarriedGoesToAnEnd) {
  for (const int step : {1, -1}) {
    Game game = pickup_room();
    game.carried[index_of(PickupKind::Coolant)] = 1;
    game.carried[index_of(PickupKind::SurgeProtector)] = 1;
    game.selected_item = PickupKind::TurboButton;
    game.next_item(step);
    EXPECT_EQ(game.selected_item, step > 0 ? PickupKind::Coolant : PickupKind::SurgeProtector);
  }
}

// --- Using items ---

struct UseCase {
  PickupKind kind;
  Computer computer;
  int64_t health;
  const char* words;
  int64_t health_after;
};

// On the Apple these items heal half as much again: 15 for 10, 45 for 30 and 30 for 20. Healing
// stops at the top, so 95 plus 10 gives 100, and the restore disk fills up from 1 in a single use.
TEST(UseItem, HealthItemsHealUpToTheTop) {
  const UseCase cases[] = {
      {PickupKind::CompressedAir, Computer::Amd, 50, "Health 60 of 100.", 60},
      {PickupKind::CompressedAir, Computer::Apple, 50, "Health 65 of 100.", 65},
      {PickupKind::CompressedAir, Computer::Intel, 95, "Health 100 of 100.", 100},
      {PickupKind::Coolant, Computer::Amd, 50, "Health 80 of 100.", 80},
      {PickupKind::Coolant, Computer::Apple, 50, "Health 95 of 100.", 95},
      {PickupKind::Antivirus, Computer::Intel, 50, "Health 70 of 100.", 70},
      {PickupKind::Antivirus, Computer::Apple, 50, "Health 80 of 100.", 80},
      {PickupKind::RestoreDisk, Computer::Amd, 1, "Health 100 of 100.", 100},
  };
  for (const UseCase& c : cases) {
    Game game = pickup_room();
    game.computer = c.computer;
    game.health = c.health;
    // Two are carried, so a count of 1 afterwards shows that one use takes exactly one.
    game.carried[index_of(c.kind)] = 2;
    game.use_item();
    EXPECT_EQ(game.health, c.health_after);
    EXPECT_EQ(game.carried[index_of(c.kind)], 1);
    EXPECT_EQ(game.selected_item, c.kind);
    // The sound name is read from the item's own table entry, so this checks that the matching
    // entry is played and not what the name is.
    expect_sound(game, std::string(info(c.kind).use_sound), 0.9);
    expect_speech(game, c.words, true, false);
  }
}

// The refusal has to come before the count is lowered and before the use sound is queued, or the
// player would lose an item for nothing.
TEST(UseItem, AtFullHealthNothingIsUsedUp) {
  for (const PickupKind kind : {PickupKind::CompressedAir, PickupKind::Coolant,
                                PickupKind::RestoreDisk, PickupKind::Antivirus}) {
    Game game = pickup_room();
    game.carried[index_of(kind)] = 1;
    game.use_item();
    EXPECT_EQ(game.carried[index_of(kind)], 1);
    EXPECT_TRUE(sounds(game).empty());
    expect_speech(game, "You're already at full health.", true, false);
  }
}

// A stun makes the antivirus worth using at full health, where it is otherwise refused. The item
// is spent, the stun ends at once, and the status_cleared sound is queued before the item's own.
TEST(UseItem, AntivirusClearsAStunEvenAtFullHealth) {
  Game game = pickup_room();
  game.stun_timer = 1.5;
  game.carried[index_of(PickupKind::Antivirus)] = 1;
  game.use_item();
  EXPECT_DOUBLE_EQ(game.stun_timer, 0.0);
  EXPECT_EQ(game.carried[index_of(PickupKind::Antivirus)], 0);
  EXPECT_EQ(sounds(game), (std::vector<std::string>{"status_cleared", "use_antivirus"}));
  expect_sound(game, "status_cleared", 0.8);
  expect_speech(game, "Health 100 of 100.", true, false);
}

// Use is refused at 7 supplies on Easy, 5 on Normal, 3 on Hard and 2 on Insane. A permitted use
// adds 25 to both the top and the current health, so 90 of 100 becomes 115 of 125. A refused one
// keeps the item and the counter.
TEST(UseItem, PowerSuppliesRaiseTheTopUpToTheDifficultysLimit) {
  const struct {
    Difficulty difficulty;
    uint32_t used;
    bool allowed;
  } cases[] = {
      {Difficulty::Easy, 6, true},    {Difficulty::Easy, 7, false}, {Difficulty::Normal, 4, true},
      {Difficulty::Normal, 5, false}, {Difficulty::Hard, 3, false}, {Difficulty::Insane, 1, true},
      {Difficulty::Insane, 2, false},
  };
  for (const auto& c : cases) {
    Game game = pickup_room();
    game.difficulty = c.difficulty;
    // Only the counter is set, while the top health stays at 100, so the limit must be taken from
    // the counter and not worked out from the top.
    game.power_supplies_used = c.used;
    game.health = 90;
    game.carried[index_of(PickupKind::PowerSupply)] = 1;
    game.use_item();
    if (c.allowed) {
      EXPECT_EQ(game.power_supplies_used, c.used + 1);
      EXPECT_EQ(game.top_health, 125);
      EXPECT_EQ(game.health, 115);
      EXPECT_EQ(game.carried[index_of(PickupKind::PowerSupply)], 0);
      expect_speech(game, "Health 115 of 125.", true, false);
    } else {
      EXPECT_EQ(game.power_supplies_used, c.used);
      EXPECT_EQ(game.top_health, 100);
      EXPECT_EQ(game.carried[index_of(PickupKind::PowerSupply)], 1);
      expect_speech(game, "You can't use any more bigger power supplies.", true, false);
    }
  }
}

// The firewall starts from 20 seconds and thermal paste from 15, and each cooling fan adds 5:
// paste with 3 fans lasts 15 + 3 * 5 = 30. Turbo ignores the fans, staying at 20 on the Amd with 2
// of them, but lasts 25 on the Intel.
TEST(UseItem, BoostsSetTheirTimerAndDoNotAddToIt) {
  const struct {
    PickupKind kind;
    Computer computer;
    uint32_t fans;
    // A pointer to the Game field that the item sets, so one loop can fill and check four
    // different timers.
    double Game::*timer;
    double seconds;
    const char* words;
  } cases[] = {
      {PickupKind::TurboButton, Computer::Amd, 2, &Game::turbo, 20, "Turbo: 20 seconds."},
      {PickupKind::TurboButton, Computer::Intel, 1, &Game::turbo, 25, "Turbo: 25 seconds."},
      {PickupKind::MathCoprocessor, Computer::Apple, 2, &Game::math_coprocessor, 30,
       "Math coprocessor: 30 seconds."},
      {PickupKind::Firewall, Computer::Amd, 0, &Game::firewall, 20, "Firewall: 20 seconds."},
      {PickupKind::Firewall, Computer::Apple, 3, &Game::firewall, 35, "Firewall: 35 seconds."},
      {PickupKind::ThermalPaste, Computer::Amd, 3, &Game::thermal_paste, 30,
       "Thermal paste: 30 seconds."},
      {PickupKind::ThermalPaste, Computer::Intel, 0, &Game::thermal_paste, 15,
       "Thermal paste: 15 seconds."},
      {PickupKind::ThermalPaste, Computer::Apple, 1, &Game::thermal_paste, 20,
       "Thermal paste: 20 seconds."},
  };
  for (const auto& c : cases) {
    Game game = pickup_room();
    game.computer = c.computer;
    game.upgrades[index_of(UpgradeKind::BetterCoolingFan)] = c.fans;
    // Time left from an earlier boost. If the new time were added to it, a 20 second turbo would
    // end up at 27.5.
    game.*c.timer = 7.5;
    game.carried[index_of(c.kind)] = 1;
    game.use_item();
    EXPECT_DOUBLE_EQ(game.*c.timer, c.seconds);
    expect_sound(game, std::string(info(c.kind).use_sound), 0.9);
    expect_speech(game, c.words, true, false);
  }
}

// Charges do add up, unlike the timed boosts: 3 per use, and the speech gives the new total. Three
// uses spend the three carried items.
TEST(UseItem, SurgeProtectorsAddCharges) {
  Game game = pickup_room();
  game.carried[index_of(PickupKind::SurgeProtector)] = 3;
  const char* words[] = {"Surge protector: it blocks your next 3 hits.",
                         "Surge protector: it blocks your next 6 hits.",
                         "Surge protector: it blocks your next 9 hits."};
  for (const char* w : words) {
    game.outputs.clear();
    game.use_item();
    expect_speech(game, w, true, false);
  }
  EXPECT_EQ(game.surge_charges, 9);
  EXPECT_EQ(game.carried[index_of(PickupKind::SurgeProtector)], 0);
  game.outputs.clear();
  // A fourth use finds the count at 0 and gets the same answer as an empty inventory.
  game.use_item();
  expect_speech(game, "You're not carrying anything.", true, false);
}

// The selected firewall is not carried, so use_item first moves the selection to the first kind
// that is, here the coolant, and then uses it: 50 + 30 = 80.
TEST(UseItem, UsesTheFirstCarriedKindWhenTheSelectionIsGone) {
  Game game = pickup_room();
  game.health = 50;
  game.selected_item = PickupKind::Firewall;
  game.carried[index_of(PickupKind::Coolant)] = 1;
  game.carried[index_of(PickupKind::TurboButton)] = 1;
  game.use_item();
  EXPECT_EQ(game.selected_item, PickupKind::Coolant);
  EXPECT_EQ(game.health, 80);
}

// A quarter of the top health of 100 is 25. Healing by 10 from 20 gives 30, which ends the
// warning.
TEST(UseItem, HealingAboveAQuarterEndsTheLowHealthWarning) {
  Game game = pickup_room();
  game.health = 20;
  game.low_health = true;
  game.carried[index_of(PickupKind::CompressedAir)] = 1;
  game.use_item();
  EXPECT_FALSE(game.low_health);

  // The counterpart: 10 + 10 = 20 is still under 25, so healing alone must not clear the flag.
  Game still_low = pickup_room();
  still_low.health = 10;
  still_low.low_health = true;
  still_low.carried[index_of(PickupKind::CompressedAir)] = 1;
  still_low.use_item();
  EXPECT_EQ(still_low.health, 20);
  EXPECT_TRUE(still_low.low_health);
}

// Ammunition is named with its container and count, such as a stack, box or pack. Mice and toner
// cartridges have no container word, and a single one drops the number too, so an ammunition item
// of one mouse reads the same as a loose mouse.
TEST(FloorItemName, NamesEveryKind) {
  FloorItem toner_one = ammo_item(AmmoKind::TonerCartridges, 1);
  FloorItem toner_two = ammo_item(AmmoKind::TonerCartridges, 2);
  const struct {
    FloorItem item;
    const char* name;
  } cases[] = {
      {item_at(FloorItemKind::Pins, 0, 0), "scrap gold pins"},
      {item_at(FloorItemKind::Board, 0, 0), "gold-plated circuit board"},
      {item_at(FloorItemKind::Money, 0, 0), "money"},
      {pickup_item(PickupKind::ThermalPaste), "tube of thermal paste"},
      {item_at(FloorItemKind::BackupDisk, 0, 0), "backup disk"},
      {ammo_item(AmmoKind::Cds, 10), "stack of 10 CDs"},
      {ammo_item(AmmoKind::FloppyDisks, 10), "box of 10 floppy disks"},
      {ammo_item(AmmoKind::Screws, 25), "box of 25 screws"},
      {ammo_item(AmmoKind::Mice, 1), "mouse"},
      {ammo_item(AmmoKind::LaserCharges, 10), "pack of 10 laser charges"},
      {toner_one, "toner cartridge"},
      {toner_two, "2 toner cartridges"},
      {weapon_item(Weapon::Boomerang), "Magic Mouse boomerang"},
      {item_at(FloorItemKind::Mouse, 0, 0), "mouse"},
  };
  // These names start in lower case and carry no full stop, unlike the sentences spoken on a
  // pick-up.
  for (const auto& c : cases) EXPECT_EQ(pickups::floor_item_name(c.item), c.name);
}

}  // namespace
}  // namespace tinbrawl
