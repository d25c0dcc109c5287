/*
 * Covers the shop from its pure functions up to the screen the player uses. The first tests build
 * a bare game and check which entries are listed, what they cost and how they read, including the
 * tail that tells what the player owns. The later ones open the shop in the app and either call
 * buy directly or press keys, then compare the game, the cursor, the sounds and the speech. A
 * purchase runs through the checks on fit, ownership, limits and room before the money is looked
 * at, and a refusal leaves the game unchanged. The last tests follow the ways out: saving,
 * replaying, the next level and the end of the game.
 */
#include <gtest/gtest.h>

#include <array>

#include "front/front.h"
#include "front/front_fixture.h"
#include "front/shop.h"
#include "game/flow.h"

namespace tinbrawl {
namespace {

using testing_support::FrontTest;

using Items = std::vector<std::string>;

using ShopTest = FrontTest;

constexpr std::array<Computer, 3> COMPUTERS = {Computer::Amd, Computer::Intel, Computer::Apple};
// Ordered from easiest to hardest. The power supply test pairs these with its limits by index, so
// a new order here needs the same order there.
constexpr std::array<Difficulty, 4> DIFFICULTIES_ALL = {Difficulty::Easy, Difficulty::Normal,
                                                        Difficulty::Hard, Difficulty::Insane};

// A bare game for the pure shop functions: nothing generated, nothing said.
Game shop_game(Computer computer, Difficulty difficulty, uint32_t level) {
  Game game;
  game.computer = computer;
  game.difficulty = difficulty;
  game.level = level;
  // Neither of these is sold, so each weapon in the shop starts out as one the player does not
  // own.
  game.weapons = {Weapon::Fists, Weapon::PowerCord};
  return game;
}

// The three action entries carry no item, so their id is 0. Entries are compared whole, and an id
// that differs from what shop_entries gives would make the counts and comparisons below fail.
ShopEntry save_entry() {
  return {ShopEntryKind::SaveGame, 0};
}
ShopEntry replay_entry() {
  return {ShopEntryKind::Replay, 0};
}
ShopEntry next_entry() {
  return {ShopEntryKind::NextLevel, 0};
}

// The 35 entries are 12 weapons, 10 pickups, 5 kinds of ammo, 5 upgrades and 3 actions. The order
// matters to players and tests alike, since the cursor is an index into this list.
TEST_F(ShopTest, AfterLevelFiveOnNormalThereAre35EntriesInThisOrder) {
  const std::vector<ShopEntry> expected = {
      ShopEntry::of(Weapon::Hammer),
      ShopEntry::of(Weapon::Stars),
      ShopEntry::of(Weapon::Bat),
      ShopEntry::of(Weapon::Crowbar),
      ShopEntry::of(Weapon::Screws),
      ShopEntry::of(Weapon::Magnet),
      ShopEntry::of(Weapon::Crt),
      ShopEntry::of(Weapon::Sledge),
      ShopEntry::of(Weapon::Laser),
      ShopEntry::of(Weapon::Toner),
      ShopEntry::of(Weapon::Lightning),
      ShopEntry::of(Weapon::Boomerang),
      ShopEntry::of(PickupKind::CompressedAir),
      ShopEntry::of(PickupKind::Coolant),
      ShopEntry::of(PickupKind::Antivirus),
      ShopEntry::of(PickupKind::RestoreDisk),
      ShopEntry::of(PickupKind::TurboButton),
      ShopEntry::of(PickupKind::MathCoprocessor),
      ShopEntry::of(PickupKind::ThermalPaste),
      ShopEntry::of(PickupKind::SurgeProtector),
      ShopEntry::of(PickupKind::Firewall),
      ShopEntry::of(PickupKind::PowerSupply),
      ShopEntry::of(AmmoKind::Cds),
      ShopEntry::of(AmmoKind::FloppyDisks),
      ShopEntry::of(AmmoKind::Screws),
      ShopEntry::of(AmmoKind::LaserCharges),
      ShopEntry::of(AmmoKind::TonerCartridges),
      ShopEntry::of(UpgradeKind::MoreMemory),
      ShopEntry::of(UpgradeKind::BiggerHardDrive),
      ShopEntry::of(UpgradeKind::BetterCoolingFan),
      ShopEntry::of(UpgradeKind::FasterCpu),
      ShopEntry::of(UpgradeKind::BetterGraphicsCard),
      save_entry(),
      replay_entry(),
      next_entry(),
  };
  // The list is the same on each computer. Items that do not fit, such as the Apple-only whip on
  // AMD, are still listed and are refused only when someone tries to buy them.
  for (Computer computer : COMPUTERS)
    EXPECT_EQ(shop_entries(shop_game(computer, Difficulty::Normal, 5)), expected);
}

TEST_F(ShopTest, TheLaserTonerAndTheirAmmoComeInAfterLevelFive) {
  // Levels 1 and 4 lie before the change at level 5: the two weapons and their two kinds of ammo
  // are missing, and 35 less 4 leaves 31.
  for (uint32_t level : {1u, 4u}) {
    const std::vector<ShopEntry> entries =
        shop_entries(shop_game(Computer::Amd, Difficulty::Easy, level));
    EXPECT_EQ(entries.size(), 31u);
    for (ShopEntry late :
         {ShopEntry::of(Weapon::Laser), ShopEntry::of(Weapon::Toner),
          ShopEntry::of(AmmoKind::LaserCharges), ShopEntry::of(AmmoKind::TonerCartridges)})
      EXPECT_EQ(std::count(entries.begin(), entries.end(), late), 0);
  }
  EXPECT_EQ(shop_entries(shop_game(Computer::Amd, Difficulty::Easy, 10)).size(), 35u);
}

TEST_F(ShopTest, TheActionsDependOnTheDifficulty) {
  struct Case {
    Difficulty difficulty;
    bool save;
    bool replay;
    size_t count;
  };
  // Easy and Normal have the full 35. Hard loses the replay and has 34; Insane loses the bought
  // save as well and has 33.
  const Case cases[] = {{Difficulty::Easy, true, true, 35},
                        {Difficulty::Normal, true, true, 35},
                        {Difficulty::Hard, true, false, 34},
                        {Difficulty::Insane, false, false, 33}};
  for (const Case& c : cases) {
    const std::vector<ShopEntry> entries =
        shop_entries(shop_game(Computer::Intel, c.difficulty, 6));
    EXPECT_EQ(entries.size(), c.count);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), save_entry()), c.save ? 1 : 0);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), replay_entry()), c.replay ? 1 : 0);
    // The next level stays last whatever else is missing, which is why End followed by Enter
    // leaves the shop on each difficulty.
    EXPECT_EQ(entries.back(), next_entry());
  }
}

TEST_F(ShopTest, PricesPerComputerRoundToWholeFiveDollars) {
  struct Case {
    ShopEntry entry;
    int64_t amd, intel, apple;
  };
  // The Apple column is the base price; AMD pays a tenth less and Intel a tenth more, rounded to
  // the nearest 5. Antivirus at 40 gives 36 and 44, so 35 and 45. Halves go up: CDs at 25 give
  // 22.5 and 27.5, so 25 and 30. Compressed air at 20 gives 18 and 22, which both round back to
  // 20.
  const Case cases[] = {
      {ShopEntry::of(Weapon::Hammer), 135, 165, 150},
      {ShopEntry::of(Weapon::Stars), 135, 165, 150},
      {ShopEntry::of(Weapon::Bat), 180, 220, 200},
      {ShopEntry::of(Weapon::Crowbar), 360, 440, 400},
      {ShopEntry::of(Weapon::Screws), 450, 550, 500},
      {ShopEntry::of(Weapon::Magnet), 810, 990, 900},
      {ShopEntry::of(Weapon::Crt), 900, 1100, 1000},
      {ShopEntry::of(Weapon::Sledge), 1080, 1320, 1200},
      {ShopEntry::of(Weapon::Laser), 1350, 1650, 1500},
      {ShopEntry::of(Weapon::Toner), 1170, 1430, 1300},
      {ShopEntry::of(Weapon::Lightning), 360, 440, 400},
      {ShopEntry::of(Weapon::Boomerang), 450, 550, 500},
      {ShopEntry::of(PickupKind::CompressedAir), 20, 20, 20},
      {ShopEntry::of(PickupKind::Coolant), 45, 55, 50},
      {ShopEntry::of(PickupKind::Antivirus), 35, 45, 40},
      {ShopEntry::of(PickupKind::RestoreDisk), 180, 220, 200},
      {ShopEntry::of(PickupKind::TurboButton), 45, 55, 50},
      {ShopEntry::of(PickupKind::MathCoprocessor), 45, 55, 50},
      {ShopEntry::of(PickupKind::ThermalPaste), 25, 35, 30},
      {ShopEntry::of(PickupKind::SurgeProtector), 55, 65, 60},
      {ShopEntry::of(PickupKind::Firewall), 55, 65, 60},
      {ShopEntry::of(PickupKind::PowerSupply), 675, 825, 750},
      {ShopEntry::of(AmmoKind::Cds), 25, 30, 25},
      {ShopEntry::of(AmmoKind::FloppyDisks), 25, 30, 25},
      {ShopEntry::of(AmmoKind::Screws), 25, 30, 25},
      {ShopEntry::of(AmmoKind::LaserCharges), 45, 55, 50},
      {ShopEntry::of(AmmoKind::TonerCartridges), 70, 85, 75},
      {ShopEntry::of(UpgradeKind::MoreMemory), 270, 330, 300},
      {ShopEntry::of(UpgradeKind::BiggerHardDrive), 270, 330, 300},
      {ShopEntry::of(UpgradeKind::BetterCoolingFan), 360, 440, 400},
      {ShopEntry::of(UpgradeKind::FasterCpu), 540, 660, 600},
      {ShopEntry::of(UpgradeKind::BetterGraphicsCard), 540, 660, 600},
      // Never sold: no price.
      {ShopEntry::of(Weapon::Keyboard), 0, 0, 0},
      {ShopEntry::of(Weapon::Cds), 0, 0, 0},
      {ShopEntry::of(AmmoKind::Mice), 0, 0, 0},
      {replay_entry(), 0, 0, 0},
      {next_entry(), 0, 0, 0},
  };
  // The kind and id are printed on failure because the price alone would not tell which row of the
  // table it belongs to.
  for (const Case& c : cases) {
    EXPECT_EQ(shop_price(shop_game(Computer::Amd, Difficulty::Normal, 5), c.entry), c.amd)
        << int(c.entry.kind) << " " << int(c.entry.id);
    EXPECT_EQ(shop_price(shop_game(Computer::Intel, Difficulty::Normal, 5), c.entry), c.intel)
        << int(c.entry.kind) << " " << int(c.entry.id);
    EXPECT_EQ(shop_price(shop_game(Computer::Apple, Difficulty::Normal, 5), c.entry), c.apple)
        << int(c.entry.kind) << " " << int(c.entry.id);
  }
}

TEST_F(ShopTest, ASaveCostsFiftyPerLevelOnEveryComputer) {
  for (Computer computer : COMPUTERS) {
    // The save price is 50 times the level, 3 times 50 being 150, and skips the tenth up or down
    // that other entries get per computer.
    EXPECT_EQ(shop_price(shop_game(computer, Difficulty::Hard, 3), save_entry()), 150);
    EXPECT_EQ(shop_entry_text(shop_game(computer, Difficulty::Hard, 3), save_entry()),
              "Save your game, 150 dollars");
    EXPECT_EQ(shop_price(shop_game(computer, Difficulty::Easy, 1), save_entry()), 50);
  }
}

TEST_F(ShopTest, EntryTextsOfAnAmdGameWithNothingBought) {
  const Game game = shop_game(Computer::Amd, Difficulty::Normal, 5);
  // Each text is built as name, price, description and then the tail, if there is one. The save
  // costs 250 because the level is 5, and the replay line names that same level while the last
  // line names the one after it.
  const Items expected = {
      "Hammer, 135 dollars. A close-up weapon",
      "Floppy disk throwing stars, 135 dollars. Thrown. Faster than CDs, a little weaker. Comes "
      "with 25 floppy disks",
      "Baseball bat, 180 dollars. Close-up. Slower than the hammer, but it hits harder",
      "Crowbar, 360 dollars. Close-up. Extra damage against things with cases, like drives and "
      "modems",
      "Screw launcher, 450 dollars. Shoots screws fast, like a nail gun. Comes with 25 screws",
      "Big magnet, 810 dollars. Close-up. Wipes out floppy disks, hard drives and tapes in one "
      "hit, but it's weak against everything else",
      "Old CRT monitor slam, 900 dollars. Close-up. Very slow, very heavy, huge hit",
      "Sledgehammer, 1080 dollars. Close-up. The best regular smashing tool",
      "Laser, 1350 dollars. Pulled from an old laser printer. Long range, and it goes straight "
      "through small things to hit what's behind them. Comes with 20 laser charges",
      "Toner bomb, 1170 dollars. It bursts where it lands, 3 squares ahead, and hits everything "
      "right around that spot. Comes with 5 toner cartridges",
      "Lightning cable whip, 360 dollars. Apple only. Close-up, with a long reach, so it can hit "
      "two squares ahead. Not compatible with your system",
      "Magic Mouse boomerang, 450 dollars. Apple only. Thrown. It flies out and comes back to "
      "you, so it needs no ammo. Not compatible with your system",
      "Can of compressed air, 20 dollars. Heals 10",
      "Bottle of coolant, 45 dollars. Heals 30",
      "Antivirus scan, 35 dollars. Heals 20, and clears anything slowing you down",
      "System restore disk, 180 dollars. Heals you all the way",
      "Turbo button, 45 dollars. You move and attack half again as fast, for 20 seconds",
      "Math coprocessor chip, 45 dollars. Your hits do half again as much damage, for 20 seconds",
      "Thermal paste, 25 dollars. No overheating for 30 seconds",
      "Surge protector, 55 dollars. Blocks your next 3 hits",
      "Firewall, 55 dollars. Blocks thrown and shot things for 20 seconds",
      "Bigger power supply, 675 dollars. Your top health goes up 25 for good. You have 0 of 5",
      "25 CDs, 25 dollars. For the throwing CDs. You have 0 of 50",
      "25 floppy disks, 25 dollars. For the floppy disk throwing stars. You have 0 of 50",
      "25 screws, 25 dollars. For the screw launcher. You have 0 of 50",
      "20 laser charges, 45 dollars. For the laser. You have 0 of 50",
      "5 toner cartridges, 70 dollars. For the toner bomb. You have 0 of 10",
      "More memory, 270 dollars. Carry 25 more of each kind of ammo. You have 0 of 3",
      "Bigger hard drive, 270 dollars. Carry 10 more of each pickup. You have 0 of 3",
      "Better cooling fan, 360 dollars. You heat up a third slower. You have 0 of 3",
      "Faster CPU, 540 dollars. You attack a tenth faster. You have 0 of 3",
      "Better graphics card, 540 dollars. Thrown and shot weapons reach 1 step farther and hit a "
      "tenth harder. You have 0 of 3",
      "Save your game, 250 dollars",
      "Replay level 5, free. Replay a level to try for more money. A replay is random, so you "
      "might get more or less",
      "Next level, level 6",
  };
  Items texts;
  // Texts are gathered in list order and compared as a whole, so a missing, extra or misplaced
  // entry fails too, not only a changed word.
  for (ShopEntry entry : shop_entries(game)) texts.push_back(shop_entry_text(game, entry));
  EXPECT_EQ(texts, expected);
}

TEST_F(ShopTest, DescriptionsThatDependOnTheComputer) {
  struct Case {
    Computer computer;
    ShopEntry entry;
    const char* text;
  };
  // Healing is half again as strong on Apple: 10 becomes 15, 20 becomes 30 and 30 becomes 45,
  // while Intel keeps the plain amount. Thermal paste and the cooling fan act on heat only on AMD;
  // on the other two computers the paste strengthens hits and the fan lengthens power boosts.
  const Case cases[] = {
      {Computer::Apple, ShopEntry::of(PickupKind::CompressedAir),
       "Can of compressed air, 20 dollars. Heals 15"},
      {Computer::Apple, ShopEntry::of(PickupKind::Coolant),
       "Bottle of coolant, 50 dollars. Heals 45"},
      {Computer::Apple, ShopEntry::of(PickupKind::Antivirus),
       "Antivirus scan, 40 dollars. Heals 30, and clears anything slowing you down"},
      {Computer::Intel, ShopEntry::of(PickupKind::ThermalPaste),
       "Thermal paste, 35 dollars. Your hits are a quarter stronger, for 15 seconds"},
      {Computer::Apple, ShopEntry::of(PickupKind::ThermalPaste),
       "Thermal paste, 30 dollars. Your hits are a quarter stronger, for 15 seconds"},
      {Computer::Intel, ShopEntry::of(UpgradeKind::BetterCoolingFan),
       "Better cooling fan, 440 dollars. Power boosts last 5 seconds longer. You have 0 of 3"},
      {Computer::Apple, ShopEntry::of(UpgradeKind::BetterCoolingFan),
       "Better cooling fan, 400 dollars. Power boosts last 5 seconds longer. You have 0 of 3"},
      {Computer::Intel, ShopEntry::of(PickupKind::CompressedAir),
       "Can of compressed air, 20 dollars. Heals 10"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shop_entry_text(shop_game(c.computer, Difficulty::Normal, 2), c.entry), c.text);
}

TEST_F(ShopTest, TailsTellWhatThePlayerHasOrCannotUse) {
  Game apple = shop_game(Computer::Apple, Difficulty::Hard, 7);
  apple.weapons.push_back(Weapon::Lightning);
  apple.carried[index_of(PickupKind::Coolant)] = 1;
  apple.carried[index_of(PickupKind::Firewall)] = 12;
  // One carried and one used count together, so the tail reads "You have 2 of 3" on Hard. Using a
  // power supply does not free a place for another.
  apple.carried[index_of(PickupKind::PowerSupply)] = 1;
  apple.power_supplies_used = 1;
  apple.ammo[index_of(AmmoKind::Cds)] = 15;
  apple.ammo[index_of(AmmoKind::TonerCartridges)] = 4;
  // Two memory upgrades raise the ammo limits below: CDs go from 50 to 100, by 25 each, and toner
  // cartridges from 10 to 20, by 5 each.
  apple.upgrades[index_of(UpgradeKind::MoreMemory)] = 2;
  apple.upgrades[index_of(UpgradeKind::FasterCpu)] = 3;
  struct Case {
    ShopEntry entry;
    // No value means that the entry has no tail at all. That is the case for a weapon that fits
    // but is not owned, a pickup the player has none of, and the save.
    std::optional<std::string> tail;
  };
  // Ordinary pickups show only a count, as in "You have 12", while power supplies, ammo and
  // upgrades also name their limit. An item that does not fit shows that instead of a count.
  const Case cases[] = {
      {ShopEntry::of(Weapon::Hammer), std::nullopt},
      {ShopEntry::of(Weapon::Crowbar), "Not compatible with your system"},
      {ShopEntry::of(Weapon::Screws), "Not compatible with your system"},
      {ShopEntry::of(Weapon::Lightning), "You have it"},
      {ShopEntry::of(Weapon::Boomerang), std::nullopt},
      {ShopEntry::of(PickupKind::CompressedAir), std::nullopt},
      {ShopEntry::of(PickupKind::Coolant), "You have 1"},
      {ShopEntry::of(PickupKind::Firewall), "You have 12"},
      {ShopEntry::of(PickupKind::PowerSupply), "You have 2 of 3"},
      {ShopEntry::of(AmmoKind::Cds), "You have 15 of 100"},
      {ShopEntry::of(AmmoKind::Screws), "Not compatible with your system"},
      {ShopEntry::of(AmmoKind::TonerCartridges), "You have 4 of 20"},
      {ShopEntry::of(UpgradeKind::FasterCpu), "You have 3 of 3"},
      {ShopEntry::of(UpgradeKind::BetterGraphicsCard), "Not compatible with your system"},
      {save_entry(), std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shop_tail(apple, c.entry), c.tail) << int(c.entry.kind) << " " << int(c.entry.id);
  EXPECT_EQ(shop_entry_text(apple, ShopEntry::of(PickupKind::PowerSupply)),
            "Bigger power supply, 750 dollars. Your top health goes up 25 for good. You have 2 of "
            "3");

  // The mirror image of the Apple game: the crowbar, the screws and the graphics card fit on
  // Intel, and the whip and the boomerang do not.
  Game intel = shop_game(Computer::Intel, Difficulty::Normal, 7);
  intel.weapons.push_back(Weapon::Crowbar);
  EXPECT_EQ(shop_tail(intel, ShopEntry::of(Weapon::Crowbar)), "You have it");
  EXPECT_EQ(shop_tail(intel, ShopEntry::of(Weapon::Lightning)), "Not compatible with your system");
  EXPECT_EQ(shop_tail(intel, ShopEntry::of(Weapon::Boomerang)), "Not compatible with your system");
  EXPECT_EQ(shop_tail(intel, ShopEntry::of(AmmoKind::Screws)), "You have 0 of 50");
  EXPECT_EQ(shop_tail(intel, ShopEntry::of(UpgradeKind::BetterGraphicsCard)), "You have 0 of 3");
}

TEST_F(ShopTest, ThePowerSupplyLimitFollowsTheDifficulty) {
  // Matched by index with DIFFICULTIES_ALL: 7 on Easy, 5 on Normal, 3 on Hard and 2 on Insane.
  const int64_t limits[] = {7, 5, 3, 2};
  for (size_t i = 0; i < DIFFICULTIES_ALL.size(); ++i)
    EXPECT_EQ(shop_tail(shop_game(Computer::Amd, DIFFICULTIES_ALL[i], 1),
                        ShopEntry::of(PickupKind::PowerSupply)),
              "You have 0 of " + std::to_string(limits[i]));
}

TEST_F(ShopTest, EnteringAfterALevelPlaysTheSoundAndSpeaksTheMoneyAndFirstEntry) {
  Game& game = start_game(Computer::Amd, Difficulty::Normal);
  game.level = 4;
  game.money = 1000;
  // The state is a countdown in seconds. Waiting 0.02 runs out the 0.01 left, so the shop opens
  // the way it does after a real level and not through the fixture's shortcut.
  game.state = game_state::LevelDone{0.01};
  wait(0.02);
  ASSERT_TRUE(showing<screen::Shop>(app->front.screen()));
  EXPECT_EQ(app->front.shown<screen::Shop>().index, 0u);
  EXPECT_EQ(played(), std::vector<std::string>{"enter_shop"});
  EXPECT_FLOAT_EQ(sound.played[0].volume, 0.9f);
  // The heading, the money and the first entry are one spoken line, so the money has to be set
  // before the countdown ends. Level 4 is still before the late items, hence 31 entries.
  EXPECT_EQ(
      spoken(),
      Items{"The shop. You have 1000 dollars. Hammer, 135 dollars. A close-up weapon, 1 of 31"});
  EXPECT_FALSE(speech.said[0].interrupt);
}

TEST_F(ShopTest, TheGameKeepsRunningBehindTheShopScreens) {
  Game& game = open_shop(Computer::Amd, Difficulty::Normal, 2, 0);
  // Five seconds is far more than the three waits of 0.1 use up, so the countdown cannot end and
  // change the screen in the middle of the loop.
  game.state = game_state::LevelDone{5.0};
  for (const Screen& s :
       {Screen(screen::Shop{}), Screen(screen::SaveSlot{}), Screen(screen::ConfirmOverwrite{})}) {
    app->front.show(s);
    // Read again for each screen, because the countdown carries on from one pass to the next.
    const double before = std::get<game_state::LevelDone>(game.state).seconds_left;
    wait(0.1);
    EXPECT_NEAR(std::get<game_state::LevelDone>(game.state).seconds_left, before - 0.1, 1e-9);
    // Compares only which kind of screen is shown, since index() of the variant says nothing about
    // the cursor inside it.
    EXPECT_EQ(app->front.screen().index(), s.index());
  }
}

// One purchase that must fail: setup prepares the opened game, then entry is bought. An empty
// sound marks the row that gets past the limits and is stopped by the money check instead, so its
// message is not compared.
struct Refusal {
  const char* name;
  Computer computer;
  Difficulty difficulty;
  std::function<void(Game&)> setup;
  ShopEntry entry;
  const char* sound;
  const char* message;
};

TEST_F(ShopTest, EveryRefusalSpeaksItsMessageAfterItsSoundAndBuysNothing) {
  // The returned function outlives this call, so it holds its own copy of the weapon; a reference
  // would dangle by the time setup runs.
  const auto with = [](Weapon w) { return [w](Game& g) { g.weapons.push_back(w); }; };
  const auto carrying = [](PickupKind k, int64_t n) {
    return [k, n](Game& g) { g.carried[index_of(k)] = n; };
  };
  const auto nothing = [](Game&) {};
  // The limits are met exactly in most rows, such as 20 cans against a limit of 20. The antivirus
  // row starts above it, with 25, to show that being over the limit is refused as well.
  std::vector<Refusal> cases = {
      {"crowbar on Apple", Computer::Apple, Difficulty::Normal, nothing,
       ShopEntry::of(Weapon::Crowbar), "not_compatible", "Not compatible with your system."},
      {"screw launcher on Apple", Computer::Apple, Difficulty::Easy, nothing,
       ShopEntry::of(Weapon::Screws), "not_compatible", "Not compatible with your system."},
      {"whip on AMD", Computer::Amd, Difficulty::Normal, nothing, ShopEntry::of(Weapon::Lightning),
       "not_compatible", "Not compatible with your system."},
      {"whip on Intel", Computer::Intel, Difficulty::Hard, nothing,
       ShopEntry::of(Weapon::Lightning), "not_compatible", "Not compatible with your system."},
      {"boomerang on AMD", Computer::Amd, Difficulty::Insane, nothing,
       ShopEntry::of(Weapon::Boomerang), "not_compatible", "Not compatible with your system."},
      {"boomerang on Intel", Computer::Intel, Difficulty::Normal, nothing,
       ShopEntry::of(Weapon::Boomerang), "not_compatible", "Not compatible with your system."},
      {"a second hammer", Computer::Intel, Difficulty::Normal, with(Weapon::Hammer),
       ShopEntry::of(Weapon::Hammer), "not_allowed", "You already have it."},
      {"a second whip on Apple", Computer::Apple, Difficulty::Normal, with(Weapon::Lightning),
       ShopEntry::of(Weapon::Lightning), "not_allowed", "You already have it."},
      {"power supplies on Easy", Computer::Amd, Difficulty::Easy,
       [](Game& g) {
         // Used and carried add up: 4 and 3 reach the 7 allowed on Easy, although neither number
         // does so alone.
         g.power_supplies_used = 4;
         g.carried[index_of(PickupKind::PowerSupply)] = 3;
       },
       ShopEntry::of(PickupKind::PowerSupply), "not_allowed",
       "You can't use any more bigger power supplies."},
      {"power supplies on Normal", Computer::Amd, Difficulty::Normal,
       [](Game& g) { g.power_supplies_used = 5; }, ShopEntry::of(PickupKind::PowerSupply),
       "not_allowed", "You can't use any more bigger power supplies."},
      {"power supplies on Hard", Computer::Apple, Difficulty::Hard,
       carrying(PickupKind::PowerSupply, 3), ShopEntry::of(PickupKind::PowerSupply), "not_allowed",
       "You can't use any more bigger power supplies."},
      {"power supplies on Insane", Computer::Intel, Difficulty::Insane,
       [](Game& g) {
         // One used and one carried make the 2 allowed on Insane.
         g.power_supplies_used = 1;
         g.carried[index_of(PickupKind::PowerSupply)] = 1;
       },
       ShopEntry::of(PickupKind::PowerSupply), "not_allowed",
       "You can't use any more bigger power supplies."},
      {"twenty cans", Computer::Amd, Difficulty::Normal, carrying(PickupKind::CompressedAir, 20),
       ShopEntry::of(PickupKind::CompressedAir), "not_allowed",
       "You can't carry any more cans of compressed air."},
      {"thirty bottles with a bigger drive", Computer::Amd, Difficulty::Normal,
       [](Game& g) {
         // One bigger hard drive lifts the pickup limit from 20 to 30, so 30 bottles are full
         // again.
         g.upgrades[index_of(UpgradeKind::BiggerHardDrive)] = 1;
         g.carried[index_of(PickupKind::Coolant)] = 30;
       },
       ShopEntry::of(PickupKind::Coolant), "not_allowed",
       "You can't carry any more bottles of coolant."},
      {"antivirus", Computer::Apple, Difficulty::Normal, carrying(PickupKind::Antivirus, 25),
       ShopEntry::of(PickupKind::Antivirus), "not_allowed",
       "You can't carry any more antivirus scans."},
      {"restore disks", Computer::Apple, Difficulty::Normal, carrying(PickupKind::RestoreDisk, 20),
       ShopEntry::of(PickupKind::RestoreDisk), "not_allowed",
       "You can't carry any more system restore disks."},
      {"turbo", Computer::Apple, Difficulty::Normal, carrying(PickupKind::TurboButton, 20),
       ShopEntry::of(PickupKind::TurboButton), "not_allowed",
       "You can't carry any more turbo buttons."},
      {"math", Computer::Apple, Difficulty::Normal, carrying(PickupKind::MathCoprocessor, 20),
       ShopEntry::of(PickupKind::MathCoprocessor), "not_allowed",
       "You can't carry any more math coprocessor chips."},
      {"paste", Computer::Apple, Difficulty::Normal, carrying(PickupKind::ThermalPaste, 20),
       ShopEntry::of(PickupKind::ThermalPaste), "not_allowed",
       "You can't carry any more tubes of thermal paste."},
      {"surge", Computer::Apple, Difficulty::Normal, carrying(PickupKind::SurgeProtector, 20),
       ShopEntry::of(PickupKind::SurgeProtector), "not_allowed",
       "You can't carry any more surge protectors."},
      {"firewall", Computer::Apple, Difficulty::Normal, carrying(PickupKind::Firewall, 20),
       ShopEntry::of(PickupKind::Firewall), "not_allowed", "You can't carry any more firewalls."},
      {"six power supplies of seven on Easy pass on to the money check", Computer::Amd,
       Difficulty::Easy,
       [](Game& g) {
         // Three hard drives give plenty of carrying room, and 6 power supplies are one short of
         // the 7 allowed on Easy. Nothing but the money is left to refuse this.
         g.upgrades[index_of(UpgradeKind::BiggerHardDrive)] = 3;
         g.carried[index_of(PickupKind::PowerSupply)] = 6;
       },
       ShopEntry::of(PickupKind::PowerSupply), "", ""},
      {"screws on Apple", Computer::Apple, Difficulty::Normal, nothing,
       ShopEntry::of(AmmoKind::Screws), "not_compatible", "Not compatible with your system."},
      {"CDs without throwing CDs", Computer::Amd, Difficulty::Normal, nothing,
       ShopEntry::of(AmmoKind::Cds), "not_allowed", "You need the throwing CDs first."},
      {"floppy disks without stars", Computer::Apple, Difficulty::Normal, nothing,
       ShopEntry::of(AmmoKind::FloppyDisks), "not_allowed",
       "You need the floppy disk throwing stars first."},
      {"screws without the launcher", Computer::Intel, Difficulty::Normal, nothing,
       ShopEntry::of(AmmoKind::Screws), "not_allowed", "You need the screw launcher first."},
      {"laser charges without the laser", Computer::Amd, Difficulty::Hard, nothing,
       ShopEntry::of(AmmoKind::LaserCharges), "not_allowed", "You need the laser first."},
      {"toner without the bomb", Computer::Apple, Difficulty::Insane, nothing,
       ShopEntry::of(AmmoKind::TonerCartridges), "not_allowed", "You need the toner bomb first."},
      {"26 CDs of 50", Computer::Amd, Difficulty::Normal,
       [](Game& g) {
         // The weapon comes first, or the refusal would be about the missing weapon. A pack must
         // fit whole: 26 and 25 make 51, one more than the limit of 50, and no smaller part of it
         // is sold.
         g.weapons.push_back(Weapon::Cds);
         g.ammo[index_of(AmmoKind::Cds)] = 26;
       },
       ShopEntry::of(AmmoKind::Cds), "not_allowed", "You don't have room for 25 more CDs."},
      {"31 laser charges of 50", Computer::Intel, Difficulty::Normal,
       [](Game& g) {
         // Laser charges come in packs of 20, so 31 is the first count that leaves too little
         // room: 31 and 20 make 51 of 50.
         g.weapons.push_back(Weapon::Laser);
         g.ammo[index_of(AmmoKind::LaserCharges)] = 31;
       },
       ShopEntry::of(AmmoKind::LaserCharges), "not_allowed",
       "You don't have room for 20 more laser charges."},
      {"6 toner cartridges of 10", Computer::Apple, Difficulty::Normal,
       [](Game& g) {
         // The same edge for the smallest pack: 6 and 5 make 11, one over the limit of 10.
         g.weapons.push_back(Weapon::Toner);
         g.ammo[index_of(AmmoKind::TonerCartridges)] = 6;
       },
       ShopEntry::of(AmmoKind::TonerCartridges), "not_allowed",
       "You don't have room for 5 more toner cartridges."},
      {"51 floppy disks of 75", Computer::Amd, Difficulty::Normal,
       [](Game& g) {
         // One memory upgrade raises the limit from 50 to 75, and 51 and 25 make 76. Without the
         // upgrade the row would already be over the limit and would say nothing about the raised
         // one.
         g.weapons.push_back(Weapon::Stars);
         g.upgrades[index_of(UpgradeKind::MoreMemory)] = 1;
         g.ammo[index_of(AmmoKind::FloppyDisks)] = 51;
       },
       ShopEntry::of(AmmoKind::FloppyDisks), "not_allowed",
       "You don't have room for 25 more floppy disks."},
      {"graphics card on Apple", Computer::Apple, Difficulty::Normal, nothing,
       ShopEntry::of(UpgradeKind::BetterGraphicsCard), "not_compatible",
       "Not compatible with your system."},
      {"a fourth faster CPU", Computer::Intel, Difficulty::Normal,
       [](Game& g) { g.upgrades[index_of(UpgradeKind::FasterCpu)] = 3; },
       ShopEntry::of(UpgradeKind::FasterCpu), "not_allowed",
       "Your computer already has 3 of these."},
      {"a fourth graphics card on AMD", Computer::Amd, Difficulty::Normal,
       [](Game& g) { g.upgrades[index_of(UpgradeKind::BetterGraphicsCard)] = 3; },
       ShopEntry::of(UpgradeKind::BetterGraphicsCard), "not_allowed",
       "Your computer already has 3 of these."},
  };
  // The player has 5 dollars, less than any of these items costs, so the money check would refuse
  // each of them too. Hearing the specific reason shows that it is found first.
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    Game& game = open_shop(c.computer, c.difficulty, 6, 5);  // too little for anything but air
    c.setup(game);
    // Puts the cursor on a row of its own choosing. buy works on the entry it is given and not on
    // the cursor, so index 4 must still be there afterwards.
    app->front.show(screen::Shop{4});
    // A full copy taken after setup, so that the comparisons below show what the purchase did and
    // not what the setup did.
    const Game before = game;
    buy(app->front, c.entry);
    // buy is called directly here and not through a key press, so the app's services are run by
    // hand before the recorded output is read.
    app->services(now);
    if (*c.sound == '\0') {
      EXPECT_EQ(played(), std::vector<std::string>{"cannot_afford"});
      continue;
    }
    // Stops the test if the sound is missing, because the next lines index into the recorded
    // lists.
    ASSERT_EQ(played(), std::vector<std::string>{c.sound});
    EXPECT_FLOAT_EQ(sound.played[0].volume, 0.8f);
    EXPECT_EQ(spoken(), Items{c.message});
    EXPECT_TRUE(speech.said[0].interrupt);
    EXPECT_EQ(game.money, before.money);
    EXPECT_EQ(game.weapons, before.weapons);
    EXPECT_EQ(game.carried, before.carried);
    EXPECT_EQ(game.ammo, before.ammo);
    EXPECT_EQ(game.upgrades, before.upgrades);
    EXPECT_EQ(app->front.shown<screen::Shop>().index, 4u);
  }
}

TEST_F(ShopTest, TooLittleMoneyIsRefusedLastWithBothAmounts) {
  Game& game = open_shop(Computer::Amd, Difficulty::Normal, 2, 40);
  buy(app->front, ShopEntry::of(Weapon::Hammer));
  app->services(now);
  EXPECT_EQ(played(), std::vector<std::string>{"cannot_afford"});
  EXPECT_FLOAT_EQ(sound.played[0].volume, 0.8f);
  EXPECT_EQ(spoken(), Items{"You need 135 dollars. You have 40 dollars."});
  EXPECT_EQ(game.money, 40);
  EXPECT_EQ(game.weapons.size(), 2u);
  clear();
  // With a single dollar the amount is spoken in the singular, "1 dollar".
  game.money = 1;
  buy(app->front, ShopEntry::of(PickupKind::CompressedAir));
  app->services(now);
  EXPECT_EQ(spoken(), Items{"You need 20 dollars. You have 1 dollar."});
}

TEST_F(ShopTest, BuyingAWeaponAddsItAndItsAmmunition) {
  struct Case {
    Computer computer;
    Weapon weapon;
    int64_t money;
    const char* message;
    std::optional<AmmoKind> ammo;
    int64_t ammo_after;
  };
  // The remainder is the money less the price on that computer: 150 less 135 leaves 15 on AMD.
  // Having exactly the price is enough, as with 165 for the stars on Intel. The key in the message
  // can belong to two weapons on different computers: 7 is the crowbar on Intel and the whip on
  // Apple.
  const Case cases[] = {
      {Computer::Amd, Weapon::Hammer, 150, "Bought: hammer. Press 5 to use it. 15 dollars left.",
       std::nullopt, 0},
      {Computer::Intel, Weapon::Stars, 165,
       "Bought: floppy disk throwing stars. Press Shift+2 to use it. 0 dollars left.",
       AmmoKind::FloppyDisks, 25},
      {Computer::Amd, Weapon::Screws, 451,
       "Bought: screw launcher. Press Shift+4 to use it. 1 dollar left.", AmmoKind::Screws, 25},
      {Computer::Apple, Weapon::Laser, 2000,
       "Bought: laser. Press Shift+5 to use it. 500 dollars left.", AmmoKind::LaserCharges, 20},
      {Computer::Apple, Weapon::Toner, 1300,
       "Bought: toner bomb. Press Shift+6 to use it. 0 dollars left.", AmmoKind::TonerCartridges,
       5},
      {Computer::Apple, Weapon::Lightning, 400,
       "Bought: Lightning cable whip. Press 7 to use it. 0 dollars left.", std::nullopt, 0},
      {Computer::Apple, Weapon::Boomerang, 600,
       "Bought: Magic Mouse boomerang. Press Shift+4 to use it. 100 dollars left.", std::nullopt,
       0},
      {Computer::Intel, Weapon::Crowbar, 440, "Bought: crowbar. Press 7 to use it. 0 dollars left.",
       std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Game& game = open_shop(c.computer, Difficulty::Normal, 5, c.money);
    app->front.show(screen::Shop{3});
    buy(app->front, ShopEntry::of(c.weapon));
    app->services(now);
    EXPECT_EQ(played(), std::vector<std::string>{"buy"});
    EXPECT_FLOAT_EQ(sound.played[0].volume, 0.8f);
    EXPECT_EQ(spoken(), Items{c.message});
    EXPECT_TRUE(speech.said[0].interrupt);
    // A bought weapon goes to the end of the list, behind those the player already had.
    EXPECT_EQ(game.weapons.back(), c.weapon);
    // Weapons without ammo of their own, such as the hammer, have no kind to look up here.
    if (c.ammo) {
      EXPECT_EQ(game.ammo[index_of(*c.ammo)], c.ammo_after);
    }
    // The cursor stays and the entry is not spoken again.
    EXPECT_EQ(app->front.shown<screen::Shop>().index, 3u);
    EXPECT_EQ(shop_tail(game, ShopEntry::of(c.weapon)), "You have it");
  }
}

TEST_F(ShopTest, IncludedAmmunitionStopsAtTheLimit) {
  Game& game = open_shop(Computer::Amd, Difficulty::Normal, 2, 1000);
  game.ammo[index_of(AmmoKind::FloppyDisks)] = 40;  // picked up before the stars
  buy(app->front, ShopEntry::of(Weapon::Stars));
  // 40 and the 25 that come with the stars would make 65, so the count stops at 50. The purchase
  // still goes through, unlike a separate pack of ammo, which is refused when it does not fit
  // whole.
  EXPECT_EQ(game.ammo[index_of(AmmoKind::FloppyDisks)], 50);
}

TEST_F(ShopTest, BuyingPickupsAmmoAndUpgrades) {
  struct Case {
    ShopEntry entry;
    std::function<void(Game&)> setup;
    int64_t money;
    const char* message;
    // Looks at the one count that the purchase should have raised, since each kind of entry is
    // kept in a different array of the game.
    std::function<bool(const Game&)> bought;
  };
  const auto nothing = [](Game&) {};
  // Several rows end exactly on a limit to show that the last place can be filled: 4 power
  // supplies become 5 on Normal, 5 toner cartridges and 5 more make 10, and 2 faster CPUs become
  // 3. One step further is among the refusals above.
  const Case cases[] = {
      {ShopEntry::of(PickupKind::CompressedAir), nothing, 20,
       "Bought: can of compressed air. 0 dollars left.",
       [](const Game& g) { return g.carried[index_of(PickupKind::CompressedAir)] == 1; }},
      {ShopEntry::of(PickupKind::ThermalPaste), nothing, 100,
       "Bought: tube of thermal paste. 75 dollars left.",
       [](const Game& g) { return g.carried[index_of(PickupKind::ThermalPaste)] == 1; }},
      {ShopEntry::of(PickupKind::PowerSupply),
       [](Game& g) { g.carried[index_of(PickupKind::PowerSupply)] = 4; }, 700,
       "Bought: bigger power supply. 25 dollars left.",
       [](const Game& g) { return g.carried[index_of(PickupKind::PowerSupply)] == 5; }},
      {ShopEntry::of(AmmoKind::Cds), [](Game& g) { g.weapons.push_back(Weapon::Cds); }, 100,
       "Bought: 25 CDs. 75 dollars left.",
       [](const Game& g) { return g.ammo[index_of(AmmoKind::Cds)] == 25; }},
      {ShopEntry::of(AmmoKind::TonerCartridges),
       [](Game& g) {
         g.weapons.push_back(Weapon::Toner);
         g.ammo[index_of(AmmoKind::TonerCartridges)] = 5;
       },
       70, "Bought: 5 toner cartridges. 0 dollars left.",
       [](const Game& g) { return g.ammo[index_of(AmmoKind::TonerCartridges)] == 10; }},
      {ShopEntry::of(UpgradeKind::MoreMemory), nothing, 300,
       "Bought: more memory. 30 dollars left.",
       [](const Game& g) { return g.upgrades[index_of(UpgradeKind::MoreMemory)] == 1; }},
      {ShopEntry::of(UpgradeKind::BiggerHardDrive), nothing, 270,
       "Bought: a bigger hard drive. 0 dollars left.",
       [](const Game& g) { return g.upgrades[index_of(UpgradeKind::BiggerHardDrive)] == 1; }},
      {ShopEntry::of(UpgradeKind::FasterCpu),
       [](Game& g) { g.upgrades[index_of(UpgradeKind::FasterCpu)] = 2; }, 541,
       "Bought: a faster CPU. 1 dollar left.",
       [](const Game& g) { return g.upgrades[index_of(UpgradeKind::FasterCpu)] == 3; }},
      {ShopEntry::of(UpgradeKind::BetterGraphicsCard), nothing, 540,
       "Bought: a better graphics card. 0 dollars left.",
       [](const Game& g) { return g.upgrades[index_of(UpgradeKind::BetterGraphicsCard)] == 1; }},
      {ShopEntry::of(UpgradeKind::BetterCoolingFan), nothing, 360,
       "Bought: a better cooling fan. 0 dollars left.",
       [](const Game& g) { return g.upgrades[index_of(UpgradeKind::BetterCoolingFan)] == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Game& game = open_shop(Computer::Amd, Difficulty::Normal, 5, c.money);
    // Has to run before buy, because the ammo rows need their weapon and the limit rows their
    // starting counts.
    c.setup(game);
    buy(app->front, c.entry);
    app->services(now);
    EXPECT_EQ(played(), std::vector<std::string>{"buy"});
    EXPECT_EQ(spoken(), Items{c.message});
    EXPECT_TRUE(c.bought(game));
  }
}

TEST_F(ShopTest, EnterBuysTheEntryAtTheCursor) {
  Game& game = open_shop(Computer::Amd, Difficulty::Normal, 2, 200);
  // Two steps from index 0 reach the bat at index 2, spoken as "3 of 31".
  press(KeyCode::Down);
  press(KeyCode::Down);
  EXPECT_EQ(last_spoken(),
            "Baseball bat, 180 dollars. Close-up. Slower than the hammer, but it hits harder, 3 of "
            "31");
  clear();
  press(KeyCode::Enter);
  EXPECT_EQ(spoken(), Items{"Bought: baseball bat. Press 6 to use it. 20 dollars left."});
  // 200 less the 180 for the bat on AMD.
  EXPECT_EQ(game.money, 20);
  press(KeyCode::Home);
  EXPECT_EQ(last_spoken(), "Hammer, 135 dollars. A close-up weapon, 1 of 31");
  // Up from the first entry wraps round to the last, the way on to the next level.
  press(KeyCode::Up);
  EXPECT_EQ(last_spoken(), "Next level, level 3, 31 of 31");
}

TEST_F(ShopTest, SavingIsRefusedOnInsaneAfterAnAutoSaveAndWithoutTheMoney) {
  struct Case {
    Difficulty difficulty;
    uint32_t level;
    int64_t money;
    const char* sound;
    const char* message;
  };
  // The rows also fix the order of the reasons. Insane comes first, even after level 5 and with no
  // money; then the auto-save after levels 5 and 10, however rich the player is; the price comes
  // last. At level 3 the save costs 150, so 149 is one dollar short.
  const Case cases[] = {
      {Difficulty::Insane, 3, 10000, "not_allowed", "No bought saves on Insane."},
      {Difficulty::Insane, 5, 0, "not_allowed", "No bought saves on Insane."},
      {Difficulty::Normal, 5, 10000, "not_allowed",
       "The auto-save already saved your game after this level."},
      {Difficulty::Hard, 10, 10000, "not_allowed",
       "The auto-save already saved your game after this level."},
      {Difficulty::Easy, 3, 149, "cannot_afford", "You need 150 dollars. You have 149 dollars."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Game& game = open_shop(Computer::Intel, c.difficulty, c.level, c.money);
    // The letter works from wherever the cursor is, with no need to move to the save entry.
    letter('s');
    EXPECT_EQ(played(), std::vector<std::string>{c.sound});
    EXPECT_FLOAT_EQ(sound.played[0].volume, 0.8f);
    EXPECT_EQ(spoken(), Items{c.message});
    EXPECT_TRUE(speech.said[0].interrupt);
    EXPECT_EQ(game.money, c.money);
    EXPECT_TRUE(showing<screen::Shop>(app->front.screen()));
  }
}

TEST_F(ShopTest, SWithEnoughMoneyAsksForTheSlot) {
  // Exactly the price of a save after level 3, 3 times 50, which is enough to get to the slot
  // list.
  Game& game = open_shop(Computer::Intel, Difficulty::Normal, 3, 150);
  letter('s');
  EXPECT_EQ(played(), std::vector<std::string>{"menu_select"});
  EXPECT_FLOAT_EQ(sound.played[0].volume, 0.7f);
  EXPECT_TRUE(showing<screen::SaveSlot>(app->front.screen()));
  EXPECT_EQ(app->front.shown<screen::SaveSlot>().index, 0u);
  EXPECT_EQ(game.money, 150);  // nothing is paid before a slot is chosen
  clear();
  letter('s', false, true);  // Control+S: nothing, and not on this screen anyway
  EXPECT_TRUE(played().empty());
}

TEST_F(ShopTest, EscapeFromTheSlotListReturnsToTheSaveEntry) {
  open_shop(Computer::Intel, Difficulty::Normal, 3, 150);
  // The row in the slot list plays no part in where Escape leads.
  app->front.show(screen::SaveSlot{2});
  press(KeyCode::Escape);
  EXPECT_EQ(played(), std::vector<std::string>{"menu_back"});
  EXPECT_EQ(spoken(), Items{"Save your game, 150 dollars, 29 of 31"});
  EXPECT_TRUE(speech.said[0].interrupt);
  // Counted from 0, so this is entry 29 of 31: the save is followed only by the replay and the
  // next level.
  EXPECT_EQ(app->front.shown<screen::Shop>().index, 28u);
}

TEST_F(ShopTest, NoGoBackAndEscapeOnTheOverwritePromptReturnToItsSlot) {
  open_shop(Computer::Intel, Difficulty::Normal, 3, 150);
  for (KeyCode key : {KeyCode::Enter, KeyCode::Escape}) {
    // Slot 2 with the cursor on row 1, "No, go back". Enter therefore declines, the same as
    // Escape, and both play the back sound.
    app->front.show(screen::ConfirmOverwrite{2, 1});
    clear();
    press(key);
    EXPECT_EQ(played(), std::vector<std::string>{"menu_back"});
    const auto* slots = app->front.shown_if<screen::SaveSlot>();
    ASSERT_NE(slots, nullptr);
    // Slots are numbered from 1 and rows from 0, so slot 2 is found again on row 1.
    EXPECT_EQ(slots->index, 1u);
  }
  app->front.show(screen::ConfirmOverwrite{4, 0});
  EXPECT_EQ(screen_items(app->front), (Items{"Yes, save here", "No, go back"}));
  press(KeyCode::Down);
  EXPECT_EQ(last_spoken(), "No, go back, 2 of 2");
  // Moving between the two answers must leave the slot alone, or Yes could save over a different
  // one.
  EXPECT_EQ(app->front.shown<screen::ConfirmOverwrite>().slot, 4u);
}

TEST_F(ShopTest, ReplayIsRefusedOnHardAndInsane) {
  for (Difficulty difficulty : {Difficulty::Hard, Difficulty::Insane}) {
    Game& game = open_shop(Computer::Amd, difficulty, 3, 0);
    // The third argument holds Control, which the replay shortcut needs. The key still answers on
    // Hard and Insane, where the list has no replay entry, and gives the reason.
    letter('r', false, true);
    EXPECT_EQ(played(), std::vector<std::string>{"not_allowed"});
    EXPECT_EQ(spoken(), Items{difficulty == Difficulty::Hard ? "No replays on Hard."
                                                             : "No replays on Insane."});
    EXPECT_TRUE(showing<screen::Shop>(app->front.screen()));
    EXPECT_EQ(game.level, 3u);
  }
}

TEST_F(ShopTest, ReplayStartsTheSameLevelAgainWithFullHealth) {
  for (Difficulty difficulty : {Difficulty::Easy, Difficulty::Normal}) {
    Game& game = open_shop(Computer::Apple, difficulty, 3, 40);
    // Below the top on purpose, so that the refill is visible after the replay starts.
    game.health = 30;
    letter('r', false, true);
    EXPECT_TRUE(showing<screen::Playing>(app->front.screen()));
    EXPECT_TRUE(game_is_playing(game));
    EXPECT_EQ(game.level, 3u);
    EXPECT_EQ(game.health, game.top_health);
    // A replay is free and takes nothing from the money.
    EXPECT_EQ(game.money, 40);
    // Starting a level adds sounds of its own after the replay sound, so only the first one is
    // pinned down. The spoken lines are treated the same way.
    ASSERT_GE(played().size(), 3u);
    EXPECT_EQ(played()[0], "replay");
    EXPECT_FLOAT_EQ(sound.played[0].volume, 0.9f);
    ASSERT_FALSE(spoken().empty());
    EXPECT_EQ(spoken()[0], "Level 3. The IBM PC is waiting in the last room.");
  }
}

TEST_F(ShopTest, RWithoutControlAndUnknownLettersDoNothing) {
  // Modifiers decide here: R needs Control to replay, and H, which tells the health when pressed
  // alone, does nothing with Control.
  open_shop(Computer::Amd, Difficulty::Normal, 3, 40);
  letter('r');
  letter('x');
  letter('t');
  letter('h', false, true);
  EXPECT_TRUE(played().empty());
  EXPECT_TRUE(spoken().empty());
  EXPECT_TRUE(showing<screen::Shop>(app->front.screen()));
}

TEST_F(ShopTest, InformationLettersSpeakAsInPlay) {
  Game& game = open_shop(Computer::Amd, Difficulty::Normal, 3, 40);
  game.health = 80;
  letter('h');
  EXPECT_EQ(spoken(), Items{"Health 80 of 100."});
  letter('m');
  EXPECT_EQ(last_spoken(), "40 dollars.");
  letter('l');
  EXPECT_EQ(last_spoken(), "3 lives.");
  // With the second argument set, the same letter asks about the boss instead of the player's
  // health.
  letter('h', true);
  EXPECT_EQ(last_spoken(), "No boss here yet.");
}

TEST_F(ShopTest, EscapeAndTheLastEntryGoToTheNextLevel) {
  for (KeyCode key : {KeyCode::Escape, KeyCode::Enter}) {
    Game& game = open_shop(Computer::Amd, Difficulty::Normal, 3, 40);
    // Enter acts on the entry under the cursor, so it must first be moved to the last one. Escape
    // needs no move and leaves from the first entry.
    if (key == KeyCode::Enter)
      press(KeyCode::End);
    clear();
    press(key);
    EXPECT_TRUE(showing<screen::Playing>(app->front.screen()));
    EXPECT_EQ(game.level, 4u);
    ASSERT_FALSE(played().empty());
    // Both ways out begin with the select sound, Escape included, although it plays the back sound
    // in the slot list.
    EXPECT_EQ(played()[0], "menu_select");
    EXPECT_FLOAT_EQ(sound.played[0].volume, 0.7f);
    ASSERT_FALSE(spoken().empty());
    EXPECT_EQ(spoken()[0], "Level 4. The Commodore 64 is waiting in the last room.");
  }
}

TEST_F(ShopTest, LeavingTheShopAfterTheLastLevelEndsTheGame) {
  // Level 10 is the last one that can be played, so the final entry reads "Leave the shop" in
  // place of a next level. The late items are in by now, which makes it entry 35.
  Game& game = open_shop(Computer::Amd, Difficulty::Normal, 10, 40);
  // One point, to check the singular in the closing message.
  game.points = 1;
  EXPECT_EQ(screen_items(app->front).back(), "Leave the shop");
  press(KeyCode::End);
  EXPECT_EQ(last_spoken(), "Leave the shop, 35 of 35");
  clear();
  press(KeyCode::Enter);
  // The game is gone after this key, so the reference taken above must not be used any more.
  EXPECT_FALSE(app->front.has_game());
  EXPECT_TRUE(showing<screen::MainMenu>(app->front.screen()));
  EXPECT_EQ(spoken(),
            (Items{"You beat every level in Beta 0.3! Your score: 1 point. The other 16 levels "
                   "are coming soon.",
                   "Main menu. New game, 1 of 6"}));
  // The result interrupts and the main menu line does not, so the menu line does not cut the score
  // short.
  EXPECT_TRUE(speech.said[0].interrupt);
  EXPECT_FALSE(speech.said[1].interrupt);
}

}  // namespace
}  // namespace tinbrawl
