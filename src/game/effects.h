#pragma once

#include <array>

#include "game/game.h"
#include "things/pickups.h"

namespace tinbrawl {

// The game's timer of each timed effect, by TimedEffect: seconds left, 0 when it is off.
inline constexpr std::array<double Game::*, TIMED_EFFECT_COUNT> EFFECT_TIMERS = {
    &Game::turbo, &Game::math_coprocessor, &Game::thermal_paste, &Game::overclock, &Game::firewall};

[[nodiscard]] inline double& effect_timer(Game& game, TimedEffect effect) {
  return game.*EFFECT_TIMERS[index_of(effect)];
}

}  // namespace tinbrawl
