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

inline constexpr uint32_t BOSS_COUNT = 10;

// Any number past the last (or 0) counts as the last boss.
constexpr BossNumber boss_number(uint32_t number) {
  return static_cast<BossNumber>(number >= 1 && number <= BOSS_COUNT ? number : BOSS_COUNT);
}

struct BossInfo {
  std::string_view name;
  std::string_view locator;
};

inline constexpr std::array<BossInfo, BOSS_COUNT> BOSSES = {{
    {"Intel 8086", "boss1_own"},
    {"Apple II", "boss2_own"},
    {"IBM PC", "boss3_own"},
    {"Commodore 64", "boss4_own"},
    {"Intel 286", "boss5_own"},
    {"Apple Macintosh", "boss6_own"},
    {"Intel 386", "boss7_own"},
    {"Commodore Amiga 1000", "boss8_own"},
    {"Atari ST", "boss9_own"},
    {"Apple Macintosh II", "boss10_own"},
}};

constexpr const BossInfo& boss_info(uint32_t number) {
  return BOSSES[static_cast<uint32_t>(boss_number(number)) - 1];
}

// Everything about the bosses that the difficulty changes, one row per difficulty.
struct BossTimings {
  double health_factor;  // health = (100 × n + 200) × this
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

// clang-format off
inline constexpr std::array<BossTimings, DIFFICULTY_COUNT> BOSS_TIMINGS = {{
  // health  first: move       ram  special     missile shield  move ram  wind special missile up   down stun reach helpers turbo
  {0.5, 100.0 / 30.0, 3.0, 100.0 / 7.0, 6.0, 8.0, 2.0, 4.0, 1.2, 20.0, 6.0, 2.0, 8.0, 0.5, 5,  1, 3.0},
  {1.0, 1.5,          1.5, 5.0,         3.0, 5.0, 0.9, 2.0, 0.6, 7.0,  3.0, 4.0, 5.0, 1.0, 10, 2, 6.0},
  {1.5, 1.5,          1.5, 5.0,         3.0, 5.0, 0.9, 2.0, 0.6, 7.0,  3.0, 4.0, 5.0, 1.0, 10, 2, 6.0},
  {2.0, 1.5,          1.5, 5.0,         3.0, 5.0, 0.9, 1.5, 0.6, 5.25, 2.25, 4.0, 5.0, 1.0, 10, 2, 6.0},
}};
// clang-format on

constexpr const BossTimings& boss_timings(Difficulty d) {
  return BOSS_TIMINGS[index_of(d)];
}

constexpr double BOSS_HEALTH_PER_NUMBER = 100.0;
constexpr double BOSS_HEALTH_BASE = 200.0;

constexpr double boss_top_health(uint32_t number, Difficulty d) {
  return (BOSS_HEALTH_PER_NUMBER * number + BOSS_HEALTH_BASE) * boss_timings(d).health_factor;
}

// An angry boss (at or below half health) acts faster.
inline constexpr double ANGRY_RAM_FACTOR = 0.7;
inline constexpr double ANGRY_MISSILE_FACTOR = 0.7;
inline constexpr double ANGRY_MOVE_FACTOR = 13.0 / 18.0;
inline constexpr double ANGRY_SPECIAL_FACTOR = 5.0 / 7.0;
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
  std::optional<double> damage;  // none: the level + 6
};

inline constexpr std::array<BossMissile, 3> BOSS_MISSILES = {{
    {BossNumber::Intel8086, "boss1_move", 1.0, "disc_flying", std::nullopt},
    {BossNumber::IbmPc, "boss3_move", 1.4, "disc_flying", std::nullopt},
    {BossNumber::AtariSt, "boss9_move", 1.0, "boss9_move", 9.0},
}};

constexpr const BossMissile* boss_missile(BossNumber boss) {
  const auto* found = std::find_if(BOSS_MISSILES.begin(), BOSS_MISSILES.end(),
                                   [boss](const BossMissile& m) { return m.boss == boss; });
  return found != BOSS_MISSILES.end() ? found : nullptr;
}

// Helper things the bosses call: ordinary things on the floor.
struct BossHelper {
  ThingKind kind;
  std::array<double, DIFFICULTY_COUNT> health;  // by difficulty
  double first_action_timer;
};

inline constexpr BossHelper DISK_II_HELPER = {ThingKind::DiskIIDrive, {20, 30, 45, 60}, 2.5};
inline constexpr BossHelper JOYSTICK_HELPER = {ThingKind::Joystick, {40.0 / 3.0, 20, 30, 40}, 1.0};
inline constexpr BossHelper EXPANSION_CARD_HELPER = {
    ThingKind::ExpansionCard, {20, 30, 45, 60}, 2.0};

// Helpers' ids sit far above the room population's.
inline constexpr uint32_t HELPER_ID_OFFSET = 100000;

}  // namespace tinbrawl
