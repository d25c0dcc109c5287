#pragma once

#include <cstdint>

namespace tinbrawl {

// Where a sound comes from, in cells from the listener: x to the east (the right ear), y to the
// north (ahead), z up.
struct SoundOffset {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  friend bool operator==(const SoundOffset&, const SoundOffset&) = default;
};

// Whether placed sounds are rendered for headphones or panned as for speakers.
enum class Headphones : uint8_t { Off, On };

}  // namespace tinbrawl
