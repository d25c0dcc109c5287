#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"

// Carrying limits and item names, shared with the commands, the cues and the shop.
namespace tinbrawl::pickups {

// How many of each pickup kind the player can carry.
[[nodiscard]] int64_t carry_limit(const Game& game);

// How much of an ammunition kind the player can carry.
[[nodiscard]] int64_t ammo_limit(const Game& game, AmmoKind kind);

// The pickup kinds carried at least once, in kind order.
[[nodiscard]] std::vector<PickupKind> carried_list(const Game& game);

// The name a floor item is spoken by: "scrap gold pins", "stack of 10 CDs".
[[nodiscard]] std::string floor_item_name(const FloorItem& item);

[[nodiscard]] bool owns_weapon(const Game& game, Weapon weapon);

}  // namespace tinbrawl::pickups
