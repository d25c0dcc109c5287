#include "game/game.h"

namespace tinbrawl {

// PLACEHOLDER: not written yet; every definition below is to be replaced.
void Game::key_down(Key, bool) {}
void Game::command(char, bool) {}

}  // namespace tinbrawl
