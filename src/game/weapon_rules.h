#pragma once

#include <cstdint>
#include <optional>

#include "game/game.h"

// What the weapons need to know about things and cells, shared with the cues and commands.
namespace tinbrawl::weapons {

// Cells counted from the one in front of the player, with the graphics card bonus for the
// weapons that have it. For the toner bomb this is the farthest landing distance.
[[nodiscard]] int32_t reach(const Game& game, Weapon weapon);

// The player's damage factor for a hit with this weapon.
[[nodiscard]] double multiplier(const Game& game, Weapon weapon);

// The cell `steps` ahead of the player in the facing direction.
[[nodiscard]] Cell cell_ahead(const Game& game, int32_t steps);

// Index of the first thing of the current room's list on the cell.
[[nodiscard]] std::optional<size_t> first_thing_on(const Room& room, Cell cell);

// Steps ahead where a toner bomb thrown now would burst (0 is the player's own cell).
[[nodiscard]] int32_t toner_landing_steps(const Game& game);

// Whether a cell lies in the 3 by 3 square around a burst.
[[nodiscard]] constexpr bool in_burst(Cell burst, int32_t x, int32_t y) {
  return x >= burst.x - 1 && x <= burst.x + 1 && y >= burst.y - 1 && y <= burst.y + 1;
}

}  // namespace tinbrawl::weapons
