#include "sound/scrambler.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <vector>

#include "build_settings.h"
#include "sound/processor.h"

namespace tinbrawl {
namespace {

// The key stream is one long chain in which every byte waits for the state of the byte before.
// The generator is linear over the bits of its state, so the state any number of bytes ahead is
// a fixed 64 x 64 bit matrix times the state now. That lets the body be cut into stretches whose
// first states are known at once; several stretches then run side by side, on one thread (their
// chains overlap in the processor) and on several, and give exactly the bytes of the one chain.

uint64_t advance(uint64_t x) {
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  return x;
}

// A matrix over GF(2) as its columns: column j is what the matrix makes of bit j alone.
struct BitMatrix {
  std::array<uint64_t, 64> columns{};
};

uint64_t apply(const BitMatrix& m, uint64_t v) {
  uint64_t result = 0;
  for (size_t j = 0; j < 64; ++j) {
    if ((v >> j) & 1u)
      result ^= m.columns[j];
  }
  return result;
}

// a after b.
BitMatrix compose(const BitMatrix& a, const BitMatrix& b) {
  BitMatrix result;
  for (size_t j = 0; j < 64; ++j) result.columns[j] = apply(a, b.columns[j]);
  return result;
}

// The matrix of `steps` advances.
BitMatrix advances(uint64_t steps) {
  BitMatrix power;
  BitMatrix result;
  for (size_t j = 0; j < 64; ++j) {
    power.columns[j] = advance(uint64_t{1} << j);
    result.columns[j] = uint64_t{1} << j;
  }
  for (; steps > 0; steps >>= 1) {
    if (steps & 1u)
      result = compose(power, result);
    power = compose(power, power);
  }
  return result;
}

// Bytes of one stretch, and stretches run side by side on one thread. Not a multiple of 4 KB, so
// that the eight streams of a batch do not share cache sets.
constexpr size_t STRETCH = (size_t{1} << 16) + 320;
constexpr size_t SIDE_BY_SIDE = 8;

// One stretch on its own, from the state before its first byte.
void scramble_stretch(uint8_t* bytes, size_t count, uint64_t x) {
  for (size_t i = 0; i < count; ++i) {
    x = advance(x);
    bytes[i] ^= static_cast<uint8_t>(x >> 24);
  }
}

// SIDE_BY_SIDE whole stretches that follow each other from `bytes`, in the processor's vectors:
// one lane a stretch, and the key bytes of eight steps gathered into one word per lane, so that
// the body is read and written a word at a time. Written once in the compiler's vector notation
// and built twice, the second time for AVX2.
[[gnu::always_inline]] inline void scramble_stretches_in_vectors(uint8_t* bytes,
                                                                 const uint64_t* first_states) {
  using Lanes = uint64_t __attribute__((vector_size(SIDE_BY_SIDE * sizeof(uint64_t))));
  Lanes x;
  std::memcpy(&x, first_states, sizeof x);
  for (size_t i = 0; i < STRETCH; i += 8) {
    Lanes words = {};
    for (unsigned k = 0; k < 8; ++k) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      words |= ((x >> 24) & 0xFF) << (8 * k);
    }
    uint64_t lanes[SIDE_BY_SIDE];
    std::memcpy(lanes, &words, sizeof lanes);
    for (size_t s = 0; s < SIDE_BY_SIDE; ++s) {
      uint8_t* word = bytes + s * STRETCH + i;
      uint64_t value;
      std::memcpy(&value, word, sizeof value);
      value ^= lanes[s];
      std::memcpy(word, &value, sizeof value);
    }
  }
}

void scramble_stretches(uint8_t* bytes, const uint64_t* first_states) {
  scramble_stretches_in_vectors(bytes, first_states);
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] void scramble_stretches_avx2(uint8_t* bytes, const uint64_t* first_states) {
  scramble_stretches_in_vectors(bytes, first_states);
}
#endif

using StretchesFunction = void (*)(uint8_t*, const uint64_t*);

StretchesFunction best_stretches_function() {
  // Byte k of a word is the key of step k only where the lowest byte comes first in memory.
  if constexpr (std::endian::native != std::endian::little) {
    return [](uint8_t* bytes, const uint64_t* first_states) {
      for (size_t s = 0; s < SIDE_BY_SIDE; ++s)
        scramble_stretch(bytes + s * STRETCH, STRETCH, first_states[s]);
    };
  }
#if defined(__x86_64__)
  if (processor_has_avx2())
    return scramble_stretches_avx2;
#endif
  return scramble_stretches;
}

}  // namespace

void scramble_sounds(std::span<uint8_t> body, uint64_t seed, unsigned workers) {
  const size_t stretches = (body.size() + STRETCH - 1) / STRETCH;
  if (stretches < SIDE_BY_SIDE) {
    scramble_stretch(body.data(), body.size(), seed);
    return;
  }
  // The state before each stretch's first byte.
  std::vector<uint64_t> first_states(stretches);
  const BitMatrix jump = advances(STRETCH);
  first_states[0] = seed;
  for (size_t s = 1; s < stretches; ++s) first_states[s] = apply(jump, first_states[s - 1]);

  // Tasks of SIDE_BY_SIDE whole stretches, then one task for the stretches left over.
  const size_t whole = body.size() / STRETCH;
  const size_t batches = whole / SIDE_BY_SIDE;
  if (workers == AUTOMATIC_WORKERS)
    workers = load_workers(body.size());
  static const StretchesFunction run = best_stretches_function();
  for_each_in_parallel(batches + 1, workers, [&](size_t task) {
    if (task < batches) {
      const size_t first = task * SIDE_BY_SIDE;
      run(body.data() + first * STRETCH, first_states.data() + first);
      return;
    }
    for (size_t s = batches * SIDE_BY_SIDE; s < stretches; ++s) {
      const size_t start = s * STRETCH;
      scramble_stretch(body.data() + start, std::min(STRETCH, body.size() - start),
                       first_states[s]);
    }
  });
}

uint64_t sounds_seed() {
  return TINBRAWL_SOUNDS_SEED;
}

}  // namespace tinbrawl
