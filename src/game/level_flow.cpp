#include "game/game.h"

namespace tinbrawl {

// PLACEHOLDER: not written yet; every definition below is to be replaced.
void Game::start_level(uint32_t, bool) {}
void Game::check_room_cleared() {}
void Game::hit_boss(double, std::optional<std::string_view>, double) {}
void Game::next_level() {}
void Game::replay_level() {}
Game new_game(Computer, Difficulty, uint64_t) {
  return Game{};
}

}  // namespace tinbrawl
