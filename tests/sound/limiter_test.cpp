#include "sound/limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tinbrawl {
namespace {

constexpr uint32_t RATE = 48000;
constexpr double PI = 3.14159265358979323846;

struct Stereo {
  std::vector<float> left;
  std::vector<float> right;
};

// Through the limiter in device buffers of `buffer` frames, as the callback does.
Stereo limited(Stereo signal, size_t buffer, PeakLimiter& limiter) {
  for (size_t done = 0; done < signal.left.size(); done += buffer) {
    const size_t count = std::min(buffer, signal.left.size() - done);
    limiter.apply(std::span<float>(signal.left).subspan(done, count),
                  std::span<float>(signal.right).subspan(done, count));
  }
  return signal;
}

Stereo sine(double hertz, double amplitude, size_t frames, double right_share = 0.5) {
  Stereo s{std::vector<float>(frames), std::vector<float>(frames)};
  for (size_t f = 0; f < frames; ++f) {
    const double v = amplitude * std::sin(2 * PI * hertz * static_cast<double>(f) / RATE);
    s.left[f] = static_cast<float>(v);
    s.right[f] = static_cast<float>(v * right_share);
  }
  return s;
}

TEST(PeakLimiter, BelowTheThresholdEveryFrameIsLeftExactlyAsItIs) {
  uint32_t seed = 99;
  Stereo signal{std::vector<float>(3 * PeakLimiter::MAX_FRAMES + 17),
                std::vector<float>(3 * PeakLimiter::MAX_FRAMES + 17)};
  for (size_t f = 0; f < signal.left.size(); ++f) {
    seed = seed * 1664525u + 1013904223u;
    signal.left[f] = LIMITER_THRESHOLD * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    signal.right[f] = f % 1000 == 0 ? -LIMITER_THRESHOLD : -signal.left[f] * 0.5f;
  }
  for (const size_t buffer : {size_t{1}, size_t{441}, size_t{512}, 2 * PeakLimiter::MAX_FRAMES}) {
    SCOPED_TRACE(buffer);
    PeakLimiter limiter(RATE);
    const Stereo out = limited(signal, buffer, limiter);
    EXPECT_EQ(out.left, signal.left);
    EXPECT_EQ(out.right, signal.right);
    EXPECT_EQ(limiter.gain(), 1.0f);
  }
  // A mono device: the left side alone.
  PeakLimiter mono(RATE);
  std::vector<float> left = signal.left;
  mono.apply(left, {});
  EXPECT_EQ(left, signal.left);
}

// The longest run of neighbouring samples within a thousandth of the loudest: a few for a tone
// (more the lower it is), dozens for one squared off at full scale.
size_t longest_flat_top(const std::vector<float>& samples, size_t from) {
  float loudest = 0.0f;
  for (size_t f = from; f < samples.size(); ++f) loudest = std::max(loudest, std::fabs(samples[f]));
  size_t longest = 0;
  size_t run = 0;
  for (size_t f = from; f < samples.size(); ++f) {
    run = std::fabs(samples[f]) >= loudest * 0.999f ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

TEST(PeakLimiter, AboveItNoFrameGoesOverAndTonesKeepTheirShape) {
  struct Case {
    std::string name;
    Stereo signal;
  };
  std::vector<Case> cases;
  cases.push_back({"440 Hz at twice full scale", sine(440, 2.0, RATE)});
  cases.push_back({"60 Hz at 1.5", sine(60, 1.5, RATE)});
  cases.push_back({"the right side louder", sine(1000, 0.5, RATE, 6.0)});
  // A tone that swells past the threshold and back.
  Stereo swell = sine(220, 1.0, RATE);
  for (size_t f = 0; f < RATE; ++f) {
    const float envelope =
        0.5f + 1.5f * std::sin(static_cast<float>(PI * static_cast<double>(f) / RATE));
    swell.left[f] *= envelope;
    swell.right[f] *= envelope;
  }
  cases.push_back({"a swell", swell});
  // What the clamp alone did to the first: the measure tells them apart.
  std::vector<float> clamped = cases[0].signal.left;
  for (float& v : clamped) v = std::clamp(v, -1.0f, 1.0f);
  EXPECT_GT(longest_flat_top(clamped, 0), 30u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PeakLimiter limiter(RATE);
    const Stereo out = limited(c.signal, 512, limiter);
    float peak = 0.0f;
    for (size_t f = 0; f < RATE; ++f) {
      peak = std::max({peak, std::fabs(out.left[f]), std::fabs(out.right[f])});
    }
    EXPECT_LE(peak, LIMITER_THRESHOLD * 1.000001f);
    EXPECT_GE(peak, LIMITER_THRESHOLD * 0.99f);
    // After the first peak has set the gain, the tone is only quieter, not squared off (a swell
    // that keeps growing flattens its newest peaks by a frame or two).
    const size_t settled = RATE / 10;
    EXPECT_LE(longest_flat_top(out.left, settled), longest_flat_top(c.signal.left, settled) + 4);
    EXPECT_LE(longest_flat_top(out.right, settled), longest_flat_top(c.signal.right, settled) + 4);
  }
}

TEST(PeakLimiter, AfterAPeakTheGainComesBackToExactlyOne) {
  Stereo signal = sine(440, 0.5, 2 * RATE);
  for (size_t f = 1000; f < 1500; ++f) signal.left[f] *= 3.0f;  // a loud moment
  PeakLimiter limiter(RATE);
  const Stereo out = limited(signal, 480, limiter);
  EXPECT_LT(out.left[1250], signal.left[1250]);
  EXPECT_EQ(limiter.gain(), 1.0f);
  // Within the second after it the mix is again what it was.
  const std::vector<float> tail_out(out.left.begin() + RATE, out.left.end());
  const std::vector<float> tail_in(signal.left.begin() + RATE, signal.left.end());
  EXPECT_EQ(tail_out, tail_in);
}

TEST(PeakLimiter, ANonFiniteSampleIsLeftToTheClampWithoutSilencingTheMix) {
  PeakLimiter limiter(RATE);
  std::vector<float> left = {0.5f, std::numeric_limits<float>::infinity(), std::nanf(""), 0.5f};
  std::vector<float> right = {0.5f, 0.5f, 0.5f, -std::numeric_limits<float>::infinity()};
  limiter.apply(left, right);
  EXPECT_EQ(left[0], 0.5f);
  EXPECT_EQ(left[3], 0.5f);
  EXPECT_EQ(right[0], 0.5f);
  EXPECT_EQ(limiter.gain(), 1.0f);
}

}  // namespace
}  // namespace tinbrawl
