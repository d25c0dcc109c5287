/*
 * Pins the exact wording of the sentence builders that the player hears in play, menus and the
 * shop. Each test hands expect_all a table whose left side calls a builder and whose right side is
 * the full expected text. Several rows feed the result of one builder into another, as with counts
 * placed inside weapon or inventory sentences, so a change to a small builder can fail rows in
 * several tests. The rows concentrate on plurals, capitals, commas and closing periods.
 */
#include "game/sentences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tinbrawl {
namespace {

// One row: the text a builder returned, already computed when the table is made, and the literal
// it must equal.
struct Case {
  std::string built;
  const char* expected;
};

void expect_all(const std::vector<Case>& cases) {
  // EXPECT rather than ASSERT, so one wrong row doesn't hide the rows after it. The comparison is
  // of contents, since one side is a std::string. A failure points at this line, so find the row
  // by the two printed texts.
  for (const Case& c : cases) EXPECT_EQ(c.built, c.expected);
}

// Only a count of exactly 1 takes the singular; 0 reads like 4. Some plurals can't be made by
// adding an s at the end: mouse becomes mice, and can of compressed air becomes cans of compressed
// air.
TEST(Sentences, CountedWordsTakeThePluralForZero) {
  expect_all({
      {lives_text(0), "0 lives"},
      {lives_text(1), "1 life"},
      {points_text(0), "0 points"},
      {points_text(1), "1 point"},
      {uses_text(0), "0 uses"},
      {uses_text(1), "1 use"},
      {doors_text(1), "1 door"},
      {things_text(4), "4 things"},
      {ammo_count_text(AmmoKind::Cds, 15), "15 CDs"},
      {ammo_count_text(AmmoKind::Cds, 1), "1 CD"},
      {ammo_count_text(AmmoKind::Mice, 1), "1 mouse"},
      {ammo_count_text(AmmoKind::Mice, 3), "3 mice"},
      {ammo_count_text(AmmoKind::FloppyDisks, 1), "1 floppy disk"},
      {ammo_count_text(AmmoKind::Screws, 0), "0 screws"},
      {ammo_count_text(AmmoKind::LaserCharges, 1), "1 laser charge"},
      {ammo_count_text(AmmoKind::TonerCartridges, 2), "2 toner cartridges"},
      {pickup_count_text(PickupKind::CompressedAir, 3), "3 cans of compressed air"},
      {pickup_count_text(PickupKind::SurgeProtector, 1), "1 surge protector"},
      {pickup_count_text(PickupKind::PowerSupply, 2), "2 bigger power supplies"},
  });
}

// The label depends on both weapon and computer. Key 7 is the crowbar on AMD but lightning on
// Apple, and Shift+4 is screws on Intel but the boomerang on Apple. Where the other computer's
// weapon is asked for, the label is empty. Fists to magnet use plain digits, with 0 for the
// magnet, while weapons that use up ammo are on Shift.
TEST(Sentences, KeyLabelsFollowTheComputer) {
  expect_all({
      {weapon_key_label(Weapon::Fists, Computer::Amd), "1"},
      {weapon_key_label(Weapon::Magnet, Computer::Intel), "0"},
      {weapon_key_label(Weapon::Crowbar, Computer::Amd), "7"},
      {weapon_key_label(Weapon::Crowbar, Computer::Apple), ""},
      {weapon_key_label(Weapon::Lightning, Computer::Apple), "7"},
      {weapon_key_label(Weapon::Lightning, Computer::Intel), ""},
      {weapon_key_label(Weapon::Cds, Computer::Amd), "Shift+1"},
      {weapon_key_label(Weapon::Mice, Computer::Apple), "Shift+3"},
      {weapon_key_label(Weapon::Screws, Computer::Intel), "Shift+4"},
      {weapon_key_label(Weapon::Screws, Computer::Apple), ""},
      {weapon_key_label(Weapon::Boomerang, Computer::Apple), "Shift+4"},
      {weapon_key_label(Weapon::Toner, Computer::Apple), "Shift+6"},
  });
}

// The numbers go through the same singular rule, so 1 gives 1 dollar, 1 life or 1 use. A prize
// name arrives in lower case: it stays so after the colon in the sentence for winning it, but gets
// a capital where it opens the sentence, as in Power surge, 3 uses.
TEST(Sentences, LevelFlowAndDamage) {
  expect_all({
      {boss_reward_money_sentence(120), "You get 120 dollars."},
      {boss_reward_money_sentence(1), "You get 1 dollar."},
      {extra_life_sentence(1), "Extra life! You have 1 life."},
      {extra_life_sentence(4), "Extra life! You have 4 lives."},
      {life_lost_sentence(2), "You lost a life! 2 lives left."},
      {life_lost_sentence(1), "You lost a life! 1 life left."},
      {free_life_sentence(6), "Free extra life! You have 6 lives."},
      {game_over_sentence(1250), "Game over. Your score: 1250 points."},
      {game_over_sentence(0), "Game over. Your score: 0 points."},
      {boss_beaten_sentence("Intel 8086", 500), "You beat the Intel 8086! 500 points."},
      {every_level_beaten_sentence(1),
       "You beat every level in Beta 0.3! Your score: 1 point. The other 16 levels are coming "
       "soon."},
      {boss_prize_won_sentence("blue screen", 3), "Boss prize: blue screen. You have 3 uses."},
      {boss_prize_uses_sentence("power surge", 3), "Power surge, 3 uses."},
      {boss_prize_uses_sentence("format", 0), "Format, 0 uses."},
      {boss_prize_uses_sentence("overclock", 1), "Overclock, 1 use."},
  });
}

TEST(Sentences, RoomAnnouncements) {
  // Built once and passed on, because room_with_things_sentence takes the finished room sentence,
  // period included, and adds the count after it.
  const std::string room = room_sentence(2, 3, "a computer lab");
  expect_all({
      {room, "Room 2 of 3, a computer lab."},
      {room_with_things_sentence(room, 4), "Room 2 of 3, a computer lab. 4 things to smash."},
      {room_with_things_sentence(room_sentence(1, 2, "an office"), 1),
       "Room 1 of 2, an office. 1 thing to smash."},
  });
}

// Names are passed in lower case and only the first letter is raised, so the capitals inside CDs
// survive. Ammo text and key labels arrive ready made, so these builders need to know neither the
// computer nor the ammo kind. The wording stays use it even for a plural name.
TEST(Sentences, Weapons) {
  expect_all({
      {weapon_switched_sentence("sledgehammer"), "Sledgehammer."},
      {weapon_switched_with_ammo_sentence("throwing CDs", ammo_count_text(AmmoKind::Cds, 15)),
       "Throwing CDs, 15 CDs."},
      {weapon_switched_with_ammo_sentence("thrown mice", ammo_count_text(AmmoKind::Mice, 1)),
       "Thrown mice, 1 mouse."},
      {weapon_found_sentence("keyboard", "3"), "You found the keyboard! Press 3 to use it."},
      {weapon_found_with_ammo_sentence("throwing CDs", "Shift+1",
                                       ammo_count_text(AmmoKind::Cds, 15)),
       "You found the throwing CDs! Press Shift+1 to use it. 15 CDs."},
      {out_of_sentence("CDs"), "Out of CDs."},
  });
}

// Radar and door entries are pieces of a list, so they have no capital and no closing period,
// unlike the door count, which is a sentence. Position text is passed through as given. Only
// UpHigh adds a part at the end; Floor adds nothing.
TEST(Sentences, RadarAndDoors) {
  expect_all({
      {radar_entry("dot matrix printer", "2 steps north", Height::Floor),
       "dot matrix printer, 2 steps north"},
      {radar_entry("backup disk", "1 north, 3 east", Height::UpHigh),
       "backup disk, 1 north, 3 east, up high"},
      {radar_entry("punch cards", "right here", Height::UpHigh),
       "punch cards, right here, up high"},
      {door_entry(2, "4 steps west", DoorState::Locked), "door to room 2, 4 steps west, locked"},
      {door_entry(1, "2 steps south", DoorState::Open), "door to room 1, 2 steps south, open"},
      {door_count_sentence(3), "3 doors."},
      {door_count_sentence(1), "1 door."},
      {hidden_door_entry("3 steps east"), "hidden door, 3 steps east"},
  });
}

TEST(Sentences, StatusCommands) {
  // An upgrade reads as its name followed by its number, so the second item becomes a faster CPU
  // 2.
  const std::vector<std::string> upgrades = {upgrade_item("more memory", 1),
                                             upgrade_item("a faster CPU", 2)};
  // The items are finished texts with their plurals settled; the sentence builder only joins them
  // with commas and adds its opening words and the period.
  const std::vector<std::string> carried = {pickup_count_text(PickupKind::CompressedAir, 3),
                                            pickup_count_text(PickupKind::SurgeProtector, 1)};
  // Same kind of list as the carried items, but ammo_list_sentence puts no opening words before
  // it: 10 CDs, 3 mice.
  const std::vector<std::string> ammo = {ammo_count_text(AmmoKind::Cds, 10),
                                         ammo_count_text(AmmoKind::Mice, 3)};
  // Where two numbers are passed, the current value comes before the maximum: 75, 150 reads health
  // 75 of 150. For the level position the order is level, room, number of rooms, then the room's
  // name.
  expect_all({
      {boss_health_sentence("IBM PC", 75, 150), "IBM PC, health 75 of 150."},
      {computer_with_upgrades_sentence("AMD", upgrades),
       "AMD. Upgrades: more memory 1, a faster CPU 2."},
      {computer_without_upgrades_sentence("Apple"), "Apple. No upgrades yet."},
      {score_sentence(1), "Score: 1 point."},
      {score_sentence(1250), "Score: 1250 points."},
      {lives_sentence(1), "1 life."},
      {lives_sentence(0), "0 lives."},
      {money_sentence(1), "1 dollar."},
      {money_sentence(0), "0 dollars."},
      {inventory_sentence(carried), "You're carrying 3 cans of compressed air, 1 surge protector."},
      {ammo_list_sentence(ammo), "10 CDs, 3 mice."},
      {health_sentence(80, 100), "Health 80 of 100."},
      {level_position_sentence(3, 2, 4, "an attic"), "Level 3, room 2 of 4, an attic."},
      {facing_sentence("west"), "Facing west."},
      {volume_sentence(10), "Volume 10 of 10."},
      {targeting_beep_sentence(true), "Targeting beep on."},
      {targeting_beep_sentence(false), "Targeting beep off."},
  });
}

// The caller chooses singular or plural for item names: cannot_carry_sentence is given the plural,
// the item cursor the singular with the count after a comma. ammo_added_sentence takes the whole
// count text and just closes it with a period.
TEST(Sentences, PickupsAndItemUse) {
  expect_all({
      {up_high_item_sentence("bottle of coolant"), "Bottle of coolant is up high. Jump to get it."},
      {cannot_carry_sentence("cans of compressed air"),
       "You can't carry any more cans of compressed air."},
      {picked_up_sentence("bottle of coolant"), "Bottle of coolant."},
      {picked_up_sentence("mouse"), "Mouse."},
      {ammo_added_sentence(ammo_count_text(AmmoKind::Cds, 5)), "5 CDs."},
      {item_cursor_sentence("can of compressed air", 3), "Can of compressed air, 3."},
      {effect_seconds_sentence("Turbo", 25), "Turbo: 25 seconds."},
      {surge_protector_sentence(6), "Surge protector: it blocks your next 6 hits."},
  });
}

// A shop entry is name, price, description and an optional tail, and it ends without a period
// unless the description given without a tail is kept as is, which no row here shows. With a tail,
// one period and a space separate the two: hits.. followed by You have 2. becomes hits. You have
// 2.
TEST(Sentences, MenusAndShop) {
  // In cannot_afford_sentence the price comes first and the player's money second; in the purchase
  // sentences the last number is the money left after paying. For save_bought_sentence the slot
  // comes before the money.
  expect_all({
      {menu_line("New game", 1, 4), "New game, 1 of 4"},
      {shop_title(1000), "The shop. You have 1000 dollars."},
      {shop_title(1), "The shop. You have 1 dollar."},
      {shop_entry("Hammer", 135, "A close-up weapon", std::nullopt),
       "Hammer, 135 dollars. A close-up weapon"},
      {shop_entry("Hammer", 135, "A close-up weapon.", std::string_view("You have it")),
       "Hammer, 135 dollars. A close-up weapon. You have it"},
      // Every trailing period goes, also one ending the tail.
      {shop_entry("Surge protector", 55, "Blocks your next 3 hits..",
                  std::string_view("You have 2.")),
       "Surge protector, 55 dollars. Blocks your next 3 hits. You have 2"},
      {shop_save_entry(150), "Save your game, 150 dollars"},
      {shop_stock(10, 50), "You have 10 of 50"},
      {cannot_afford_sentence(135, 40), "You need 135 dollars. You have 40 dollars."},
      {cannot_afford_sentence(50, 1), "You need 50 dollars. You have 1 dollar."},
      {no_room_for_ammo_sentence(25, "screws"), "You don't have room for 25 more screws."},
      {weapon_bought_sentence("hammer", "5", 15),
       "Bought: hammer. Press 5 to use it. 15 dollars left."},
      {purchase_sentence("25 CDs", 75), "Bought: 25 CDs. 75 dollars left."},
      {purchase_sentence("a faster CPU", 1), "Bought: a faster CPU. 1 dollar left."},
      {save_bought_sentence(2, 0), "Saved in slot 2. 0 dollars left."},
  });
}

}  // namespace
}  // namespace tinbrawl
