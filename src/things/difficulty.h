#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "things/enums.h"

namespace tinbrawl {

// Everything that scales with the difficulty, one row per difficulty.
struct DifficultyInfo {
  double points_factor;
  double toughness;  // thing health factor
  uint64_t pins_value;
  uint64_t board_value;
  uint32_t backup_disks;               // placed per level when the draw allows it
  double backup_disk_probability;      // the draw r < this places them
  std::optional<int64_t> lives_limit;  // backup disks and the free life stop here
  uint32_t most_power_supplies;
  uint32_t hops_before_giving_up;
  double damage_factor;  // damage to the player
  double boss_money_factor;
  int64_t most_prize_uses;
  int64_t uses_per_prize;
  bool full_health_next_level;
  double thing_speed_factor;  // scales the things' action intervals
};

// clang-format off
inline constexpr std::array<DifficultyInfo, DIFFICULTY_COUNT> DIFFICULTIES = {{
  {0.5, 2.0 / 3.0, 15, 75, 2, 1.0,       std::nullopt, 7, 3, 0.5, 1.5, 10, 3, true,  1.0},
  {1.0, 1.0,       10, 50, 1, 1.0,       std::nullopt, 5, 3, 1.0, 1.0, 7,  3, true,  1.0},
  {1.5, 1.5,       8,  40, 1, 2.0 / 3.0, 9,            3, 5, 1.5, 0.8, 4,  2, false, 1.0},
  {2.0, 2.0,       5,  25, 1, 1.0 / 3.0, 5,            2, 7, 2.5, 0.5, 2,  1, false, 0.75},
}};
// clang-format on

constexpr const DifficultyInfo& info(Difficulty d) {
  return DIFFICULTIES[index_of(d)];
}

}  // namespace tinbrawl
