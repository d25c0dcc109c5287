#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "things/enums.h"

namespace tinbrawl {

// Which computers a weapon's key selects it on (7 and Shift+4 mean different weapons on Apple).
enum class KeyComputers : uint8_t { All, NotApple, AppleOnly };

struct WeaponInfo {
  std::string_view name;
  uint8_t key_digit;
  bool key_shifted;
  KeyComputers key_computers;
  double damage;
  double attack_seconds;
  int32_t reach;                   // cells counted from the one in front of the player
  bool reach_grows_with_graphics;  // + 1 cell per better graphics card
  std::optional<AmmoKind> ammo;
  std::string_view swing_sound;
  std::string_view hit_sound;
};

// clang-format off
inline constexpr std::array<WeaponInfo, WEAPON_COUNT> WEAPONS = {{
  {"fists", 1, false, KeyComputers::All, 10, 0.40, 1, false, std::nullopt, "swing_fists", "hit_fists"},
  {"power cord", 2, false, KeyComputers::All, 12, 0.45, 1, false, std::nullopt, "swing_power_cord", "hit_power_cord"},
  {"keyboard", 3, false, KeyComputers::All, 18, 0.55, 1, false, std::nullopt, "swing_keyboard", "hit_disc"},
  {"mouse on a cord", 4, false, KeyComputers::All, 15, 0.42, 1, false, std::nullopt, "swing_mouse_cord", "hit_mouse_cord"},
  {"hammer", 5, false, KeyComputers::All, 22, 0.50, 1, false, std::nullopt, "swing_hammer", "hit_hammer"},
  {"baseball bat", 6, false, KeyComputers::All, 28, 0.65, 1, false, std::nullopt, "swing_bat", "hit_bat"},
  {"crowbar", 7, false, KeyComputers::NotApple, 26, 0.60, 1, false, std::nullopt, "swing_crowbar", "hit_crowbar"},
  {"old CRT monitor slam", 8, false, KeyComputers::All, 50, 1.20, 1, false, std::nullopt, "swing_crt", "hit_crt"},
  {"sledgehammer", 9, false, KeyComputers::All, 45, 0.80, 1, false, std::nullopt, "swing_sledge", "hit_sledge"},
  {"big magnet", 0, false, KeyComputers::All, 6, 0.70, 1, false, std::nullopt, "swing_magnet", "hit_magnet"},
  {"Lightning cable whip", 7, false, KeyComputers::AppleOnly, 26, 0.55, 2, false, std::nullopt, "swing_lightning", "hit_lightning"},
  {"throwing CDs", 1, true, KeyComputers::All, 14, 0.50, 4, true, AmmoKind::Cds, "throw_cd", "hit_thrown_disc"},
  {"floppy disk throwing stars", 2, true, KeyComputers::All, 12, 0.35, 4, true, AmmoKind::FloppyDisks, "throw_star", "hit_thrown_disc"},
  {"thrown mice", 3, true, KeyComputers::All, 25, 0.70, 2, true, AmmoKind::Mice, "throw_mouse", "hit_thrown_mouse"},
  {"screw launcher", 4, true, KeyComputers::NotApple, 16, 0.25, 5, true, AmmoKind::Screws, "shoot_screw", "screw_hit"},
  {"laser", 5, true, KeyComputers::All, 30, 0.45, 8, true, AmmoKind::LaserCharges, "laser_fire", "laser_hit"},
  // The toner bomb lands up to 3 cells ahead; its reach is that landing distance.
  {"toner bomb", 6, true, KeyComputers::All, 40, 1.00, 3, false, AmmoKind::TonerCartridges, "toner_throw", "toner_burst"},
  {"Magic Mouse boomerang", 4, true, KeyComputers::AppleOnly, 20, 0.60, 4, true, std::nullopt, "throw_boomerang", "hit_thrown_mouse"},
}};
// clang-format on

constexpr const WeaponInfo& info(Weapon weapon) {
  return WEAPONS[index_of(weapon)];
}

constexpr bool key_selects_on(KeyComputers keys, Computer computer) {
  switch (keys) {
    case KeyComputers::All:
      return true;
    case KeyComputers::NotApple:
      return computer != Computer::Apple;
    case KeyComputers::AppleOnly:
      return computer == Computer::Apple;
  }
  return false;
}

// The weapon a digit key selects on a computer, if any (Shift+7 to Shift+0 select nothing).
constexpr std::optional<Weapon> weapon_for_key(uint8_t digit, bool shifted, Computer computer) {
  for (size_t i = 0; i < WEAPONS.size(); ++i) {
    const WeaponInfo& w = WEAPONS[i];
    if (w.key_digit == digit && w.key_shifted == shifted &&
        key_selects_on(w.key_computers, computer))
      return static_cast<Weapon>(i);
  }
  return std::nullopt;
}

struct AmmoInfo {
  std::string_view name;  // "Out of {}."
  std::string_view unit_singular;
  std::string_view unit_plural;
  // Spoken name of a floor item with this ammunition: "{}" is the count. When the count is 1
  // and item_name_one is not empty, that is the name instead.
  std::string_view item_name;
  std::string_view item_name_one;
};

inline constexpr std::array<AmmoInfo, AMMO_KIND_COUNT> AMMO_KINDS = {{
    {"CDs", "CD", "CDs", "stack of {} CDs", ""},
    {"floppy disks", "floppy disk", "floppy disks", "box of {} floppy disks", ""},
    {"screws", "screw", "screws", "box of {} screws", ""},
    {"mice", "mouse", "mice", "mouse", ""},
    {"laser charges", "laser charge", "laser charges", "pack of {} laser charges", ""},
    {"toner cartridges", "toner cartridge", "toner cartridges", "{} toner cartridges",
     "toner cartridge"},
}};

constexpr const AmmoInfo& info(AmmoKind kind) {
  return AMMO_KINDS[index_of(kind)];
}

}  // namespace tinbrawl
