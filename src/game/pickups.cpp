#include "game/game.h"

namespace tinbrawl {

// PLACEHOLDER: not written yet; every definition below is to be replaced.
void Game::jump() {}
void Game::collect_items(bool) {}
int64_t Game::add_ammo(AmmoKind, int64_t) {
  return 0;
}
void Game::next_item(int) {}
void Game::use_item() {}

}  // namespace tinbrawl
