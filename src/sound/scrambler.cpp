#include "sound/scrambler.h"

#include "build_settings.h"

namespace tinbrawl {

void scramble_sounds(std::span<uint8_t> body, uint64_t seed) {
  uint64_t x = seed;
  for (uint8_t& byte : body) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    byte ^= static_cast<uint8_t>(x >> 24);
  }
}

uint64_t sounds_seed() {
  return TINBRAWL_SOUNDS_SEED;
}

}  // namespace tinbrawl
