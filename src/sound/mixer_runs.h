#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

namespace tinbrawl {

// How far current volume and pan move towards their targets in one output frame.
inline constexpr float GLIDE_PER_FRAME = 0.0005f;
// Frames mixed for all voices before the next ones, and so the frames of glide worked out ahead:
// small enough for the stack and the first-level cache.
inline constexpr size_t GLIDE_BLOCK = 256;
// Gliding loops whose glides are worked out side by side: enough that their chains keep the
// processor busy while each frame waits for the one before (more measured slower: their table
// outgrows the first-level cache).
inline constexpr size_t GLIDE_LANES = 16;

// The linear balance law: the side away from the pan is lowered, the other keeps the signal.
inline float left_gain(float pan) {
  return std::min(1.0f, 1.0f - pan);
}

inline float right_gain(float pan) {
  return std::min(1.0f, 1.0f + pan);
}

// The gains of the frames of one run. While a voice's glide has settled they are the same for
// every frame: `volume[0]`, `left` and `right`. While it moves there is a volume and a pan for
// each frame, in arrays starting at the run's first frame, and the side gains follow from the pan.
struct RunGains {
  bool per_frame;
  const float* volume;
  const float* pan;
  float left;
  float right;
};

// The glides of up to GLIDE_LANES voices over up to GLIDE_BLOCK frames: each lane starts from its
// current volume and pan and moves them towards the targets once per frame; frame k's values are
// at [lane][k].
struct GlideLanes {
  float volume[GLIDE_LANES];
  float target_volume[GLIDE_LANES];
  float pan[GLIDE_LANES];
  float target_pan[GLIDE_LANES];
  alignas(32) float volumes[GLIDE_LANES][GLIDE_BLOCK];
  alignas(32) float pans[GLIDE_LANES][GLIDE_BLOCK];
};

// The inner loop of the mixer, for a run of `count` frames of one voice in which frame j reads
// its variant (`length` samples at `data`) at base + j * increment exactly, at or above 0 and below
// the last sample (so that both neighbours are samples of the run). Adds x * volume * master * side
// gain to `left` and `right` frame by frame. Every kernel gives the same bits; they differ only in
// the instructions they need.
using RunKernel = void (*)(const float* data, size_t length, double base, double increment,
                           size_t count, const RunGains& gains, float master, float* left,
                           float* right);

// Works out the first `used` lanes; the others are left as they are.
using GlideKernel = void (*)(GlideLanes& lanes, size_t used, size_t frames);

struct MixKernel {
  std::string_view name;
  RunKernel run;
  GlideKernel glide;
};

// The kernels this processor can run, the plainest first.
std::span<const MixKernel> usable_mix_kernels();
// The fastest of them, chosen once.
const MixKernel& best_mix_kernel();

}  // namespace tinbrawl
