/*
 * Queues speech and sounds as output events and holds the rule that turns an offset from the
 * player into pan and volume. The cue and room versions of play fill in a PlaySound and pass it to
 * the plain one, so events stay in call order.
 */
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
  // Beyond 18 cells the base would be negative, and pow with a power of 1.5 would give NaN; max
  // holds it at zero.
  double fall = std::pow(std::max(0.0, 1.0 - distance / HEARING_RANGE_CELLS), 1.5);
  if (dy < 0)
    fall *= SOUTH_SOFTENING;
  // Pan is full from 6 cells sideways on. The floor scales with loudness: 0.08 at loudness 0.5
  // keeps the volume at 0.04 or more.
  return {std::clamp(dx / FULL_PAN_CELLS, -1.0, 1.0), std::max(fall * loudness, floor * loudness)};
}

void Game::say(std::string text, Interrupt interrupt) {
  output_queue().emplace_back(Speak{.text = std::move(text), .interrupt = interrupt});
}

void Game::say_extra(std::string text) {
  output_queue().emplace_back(Speak{.text = std::move(text), .extra = true});
}

void Game::play(PlaySound sound) {
  output_queue().emplace_back(std::move(sound));
}

void Game::play(Cue cue, CueOptions options) {
  play(PlaySound{.group = std::string(info(cue).group),
                 .volume = info(cue).volume,
                 .pitch = options.pitch,
                 .delay_seconds = options.delay_seconds});
}

void Game::play_at(const RoomSound& sound) {
  const int32_t dx = sound.cell.x - x;
  const int32_t dy = sound.cell.y - y;
  const Placement p = place_sound(dx, dy, sound.loudness, sound.floor);
  play(PlaySound{.group = std::string(sound.group),
                 .pan = p.pan,
                 .volume = p.volume,
                 .delay_seconds = sound.delay_seconds,
                 .offset = SoundOffset{.x = static_cast<float>(dx), .y = static_cast<float>(dy)}});
}

}  // namespace tinbrawl
