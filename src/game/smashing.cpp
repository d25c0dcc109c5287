#include "game/game.h"

namespace tinbrawl {

// PLACEHOLDER: not written yet; every definition below is to be replaced.
void Game::hit_thing(size_t, double, double) {}

}  // namespace tinbrawl
