/*
 * Keeps the bosses' fixed data in constant tables and looks it up by level number, boss or
 * difficulty. A level number passes through boss_number, which turns it into one of the known
 * bosses, and the result picks the row in BOSSES. Timings are picked by difficulty alone, so
 * bosses share them, and boss_top_health joins the level number with the difficulty's factor.
 * Missiles cover a few bosses only and are searched for, not indexed. Compile-time checks hold the
 * indexed tables in the order the lookups count on.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "things/enums.h"

namespace tinbrawl {

// The boss of level n is boss number n.
enum class BossNumber : uint32_t {
  // Numbering starts at 1 to match the levels, so 0 names no boss and a table index is the number
  // less 1.
  Intel8086 = 1,
  AppleII = 2,
  IbmPc = 3,
  Commodore64 = 4,
  Intel286 = 5,
  Macintosh = 6,
  Intel386 = 7,
  Amiga = 8,
  AtariSt = 9,
  MacintoshII = 10,
};

// The last number is also the count because the numbering starts at 1 and has no gap.
// count_through is meant for enumerations that start at 0 and would give 11 here. A boss added at
// the end has to be named on this line too.
inline constexpr uint32_t BOSS_COUNT = static_cast<uint32_t>(BossNumber::MacintoshII);

// Any number past the last (or 0) counts as the last boss.
[[nodiscard]] constexpr BossNumber boss_number(uint32_t number) {
  // The test comes before the cast, so the result is a named boss: 4 stays 4, while 0 and 11 both
  // become 10. boss_info relies on this to keep its index within the table.
  return static_cast<BossNumber>(number >= 1 && number <= BOSS_COUNT ? number : BOSS_COUNT);
}

struct BossInfo {
  BossNumber boss;
  std::string_view name;
  std::string_view locator;
};

// A row left out at the end would still build as an array, filled with boss 0 and empty texts;
// bosses_in_order turns that into a compile error.
inline constexpr std::array<BossInfo, BOSS_COUNT> BOSSES = {{
    {.boss = BossNumber::Intel8086, .name = "Intel 8086", .locator = "boss1_own"},
    {.boss = BossNumber::AppleII, .name = "Apple II", .locator = "boss2_own"},
    {.boss = BossNumber::IbmPc, .name = "IBM PC", .locator = "boss3_own"},
    {.boss = BossNumber::Commodore64, .name = "Commodore 64", .locator = "boss4_own"},
    {.boss = BossNumber::Intel286, .name = "Intel 286", .locator = "boss5_own"},
    {.boss = BossNumber::Macintosh, .name = "Apple Macintosh", .locator = "boss6_own"},
    {.boss = BossNumber::Intel386, .name = "Intel 386", .locator = "boss7_own"},
    {.boss = BossNumber::Amiga, .name = "Commodore Amiga 1000", .locator = "boss8_own"},
    {.boss = BossNumber::AtariSt, .name = "Atari ST", .locator = "boss9_own"},
    {.boss = BossNumber::MacintoshII, .name = "Apple Macintosh II", .locator = "boss10_own"},
}};

// Boss numbers start at 1, so row i names boss i + 1.
[[nodiscard]] consteval bool bosses_in_order() {
  // rows_in_order from enums.h does not fit here, since it expects row i to hold the value i.
  for (uint32_t i = 0; i < BOSS_COUNT; ++i) {
    if (static_cast<uint32_t>(BOSSES[i].boss) != i + 1)
      return false;
  }
  return true;
}
static_assert(bosses_in_order());

// Accepts any number: 3 gives row 2, the IBM PC, and 0 or 12 gives row 9, the last boss. The
// reference points into the constant table, so it stays valid for the whole run.
[[nodiscard]] constexpr const BossInfo& boss_info(uint32_t number) {
  return BOSSES[static_cast<uint32_t>(boss_number(number)) - 1];
}

// Everything about the bosses that the difficulty changes, one row per difficulty.
struct BossTimings {
  Difficulty difficulty;
  double health_factor;  // health = (100 × n + 200) × this
  // The first_ timers are separate from the intervals below and often differ from them: on Normal
  // the first move timer is 1.5 but the move interval 0.9.
  double first_move_timer;
  double first_ram_timer;
  double first_special_timer;
  double first_missile_timer;
  double first_shield_timer;
  double move_interval;
  double ram_interval;
  double ram_wind_up;
  double special_interval;
  double missile_interval;
  double shield_up_seconds;
  double shield_down_seconds;
  double stun_seconds;   // IBM PC and Amiga
  int32_t beep_reach;    // IBM PC, in steps
  uint32_t helpers;      // most helpers at once, joysticks per call, bombs per throw
  double turbo_seconds;  // Intel 386
};

// Each row is written out in full, so a change to Normal does not reach the others. Hard differs
// from Normal only in health_factor. Insane also shortens the ram, special and missile intervals
// to three quarters of Normal's (2.0 to 1.5, 7.0 to 5.25, 3.0 to 2.25) but leaves the move
// interval at 0.9.
inline constexpr std::array<BossTimings, DIFFICULTY_COUNT> BOSS_TIMINGS = {{
    {.difficulty = Difficulty::Easy,
     .health_factor = 0.5,
     .first_move_timer = 100.0 / 30.0,
     .first_ram_timer = 3.0,
     .first_special_timer = 100.0 / 7.0,
     .first_missile_timer = 6.0,
     .first_shield_timer = 8.0,
     .move_interval = 2.0,
     .ram_interval = 4.0,
     .ram_wind_up = 1.2,
     .special_interval = 20.0,
     .missile_interval = 6.0,
     .shield_up_seconds = 2.0,
     .shield_down_seconds = 8.0,
     .stun_seconds = 0.5,
     .beep_reach = 5,
     .helpers = 1,
     .turbo_seconds = 3.0},
    {.difficulty = Difficulty::Normal,
     .health_factor = 1.0,
     .first_move_timer = 1.5,
     .first_ram_timer = 1.5,
     .first_special_timer = 5.0,
     .first_missile_timer = 3.0,
     .first_shield_timer = 5.0,
     .move_interval = 0.9,
     .ram_interval = 2.0,
     .ram_wind_up = 0.6,
     .special_interval = 7.0,
     .missile_interval = 3.0,
     .shield_up_seconds = 4.0,
     .shield_down_seconds = 5.0,
     .stun_seconds = 1.0,
     .beep_reach = 10,
     .helpers = 2,
     .turbo_seconds = 6.0},
    {.difficulty = Difficulty::Hard,
     .health_factor = 1.5,
     .first_move_timer = 1.5,
     .first_ram_timer = 1.5,
     .first_special_timer = 5.0,
     .first_missile_timer = 3.0,
     .first_shield_timer = 5.0,
     .move_interval = 0.9,
     .ram_interval = 2.0,
     .ram_wind_up = 0.6,
     .special_interval = 7.0,
     .missile_interval = 3.0,
     .shield_up_seconds = 4.0,
     .shield_down_seconds = 5.0,
     .stun_seconds = 1.0,
     .beep_reach = 10,
     .helpers = 2,
     .turbo_seconds = 6.0},
    {.difficulty = Difficulty::Insane,
     .health_factor = 2.0,
     .first_move_timer = 1.5,
     .first_ram_timer = 1.5,
     .first_special_timer = 5.0,
     .first_missile_timer = 3.0,
     .first_shield_timer = 5.0,
     .move_interval = 0.9,
     .ram_interval = 1.5,
     .ram_wind_up = 0.6,
     .special_interval = 5.25,
     .missile_interval = 2.25,
     .shield_up_seconds = 4.0,
     .shield_down_seconds = 5.0,
     .stun_seconds = 1.0,
     .beep_reach = 10,
     .helpers = 2,
     .turbo_seconds = 6.0},
}};
// boss_timings indexes without comparing the row's difficulty, so this check is what ties each row
// to its enumerator.
static_assert(rows_in_order(BOSS_TIMINGS, &BossTimings::difficulty));

[[nodiscard]] constexpr const BossTimings& boss_timings(Difficulty d) {
  return BOSS_TIMINGS[index_of(d)];
}

constexpr double BOSS_HEALTH_PER_NUMBER = 100.0;
constexpr double BOSS_HEALTH_BASE = 200.0;

// Level 1 on Easy gives (100 + 200) × 0.5 = 150, and level 10 on Insane gives (1000 + 200) × 2.0 =
// 2400. The number is not limited to BOSS_COUNT here: level 12 has the last boss's name, but on
// Normal its health is 1400, not 1200.
[[nodiscard]] constexpr double boss_top_health(uint32_t number, Difficulty d) {
  return (BOSS_HEALTH_PER_NUMBER * number + BOSS_HEALTH_BASE) * boss_timings(d).health_factor;
}

// An angry boss (at or below half health) acts faster.
inline constexpr double ANGRY_RAM_FACTOR = 0.7;
inline constexpr double ANGRY_MISSILE_FACTOR = 0.7;
// Takes Normal's move interval of 0.9 to 0.65.
inline constexpr double ANGRY_MOVE_FACTOR = 13.0 / 18.0;
// Takes Normal's special interval of 7.0 to 5.0, and Insane's 5.25 to 3.75.
inline constexpr double ANGRY_SPECIAL_FACTOR = 5.0 / 7.0;
// Both shield phases shrink, not just the one that protects the boss: Normal's 4 seconds up and 5
// down come to 3 and 4.
inline constexpr double ANGRY_SHIELD_UP_FACTOR = 0.75;
inline constexpr double ANGRY_SHIELD_DOWN_FACTOR = 0.8;

// The Intel 386's turbo halves its move and ram intervals.
inline constexpr double TURBO_SPEED_FACTOR = 0.5;

// The bosses that shoot missiles along the player's row or column.
struct BossMissile {
  BossNumber boss;
  std::string_view launch_sound;
  double launch_pitch;
  std::string_view flying_sound;
  // Without a value the damage grows with the level, so a missile on level 3 does 9; a value here
  // stays the same on every level.
  std::optional<double> damage;  // none: the level + 6
};

// Rows are found by their boss field, so their order is free, but a second row for the same boss
// would never be reached.
inline constexpr std::array<BossMissile, 3> BOSS_MISSILES = {{
    {.boss = BossNumber::Intel8086,
     .launch_sound = "boss1_move",
     .launch_pitch = 1.0,
     .flying_sound = "disc_flying",
     .damage = std::nullopt},
    {.boss = BossNumber::IbmPc,
     .launch_sound = "boss3_move",
     .launch_pitch = 1.4,
     .flying_sound = "disc_flying",
     .damage = std::nullopt},
    {.boss = BossNumber::AtariSt,
     .launch_sound = "boss9_move",
     .launch_pitch = 1.0,
     .flying_sound = "boss9_move",
     .damage = 9.0},
}};

// Null means the boss shoots no missiles, so callers test the result before using it. Otherwise it
// points into the constant table and needs no freeing.
[[nodiscard]] constexpr const BossMissile* boss_missile(BossNumber boss) {
  const auto* found = std::find_if(BOSS_MISSILES.begin(), BOSS_MISSILES.end(),
                                   [boss](const BossMissile& m) { return m.boss == boss; });
  return found != BOSS_MISSILES.end() ? found : nullptr;
}

// Helper things the bosses call: ordinary things on the floor.
struct BossHelper {
  ThingKind kind;
  // Positions follow Difficulty's order, Easy to Insane, and no key in the rows lets the compiler
  // check it.
  std::array<double, DIFFICULTY_COUNT> health;  // by difficulty
  double first_action_timer;
};

// The healths equal the Normal value times each difficulty's toughness in difficulty.h: 30 × 2/3 =
// 20, 30 × 1.5 = 45, 30 × 2 = 60. They are written out, so a change to toughness has to be
// repeated here and in the two helpers below.
inline constexpr BossHelper DISK_II_HELPER = {
    .kind = ThingKind::DiskIIDrive, .health = {20, 30, 45, 60}, .first_action_timer = 2.5};
inline constexpr BossHelper JOYSTICK_HELPER = {
    .kind = ThingKind::Joystick, .health = {40.0 / 3.0, 20, 30, 40}, .first_action_timer = 1.0};
inline constexpr BossHelper EXPANSION_CARD_HELPER = {
    .kind = ThingKind::ExpansionCard, .health = {20, 30, 45, 60}, .first_action_timer = 2.0};

// Helpers' ids sit far above the room population's.
inline constexpr uint32_t HELPER_ID_OFFSET = 100000;

}  // namespace tinbrawl
