#include "game/game.h"

namespace tinbrawl {

// PLACEHOLDER: not written yet; every definition below is to be replaced.
void Game::update(double) {}
void Game::move_projectiles(double) {}

}  // namespace tinbrawl
