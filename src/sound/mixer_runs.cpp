#include "sound/mixer_runs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "sound/processor.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define TINBRAWL_X86_KERNELS 1
#endif

namespace tinbrawl {
namespace {

// Every position of a run is exact, so the kernels may compute it as base + j * increment, or by
// adding a multiple of the increment to an earlier one, and still read what frame j would. The
// interpolation and the gains are the same float operations in the same order in every kernel
// (none of them may fuse a multiplication with an addition), so the results agree to the bit.

// One frame of a run, as every kernel computes it.
inline void mix_one(const float* data, double position, const RunGains& gains, size_t k,
                    float master, float* left, float* right) {
  const auto i = static_cast<int32_t>(position);
  const float a = data[i];
  const float b = data[i + 1];
  const float x = a + (b - a) * static_cast<float>(position - static_cast<double>(i));
  const float volume = gains.per_frame ? gains.volume[k] : gains.volume[0];
  const float y = x * volume * master;
  left[k] += y * (gains.per_frame ? left_gain(gains.pan[k]) : gains.left);
  right[k] += y * (gains.per_frame ? right_gain(gains.pan[k]) : gains.right);
}

// Frames of a run whose positions and samples are gathered before they are mixed.
constexpr size_t PLAIN_BLOCK = 256;
// 0, 1, 2... as doubles: loading them is cheaper than converting the frame counter.
constexpr std::array<double, PLAIN_BLOCK> FRAME_NUMBERS = [] {
  std::array<double, PLAIN_BLOCK> numbers{};
  for (size_t j = 0; j < PLAIN_BLOCK; ++j) numbers[j] = static_cast<double>(j);
  return numbers;
}();

// Portable C++ in three passes over blocks of frames, each of which a compiler can vectorise:
// the positions, then the pairs of samples around them (one 8-byte copy each), then the
// interpolation and the gains. The samples are read while the buffers are written: only the
// promise that they do not overlap lets the compiler vectorise.
template <bool PerFrame>
void run_plain(const float* __restrict data, size_t /*length*/, double base, double increment,
               size_t count, const RunGains& gains, float master, float* __restrict left,
               float* __restrict right) {
  alignas(16) int32_t indexes[PLAIN_BLOCK];
  alignas(16) float fractions[PLAIN_BLOCK];
  alignas(16) float pairs[2 * PLAIN_BLOCK];
  const float* __restrict volumes = gains.volume;
  const float* __restrict pans = gains.pan;
  for (size_t done = 0; done < count; done += PLAIN_BLOCK) {
    // An int counter converts to double in vector registers, where a size_t would not.
    const int frames = static_cast<int>(std::min(PLAIN_BLOCK, count - done));
    const double block_base = base + static_cast<double>(done) * increment;
    for (int j = 0; j < frames; ++j) {
      const double position = block_base + FRAME_NUMBERS[j] * increment;
      const auto i = static_cast<int32_t>(position);
      indexes[j] = i;
      fractions[j] = static_cast<float>(position - static_cast<double>(i));
    }
    for (int j = 0; j < frames; ++j)
      std::memcpy(pairs + 2 * j, data + indexes[j], 2 * sizeof(float));
    float* __restrict block_left = left + done;
    float* __restrict block_right = right + done;
    for (int j = 0; j < frames; ++j) {
      const float a = pairs[2 * j];
      const float b = pairs[2 * j + 1];
      const float x = a + (b - a) * fractions[j];
      const size_t g = done + static_cast<size_t>(j);
      const float y = x * (PerFrame ? volumes[g] : volumes[0]) * master;
      block_left[j] += y * (PerFrame ? left_gain(pans[g]) : gains.left);
      block_right[j] += y * (PerFrame ? right_gain(pans[g]) : gains.right);
    }
  }
}

void run_plain_kernel(const float* data, size_t length, double base, double increment, size_t count,
                      const RunGains& gains, float master, float* left, float* right) {
  if (gains.per_frame) {
    run_plain<true>(data, length, base, increment, count, gains, master, left, right);
  } else {
    run_plain<false>(data, length, base, increment, count, gains, master, left, right);
  }
}

// Each glide is a chain in which every frame waits for the one before; the lanes' chains are
// independent, so they are worked out side by side, frame by frame.
void glide_plain(GlideLanes& lanes, size_t used, size_t frames) {
  float volume[GLIDE_LANES];
  float pan[GLIDE_LANES];
  std::copy_n(lanes.volume, used, volume);
  std::copy_n(lanes.pan, used, pan);
  for (size_t k = 0; k < frames; ++k) {
    for (size_t lane = 0; lane < used; ++lane) {
      volume[lane] += (lanes.target_volume[lane] - volume[lane]) * GLIDE_PER_FRAME;
      pan[lane] += (lanes.target_pan[lane] - pan[lane]) * GLIDE_PER_FRAME;
      lanes.volumes[lane][k] = volume[lane];
      lanes.pans[lane][k] = pan[lane];
    }
  }
}

#ifdef TINBRAWL_X86_KERNELS

// The indexes of two frames, converted side by side in the low half of a vector, moved out to
// a general register at once and split there. Indexes of a run are never negative.
struct IndexPair {
  uint32_t first;
  uint32_t second;
};

inline IndexPair split_indexes(__m128i indexes) {
  const auto both = static_cast<uint64_t>(_mm_cvtsi128_si64(indexes));
  return {static_cast<uint32_t>(both), static_cast<uint32_t>(both >> 32)};
}

// Samples i and i + 1 of two frames into one vector: a, b of the first and a, b of the second.
inline __m128 load_pairs(const float* data, IndexPair indexes) {
  const __m128 first =
      _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(data + indexes.first));
  return _mm_loadh_pi(first, reinterpret_cast<const __m64*>(data + indexes.second));
}

// Four frames at a time in one pass, the positions in two pairs of doubles.
template <bool PerFrame>
void run_sse2(const float* data, size_t /*length*/, double base, double increment, size_t count,
              const RunGains& gains, float master, float* left, float* right) {
  const __m128d increment4 = _mm_set1_pd(4.0 * increment);
  __m128d p01 = _mm_set_pd(base + increment, base);
  __m128d p23 = _mm_set_pd(base + 3.0 * increment, base + 2.0 * increment);
  const __m128 vmaster = _mm_set1_ps(master);
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 settled_volume = _mm_set1_ps(gains.volume[0]);
  const __m128 settled_left = _mm_set1_ps(gains.left);
  const __m128 settled_right = _mm_set1_ps(gains.right);
  size_t j = 0;
  for (; j + 4 <= count; j += 4) {
    const __m128i i01 = _mm_cvttpd_epi32(p01);
    const __m128i i23 = _mm_cvttpd_epi32(p23);
    const __m128d f01 = _mm_sub_pd(p01, _mm_cvtepi32_pd(i01));
    const __m128d f23 = _mm_sub_pd(p23, _mm_cvtepi32_pd(i23));
    const __m128 fraction = _mm_movelh_ps(_mm_cvtpd_ps(f01), _mm_cvtpd_ps(f23));
    const __m128 q01 = load_pairs(data, split_indexes(i01));
    const __m128 q23 = load_pairs(data, split_indexes(i23));
    const __m128 a = _mm_shuffle_ps(q01, q23, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 b = _mm_shuffle_ps(q01, q23, _MM_SHUFFLE(3, 1, 3, 1));
    const __m128 x = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), fraction));
    __m128 volume = settled_volume;
    __m128 side_left = settled_left;
    __m128 side_right = settled_right;
    if constexpr (PerFrame) {
      volume = _mm_loadu_ps(gains.volume + j);
      const __m128 pan = _mm_loadu_ps(gains.pan + j);
      // min(x, 1) picks 1 unless x < 1, as std::min(1, x) does.
      side_left = _mm_min_ps(_mm_sub_ps(one, pan), one);
      side_right = _mm_min_ps(_mm_add_ps(one, pan), one);
    }
    const __m128 y = _mm_mul_ps(_mm_mul_ps(x, volume), vmaster);
    _mm_storeu_ps(left + j, _mm_add_ps(_mm_loadu_ps(left + j), _mm_mul_ps(y, side_left)));
    _mm_storeu_ps(right + j, _mm_add_ps(_mm_loadu_ps(right + j), _mm_mul_ps(y, side_right)));
    p01 = _mm_add_pd(p01, increment4);
    p23 = _mm_add_pd(p23, increment4);
  }
  for (; j < count; ++j)
    mix_one(data, base + static_cast<double>(j) * increment, gains, j, master, left, right);
}

void run_sse2_kernel(const float* data, size_t length, double base, double increment, size_t count,
                     const RunGains& gains, float master, float* left, float* right) {
  if (gains.per_frame) {
    run_sse2<true>(data, length, base, increment, count, gains, master, left, right);
  } else {
    run_sse2<false>(data, length, base, increment, count, gains, master, left, right);
  }
}

// One frame of the glides of four lanes.
inline __m128 glide_step(__m128 current, __m128 target, __m128 rate) {
  return _mm_add_ps(current, _mm_mul_ps(_mm_sub_ps(target, current), rate));
}

// The glides of four frames for the four lanes from `first`, turned from frame by frame into lane
// by lane on the way out.
inline void glide_four_frames(__m128& current, __m128 target, __m128 rate,
                              float (*out)[GLIDE_BLOCK], size_t first, size_t k) {
  __m128 f0 = current = glide_step(current, target, rate);
  __m128 f1 = current = glide_step(current, target, rate);
  __m128 f2 = current = glide_step(current, target, rate);
  __m128 f3 = current = glide_step(current, target, rate);
  _MM_TRANSPOSE4_PS(f0, f1, f2, f3);
  _mm_storeu_ps(out[first] + k, f0);
  _mm_storeu_ps(out[first + 1] + k, f1);
  _mm_storeu_ps(out[first + 2] + k, f2);
  _mm_storeu_ps(out[first + 3] + k, f3);
}

// The glides of the eight lanes from `first`, in two groups of four.
void glide_sse2_eight(GlideLanes& lanes, size_t first, size_t frames) {
  constexpr size_t GROUPS = 2;
  const __m128 rate = _mm_set1_ps(GLIDE_PER_FRAME);
  __m128 volume[GROUPS];
  __m128 pan[GROUPS];
  __m128 target_volume[GROUPS];
  __m128 target_pan[GROUPS];
  for (size_t g = 0; g < GROUPS; ++g) {
    const size_t lane = first + 4 * g;
    volume[g] = _mm_loadu_ps(lanes.volume + lane);
    pan[g] = _mm_loadu_ps(lanes.pan + lane);
    target_volume[g] = _mm_loadu_ps(lanes.target_volume + lane);
    target_pan[g] = _mm_loadu_ps(lanes.target_pan + lane);
  }
  size_t k = 0;
  for (; k + 4 <= frames; k += 4) {
    for (size_t g = 0; g < GROUPS; ++g) {
      glide_four_frames(volume[g], target_volume[g], rate, lanes.volumes, first + 4 * g, k);
      glide_four_frames(pan[g], target_pan[g], rate, lanes.pans, first + 4 * g, k);
    }
  }
  alignas(16) float last_volume[4 * GROUPS];
  alignas(16) float last_pan[4 * GROUPS];
  for (size_t g = 0; g < GROUPS; ++g) {
    _mm_store_ps(last_volume + 4 * g, volume[g]);
    _mm_store_ps(last_pan + 4 * g, pan[g]);
  }
  for (; k < frames; ++k) {
    for (size_t i = 0; i < 4 * GROUPS; ++i) {
      const size_t lane = first + i;
      last_volume[i] += (lanes.target_volume[lane] - last_volume[i]) * GLIDE_PER_FRAME;
      last_pan[i] += (lanes.target_pan[lane] - last_pan[i]) * GLIDE_PER_FRAME;
      lanes.volumes[lane][k] = last_volume[i];
      lanes.pans[lane][k] = last_pan[i];
    }
  }
}

void glide_sse2(GlideLanes& lanes, size_t used, size_t frames) {
  for (size_t first = 0; first < used; first += 8) glide_sse2_eight(lanes, first, frames);
}

// How the wide kernels fetch the samples of a vector of frames. The indexes of a run never go
// down and grow by less than the frame count times the increment, so below an increment of 1 they
// lie within one vector's worth of samples from the first one, and below 2 within two: those
// samples are loaded as whole vectors and each frame picks its own with a permute. Faster runs
// load them one by one.
enum class Fetch { Window, WideWindow, OneByOne };

// Eight frames at a time, the positions in two quadruples of doubles. AVX2 without FMA: a fused
// multiply-add would round differently from the other kernels. (The processor's gather
// instructions were slower here than any of the three ways.)
template <bool PerFrame, Fetch How>
__attribute__((target("avx2"))) void run_avx2(const float* data, size_t length, double base,
                                              double increment, size_t count, const RunGains& gains,
                                              float master, float* left, float* right) {
  // The window loads read up to this many samples from the first index on.
  constexpr size_t REACH = How == Fetch::Window ? 9 : 17;
  const __m256d increment8 = _mm256_set1_pd(8.0 * increment);
  __m256d p0 =
      _mm256_set_pd(base + 3.0 * increment, base + 2.0 * increment, base + increment, base);
  __m256d p1 = _mm256_set_pd(base + 7.0 * increment, base + 6.0 * increment, base + 5.0 * increment,
                             base + 4.0 * increment);
  const __m256 one = _mm256_set1_ps(1.0f);
  const __m256i seven = _mm256_set1_epi32(7);
  const __m256 vmaster = _mm256_set1_ps(master);
  const __m256 settled_volume = _mm256_set1_ps(gains.volume[0]);
  const __m256 settled_left = _mm256_set1_ps(gains.left);
  const __m256 settled_right = _mm256_set1_ps(gains.right);
  size_t j = 0;
  for (; j + 8 <= count; j += 8) {
    const __m128i i0 = _mm256_cvttpd_epi32(p0);
    const __m128i i1 = _mm256_cvttpd_epi32(p1);
    const __m256d f0 = _mm256_sub_pd(p0, _mm256_cvtepi32_pd(i0));
    const __m256d f1 = _mm256_sub_pd(p1, _mm256_cvtepi32_pd(i1));
    const __m256 fraction = _mm256_set_m128(_mm256_cvtpd_ps(f1), _mm256_cvtpd_ps(f0));
    __m256 a;
    __m256 b;
    const auto first = static_cast<size_t>(_mm_cvtsi128_si32(i0));
    if (How != Fetch::OneByOne && first + REACH <= length) {
      const __m256i relative = _mm256_sub_epi32(_mm256_set_m128i(i1, i0),
                                                _mm256_set1_epi32(static_cast<int32_t>(first)));
      const float* window = data + first;
      // b is sample i + 1: the same pick from the window one sample on.
      a = _mm256_permutevar8x32_ps(_mm256_loadu_ps(window), relative);
      b = _mm256_permutevar8x32_ps(_mm256_loadu_ps(window + 1), relative);
      if constexpr (How == Fetch::WideWindow) {
        // The permutes use the low three bits of each index; the second half of the window
        // serves the indexes from 8 on.
        const __m256 upper = _mm256_castsi256_ps(_mm256_cmpgt_epi32(relative, seven));
        a = _mm256_blendv_ps(a, _mm256_permutevar8x32_ps(_mm256_loadu_ps(window + 8), relative),
                             upper);
        b = _mm256_blendv_ps(b, _mm256_permutevar8x32_ps(_mm256_loadu_ps(window + 9), relative),
                             upper);
      }
    } else {
      // Frames 0, 1 | 4, 5 and 2, 3 | 6, 7 in the halves of two vectors, so that one shuffle
      // within the halves gives all the a and another all the b in frame order.
      const __m128 q01 = load_pairs(data, split_indexes(i0));
      const __m128 q23 = load_pairs(data, split_indexes(_mm_unpackhi_epi64(i0, i0)));
      const __m128 q45 = load_pairs(data, split_indexes(i1));
      const __m128 q67 = load_pairs(data, split_indexes(_mm_unpackhi_epi64(i1, i1)));
      const __m256 q0 = _mm256_set_m128(q45, q01);
      const __m256 q1 = _mm256_set_m128(q67, q23);
      a = _mm256_shuffle_ps(q0, q1, _MM_SHUFFLE(2, 0, 2, 0));
      b = _mm256_shuffle_ps(q0, q1, _MM_SHUFFLE(3, 1, 3, 1));
    }
    const __m256 x = _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), fraction));
    __m256 volume = settled_volume;
    __m256 side_left = settled_left;
    __m256 side_right = settled_right;
    if constexpr (PerFrame) {
      volume = _mm256_loadu_ps(gains.volume + j);
      const __m256 pan = _mm256_loadu_ps(gains.pan + j);
      side_left = _mm256_min_ps(_mm256_sub_ps(one, pan), one);
      side_right = _mm256_min_ps(_mm256_add_ps(one, pan), one);
    }
    const __m256 y = _mm256_mul_ps(_mm256_mul_ps(x, volume), vmaster);
    _mm256_storeu_ps(left + j,
                     _mm256_add_ps(_mm256_loadu_ps(left + j), _mm256_mul_ps(y, side_left)));
    _mm256_storeu_ps(right + j,
                     _mm256_add_ps(_mm256_loadu_ps(right + j), _mm256_mul_ps(y, side_right)));
    p0 = _mm256_add_pd(p0, increment8);
    p1 = _mm256_add_pd(p1, increment8);
  }
  for (; j < count; ++j)
    mix_one(data, base + static_cast<double>(j) * increment, gains, j, master, left, right);
}

// Eight frames of eight lanes, one vector a frame, stored lane by lane from `first` at frame `k`.
__attribute__((target("avx2"))) inline void store_transposed(const __m256 (&f)[8],
                                                             float (*out)[GLIDE_BLOCK],
                                                             size_t first, size_t k) {
  const __m256 t0 = _mm256_unpacklo_ps(f[0], f[1]);
  const __m256 t1 = _mm256_unpackhi_ps(f[0], f[1]);
  const __m256 t2 = _mm256_unpacklo_ps(f[2], f[3]);
  const __m256 t3 = _mm256_unpackhi_ps(f[2], f[3]);
  const __m256 t4 = _mm256_unpacklo_ps(f[4], f[5]);
  const __m256 t5 = _mm256_unpackhi_ps(f[4], f[5]);
  const __m256 t6 = _mm256_unpacklo_ps(f[6], f[7]);
  const __m256 t7 = _mm256_unpackhi_ps(f[6], f[7]);
  const __m256 u0 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
  const __m256 u1 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
  const __m256 u2 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
  const __m256 u3 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
  const __m256 u4 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(1, 0, 1, 0));
  const __m256 u5 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(3, 2, 3, 2));
  const __m256 u6 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(1, 0, 1, 0));
  const __m256 u7 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(3, 2, 3, 2));
  _mm256_storeu_ps(out[first] + k, _mm256_permute2f128_ps(u0, u4, 0x20));
  _mm256_storeu_ps(out[first + 1] + k, _mm256_permute2f128_ps(u1, u5, 0x20));
  _mm256_storeu_ps(out[first + 2] + k, _mm256_permute2f128_ps(u2, u6, 0x20));
  _mm256_storeu_ps(out[first + 3] + k, _mm256_permute2f128_ps(u3, u7, 0x20));
  _mm256_storeu_ps(out[first + 4] + k, _mm256_permute2f128_ps(u0, u4, 0x31));
  _mm256_storeu_ps(out[first + 5] + k, _mm256_permute2f128_ps(u1, u5, 0x31));
  _mm256_storeu_ps(out[first + 6] + k, _mm256_permute2f128_ps(u2, u6, 0x31));
  _mm256_storeu_ps(out[first + 7] + k, _mm256_permute2f128_ps(u3, u7, 0x31));
}

// The glides of `Groups` groups of eight lanes, in two passes over each eight frames: first every
// chain (a volume and a pan per group) steps frame by frame, all of them side by side so that each
// step's wait for the one before is spent on the others, into a small table of frames; then each
// chain's eight frames are turned lane by lane on the way out, which waits for nothing.
template <size_t Groups>
__attribute__((target("avx2"))) void glide_avx2_groups(GlideLanes& lanes, size_t frames) {
  constexpr size_t CHAINS = 2 * Groups;  // the volumes of each group, then the pans of each
  const __m256 rate = _mm256_set1_ps(GLIDE_PER_FRAME);
  __m256 current[CHAINS];
  __m256 target[CHAINS];
  for (size_t g = 0; g < Groups; ++g) {
    current[g] = _mm256_loadu_ps(lanes.volume + 8 * g);
    target[g] = _mm256_loadu_ps(lanes.target_volume + 8 * g);
    current[Groups + g] = _mm256_loadu_ps(lanes.pan + 8 * g);
    target[Groups + g] = _mm256_loadu_ps(lanes.target_pan + 8 * g);
  }
  size_t k = 0;
  for (; k + 8 <= frames; k += 8) {
    __m256 table[CHAINS][8];
    for (size_t frame = 0; frame < 8; ++frame) {
      for (size_t c = 0; c < CHAINS; ++c) {
        current[c] =
            _mm256_add_ps(current[c], _mm256_mul_ps(_mm256_sub_ps(target[c], current[c]), rate));
        table[c][frame] = current[c];
      }
    }
    for (size_t g = 0; g < Groups; ++g) {
      store_transposed(table[g], lanes.volumes, 8 * g, k);
      store_transposed(table[Groups + g], lanes.pans, 8 * g, k);
    }
  }
  alignas(32) float last_volume[8 * Groups];
  alignas(32) float last_pan[8 * Groups];
  for (size_t g = 0; g < Groups; ++g) {
    _mm256_store_ps(last_volume + 8 * g, current[g]);
    _mm256_store_ps(last_pan + 8 * g, current[Groups + g]);
  }
  for (; k < frames; ++k) {
    for (size_t lane = 0; lane < 8 * Groups; ++lane) {
      last_volume[lane] += (lanes.target_volume[lane] - last_volume[lane]) * GLIDE_PER_FRAME;
      last_pan[lane] += (lanes.target_pan[lane] - last_pan[lane]) * GLIDE_PER_FRAME;
      lanes.volumes[lane][k] = last_volume[lane];
      lanes.pans[lane][k] = last_pan[lane];
    }
  }
}

// The glides of the first `groups` groups, at most `Groups`.
template <size_t Groups>
__attribute__((target("avx2"))) void glide_avx2_up_to(GlideLanes& lanes, size_t groups,
                                                      size_t frames) {
  if constexpr (Groups > 1) {
    if (groups < Groups) {
      glide_avx2_up_to<Groups - 1>(lanes, groups, frames);
      return;
    }
  }
  glide_avx2_groups<Groups>(lanes, frames);
}

__attribute__((target("avx2"))) void glide_avx2(GlideLanes& lanes, size_t used, size_t frames) {
  static_assert(GLIDE_LANES % 8 == 0);
  if (used > 0)
    glide_avx2_up_to<GLIDE_LANES / 8>(lanes, (used + 7) / 8, frames);
}

template <bool PerFrame>
__attribute__((target("avx2"))) void run_avx2_fetching(const float* data, size_t length,
                                                       double base, double increment, size_t count,
                                                       const RunGains& gains, float master,
                                                       float* left, float* right) {
  if (increment < 1.0) {
    run_avx2<PerFrame, Fetch::Window>(data, length, base, increment, count, gains, master, left,
                                      right);
  } else if (increment < 2.0) {
    run_avx2<PerFrame, Fetch::WideWindow>(data, length, base, increment, count, gains, master, left,
                                          right);
  } else {
    run_avx2<PerFrame, Fetch::OneByOne>(data, length, base, increment, count, gains, master, left,
                                        right);
  }
}

__attribute__((target("avx2"))) void run_avx2_kernel(const float* data, size_t length, double base,
                                                     double increment, size_t count,
                                                     const RunGains& gains, float master,
                                                     float* left, float* right) {
  if (gains.per_frame) {
    run_avx2_fetching<true>(data, length, base, increment, count, gains, master, left, right);
  } else {
    run_avx2_fetching<false>(data, length, base, increment, count, gains, master, left, right);
  }
}

// GCC 12's own AVX-512 conversions start from a deliberately undefined vector, which it then
// warns about in every caller.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// Sixteen frames at a time in 512-bit vectors. The indexes of sixteen frames lie within the
// sixteen samples from the first below an increment of 1, and within thirty-two below 2, so one
// permute of one or two loaded vectors picks every frame's pair. Faster runs, runs below 1, the
// frames where a window would read past the samples, and the last frames of a run go to the AVX2
// kernel, which gives the same bits.
template <bool PerFrame, Fetch How>
__attribute__((target("avx2,avx512f"))) void run_avx512(const float* data, size_t length,
                                                        double base, double increment, size_t count,
                                                        const RunGains& gains, float master,
                                                        float* left, float* right) {
  constexpr size_t REACH = How == Fetch::Window ? 17 : 32;
  const __m512d increment16 = _mm512_set1_pd(16.0 * increment);
  const __m512d frames_low = _mm512_set_pd(7.0, 6.0, 5.0, 4.0, 3.0, 2.0, 1.0, 0.0);
  const __m512d frames_high = _mm512_set_pd(15.0, 14.0, 13.0, 12.0, 11.0, 10.0, 9.0, 8.0);
  const __m512d vbase = _mm512_set1_pd(base);
  const __m512d vincrement = _mm512_set1_pd(increment);
  // Each product is exact and so is each sum, as the run promises.
  __m512d p0 = _mm512_add_pd(vbase, _mm512_mul_pd(frames_low, vincrement));
  __m512d p1 = _mm512_add_pd(vbase, _mm512_mul_pd(frames_high, vincrement));
  // Every position of the run lies in the binade of `base`, at least 1: its whole part is the
  // top bits of the significand and the rest are the fraction.
  const uint64_t exponent_bits = std::bit_cast<uint64_t>(base) & 0x7ff0000000000000u;
  const int exponent = static_cast<int>(exponent_bits >> 52) - 1023;
  const __m512i fraction_mask =
      _mm512_set1_epi64(static_cast<int64_t>((uint64_t{1} << (52 - exponent)) - 1));
  const __m512i binade_start = _mm512_set1_epi64(static_cast<int64_t>(exponent_bits));
  const __m512d binade_start_pd = _mm512_castsi512_pd(binade_start);
  const __m512 one = _mm512_set1_ps(1.0f);
  const __m512 vmaster = _mm512_set1_ps(master);
  const __m512 settled_volume = _mm512_set1_ps(gains.volume[0]);
  const __m512 settled_left = _mm512_set1_ps(gains.left);
  const __m512 settled_right = _mm512_set1_ps(gains.right);
  // Copies, so that writing the buffers cannot be feared to move them.
  const float* const volumes = gains.volume;
  const float* const pans = gains.pan;
  size_t j = 0;
  for (; j + 16 <= count; j += 16) {
    const __m256i i0 = _mm512_cvttpd_epi32(p0);
    const auto first = static_cast<size_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(i0)));
    if (first + REACH > length)
      break;
    const __m256i i1 = _mm512_cvttpd_epi32(p1);
    // Each position with its whole part taken out of the significand bits, less that part's
    // power of two: exactly position - i.
    const __m512d f0 =
        _mm512_sub_pd(_mm512_castsi512_pd(_mm512_ternarylogic_epi64(
                          _mm512_castpd_si512(p0), fraction_mask, binade_start, 0xEA)),
                      binade_start_pd);
    const __m512d f1 =
        _mm512_sub_pd(_mm512_castsi512_pd(_mm512_ternarylogic_epi64(
                          _mm512_castpd_si512(p1), fraction_mask, binade_start, 0xEA)),
                      binade_start_pd);
    const __m512 fraction = _mm512_castpd_ps(
        _mm512_insertf64x4(_mm512_castps_pd(_mm512_castps256_ps512(_mm512_cvtpd_ps(f0))),
                           _mm256_castps_pd(_mm512_cvtpd_ps(f1)), 1));
    const __m512i relative = _mm512_sub_epi32(_mm512_inserti64x4(_mm512_castsi256_si512(i0), i1, 1),
                                              _mm512_set1_epi32(static_cast<int32_t>(first)));
    const float* window = data + first;
    __m512 a;
    __m512 b;
    if constexpr (How == Fetch::Window) {
      a = _mm512_permutexvar_ps(relative, _mm512_loadu_ps(window));
      b = _mm512_permutexvar_ps(relative, _mm512_loadu_ps(window + 1));
    } else {
      // The indexes reach at most 30 from the first, so b, one on, comes from the same samples.
      const __m512 low = _mm512_loadu_ps(window);
      const __m512 high = _mm512_loadu_ps(window + 16);
      a = _mm512_permutex2var_ps(low, relative, high);
      b = _mm512_permutex2var_ps(low, _mm512_add_epi32(relative, _mm512_set1_epi32(1)), high);
    }
    const __m512 x = _mm512_add_ps(a, _mm512_mul_ps(_mm512_sub_ps(b, a), fraction));
    __m512 volume = settled_volume;
    __m512 side_left = settled_left;
    __m512 side_right = settled_right;
    if constexpr (PerFrame) {
      volume = _mm512_loadu_ps(volumes + j);
      const __m512 pan = _mm512_loadu_ps(pans + j);
      side_left = _mm512_min_ps(_mm512_sub_ps(one, pan), one);
      side_right = _mm512_min_ps(_mm512_add_ps(one, pan), one);
    }
    const __m512 y = _mm512_mul_ps(_mm512_mul_ps(x, volume), vmaster);
    _mm512_storeu_ps(left + j,
                     _mm512_add_ps(_mm512_loadu_ps(left + j), _mm512_mul_ps(y, side_left)));
    _mm512_storeu_ps(right + j,
                     _mm512_add_ps(_mm512_loadu_ps(right + j), _mm512_mul_ps(y, side_right)));
    p0 = _mm512_add_pd(p0, increment16);
    p1 = _mm512_add_pd(p1, increment16);
  }
  if (j == count)
    return;
  const RunGains rest = PerFrame ? RunGains{true, volumes + j, pans + j, 0.0f, 0.0f} : gains;
  run_avx2<PerFrame, How>(data, length, base + static_cast<double>(j) * increment, increment,
                          count - j, rest, master, left + j, right + j);
}

__attribute__((target("avx2,avx512f"))) void run_avx512_kernel(const float* data, size_t length,
                                                               double base, double increment,
                                                               size_t count, const RunGains& gains,
                                                               float master, float* left,
                                                               float* right) {
  if (increment >= 2.0 || !(base >= 1.0)) {
    run_avx2_kernel(data, length, base, increment, count, gains, master, left, right);
  } else if (gains.per_frame) {
    if (increment < 1.0) {
      run_avx512<true, Fetch::Window>(data, length, base, increment, count, gains, master, left,
                                      right);
    } else {
      run_avx512<true, Fetch::WideWindow>(data, length, base, increment, count, gains, master, left,
                                          right);
    }
  } else if (increment < 1.0) {
    run_avx512<false, Fetch::Window>(data, length, base, increment, count, gains, master, left,
                                     right);
  } else {
    run_avx512<false, Fetch::WideWindow>(data, length, base, increment, count, gains, master, left,
                                         right);
  }
}

#pragma GCC diagnostic pop

#endif  // TINBRAWL_X86_KERNELS

struct KernelList {
  std::array<MixKernel, 4> kernels;
  size_t count = 0;

  void add(MixKernel kernel) { kernels[count++] = kernel; }
};

KernelList find_usable_kernels() {
  KernelList list;
  list.add({"plain", run_plain_kernel, glide_plain});
#ifdef TINBRAWL_X86_KERNELS
  // SSE2 is part of every 64-bit x86 processor; AVX2 needs asking.
  list.add({"sse2", run_sse2_kernel, glide_sse2});
  if (processor_has_avx2())
    list.add({"avx2", run_avx2_kernel, glide_avx2});
  if (processor_has_avx2() && processor_has_avx512())
    list.add({"avx512", run_avx512_kernel, glide_avx2});
#endif
  return list;
}

const KernelList& usable_kernels() {
  static const KernelList list = find_usable_kernels();
  return list;
}

}  // namespace

std::span<const MixKernel> usable_mix_kernels() {
  const KernelList& list = usable_kernels();
  return {list.kernels.data(), list.count};
}

const MixKernel& best_mix_kernel() {
  const KernelList& list = usable_kernels();
  return list.kernels[list.count - 1];
}

}  // namespace tinbrawl
