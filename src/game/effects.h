#pragma once

#include <array>

#include "game/game.h"
#include "things/pickups.h"

namespace tinbrawl {

struct EffectTimer {
  TimedEffect effect;
  double Game::*timer;
};

// The game's timer of each timed effect: seconds left, 0 when it is off.
inline constexpr std::array<EffectTimer, TIMED_EFFECT_COUNT> EFFECT_TIMER_ROWS = {{
    {TimedEffect::Turbo, &Game::turbo},
    {TimedEffect::MathCoprocessor, &Game::math_coprocessor},
    {TimedEffect::ThermalPaste, &Game::thermal_paste},
    {TimedEffect::Overclock, &Game::overclock},
    {TimedEffect::Firewall, &Game::firewall},
}};
static_assert(rows_in_order(EFFECT_TIMER_ROWS, &EffectTimer::effect));

// The same timers by TimedEffect.
inline constexpr std::array<double Game::*, TIMED_EFFECT_COUNT> EFFECT_TIMERS = [] {
  std::array<double Game::*, TIMED_EFFECT_COUNT> timers{};
  for (size_t i = 0; i < TIMED_EFFECT_COUNT; ++i) timers[i] = EFFECT_TIMER_ROWS[i].timer;
  return timers;
}();

[[nodiscard]] inline double& effect_timer(Game& game, TimedEffect effect) {
  return game.*EFFECT_TIMERS[index_of(effect)];
}

}  // namespace tinbrawl
