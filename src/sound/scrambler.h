#pragma once

#include <cstdint>
#include <span>

#include "sound/load_workers.h"

namespace tinbrawl {

// The body of sounds.dat is XORed with a xorshift64 key stream. Scrambling and unscrambling are
// the same operation. The program and the sound-production tool must use the same seed, which is
// a build setting.
void scramble_sounds(std::span<uint8_t> body, uint64_t seed, unsigned workers = AUTOMATIC_WORKERS);

// The seed this build was configured with.
uint64_t sounds_seed();

}  // namespace tinbrawl
