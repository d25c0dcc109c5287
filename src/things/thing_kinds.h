#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "things/enums.h"

namespace tinbrawl {

enum class Behaviour : uint8_t { None, Flees, Screeches, Shooter, Blaster, Charger };

// Who places a kind: the room population (fighters and passive things) or only a boss.
enum class ThingGroup : uint8_t { Passive, Fighter, BossHelper };

struct ThingKindInfo {
  std::string_view name;
  std::string_view locator;
  std::string_view smash_sound;
  int64_t points;
  bool points_doubled_from_level_6;
  Behaviour behaviour;
  std::string_view behaviour_sound;  // the flee, screech or charge sound; empty when it has none
  double interval;                   // fighters: seconds between actions
  double damage;                     // fighters
  int32_t blaster_reach;             // cells along the row or column
  double wind_up;                    // blasters: seconds of the wind-up
  ThingGroup group;
  uint32_t first_level;         // the population places it from this level on
  double base_health;           // population only; boss helpers take theirs from the boss table
  bool health_up_from_level_6;  // base health × 1.5 from level 6
  double timer_base;            // fighters: first action timer = timer base + 2 × r
  bool may_be_up_high;          // the population may put it on a shelf
};

inline constexpr double LEVEL_6_HEALTH_FACTOR = 1.5;
inline constexpr uint32_t LEVEL_OF_TOUGHER_THINGS = 6;

// clang-format off
inline constexpr std::array<ThingKindInfo, THING_KIND_COUNT> THING_KINDS = {{
  {"punch cards", "loc_punch_cards", "smash_punch_cards", 10, true, Behaviour::None, "", 0, 0, 0, 0, ThingGroup::Passive, 1, 10, true, 0, true},
  {"floppy disk", "loc_floppy525", "smash_floppy525", 10, true, Behaviour::None, "", 0, 0, 0, 0, ThingGroup::Passive, 1, 10, true, 0, false},
  {"memory chip", "loc_memory_chip", "smash_memory_chip", 15, true, Behaviour::Flees, "chip_hop", 0, 0, 0, 0, ThingGroup::Passive, 1, 15, true, 0, false},
  {"joystick", "loc_joystick", "smash_joystick", 20, true, Behaviour::Flees, "joystick_run", 0, 0, 0, 0, ThingGroup::Passive, 3, 20, true, 0, false},
  {"data cassette tape", "loc_cassette", "smash_cassette", 15, true, Behaviour::Screeches, "cassette_screech", 0, 0, 0, 0, ThingGroup::Passive, 1, 15, true, 0, false},
  {"dot matrix printer", "loc_printer", "smash_printer", 40, true, Behaviour::Shooter, "", 3.0, 8, 0, 0, ThingGroup::Fighter, 1, 40, true, 3.0, false},
  {"old modem", "loc_modem", "smash_modem", 50, true, Behaviour::Blaster, "", 4.0, 12, 3, 1.0, ThingGroup::Fighter, 2, 50, true, 4.0, false},
  {"Disk II floppy drive", "loc_floppy_drive", "smash_floppy_drive", 30, false, Behaviour::Shooter, "", 2.5, 6, 0, 0, ThingGroup::BossHelper, 0, 0, false, 0, false},
  {"3 and a half inch floppy disk", "loc_floppy35", "smash_floppy35", 15, false, Behaviour::None, "", 0, 0, 0, 0, ThingGroup::Passive, 6, 15, false, 0, false},
  {"stick of RAM", "loc_ram_stick", "smash_ram_stick", 20, false, Behaviour::None, "", 0, 0, 0, 0, ThingGroup::Passive, 6, 20, false, 0, true},
  {"ball mouse", "loc_ball_mouse", "smash_ball_mouse", 25, false, Behaviour::Flees, "mouse_scurry", 0, 0, 0, 0, ThingGroup::Passive, 7, 25, false, 0, false},
  {"3 and a half inch floppy drive", "loc_floppy_drive", "smash_floppy_drive", 50, false, Behaviour::Shooter, "", 2.8, 9, 0, 0, ThingGroup::Fighter, 6, 50, false, 2.8, false},
  {"dial-up modem", "loc_dialup_modem", "smash_dialup_modem", 60, false, Behaviour::Blaster, "", 4.0, 16, 4, 1.0, ThingGroup::Fighter, 8, 60, false, 4.0, false},
  {"sound card", "loc_sound_card", "smash_sound_card", 60, false, Behaviour::Blaster, "", 3.5, 14, 3, 0.6, ThingGroup::Fighter, 9, 65, false, 3.5, false},
  {"old hard drive", "loc_hard_drive", "smash_hard_drive", 70, false, Behaviour::Charger, "hd_grind", 2.5, 15, 0, 0, ThingGroup::Fighter, 10, 80, false, 2.5, false},
  {"expansion card", "loc_expansion_card", "smash_expansion_card", 30, false, Behaviour::Charger, "", 2.0, 7, 0, 0, ThingGroup::BossHelper, 0, 0, false, 0, false},
}};
// clang-format on

constexpr const ThingKindInfo& info(ThingKind kind) {
  return THING_KINDS[index_of(kind)];
}

// Base health as the population gives it on a level, before the difficulty's toughness.
constexpr double base_health_on_level(ThingKind kind, uint32_t level) {
  const ThingKindInfo& k = info(kind);
  return (k.health_up_from_level_6 && level >= LEVEL_OF_TOUGHER_THINGS)
             ? k.base_health * LEVEL_6_HEALTH_FACTOR
             : k.base_health;
}

// Points before the difficulty's factor.
constexpr int64_t base_points_on_level(ThingKind kind, uint32_t level) {
  const ThingKindInfo& k = info(kind);
  return (k.points_doubled_from_level_6 && level >= LEVEL_OF_TOUGHER_THINGS) ? k.points * 2
                                                                             : k.points;
}

}  // namespace tinbrawl
