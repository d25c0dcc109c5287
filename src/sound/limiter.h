#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tinbrawl {

// Keeps the mix below LIMITER_THRESHOLD without squaring it off at full scale. While the mix stays
// below the threshold and the gain has come back to 1, the frames are left exactly as they are.
// Above it, the gain drops to what the loudest side of the frame allows. It never rises above
// what the loudest frame of the last 20 to 40 ms needed, so that it stays put between the peaks of
// a tone down to 50 Hz rather than rippling and squaring each peak off; towards that it comes back
// smoothly, and to 1 once nothing in that time went over. Within one buffer
// the gain starts falling gently before each peak, which costs no latency since the whole buffer
// is mixed before it is written; only a peak at the very start of a buffer is met at once.
inline constexpr float LIMITER_THRESHOLD = 0.89125094f;  // -1 dBFS

class PeakLimiter {
 public:
  // Frames limited at once; longer buffers are taken in pieces.
  static constexpr size_t MAX_FRAMES = 4096;
  static constexpr double HOLD_SECONDS = 0.02;          // a period of 50 Hz
  static constexpr double RELEASE_SECONDS = 0.05;       // time constant of the way back up
  static constexpr double ATTACK_DB_PER_SECOND = 1000;  // the fall ahead of a peak
  // Closer than this the gain is where it was going: a float glide would never quite arrive.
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
  float attack_rise_;  // going back in time from a peak, the gain rises at most by this factor
  uint32_t hold_frames_;
  float gain_ = 1.0f;
  // The least gain needed in the last whole hold period and in the current one so far, and how
  // far the current one has got.
  float previous_need_ = 1.0f;
  float current_need_ = 1.0f;
  uint32_t held_ = 0;
  std::vector<float> gains_;  // MAX_FRAMES, allocated once
};

}  // namespace tinbrawl
