#pragma once

#include <string>

#include "game/game.h"

namespace tinbrawl::sim {

// The running game's state as one line of JSON: fields named as in the data model, enumerations
// by their names, rooms with their doors, things and items, the player, the boss.
std::string dump_game(const Game& game);

}  // namespace tinbrawl::sim
