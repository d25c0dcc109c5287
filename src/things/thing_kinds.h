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
  ThingKind kind = {};
  std::string_view name = {};
  std::string_view locator = {};
  std::string_view smash_sound = {};
  int64_t points = 0;
  bool points_doubled_from_level_6 = false;
  Behaviour behaviour = Behaviour::None;
  std::string_view behaviour_sound =
      {};                              // the flee, screech or charge sound; empty when it has none
  std::string_view attack_sound = {};  // shooters' shot, blasters' blast
  std::string_view shot_sound = {};    // shooters: the shot's flying sound, also its locator
  // A hit that leaves it standing: this sound at this loudness; empty when it has none.
  std::string_view hurt_sound = {};
  double hurt_loudness = 0.0;
  // Sounded once, when its health first falls to this times the difficulty's toughness: it
  // tells the player the thing is nearly done. Empty when it has none.
  std::string_view nearly_smashed_sound = {};
  double nearly_smashed_health = 0.0;
  double interval = 0.0;      // fighters: seconds between actions
  double damage = 0.0;        // fighters
  int32_t blaster_reach = 0;  // cells along the row or column
  double wind_up = 0.0;       // blasters: seconds of the wind-up
  ThingGroup group = ThingGroup::Passive;
  uint32_t first_level = 0;  // the population places it from this level on
  double base_health = 0.0;  // population only; boss helpers take theirs from the boss table
  bool health_up_from_level_6 = false;  // base health × 1.5 from level 6
  double timer_base = 0.0;              // fighters: first action timer = timer base + 2 × r
  bool may_be_up_high = false;          // the population may put it on a shelf
  bool cased = false;                   // the crowbar prises its case open
  bool magnetic = false;                // the big magnet wipes it out at once
  bool dodger = false;                  // quick enough to hop out of the way of a close-up swing
  bool small = false;                   // the laser burns through it to reach what stands behind
  bool drops_mouse = false;             // smashed, it may leave a mouse to throw
};

inline constexpr double LEVEL_6_HEALTH_FACTOR = 1.5;
inline constexpr uint32_t LEVEL_OF_TOUGHER_THINGS = 6;

inline constexpr std::array<ThingKindInfo, THING_KIND_COUNT> THING_KINDS = {{
    {.kind = ThingKind::PunchCards,
     .name = "punch cards",
     .locator = "loc_punch_cards",
     .smash_sound = "smash_punch_cards",
     .points = 10,
     .points_doubled_from_level_6 = true,
     .hurt_sound = "hit_paper",
     .hurt_loudness = 0.5,
     .first_level = 1,
     .base_health = 10,
     .health_up_from_level_6 = true,
     .may_be_up_high = true,
     .small = true},
    {.kind = ThingKind::FloppyDisk,
     .name = "floppy disk",
     .locator = "loc_floppy525",
     .smash_sound = "smash_floppy525",
     .points = 10,
     .points_doubled_from_level_6 = true,
     .hurt_sound = "hit_disc",
     .hurt_loudness = 0.4,
     .first_level = 1,
     .base_health = 10,
     .health_up_from_level_6 = true,
     .magnetic = true,
     .small = true},
    {.kind = ThingKind::MemoryChip,
     .name = "memory chip",
     .locator = "loc_memory_chip",
     .smash_sound = "smash_memory_chip",
     .points = 15,
     .points_doubled_from_level_6 = true,
     .behaviour = Behaviour::Flees,
     .behaviour_sound = "chip_hop",
     .first_level = 1,
     .base_health = 15,
     .health_up_from_level_6 = true,
     .dodger = true,
     .small = true},
    {.kind = ThingKind::Joystick,
     .name = "joystick",
     .locator = "loc_joystick",
     .smash_sound = "smash_joystick",
     .points = 20,
     .points_doubled_from_level_6 = true,
     .behaviour = Behaviour::Flees,
     .behaviour_sound = "joystick_run",
     .first_level = 3,
     .base_health = 20,
     .health_up_from_level_6 = true,
     .dodger = true,
     .small = true},
    {.kind = ThingKind::Cassette,
     .name = "data cassette tape",
     .locator = "loc_cassette",
     .smash_sound = "smash_cassette",
     .points = 15,
     .points_doubled_from_level_6 = true,
     .behaviour = Behaviour::Screeches,
     .behaviour_sound = "cassette_screech",
     .hurt_sound = "hit_disc",
     .hurt_loudness = 0.4,
     .first_level = 1,
     .base_health = 15,
     .health_up_from_level_6 = true,
     .magnetic = true,
     .small = true},
    {.kind = ThingKind::Printer,
     .name = "dot matrix printer",
     .locator = "loc_printer",
     .smash_sound = "smash_printer",
     .points = 40,
     .points_doubled_from_level_6 = true,
     .behaviour = Behaviour::Shooter,
     .attack_sound = "printer_attack",
     .shot_sound = "paper_flying",
     .interval = 3.0,
     .damage = 8,
     .group = ThingGroup::Fighter,
     .first_level = 1,
     .base_health = 40,
     .health_up_from_level_6 = true,
     .timer_base = 3.0,
     .cased = true},
    {.kind = ThingKind::OldModem,
     .name = "old modem",
     .locator = "loc_modem",
     .smash_sound = "smash_modem",
     .points = 50,
     .points_doubled_from_level_6 = true,
     .behaviour = Behaviour::Blaster,
     .attack_sound = "modem_blast",
     .interval = 4.0,
     .damage = 12,
     .blaster_reach = 3,
     .wind_up = 1.0,
     .group = ThingGroup::Fighter,
     .first_level = 2,
     .base_health = 50,
     .health_up_from_level_6 = true,
     .timer_base = 4.0,
     .cased = true},
    {.kind = ThingKind::DiskIIDrive,
     .name = "Disk II floppy drive",
     .locator = "loc_floppy_drive",
     .smash_sound = "smash_floppy_drive",
     .points = 30,
     .behaviour = Behaviour::Shooter,
     .attack_sound = "floppy_spit",
     .shot_sound = "floppy_flying",
     .interval = 2.5,
     .damage = 6,
     .group = ThingGroup::BossHelper,
     .cased = true},
    {.kind = ThingKind::Floppy35,
     .name = "3 and a half inch floppy disk",
     .locator = "loc_floppy35",
     .smash_sound = "smash_floppy35",
     .points = 15,
     .hurt_sound = "hit_disc",
     .hurt_loudness = 0.4,
     .first_level = 6,
     .base_health = 15,
     .magnetic = true,
     .small = true},
    {.kind = ThingKind::RamStick,
     .name = "stick of RAM",
     .locator = "loc_ram_stick",
     .smash_sound = "smash_ram_stick",
     .points = 20,
     .first_level = 6,
     .base_health = 20,
     .may_be_up_high = true,
     .small = true},
    {.kind = ThingKind::BallMouse,
     .name = "ball mouse",
     .locator = "loc_ball_mouse",
     .smash_sound = "smash_ball_mouse",
     .points = 25,
     .behaviour = Behaviour::Flees,
     .behaviour_sound = "mouse_scurry",
     .first_level = 7,
     .base_health = 25,
     .dodger = true,
     .small = true,
     .drops_mouse = true},
    {.kind = ThingKind::FloppyDrive35,
     .name = "3 and a half inch floppy drive",
     .locator = "loc_floppy_drive",
     .smash_sound = "smash_floppy_drive",
     .points = 50,
     .behaviour = Behaviour::Shooter,
     .attack_sound = "floppy_spit",
     .shot_sound = "floppy_flying",
     .interval = 2.8,
     .damage = 9,
     .group = ThingGroup::Fighter,
     .first_level = 6,
     .base_health = 50,
     .timer_base = 2.8,
     .cased = true},
    {.kind = ThingKind::DialupModem,
     .name = "dial-up modem",
     .locator = "loc_dialup_modem",
     .smash_sound = "smash_dialup_modem",
     .points = 60,
     .behaviour = Behaviour::Blaster,
     .attack_sound = "dialup_blast",
     .interval = 4.0,
     .damage = 16,
     .blaster_reach = 4,
     .wind_up = 1.0,
     .group = ThingGroup::Fighter,
     .first_level = 8,
     .base_health = 60,
     .timer_base = 4.0,
     .cased = true},
    {.kind = ThingKind::SoundCard,
     .name = "sound card",
     .locator = "loc_sound_card",
     .smash_sound = "smash_sound_card",
     .points = 60,
     .behaviour = Behaviour::Blaster,
     .attack_sound = "soundcard_blast",
     .interval = 3.5,
     .damage = 14,
     .blaster_reach = 3,
     .wind_up = 0.6,
     .group = ThingGroup::Fighter,
     .first_level = 9,
     .base_health = 65,
     .timer_base = 3.5},
    {.kind = ThingKind::HardDrive,
     .name = "old hard drive",
     .locator = "loc_hard_drive",
     .smash_sound = "smash_hard_drive",
     .points = 70,
     .behaviour = Behaviour::Charger,
     .behaviour_sound = "hd_grind",
     .nearly_smashed_sound = "hd_click",
     .nearly_smashed_health = 24,
     .interval = 2.5,
     .damage = 15,
     .group = ThingGroup::Fighter,
     .first_level = 10,
     .base_health = 80,
     .timer_base = 2.5,
     .cased = true,
     .magnetic = true},
    {.kind = ThingKind::ExpansionCard,
     .name = "expansion card",
     .locator = "loc_expansion_card",
     .smash_sound = "smash_expansion_card",
     .points = 30,
     .behaviour = Behaviour::Charger,
     .interval = 2.0,
     .damage = 7,
     .group = ThingGroup::BossHelper},
}};
static_assert(rows_in_order(THING_KINDS, &ThingKindInfo::kind));

[[nodiscard]] constexpr const ThingKindInfo& info(ThingKind kind) {
  return THING_KINDS[index_of(kind)];
}

// Base health as the population gives it on a level, before the difficulty's toughness.
[[nodiscard]] constexpr double base_health_on_level(ThingKind kind, uint32_t level) {
  const ThingKindInfo& k = info(kind);
  return (k.health_up_from_level_6 && level >= LEVEL_OF_TOUGHER_THINGS)
             ? k.base_health * LEVEL_6_HEALTH_FACTOR
             : k.base_health;
}

// Points before the difficulty's factor.
[[nodiscard]] constexpr int64_t base_points_on_level(ThingKind kind, uint32_t level) {
  const ThingKindInfo& k = info(kind);
  return (k.points_doubled_from_level_6 && level >= LEVEL_OF_TOUGHER_THINGS) ? k.points * 2
                                                                             : k.points;
}

}  // namespace tinbrawl
