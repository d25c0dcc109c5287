/*
 * Describes what each pickup is called, how it sounds and what using it does, along with the timed
 * effects that some pickups start. A caller gets the row for a PickupKind from info and branches
 * on its use field, which decides which of the remaining values matter. For an Effect the row
 * leads on to a TimedEffect, whose spoken name comes from name_of. The tables are constant;
 * running timers and the player's state are kept elsewhere.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "things/enums.h"

namespace tinbrawl {

// The timed effects of the pickups and of the overclock prize, in the order their timers run
// and their endings are told.
enum class TimedEffect : uint8_t {
  // These numbers are not those of PickupKind: the turbo button is 5 there and Turbo is 0 here. Go
  // from a pickup to its effect through PickupInfo::effect, never by a cast.
  Turbo = 0,
  MathCoprocessor = 1,
  ThermalPaste = 2,
  Overclock = 3,
  Firewall = 4,
};

inline constexpr size_t TIMED_EFFECT_COUNT = count_through(TimedEffect::Firewall);

// "turbo wore off."; capitalized, "Turbo for 20 seconds."
inline constexpr std::array<NameRow<TimedEffect>, TIMED_EFFECT_COUNT> TIMED_EFFECT_NAME_ROWS = {{
    {TimedEffect::Turbo, "turbo"},
    {TimedEffect::MathCoprocessor, "math coprocessor"},
    {TimedEffect::ThermalPaste, "thermal paste"},
    {TimedEffect::Overclock, "overclock"},
    {TimedEffect::Firewall, "firewall"},
}};
static_assert(rows_in_order(TIMED_EFFECT_NAME_ROWS, &NameRow<TimedEffect>::key));
// Drops the keys once the check above has proved the order, leaving plain names that name_of can
// index directly.
inline constexpr std::array<std::string_view, TIMED_EFFECT_COUNT> TIMED_EFFECT_NAMES =
    names_of(TIMED_EFFECT_NAME_ROWS);

[[nodiscard]] constexpr std::string_view name_of(TimedEffect effect) {
  return TIMED_EFFECT_NAMES[index_of(effect)];
}

// What using a pickup does.
enum class PickupUse : uint8_t { Repair, BiggerPowerSupply, Effect, SurgeProtector };

// A timed effect lasts this much longer per cooling fan, except on AMD computers.
inline constexpr double EFFECT_SECONDS_PER_COOLING_FAN = 5.0;

// The defaults let a row give only the fields its use needs. A field that belongs to another use
// keeps its default and means nothing: a coolant row reads Turbo as its effect, yet starts none.
struct PickupInfo {
  PickupKind kind = {};
  std::string_view name = {};
  std::string_view plural = {};
  std::string_view pickup_sound = {};
  std::string_view use_sound = {};
  std::string_view locator = {};
  PickupUse use = PickupUse::Repair;
  // Repair: the health given back, on Apple computers apple_health; or all of it.
  int64_t health = 0;
  // Not derived from health, so a row that sets one must set the other, or Apple computers would
  // get 0. The present rows give one and a half times as much: 10 and 15, 30 and 45, 20 and 30.
  int64_t apple_health = 0;
  bool restores_all_health = false;
  bool clears_stun = false;      // also used when the health is full but the player is stunned
  int64_t top_health_added = 0;  // BiggerPowerSupply: added to the top health and given
  TimedEffect effect = TimedEffect::Turbo;  // Effect
  // With two cooling fans, 20 becomes 20 + 2 × 5 = 30 seconds.
  double effect_seconds = 0.0;              // Effect, besides AMD: plus the cooling fans' share
  // Fans add nothing to this one, so it is the whole duration. An Effect row has to set it even
  // when it equals effect_seconds, since the default is 0.
  double amd_effect_seconds = 0.0;          // Effect, on AMD computers
  int32_t surge_charges = 0;                // SurgeProtector
};

// The first four rows leave out use and so are repairs. Thermal paste is the one effect whose AMD
// time differs: 30 seconds flat against 15 plus the fans' share, which catches up at three fans.
// No row starts Overclock, because that effect belongs to a prize.
inline constexpr std::array<PickupInfo, PICKUP_KIND_COUNT> PICKUPS = {{
    {.kind = PickupKind::CompressedAir,
     .name = "can of compressed air",
     .plural = "cans of compressed air",
     .pickup_sound = "pickup_air",
     .use_sound = "use_air",
     .locator = "loc_health",
     .health = 10,
     .apple_health = 15},
    {.kind = PickupKind::Coolant,
     .name = "bottle of coolant",
     .plural = "bottles of coolant",
     .pickup_sound = "pickup_coolant",
     .use_sound = "use_coolant",
     .locator = "loc_health",
     .health = 30,
     .apple_health = 45},
    {.kind = PickupKind::Antivirus,
     .name = "antivirus scan",
     .plural = "antivirus scans",
     .pickup_sound = "pickup_antivirus",
     .use_sound = "use_antivirus",
     .locator = "loc_health",
     .health = 20,
     .apple_health = 30,
     .clears_stun = true},
    {.kind = PickupKind::RestoreDisk,
     .name = "system restore disk",
     .plural = "system restore disks",
     .pickup_sound = "pickup_restore",
     .use_sound = "use_restore",
     .locator = "loc_health",
     .restores_all_health = true},
    {.kind = PickupKind::PowerSupply,
     .name = "bigger power supply",
     .plural = "bigger power supplies",
     .pickup_sound = "pickup_power_supply",
     .use_sound = "use_power_supply",
     .locator = "loc_health",
     .use = PickupUse::BiggerPowerSupply,
     .top_health_added = 25},
    {.kind = PickupKind::TurboButton,
     .name = "turbo button",
     .plural = "turbo buttons",
     .pickup_sound = "pickup_turbo",
     .use_sound = "use_turbo",
     .locator = "loc_boost",
     .use = PickupUse::Effect,
     .effect = TimedEffect::Turbo,
     .effect_seconds = 20,
     .amd_effect_seconds = 20},
    {.kind = PickupKind::MathCoprocessor,
     .name = "math coprocessor chip",
     .plural = "math coprocessor chips",
     .pickup_sound = "pickup_math",
     .use_sound = "use_math",
     .locator = "loc_boost",
     .use = PickupUse::Effect,
     .effect = TimedEffect::MathCoprocessor,
     .effect_seconds = 20,
     .amd_effect_seconds = 20},
    {.kind = PickupKind::ThermalPaste,
     .name = "tube of thermal paste",
     .plural = "tubes of thermal paste",
     .pickup_sound = "pickup_paste",
     .use_sound = "use_paste",
     .locator = "loc_boost",
     .use = PickupUse::Effect,
     .effect = TimedEffect::ThermalPaste,
     .effect_seconds = 15,
     .amd_effect_seconds = 30},
    {.kind = PickupKind::SurgeProtector,
     .name = "surge protector",
     .plural = "surge protectors",
     .pickup_sound = "pickup_surge",
     .use_sound = "use_surge",
     .locator = "loc_protection",
     .use = PickupUse::SurgeProtector,
     .surge_charges = 3},
    {.kind = PickupKind::Firewall,
     .name = "firewall",
     .plural = "firewalls",
     .pickup_sound = "pickup_firewall",
     .use_sound = "use_firewall",
     .locator = "loc_protection",
     .use = PickupUse::Effect,
     .effect = TimedEffect::Firewall,
     .effect_seconds = 20,
     .amd_effect_seconds = 20},
}};
// Needed because info trusts the position alone; two swapped rows would otherwise give one pickup
// the name, sounds and effect of another.
static_assert(rows_in_order(PICKUPS, &PickupInfo::kind));

// The kind must be a named enumerator, as the index is not checked. The returned row lives as long
// as the program, so keeping the reference is fine.
[[nodiscard]] constexpr const PickupInfo& info(PickupKind kind) {
  return PICKUPS[index_of(kind)];
}

}  // namespace tinbrawl
