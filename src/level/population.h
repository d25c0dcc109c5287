#pragma once

#include <vector>

#include "level/generate.h"
#include "rng/rng.h"
#include "things/records.h"

namespace tinbrawl {

// Fills laid-out rooms with things and items, then scatters the level-wide extras.
void populate_level(std::vector<Room>& rooms, const LevelRequest& request, Rng& rng,
                    FloorItemIds& item_ids);

}  // namespace tinbrawl
