#include "game/game.h"

namespace tinbrawl {

// PLACEHOLDER: not written yet; every definition below is to be replaced.
void Game::update_things(double) {}
void Game::hop_away(size_t) {}

}  // namespace tinbrawl
