#pragma once

#include <chrono>

namespace tinbrawl {

// What the Linux and Windows shells share.
inline constexpr int SINGLE_INSTANCE_TRIES = 25;
inline constexpr auto BETWEEN_TRIES = std::chrono::milliseconds(200);
// How long "Tinbrawl is already running." may be heard before the second copy ends.
inline constexpr auto ALREADY_RUNNING_PAUSE = std::chrono::milliseconds(2500);
inline constexpr int WINDOW_WIDTH = 640;
inline constexpr int WINDOW_HEIGHT = 480;

}  // namespace tinbrawl
