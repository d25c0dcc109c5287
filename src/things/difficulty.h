/*
 * Gathers the numbers that depend on the difficulty into one constant table and hands out a row by
 * enumerator. Callers take the row from info and read the field they need, so balancing the game
 * means editing values here. Normal is the baseline, with each of its factors at 1.0.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "things/enums.h"

namespace tinbrawl {

// Everything that scales with the difficulty, one row per difficulty.
struct DifficultyInfo {
  Difficulty difficulty;
  double points_factor;
  // A thing with 30 health on Normal has 20 on Easy and 60 on Insane.
  double toughness;  // thing health factor
  uint64_t pins_value;
  uint64_t board_value;
  uint32_t backup_disks;               // placed per level when the draw allows it
  // For a draw from 0 up to but not including 1, a value of 1.0 places the disks every time, and
  // 1.0 / 3.0 about one time in three.
  double backup_disk_probability;      // the draw r < this places them
  // No value means no limit, as on Easy and Normal; it must not be read as a limit of 0.
  std::optional<int64_t> lives_limit;  // backup disks and the free life stop here
  uint32_t most_power_supplies;
  uint32_t hops_before_giving_up;
  double damage_factor;  // damage to the player
  double boss_money_factor;
  int64_t most_prize_uses;
  // On Easy and Normal most_prize_uses is not a multiple of this: three prizes of 3 make 9, one
  // short of Easy's 10.
  int64_t uses_per_prize;
  bool full_health_next_level;
  // Smaller is faster, because it multiplies an interval: at 0.75 an interval of 2.0 becomes 1.5.
  double thing_speed_factor;  // scales the things' action intervals
  // Equals pins_value in all four rows but is a field of its own, so changing one leaves the other
  // as it was.
  uint64_t money_drop;        // the money a smashed thing may leave
  int64_t starting_lives;
};

inline constexpr std::array<DifficultyInfo, DIFFICULTY_COUNT> DIFFICULTIES = {{
    {.difficulty = Difficulty::Easy,
     .points_factor = 0.5,
     .toughness = 2.0 / 3.0,
     .pins_value = 15,
     .board_value = 75,
     .backup_disks = 2,
     .backup_disk_probability = 1.0,
     .lives_limit = std::nullopt,
     .most_power_supplies = 7,
     .hops_before_giving_up = 3,
     .damage_factor = 0.5,
     .boss_money_factor = 1.5,
     .most_prize_uses = 10,
     .uses_per_prize = 3,
     .full_health_next_level = true,
     .thing_speed_factor = 1.0,
     .money_drop = 15,
     .starting_lives = 3},
    {.difficulty = Difficulty::Normal,
     .points_factor = 1.0,
     .toughness = 1.0,
     .pins_value = 10,
     .board_value = 50,
     .backup_disks = 1,
     .backup_disk_probability = 1.0,
     .lives_limit = std::nullopt,
     .most_power_supplies = 5,
     .hops_before_giving_up = 3,
     .damage_factor = 1.0,
     .boss_money_factor = 1.0,
     .most_prize_uses = 7,
     .uses_per_prize = 3,
     .full_health_next_level = true,
     .thing_speed_factor = 1.0,
     .money_drop = 10,
     .starting_lives = 3},
    {.difficulty = Difficulty::Hard,
     .points_factor = 1.5,
     .toughness = 1.5,
     .pins_value = 8,
     .board_value = 40,
     .backup_disks = 1,
     .backup_disk_probability = 2.0 / 3.0,
     .lives_limit = 9,
     .most_power_supplies = 3,
     .hops_before_giving_up = 5,
     .damage_factor = 1.5,
     .boss_money_factor = 0.8,
     .most_prize_uses = 4,
     .uses_per_prize = 2,
     .full_health_next_level = false,
     .thing_speed_factor = 1.0,
     .money_drop = 8,
     .starting_lives = 3},
    {.difficulty = Difficulty::Insane,
     .points_factor = 2.0,
     .toughness = 2.0,
     .pins_value = 5,
     .board_value = 25,
     .backup_disks = 1,
     .backup_disk_probability = 1.0 / 3.0,
     .lives_limit = 5,
     .most_power_supplies = 2,
     .hops_before_giving_up = 7,
     .damage_factor = 2.5,
     .boss_money_factor = 0.5,
     .most_prize_uses = 2,
     .uses_per_prize = 1,
     .full_health_next_level = false,
     .thing_speed_factor = 0.75,
     .money_drop = 5,
     .starting_lives = 1},
}};
static_assert(rows_in_order(DIFFICULTIES, &DifficultyInfo::difficulty));

// The argument's type picks this overload among the other info functions of src/things. The index
// is not checked, so a number read from outside must be tested against DIFFICULTY_COUNT before it
// is cast to Difficulty.
[[nodiscard]] constexpr const DifficultyInfo& info(Difficulty d) {
  return DIFFICULTIES[index_of(d)];
}

}  // namespace tinbrawl
