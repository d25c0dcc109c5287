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

// The matrices of 1, 2, 4 ... 2^47 advances: far beyond any body that can be read.
constexpr size_t POWERS = 48;

const std::array<BitMatrix, POWERS>& powers_of_two() {
  static const std::array<BitMatrix, POWERS> powers = [] {
    std::array<BitMatrix, POWERS> p;
    for (size_t j = 0; j < 64; ++j) p[0].columns[j] = advance(uint64_t{1} << j);
    for (size_t k = 1; k < POWERS; ++k) p[k] = compose(p[k - 1], p[k - 1]);
    return p;
  }();
  return powers;
}

// The state `steps` advances after x.
uint64_t jump(uint64_t x, uint64_t steps) {
  const std::array<BitMatrix, POWERS>& powers = powers_of_two();
  for (; steps != 0; steps &= steps - 1)
    x = apply(powers[static_cast<size_t>(std::countr_zero(steps))], x);
  return x;
}

// Bytes of one stretch of a batch. Not a multiple of 4 KB, so that the lanes of a batch do not
// share cache sets.
constexpr size_t STRETCH = (size_t{1} << 16) + 320;
constexpr size_t PAGE = 4096;
// Below this many bytes a lane, the rest of a region goes byte by byte.
constexpr size_t LEAST_LANE = 64;

// One stretch on its own, from the state before its first byte.
void scramble_stretch(uint8_t* bytes, size_t count, uint64_t x) {
  for (size_t i = 0; i < count; ++i) {
    x = advance(x);
    bytes[i] ^= static_cast<uint8_t>(x >> 24);
  }
}

// Lanes of `length` bytes (a multiple of 8), `stride` bytes apart from `bytes`, in the
// processor's vectors: one lane a stretch, and the key bytes of eight steps gathered into one word
// per lane, so that the body is read and written a word at a time. Written once in the compiler's
// vector notation and built for each instruction set; the more lanes, the more chains of steps
// overlap in the processor, up to what its registers hold.
using SixteenLanes = uint64_t __attribute__((vector_size(16 * sizeof(uint64_t))));
using ThirtyTwoLanes = uint64_t __attribute__((vector_size(32 * sizeof(uint64_t))));

template <typename Lanes, size_t FIXED_STRIDE>
[[gnu::always_inline]] inline void scramble_lanes_at(uint8_t* bytes, size_t given_stride,
                                                     size_t length, const uint64_t* first_states) {
  constexpr size_t LANES = sizeof(Lanes) / sizeof(uint64_t);
  const size_t stride = FIXED_STRIDE != 0 ? FIXED_STRIDE : given_stride;
  Lanes x;
  std::memcpy(&x, first_states, sizeof x);
  for (size_t i = 0; i < length; i += 8) {
    Lanes words = {};
    for (unsigned k = 0; k < 8; ++k) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      // Bits 24 to 31 of the state into the top byte, the earlier keys moving down a byte.
      words = (words >> 8) | ((x << 32) & 0xFF00000000000000u);
    }
    uint64_t lane_words[LANES];
    std::memcpy(lane_words, &words, sizeof lane_words);
    for (size_t s = 0; s < LANES; ++s) {
      uint8_t* word = bytes + s * stride + i;
      uint64_t value;
      std::memcpy(&value, word, sizeof value);
      value ^= lane_words[s];
      std::memcpy(word, &value, sizeof value);
    }
  }
}

// A batch's lanes are a stretch apart, which the compiler then folds into its addresses: about a
// third faster than a stride it must multiply out.
template <typename Lanes>
[[gnu::always_inline]] inline void scramble_lanes_in_vectors(uint8_t* bytes, size_t stride,
                                                             size_t length,
                                                             const uint64_t* first_states) {
  if (stride == STRETCH && length == STRETCH)
    scramble_lanes_at<Lanes, STRETCH>(bytes, stride, STRETCH, first_states);
  else
    scramble_lanes_at<Lanes, 0>(bytes, stride, length, first_states);
}

void scramble_lanes_byte_wise(uint8_t* bytes, size_t stride, size_t length,
                              const uint64_t* first_states) {
  for (size_t s = 0; s < 8; ++s) scramble_stretch(bytes + s * stride, length, first_states[s]);
}

void scramble_16_lanes(uint8_t* bytes, size_t stride, size_t length, const uint64_t* first_states) {
  scramble_lanes_in_vectors<SixteenLanes>(bytes, stride, length, first_states);
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] void scramble_16_lanes_avx2(uint8_t* bytes, size_t stride, size_t length,
                                                    const uint64_t* first_states) {
  scramble_lanes_in_vectors<SixteenLanes>(bytes, stride, length, first_states);
}

[[gnu::target("avx2,avx512f")]] void scramble_32_lanes_avx512(uint8_t* bytes, size_t stride,
                                                              size_t length,
                                                              const uint64_t* first_states) {
  scramble_lanes_in_vectors<ThirtyTwoLanes>(bytes, stride, length, first_states);
}
#endif

class KernelList {
 public:
  void add(const ScrambleKernel& kernel) { kernels_[count_++] = kernel; }
  std::span<const ScrambleKernel> all() const { return {kernels_.data(), count_}; }

 private:
  std::array<ScrambleKernel, 4> kernels_{};
  size_t count_ = 0;
};

// A region from the state before its first byte: cut into one stretch a lane, then what is left
// over in the same way, until too little is left for a lane.
void scramble_region(const ScrambleKernel& kernel, uint8_t* bytes, size_t length, uint64_t x) {
  std::array<uint64_t, MAX_SCRAMBLE_LANES> first_states{};
  for (;;) {
    size_t lane = length / kernel.lanes / 8 * 8;
    if (lane >= 2 * PAGE)
      lane = (lane / PAGE - 1) * PAGE + 320;  // lanes that do not share cache sets
    if (lane < LEAST_LANE)
      break;
    first_states[0] = x;
    for (size_t s = 1; s < kernel.lanes; ++s) first_states[s] = jump(first_states[s - 1], lane);
    kernel.run(bytes, lane, lane, first_states.data());
    x = jump(first_states[kernel.lanes - 1], lane);
    bytes += kernel.lanes * lane;
    length -= kernel.lanes * lane;
  }
  scramble_stretch(bytes, length, x);
}

}  // namespace

std::span<const ScrambleKernel> usable_scramble_kernels() {
  static const KernelList list = [] {
    KernelList kernels;
    // Byte k of a word is the key of step k only where the lowest byte comes first in memory.
    if constexpr (std::endian::native != std::endian::little) {
      kernels.add({"bytes", scramble_lanes_byte_wise, 8});
      return kernels;
    }
    kernels.add({"plain", scramble_16_lanes, 16});
#if defined(__x86_64__)
    if (processor_has_avx2())
      kernels.add({"avx2", scramble_16_lanes_avx2, 16});
    if (processor_has_avx2() && processor_has_avx512())
      kernels.add({"avx512", scramble_32_lanes_avx512, 32});
#endif
    return kernels;
  }();
  return list.all();
}

const ScrambleKernel& best_scramble_kernel() {
  return usable_scramble_kernels().back();
}

void scramble_sounds(std::span<uint8_t> body, uint64_t seed, unsigned workers,
                     const ScrambleKernel& kernel) {
  // Batches of one whole stretch a lane share the work among threads; the rest is one region.
  const size_t batch = kernel.lanes * STRETCH;
  const size_t batches = body.size() / batch;
  if (batches == 0) {
    scramble_region(kernel, body.data(), body.size(), seed);
    return;
  }
  // The state before each stretch of the batches, and before the rest.
  std::vector<uint64_t> first_states(batches * kernel.lanes + 1);
  first_states[0] = seed;
  for (size_t s = 1; s < first_states.size(); ++s)
    first_states[s] = jump(first_states[s - 1], STRETCH);

  if (workers == AUTOMATIC_WORKERS)
    workers = load_workers(body.size());
  for_each_in_parallel(batches + 1, workers, [&](size_t task) {
    uint8_t* start = body.data() + task * batch;
    if (task < batches) {
      kernel.run(start, STRETCH, STRETCH, first_states.data() + task * kernel.lanes);
      return;
    }
    scramble_region(kernel, start, body.size() - batches * batch, first_states.back());
  });
}

uint64_t sounds_seed() {
  return TINBRAWL_SOUNDS_SEED;
}

}  // namespace tinbrawl
