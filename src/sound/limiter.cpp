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
      attack_rise_(static_cast<float>(
          std::pow(10.0, ATTACK_DB_PER_SECOND / 20.0 / std::max<uint32_t>(rate, 1)))),
      hold_frames_(static_cast<uint32_t>(HOLD_SECONDS * rate)),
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
  if (gain_ == 1.0f && previous_need_ == 1.0f && current_need_ == 1.0f) {
    // The usual case, and the one that must leave the mix untouched: nothing goes over.
    bool over = false;
    for (size_t f = 0; f < frames; ++f) over |= frame_peak(left, right, f) > LIMITER_THRESHOLD;
    if (!over)
      return;
  }
  // What each frame needs, worked out first where nothing waits for the frame before.
  float* const gains = gains_.data();
  for (size_t f = 0; f < frames; ++f) gains[f] = gain_needed(frame_peak(left, right, f));
  // Forward: the gain goes at once down to what the recent frames need, or smoothly up to it.
  // The state is kept in locals while the frames are written, which may not move it.
  float gain = gain_;
  float current_need = current_need_;
  float previous_need = previous_need_;
  uint32_t held = held_;
  const float release = release_;
  const uint32_t hold_frames = hold_frames_;
  for (size_t f = 0; f < frames; ++f) {
    current_need = std::min(current_need, gains[f]);
    const float target = std::min(previous_need, current_need);
    if (target < gain) {
      gain = target;
    } else {
      gain += (target - gain) * release;
      if (target - gain < SNAP)
        gain = target;
    }
    gains[f] = gain;
    if (++held >= hold_frames) {
      previous_need = current_need;
      current_need = 1.0f;
      held = 0;
    }
  }
  gain_ = gain;
  current_need_ = current_need;
  previous_need_ = previous_need;
  held_ = held;
  // Backward: the gain falls towards each peak at the attack's pace rather than at once. Every
  // frame keeps at most the gain it needs, so no frame goes over.
  for (size_t f = frames - 1; f > 0; --f)
    gains[f - 1] = std::min(gains[f - 1], gains[f] * attack_rise_);
  // A gain of exactly 1 leaves every value as it was, so the frames are scaled without a test.
  for (size_t f = 0; f < frames; ++f) left[f] *= gains[f];
  if (right != nullptr) {
    for (size_t f = 0; f < frames; ++f) right[f] *= gains[f];
  }
}

}  // namespace tinbrawl
