#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "game/game.h"

namespace tinbrawl {

// The levels of this release; finishing the last one wins the game.
inline constexpr uint32_t LAST_LEVEL = 10;

// Seconds from the last room being cleared to the boss stepping out of its hidden door.
inline constexpr double BOSS_ARRIVAL_SECONDS = 4.0;

// A new game waits this long before the first one-off ambience sound.
inline constexpr double FIRST_AMBIENCE_SECONDS = 20.0;

// Step and attack timers allow the next action a hair above zero.
[[nodiscard]] constexpr bool timer_ran_out(double timer) {
  return timer <= TIMER_EPSILON;
}

// Nearest whole number, halves away from zero, as scores and rewards are rounded.
[[nodiscard]] inline int64_t round_half_away(double value) {
  return static_cast<int64_t>(std::llround(value));
}

// Health at or below this share of the top health counts as low.
inline constexpr double LOW_HEALTH_SHARE = 0.25;

[[nodiscard]] inline bool above_low_health(const Game& game) {
  return static_cast<double>(game.health) > static_cast<double>(game.top_health) * LOW_HEALTH_SHARE;
}

// The low health sound repeats this often while the warning lasts.
inline constexpr double LOW_HEALTH_REPEAT_SECONDS = 5.0;

[[nodiscard]] inline bool game_is_playing(const Game& game) {
  return std::holds_alternative<game_state::Playing>(game.state);
}

// "Room 2 of 3, a computer lab.", with "4 things to smash." after it when asked for and any
// thing is left in the current room.
enum class ThingsToSmash : uint8_t { Leave, Tell };
[[nodiscard]] std::string room_announcement(const Game& game, ThingsToSmash things);

}  // namespace tinbrawl
