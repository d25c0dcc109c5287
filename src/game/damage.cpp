#include "game/game.h"

namespace tinbrawl {

// PLACEHOLDER: not written yet; every definition below is to be replaced.
void Game::hurt_player(double, bool) {}
void Game::check_low_health() {}

}  // namespace tinbrawl
