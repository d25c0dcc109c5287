#include "game/game.h"

namespace tinbrawl {

// PLACEHOLDER: not written yet; every definition below is to be replaced.
void Game::press_arrow(Direction) {}
void Game::press_control() {}
void Game::key_up(Key) {}
void Game::poll_held_keys(const std::array<bool, 5>&) {}
void Game::release_held_keys() {}
double Game::step_interval() const {
  return 0.3;
}

}  // namespace tinbrawl
