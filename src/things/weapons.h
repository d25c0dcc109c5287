/*
 * Holds the fixed data of the weapons and their ammunition, and works out which weapon a number
 * key means. A weapon's row gives its key, damage, timing, reach and sounds, and links through its
 * optional ammo to a row of the ammunition table. weapon_for_key() searches the weapon rows,
 * asking key_selects_on() whether a row's key counts on the player's computer, while the info()
 * overloads go straight to a row by enum value. Both ways depend on the rows standing in enum
 * order.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "things/enums.h"

namespace tinbrawl {

// Which computers a weapon's key selects it on (7 and Shift+4 mean different weapons on Apple).
enum class KeyComputers : uint8_t { All, NotApple, AppleOnly };

// Fields a row leaves out keep the defaults here, which describe a plain close-up weapon: reach 1,
// no ammunition and no special effect on cased or magnetic things.
struct WeaponInfo {
  Weapon weapon = {};
  std::string_view name = {};
  // The default 0 is itself a real key, the big magnet's. A row that forgets its digit would claim
  // that key, and would win it if it stood before the magnet.
  uint8_t key_digit = 0;
  bool key_shifted = false;
  // Two weapons may share a digit and shift state only if this field keeps them on different
  // computers, as the crowbar and the Lightning cable whip do on 7.
  KeyComputers key_computers = KeyComputers::All;
  double damage = 0.0;
  // Weigh this together with damage: at one attack per this many seconds, the CRT slam's 50 in
  // 1.20 comes to about 42 a second, while the sledgehammer's 45 in 0.80 comes to about 56.
  double attack_seconds = 0.0;
  int32_t reach = 1;                       // cells counted from the one in front of the player
  // The CDs' 4 cells become 7 with three better graphics cards, the most that can be had.
  bool reach_grows_with_graphics = false;  // + 1 cell per better graphics card
  // The {} makes an empty optional, not the first ammunition kind, and means the weapon uses none.
  // Reach doesn't tell this: the boomerang flies 4 cells and has no ammunition.
  std::optional<AmmoKind> ammo = {};
  std::string_view swing_sound = {};
  std::string_view hit_sound = {};
  int64_t found_ammo = 0;            // the ammunition a weapon found on the floor brings with it
  // At the crowbar's 1.5, its damage of 26 becomes 39.
  double cased_damage_factor = 1.0;  // against things in a case
  bool wipes_out_magnetic = false;   // a magnetic thing is gone at one hit
};

inline constexpr std::array<WeaponInfo, WEAPON_COUNT> WEAPONS = {{
    {.weapon = Weapon::Fists,
     .name = "fists",
     .key_digit = 1,
     .damage = 10,
     .attack_seconds = 0.40,
     .swing_sound = "swing_fists",
     .hit_sound = "hit_fists"},
    {.weapon = Weapon::PowerCord,
     .name = "power cord",
     .key_digit = 2,
     .damage = 12,
     .attack_seconds = 0.45,
     .swing_sound = "swing_power_cord",
     .hit_sound = "hit_power_cord"},
    {.weapon = Weapon::Keyboard,
     .name = "keyboard",
     .key_digit = 3,
     .damage = 18,
     .attack_seconds = 0.55,
     .swing_sound = "swing_keyboard",
     .hit_sound = "hit_disc"},
    {.weapon = Weapon::MouseCord,
     .name = "mouse on a cord",
     .key_digit = 4,
     .damage = 15,
     .attack_seconds = 0.42,
     .swing_sound = "swing_mouse_cord",
     .hit_sound = "hit_mouse_cord"},
    {.weapon = Weapon::Hammer,
     .name = "hammer",
     .key_digit = 5,
     .damage = 22,
     .attack_seconds = 0.50,
     .swing_sound = "swing_hammer",
     .hit_sound = "hit_hammer"},
    {.weapon = Weapon::Bat,
     .name = "baseball bat",
     .key_digit = 6,
     .damage = 28,
     .attack_seconds = 0.65,
     .swing_sound = "swing_bat",
     .hit_sound = "hit_bat"},
    {.weapon = Weapon::Crowbar,
     .name = "crowbar",
     .key_digit = 7,
     .key_computers = KeyComputers::NotApple,
     .damage = 26,
     .attack_seconds = 0.60,
     .swing_sound = "swing_crowbar",
     .hit_sound = "hit_crowbar",
     .cased_damage_factor = 1.5},
    {.weapon = Weapon::Crt,
     .name = "old CRT monitor slam",
     .key_digit = 8,
     .damage = 50,
     .attack_seconds = 1.20,
     .swing_sound = "swing_crt",
     .hit_sound = "hit_crt"},
    {.weapon = Weapon::Sledge,
     .name = "sledgehammer",
     .key_digit = 9,
     .damage = 45,
     .attack_seconds = 0.80,
     .swing_sound = "swing_sledge",
     .hit_sound = "hit_sledge"},
    {.weapon = Weapon::Magnet,
     .name = "big magnet",
     .key_digit = 0,
     .damage = 6,
     .attack_seconds = 0.70,
     .swing_sound = "swing_magnet",
     .hit_sound = "hit_magnet",
     .wipes_out_magnetic = true},
    {.weapon = Weapon::Lightning,
     .name = "Lightning cable whip",
     .key_digit = 7,
     .key_computers = KeyComputers::AppleOnly,
     .damage = 26,
     .attack_seconds = 0.55,
     .reach = 2,
     .swing_sound = "swing_lightning",
     .hit_sound = "hit_lightning"},
    {.weapon = Weapon::Cds,
     .name = "throwing CDs",
     .key_digit = 1,
     .key_shifted = true,
     .damage = 14,
     .attack_seconds = 0.50,
     .reach = 4,
     .reach_grows_with_graphics = true,
     .ammo = AmmoKind::Cds,
     .swing_sound = "throw_cd",
     .hit_sound = "hit_thrown_disc",
     .found_ammo = 15},
    {.weapon = Weapon::Stars,
     .name = "floppy disk throwing stars",
     .key_digit = 2,
     .key_shifted = true,
     .damage = 12,
     .attack_seconds = 0.35,
     .reach = 4,
     .reach_grows_with_graphics = true,
     .ammo = AmmoKind::FloppyDisks,
     .swing_sound = "throw_star",
     .hit_sound = "hit_thrown_disc",
     .found_ammo = 25},
    {.weapon = Weapon::Mice,
     .name = "thrown mice",
     .key_digit = 3,
     .key_shifted = true,
     .damage = 25,
     .attack_seconds = 0.70,
     .reach = 2,
     .reach_grows_with_graphics = true,
     .ammo = AmmoKind::Mice,
     .swing_sound = "throw_mouse",
     .hit_sound = "hit_thrown_mouse",
     .found_ammo = 3},
    {.weapon = Weapon::Screws,
     .name = "screw launcher",
     .key_digit = 4,
     .key_shifted = true,
     .key_computers = KeyComputers::NotApple,
     .damage = 16,
     .attack_seconds = 0.25,
     .reach = 5,
     .reach_grows_with_graphics = true,
     .ammo = AmmoKind::Screws,
     .swing_sound = "shoot_screw",
     .hit_sound = "screw_hit"},
    {.weapon = Weapon::Laser,
     .name = "laser",
     .key_digit = 5,
     .key_shifted = true,
     .damage = 30,
     .attack_seconds = 0.45,
     .reach = 8,
     .reach_grows_with_graphics = true,
     .ammo = AmmoKind::LaserCharges,
     .swing_sound = "laser_fire",
     .hit_sound = "laser_hit"},
    // The toner bomb lands up to 3 cells ahead; its reach is that landing distance.
    {.weapon = Weapon::Toner,
     .name = "toner bomb",
     .key_digit = 6,
     .key_shifted = true,
     .damage = 40,
     .attack_seconds = 1.00,
     .reach = 3,
     .ammo = AmmoKind::TonerCartridges,
     .swing_sound = "toner_throw",
     .hit_sound = "toner_burst"},
    {.weapon = Weapon::Boomerang,
     .name = "Magic Mouse boomerang",
     .key_digit = 4,
     .key_shifted = true,
     .key_computers = KeyComputers::AppleOnly,
     .damage = 20,
     .attack_seconds = 0.60,
     .reach = 4,
     .reach_grows_with_graphics = true,
     .swing_sound = "throw_boomerang",
     .hit_sound = "hit_thrown_mouse"},
}};
// Both info() and the cast in weapon_for_key() take a row's position for its weapon, so a
// misplaced row would give wrong data and select the wrong weapon.
static_assert(rows_in_order(WEAPONS, &WeaponInfo::weapon));

[[nodiscard]] constexpr const WeaponInfo& info(Weapon weapon) {
  return WEAPONS[index_of(weapon)];
}

// Answers only for the computer; the digit and the shift state are compared by the caller.
[[nodiscard]] constexpr bool key_selects_on(KeyComputers keys, Computer computer) {
  switch (keys) {
    case KeyComputers::All:
      return true;
    case KeyComputers::NotApple:
      return computer != Computer::Apple;
    case KeyComputers::AppleOnly:
      return computer == Computer::Apple;
  }
  // Reached only when keys holds a value that is none of the enumerators; such a key selects
  // nothing. With no default case above, a compiler can warn when a new enumerator is not handled.
  return false;
}

// The weapon a digit key selects on a computer, if any (Shift+7 to Shift+0 select nothing).
[[nodiscard]] constexpr std::optional<Weapon> weapon_for_key(uint8_t digit, bool shifted,
                                                             Computer computer) {
  // The first matching row wins, so of two weapons with the same key on the same computer the
  // later could not be selected. Whether the player has the weapon is not looked at here.
  for (size_t i = 0; i < WEAPONS.size(); ++i) {
    const WeaponInfo& w = WEAPONS[i];
    // For an unshifted 7 on Apple, the crowbar at index 6 matches the digit and shift but fails
    // the computer test, so the search goes on to the Lightning cable whip at index 10, and that
    // index is cast to the weapon.
    if (w.key_digit == digit && w.key_shifted == shifted &&
        key_selects_on(w.key_computers, computer))
      return static_cast<Weapon>(i);
  }
  // Digits above 9 end here too. Callers must test the result before using it.
  return std::nullopt;
}

// Holds the wording for one kind of ammunition, its pickup sound and its carrying limit. The names
// are separate texts because plurals can't be built by adding an "s": one mouse, two mice.
struct AmmoInfo {
  AmmoKind kind = {};
  std::string_view name = {};  // "Out of {}."
  std::string_view unit_singular = {};
  std::string_view unit_plural = {};
  // Spoken name of a floor item with this ammunition: "{}" is the count. When the count is 1
  // and item_name_one is not empty, that is the name instead.
  std::string_view item_name = {};
  // Only toner sets this: a count of 1 gives "toner cartridge", a count of 4 gives "4 toner
  // cartridges".
  std::string_view item_name_one = {};
  std::string_view pickup_sound = {};
  // The most that can be carried: the base, and this much more per memory upgrade.
  int64_t carry_base = 0;
  // With three memory upgrades, the most that can be had, CDs go from 50 to 50 + 3 × 25 = 125, and
  // mice from 10 to 25.
  int64_t carry_per_memory = 0;
};

// The mice's item_name has no "{}", so a mouse on the floor is named without its count.
inline constexpr std::array<AmmoInfo, AMMO_KIND_COUNT> AMMO_KINDS = {{
    {.kind = AmmoKind::Cds,
     .name = "CDs",
     .unit_singular = "CD",
     .unit_plural = "CDs",
     .item_name = "stack of {} CDs",
     .pickup_sound = "pickup_discs",
     .carry_base = 50,
     .carry_per_memory = 25},
    {.kind = AmmoKind::FloppyDisks,
     .name = "floppy disks",
     .unit_singular = "floppy disk",
     .unit_plural = "floppy disks",
     .item_name = "box of {} floppy disks",
     .pickup_sound = "pickup_discs",
     .carry_base = 50,
     .carry_per_memory = 25},
    {.kind = AmmoKind::Screws,
     .name = "screws",
     .unit_singular = "screw",
     .unit_plural = "screws",
     .item_name = "box of {} screws",
     .pickup_sound = "pickup_screws",
     .carry_base = 50,
     .carry_per_memory = 25},
    {.kind = AmmoKind::Mice,
     .name = "mice",
     .unit_singular = "mouse",
     .unit_plural = "mice",
     .item_name = "mouse",
     .pickup_sound = "pickup_discs",
     .carry_base = 10,
     .carry_per_memory = 5},
    {.kind = AmmoKind::LaserCharges,
     .name = "laser charges",
     .unit_singular = "laser charge",
     .unit_plural = "laser charges",
     .item_name = "pack of {} laser charges",
     .pickup_sound = "pickup_laser",
     .carry_base = 50,
     .carry_per_memory = 25},
    {.kind = AmmoKind::TonerCartridges,
     .name = "toner cartridges",
     .unit_singular = "toner cartridge",
     .unit_plural = "toner cartridges",
     .item_name = "{} toner cartridges",
     .item_name_one = "toner cartridge",
     .pickup_sound = "pickup_toner",
     .carry_base = 10,
     .carry_per_memory = 5},
}};
// A weapon's ammo value indexes this table directly, so swapped rows would mix up names and limits
// between two kinds.
static_assert(rows_in_order(AMMO_KINDS, &AmmoInfo::kind));

// Takes an AmmoKind, not the optional in WeaponInfo, so check that a weapon has ammunition before
// unwrapping it for this call.
[[nodiscard]] constexpr const AmmoInfo& info(AmmoKind kind) {
  return AMMO_KINDS[index_of(kind)];
}

}  // namespace tinbrawl
