#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "things/enums.h"

namespace tinbrawl {

// A part upgrade can be had this many times.
inline constexpr uint32_t MOST_UPGRADES_OF_A_KIND = 3;

// What the player's computer is and has, kept from level to level: held by the running game and
// by a save, and copied between them in one place (saves/save_data.cpp).
struct Possessions {
  Computer computer = Computer::Amd;
  Difficulty difficulty = Difficulty::Normal;
  int64_t money = 0;
  int64_t points = 0;
  int64_t lives = 0;
  int64_t health = 0;
  int64_t top_health = 0;
  std::array<int64_t, AMMO_KIND_COUNT> ammo{};
  std::array<int64_t, PICKUP_KIND_COUNT> carried{};
  std::array<int64_t, PRIZE_KIND_COUNT> prizes{};
  std::vector<Weapon> weapons;                          // in the order they were got
  std::array<uint32_t, UPGRADE_KIND_COUNT> upgrades{};  // each 0 to MOST_UPGRADES_OF_A_KIND
  uint32_t bosses_beaten = 0;
  uint32_t power_supplies_used = 0;

  friend bool operator==(const Possessions&, const Possessions&) = default;
};

}  // namespace tinbrawl
