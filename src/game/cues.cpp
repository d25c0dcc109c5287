#include "game/game.h"

namespace tinbrawl {

// PLACEHOLDER: not written yet; every definition below is to be replaced.
std::vector<LoopRequest> Game::loop_list() const {
  return {};
}
void Game::update_ambience(double) {}
void Game::update_targeting_beep(double) {}

}  // namespace tinbrawl
