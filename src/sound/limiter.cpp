#include "sound/limiter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tinbrawl {
namespace {

// The loudest side of a frame; a NaN counts as silent and is left to the clamp at full scale.
float frame_peak(const float* left, const float* right, size_t f) {
  const float l = std::fabs(left[f]);
  return right != nullptr ? std::max(l, std::fabs(right[f])) : l;
}

// The gain that brings `peak` down to the threshold. An infinite peak is left to the clamp too:
// muting the whole mix for it would be worse.
float gain_needed(float peak) {
  if (peak > LIMITER_THRESHOLD && peak <= std::numeric_limits<float>::max())
    return LIMITER_THRESHOLD / peak;
  return 1.0f;
}

}  // namespace

PeakLimiter::PeakLimiter(uint32_t rate)
    : release_(static_cast<float>(1.0 / (RELEASE_SECONDS * std::max<uint32_t>(rate, 1)))),
      attack_(static_cast<float>(1.0 / (ATTACK_SECONDS * std::max<uint32_t>(rate, 1)))),
      gains_(MAX_FRAMES) {}

void PeakLimiter::apply(std::span<float> left, std::span<float> right) {
  const bool linked = !right.empty();
  const size_t frames = linked ? std::min(left.size(), right.size()) : left.size();
  for (size_t done = 0; done < frames; done += MAX_FRAMES) {
    apply_piece(left.data() + done, linked ? right.data() + done : nullptr,
                std::min(MAX_FRAMES, frames - done));
  }
}

void PeakLimiter::apply_piece(float* left, float* right, size_t frames) {
  if (frames == 0)
    return;
  if (gain_ == 1.0f) {
    // The usual case, and the one that must leave the mix untouched: nothing goes over.
    bool over = false;
    for (size_t f = 0; f < frames; ++f) over |= frame_peak(left, right, f) > LIMITER_THRESHOLD;
    if (!over)
      return;
  }
  // Forward: each frame gets the released gain of the one before, or less if its peak needs it.
  float* const gains = gains_.data();
  float gain = gain_;
  for (size_t f = 0; f < frames; ++f) {
    gain += (1.0f - gain) * release_;
    if (1.0f - gain < SNAP)
      gain = 1.0f;
    gain = std::min(gain, gain_needed(frame_peak(left, right, f)));
    gains[f] = gain;
  }
  gain_ = gain;
  // Backward: the gain falls towards each peak at the attack's pace rather than at once.
  for (size_t f = frames - 1; f > 0; --f) gains[f - 1] = std::min(gains[f - 1], gains[f] + attack_);
  for (size_t f = 0; f < frames; ++f) {
    if (gains[f] < 1.0f) {
      left[f] *= gains[f];
      if (right != nullptr)
        right[f] *= gains[f];
    }
  }
}

}  // namespace tinbrawl
