#pragma once

#include <algorithm>
#include <cstdint>

namespace tinbrawl {

// The game sound volume is a whole number of steps, from 0 (silent) to MOST_VOLUME (full).
inline constexpr uint32_t MOST_VOLUME = 10;

enum class VolumeStep : uint8_t { Down, Up };

// One step from `volume`; a step past either end stays there.
[[nodiscard]] constexpr uint32_t stepped_volume(uint32_t volume, VolumeStep step) {
  if (step == VolumeStep::Up)
    return std::min(volume + 1, MOST_VOLUME);
  return volume > 0 ? volume - 1 : 0;
}

// The mixer's master volume for a number of steps: its share of full volume.
[[nodiscard]] constexpr float master_volume(uint32_t volume) {
  return static_cast<float>(volume / static_cast<double>(MOST_VOLUME));
}

}  // namespace tinbrawl
