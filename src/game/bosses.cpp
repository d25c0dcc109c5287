#include "game/game.h"

namespace tinbrawl {

// PLACEHOLDER: not written yet; every definition below is to be replaced.
void Game::update_boss_arrival(double) {}
void Game::update_boss(double) {}
void Game::update_bombs(double) {}

}  // namespace tinbrawl
