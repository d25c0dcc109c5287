#include "game/game.h"

#include <algorithm>
#include <cmath>

namespace tinbrawl {

namespace {
constexpr double HEARING_RANGE_CELLS = 18.0;
constexpr double FULL_PAN_CELLS = 6.0;
constexpr double SOUTH_SOFTENING = 0.8;
}  // namespace

Placement place_sound(double dx, double dy, double loudness, double floor) {
  const double distance = std::sqrt(dx * dx + dy * dy);
  double fall = std::pow(std::max(0.0, 1.0 - distance / HEARING_RANGE_CELLS), 1.5);
  if (dy < 0)
    fall *= SOUTH_SOFTENING;
  return {std::clamp(dx / FULL_PAN_CELLS, -1.0, 1.0), std::max(fall * loudness, floor * loudness)};
}

void Game::say(std::string text, bool interrupt) {
  outputs.emplace_back(Speak{std::move(text), interrupt, false});
}

void Game::say_extra(std::string text) {
  outputs.emplace_back(Speak{std::move(text), false, true});
}

void Game::play(std::string_view group, double pan, double sound_volume, double pitch,
                double delay_seconds) {
  outputs.emplace_back(PlaySound{std::string(group), pan, sound_volume, pitch, delay_seconds});
}

void Game::play(Cue cue, double pitch, double delay_seconds) {
  play(info(cue).group, 0.0, info(cue).volume, pitch, delay_seconds);
}

void Game::play_at(std::string_view group, int32_t cell_x, int32_t cell_y, double loudness,
                   double delay_seconds, double floor) {
  const Placement p = place_sound(cell_x - x, cell_y - y, loudness, floor);
  play(group, p.pan, p.volume, 1.0, delay_seconds);
}

}  // namespace tinbrawl
