/*
 * Checks the game's data tables and the lookups built on them. The row-order helper is tested at
 * compile time, so a mistake there stops the build, while the tests at run time compare lookups
 * with expected values or walk whole tables for columns that must agree. The tests share no state
 * and can run in any order.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "resources/sound_catalogue_text.h"
#include "sound/catalogue.h"
#include "things/bosses.h"
#include "things/floor_items.h"
#include "things/pickups.h"
#include "things/rooms.h"
#include "things/spoken_names.h"
#include "things/table_sounds.h"
#include "things/thing_kinds.h"
#include "things/weapons.h"

namespace tinbrawl {
namespace {

// The row check that every enumeration-indexed table asserts: it must catch two swapped rows and
// a row left out (the rest shift up and the last is empty), and pass the table as written.
struct DirectionRow {
  Direction direction = {};
  int order = 0;
};
constexpr std::array<DirectionRow, DIRECTION_COUNT> IN_ORDER = {
    {{Direction::North}, {Direction::South}, {Direction::East}, {Direction::West}}};
constexpr std::array<DirectionRow, DIRECTION_COUNT> SWAPPED = {
    {{Direction::North}, {Direction::East}, {Direction::South}, {Direction::West}}};
// Three initialisers for four rows: the last row is value-initialised, so its direction is the
// enumerator with value zero.
constexpr std::array<DirectionRow, DIRECTION_COUNT> ONE_LEFT_OUT = {
    {{Direction::North}, {Direction::East}, {Direction::West}}};
static_assert(rows_in_order(IN_ORDER, &DirectionRow::direction));
static_assert(!rows_in_order(SWAPPED, &DirectionRow::direction));
static_assert(!rows_in_order(ONE_LEFT_OUT, &DirectionRow::direction));
// Looks the name up by enumerator rather than by a written index, so it holds only while the name
// rows follow the enumeration.
static_assert(names_of(DIRECTION_NAME_ROWS)[index_of(Direction::East)] == "east");

TEST(WeaponKeys, DigitsSelectByComputer) {
  // The same digit can give different weapons: 7 is the crowbar on Amd but lightning on Apple. An
  // empty optional means that the key selects nothing, as with shifted 7 on Amd.
  const struct {
    uint8_t digit;
    bool shifted;
    Computer computer;
    std::optional<Weapon> weapon;
  } cases[] = {
      {1, false, Computer::Amd, Weapon::Fists},   {0, false, Computer::Intel, Weapon::Magnet},
      {7, false, Computer::Amd, Weapon::Crowbar}, {7, false, Computer::Apple, Weapon::Lightning},
      {4, true, Computer::Intel, Weapon::Screws}, {4, true, Computer::Apple, Weapon::Boomerang},
      {1, true, Computer::Apple, Weapon::Cds},    {6, true, Computer::Amd, Weapon::Toner},
      {7, true, Computer::Amd, std::nullopt},     {8, true, Computer::Apple, std::nullopt},
      {9, true, Computer::Intel, std::nullopt},   {0, true, Computer::Amd, std::nullopt},
  };
  for (const auto& c : cases) {
    // The cast makes the digit print as a number, since a stream writes a uint8_t as a character.
    EXPECT_EQ(weapon_for_key(c.digit, c.shifted, c.computer), c.weapon)
        << int(c.digit) << (c.shifted ? " shifted" : "");
  }
}

// The rule runs one way only: a thrown weapon without ammunition would still pass.
TEST(Tables, EveryWeaponWithAmmunitionIsThrown) {
  for (size_t i = 0; i < WEAPONS.size(); ++i) {
    const auto w = static_cast<Weapon>(i);
    if (info(w).ammo) {
      EXPECT_TRUE(is_thrown(w)) << info(w).name;
    }
  }
}

TEST(Tables, FootstepsByFloor) {
  EXPECT_EQ(footstep_group(RoomKind::Office), "step_carpet_louder");
  EXPECT_EQ(footstep_group(RoomKind::KidsBedroom), "step_carpet_louder");
  EXPECT_EQ(footstep_group(RoomKind::Hallway), "step_linoleum");
  EXPECT_EQ(footstep_group(RoomKind::ComputerStore), "step_tile_louder");
  EXPECT_EQ(footstep_group(RoomKind::Warehouse), "step_concrete");
  EXPECT_EQ(footstep_group(RoomKind::Attic), "step_wood");
}

// The printer is checked on both sides of the change, 40 on level 5 and 60 on level 6; the
// floppy's points on level 9 show what holds on a later level.
TEST(Tables, LevelSixMakesTheOldKindsTougherAndWorthMore) {
  EXPECT_EQ(base_health_on_level(ThingKind::Printer, 5), 40);
  EXPECT_EQ(base_health_on_level(ThingKind::Printer, 6), 60);
  EXPECT_EQ(base_health_on_level(ThingKind::OldModem, 6), 75);
  EXPECT_EQ(base_health_on_level(ThingKind::Floppy35, 6), 15);
  EXPECT_EQ(base_points_on_level(ThingKind::PunchCards, 6), 20);
  EXPECT_EQ(base_points_on_level(ThingKind::Floppy35, 9), 15);
}

// Numbers count from 1, so 10 is the last boss. Zero and the largest uint32_t are the edge cases:
// subtracting 1 from an unsigned 0 wraps round to that same largest value.
TEST(Tables, BossNumbersPastTheLastOrZeroAreTheLastBoss) {
  const struct {
    uint32_t number;
    BossNumber boss;
    std::string_view name;
  } cases[] = {
      {1, BossNumber::Intel8086, "Intel 8086"},
      {9, BossNumber::AtariSt, "Atari ST"},
      {10, BossNumber::MacintoshII, "Apple Macintosh II"},
      {11, BossNumber::MacintoshII, "Apple Macintosh II"},
      {0, BossNumber::MacintoshII, "Apple Macintosh II"},
      {std::numeric_limits<uint32_t>::max(), BossNumber::MacintoshII, "Apple Macintosh II"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(boss_number(c.number), c.boss) << c.number;
    EXPECT_EQ(boss_info(c.number).name, c.name) << c.number;
  }
}

TEST(Tables, EverySoundATableNamesIsAGroupOfTheBuiltInCatalogue) {
  // The transparent comparator lets contains take a string_view without building a string for each
  // lookup.
  std::set<std::string, std::less<>> groups;
  for (const CatalogueLine& line : parse_catalogue(sound_catalogue_text()))
    groups.emplace(line.group);
  const auto sounds = table_sounds();
  // Without this lower bound, an empty or badly shortened list would let the loop below pass
  // having checked little or nothing.
  EXPECT_GT(sounds.size(), 60u);
  for (const auto& [row, group] : sounds)
    EXPECT_TRUE(groups.contains(group)) << row << ": " << group;
}

TEST(Tables, EveryRuleFindsTheColumnsItReads) {
  for (const ThingKindInfo& k : THING_KINDS) {
    if (k.behaviour == Behaviour::Shooter) {
      EXPECT_FALSE(k.attack_sound.empty()) << k.name;
      EXPECT_FALSE(k.shot_sound.empty()) << k.name;
    }
    if (k.behaviour == Behaviour::Blaster) {
      EXPECT_FALSE(k.attack_sound.empty()) << k.name;
    }
    // Compares two truth values, so sound and loudness must be both set or both absent; a sound
    // with loudness 0.0 fails, and so does a loudness without a sound.
    EXPECT_EQ(k.hurt_sound.empty(), k.hurt_loudness == 0.0) << k.name;
    EXPECT_EQ(k.nearly_smashed_sound.empty(), k.nearly_smashed_health == 0.0) << k.name;
  }
  for (const PickupInfo& p : PICKUPS) {
    EXPECT_FALSE(p.locator.empty()) << p.name;
    if (p.use == PickupUse::Repair) {
      // A repair that is not complete needs a positive amount, and Apple must get at least as
      // much: 20 with 20 passes, 20 with 10 fails.
      EXPECT_TRUE(p.restores_all_health || (p.health > 0 && p.apple_health >= p.health)) << p.name;
    }
    if (p.use == PickupUse::Effect) {
      EXPECT_TRUE(p.effect_seconds > 0 && p.amd_effect_seconds > 0) << p.name;
    }
  }
  for (size_t i = 0; i < FLOOR_ITEM_KINDS.size(); ++i) {
    const FloorItemKindInfo& f = FLOOR_ITEM_KINDS[i];
    const bool named_by_pickup = static_cast<FloorItemKind>(i) == FloorItemKind::Pickup;
    // Holds in both directions: the Pickup row must leave its locator empty, and the other rows
    // must have one.
    EXPECT_EQ(f.locator.empty(), named_by_pickup) << i;
    // Money rows must have a pickup sound, and rows that are not money must have none.
    EXPECT_EQ(f.money, !f.pickup_sound.empty()) << i;
  }
  for (const AmmoInfo& a : AMMO_KINDS) EXPECT_GT(a.carry_base, 0) << a.name;
}

}  // namespace
}  // namespace tinbrawl
