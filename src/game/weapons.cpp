#include "game/game.h"

namespace tinbrawl {

// PLACEHOLDER: not written yet; every definition below is to be replaced.
void Game::switch_weapon(uint8_t, bool) {}
void Game::attack() {}
std::optional<Target> Game::target_in_front() const {
  return std::nullopt;
}
double Game::hit_multiplier() const {
  return 1.0;
}
void Game::weapon_hit_thing(size_t, Weapon, double) {}

}  // namespace tinbrawl
