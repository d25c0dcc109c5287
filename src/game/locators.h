#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/sentences.h"
#include "things/loop_request.h"

namespace tinbrawl {

// What sounds a locator: each kind of source is as loud as the loop list makes it.
enum class LocatorSource : uint8_t { Thing, Item, Door, Boss };

// The loop a source (dx, dy) cells from the player asks for, as the room's loop list places it;
// none when it is too far away to be heard.
[[nodiscard]] std::optional<LoopRequest> locator_loop(LocatorSource source, std::string key,
                                                      std::string_view group, double dx, double dy,
                                                      Height height);

}  // namespace tinbrawl
