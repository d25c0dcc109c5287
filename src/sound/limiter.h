#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tinbrawl {

// Keeps the mix below LIMITER_THRESHOLD without squaring it off at full scale. While the mix stays
// below the threshold and the gain has come back to 1, the frames are left exactly as they are.
// Above it, the gain drops to what the loudest side of the frame allows and comes back smoothly
// afterwards; within one buffer the gain already starts falling a little before each peak, which
// costs no latency since the whole buffer is mixed before it is written.
inline constexpr float LIMITER_THRESHOLD = 0.89125094f;  // -1 dBFS

class PeakLimiter {
 public:
  // Frames limited at once; longer buffers are taken in pieces.
  static constexpr size_t MAX_FRAMES = 4096;
  static constexpr double RELEASE_SECONDS = 0.05;  // time constant of the way back to 1
  static constexpr double ATTACK_SECONDS = 0.002;  // for the whole range from 1 to 0
  // Closer to 1 than this the gain is 1: a float glide towards 1 would never quite arrive.
  static constexpr float SNAP = 1e-4f;

  explicit PeakLimiter(uint32_t rate);

  // Limits `left` and `right` together (the same frame count). An empty `right` limits `left`
  // alone, for a mono device. Allocates nothing and never waits.
  void apply(std::span<float> left, std::span<float> right);

  // The gain at the end of the last frame limited.
  float gain() const { return gain_; }

 private:
  void apply_piece(float* left, float* right, size_t frames);

  float release_;
  float attack_;
  float gain_ = 1.0f;
  std::vector<float> gains_;  // MAX_FRAMES, allocated once
};

}  // namespace tinbrawl
