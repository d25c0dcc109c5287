#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "sound/load_workers.h"

namespace tinbrawl {

// The body of sounds.dat is XORed with a xorshift64 key stream. Scrambling and unscrambling are
// the same operation. The program and the sound-production tool must use the same seed, which is
// a build setting.
// The key stream is worked out in lanes, side by side in the processor's vectors; each instruction
// set has its kernel, and every kernel gives the same bytes.
inline constexpr size_t MAX_SCRAMBLE_LANES = 32;
struct ScrambleKernel {
  std::string_view name;
  // `lanes` lanes of `length` bytes (a multiple of 8) each, `stride` bytes apart, each from the
  // state before its first byte.
  void (*run)(uint8_t* bytes, size_t stride, size_t length, const uint64_t* first_states);
  size_t lanes;  // at most MAX_SCRAMBLE_LANES
};

// The kernels this processor can run, the plainest first, and the fastest of them.
std::span<const ScrambleKernel> usable_scramble_kernels();
const ScrambleKernel& best_scramble_kernel();

void scramble_sounds(std::span<uint8_t> body, uint64_t seed, unsigned workers = AUTOMATIC_WORKERS,
                     const ScrambleKernel& kernel = best_scramble_kernel());

// The seed this build was configured with.
uint64_t sounds_seed();

}  // namespace tinbrawl
