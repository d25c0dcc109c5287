#pragma once

#include <cstdint>

#include "game/game.h"

// The practice room: two rooms laid out by hand from the game's own tables and played by the
// game's own rules, with lessons that wait until the player has done what each one asks.
namespace tinbrawl {

// A practice game for this seed: its opening and first lesson are queued. No life can be lost
// in it, and it never reaches the shop, so nothing is ever saved.
[[nodiscard]] Game practice_game(uint64_t seed);

// The number of lessons; a practice whose lesson has reached it is finished.
[[nodiscard]] uint32_t practice_lesson_count();

[[nodiscard]] bool practice_finished(const Game& game);

// The health a hit cannot take the player below during practice.
inline constexpr int64_t PRACTICE_LOWEST_HEALTH = 1;

}  // namespace tinbrawl
