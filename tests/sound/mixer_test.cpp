/*
 * Checks the sound mixer against a slow, plain statement of its rules. mix_frame_by_frame computes
 * every frame one at a time, and reference_callback builds on it to model a whole device buffer,
 * including removal of finished voices, limiting and conversion to the device's samples. Seeded
 * random voices go through both the reference and the mixer, and after each buffer the samples are
 * compared, exactly for mix_voices and within a small tolerance for MixerCallback. Voices carry
 * their position, glide and fade from one buffer to the next, so both sides must start from equal
 * copies and see the same buffers in the same order. The remaining tests use small cases with
 * results worked out by hand, for the lock, the master volume, long buffers, partial frames, empty
 * recordings and NaN positions.
 */
#include "sound/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>

#include "sound_fixtures.h"

namespace tinbrawl {
namespace {

// Volume starts at its target, so nothing glides and a test can expect the recording's own sample
// values. A negative position is a delay still to be waited out.
Voice one_shot(SharedVariant variant, double position = 0.0) {
  Voice voice;
  voice.variant = std::move(variant);
  voice.position = position;
  voice.volume = voice.target_volume = 1.0f;
  return voice;
}

// The key is what makes a voice loop; without one it plays to its end and is removed.
Voice loop(SharedVariant variant, std::string key) {
  Voice voice = one_shot(std::move(variant));
  voice.key = std::move(key);
  return voice;
}

// A loop partway through its fade in, or a stopped one (keyless) partway through its fade out,
// with fades short enough to end inside a buffer or long enough to span several.
void start_fading(Voice& v, uint32_t length, uint32_t level, Fade fade) {
  // The length must be at least 1. A fade in is held to length - 1 because the mixing rule raises
  // the level first and then looks for level == length; starting at length it would step past and
  // never become Steady. A fade out may start at length, which is full volume, or at 0, which is
  // already silent.
  v.fade = fade;
  v.fade_length = length;
  v.fade_level = std::min(level, fade == Fade::In ? length - 1 : length);
  if (fade == Fade::Out)
    v.key.reset();
}

// The mixing rules applied frame by frame, exactly as they are stated; the mixer takes shortcuts
// and must give the same bits.
void mix_frame_by_frame(std::vector<Voice>& voices, float master, std::vector<float>& stereo) {
  // Voices are added onto what the buffer already holds, so the caller must hand over zeros for
  // the first mix.
  for (Voice& v : voices) {
    const Samples& s = v.variant->samples;
    const size_t length = s.size();
    if (length == 0)
      continue;
    const auto end = static_cast<double>(length);
    for (size_t f = 0; f < stereo.size() / 2; ++f) {
      // A waiting voice only counts up towards zero: its glides and fade stand still. With
      // position -2 and step 1, two frames stay silent and the third plays sample 0.
      if (v.position < 0) {
        v.position += v.step;
        continue;
      }
      // A stopped loop has lost its key but must go on wrapping round while it fades, or it would
      // break off at the end of the recording.
      const bool loops = v.key || v.fade == Fade::Out;
      if (v.position >= end) {
        if (!loops)
          break;
        // Subtracting the length, rather than going back to zero, keeps the fraction: in a loop of
        // 10 samples, position 10.5 becomes 0.5.
        v.position -= end;
      }
      // A stopped loop that has faded out is silent for good.
      if (v.fade == Fade::Out && v.fade_level == 0)
        break;
      const auto i = static_cast<size_t>(v.position);
      const float a = s[i];
      // Past the last sample a loop blends into its first one, so the seam is smooth, while a
      // one-shot holds its last. At position 3.5 of 4 samples, i is 3 and b is s[0] for a loop,
      // s[3] for a one-shot.
      const float b = i + 1 < length ? s[i + 1] : (loops ? s[0] : s[length - 1]);
      const float x = a + (b - a) * static_cast<float>(v.position - static_cast<double>(i));
      // Each sounding frame covers 0.0005 of the distance left, so about 37% of it remains after
      // 2000 frames. A voice already at its target adds zero and keeps its exact value.
      v.volume += (v.target_volume - v.volume) * 0.0005f;
      v.pan += (v.target_pan - v.pan) * 0.0005f;
      float volume = v.volume;
      if (v.fade != Fade::Steady) {
        // The level moves before it is used. Over a length of 4, a fade in from 0 sounds at 1/4,
        // 2/4, 3/4 and 4/4 and is then Steady; a fade out from 4 sounds at 3/4, 2/4, 1/4 and 0,
        // and stops on the next frame.
        v.fade_level += v.fade == Fade::In ? 1 : -1;
        volume = v.volume * (static_cast<float>(v.fade_level) / static_cast<float>(v.fade_length));
        if (v.fade == Fade::In && v.fade_level == v.fade_length)
          v.fade = Fade::Steady;
      }
      const float y = x * volume * master;
      // Pan only lowers the far side: 0 leaves both sides full, 0.5 gives left 0.5 and right 1,
      // and -1 silences the right.
      stereo[2 * f] += y * std::min(1.0f, 1.0f - v.pan);
      stereo[2 * f + 1] += y * std::min(1.0f, 1.0f + v.pan);
      v.position += v.step;
    }
  }
}

TEST(MixVoices, GivesExactlyTheFrameByFrameResult) {
  uint32_t seed = 7;
  const auto next = [&seed](uint32_t range) {
    // The low bits of such a generator repeat after short periods, so the lowest eight are
    // dropped. The range must not be zero.
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % range;
  };
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    std::vector<Voice> voices;
    // The later rounds have more gliding loops than one group of lanes holds.
    const int count = round < 14 ? 12 : 70;
    for (int n = 0; n < count; ++n) {
      std::vector<float> samples(1 + next(900));
      for (float& x : samples) x = static_cast<float>(next(2001)) / 1000.0f - 1.0f;
      Voice v = next(2) == 0 ? one_shot(make_variant(samples, 44100))
                             : loop(make_variant(samples, 44100), std::to_string(n));
      v.step = 0.05 + static_cast<double>(next(3000)) / 1000.0;
      // The delay is counted in steps, so it lasts up to 499 frames whatever the voice's speed.
      // Only one-shots get one.
      if (!v.key && next(3) == 0)
        v.position = -static_cast<double>(next(500)) * v.step;
      v.volume = static_cast<float>(next(100)) / 100.0f;
      // About half the voices get a target equal to their present value, so that steady and
      // gliding voices are mixed side by side.
      v.target_volume = next(2) == 0 ? v.volume : static_cast<float>(next(100)) / 100.0f;
      v.pan = static_cast<float>(next(201)) / 100.0f - 1.0f;
      v.target_pan = next(2) == 0 ? v.pan : static_cast<float>(next(201)) / 100.0f - 1.0f;
      if (v.key && next(2) == 0) {
        start_fading(v, 1 + next(2000), next(2000), next(2) == 0 ? Fade::In : Fade::Out);
      }
      voices.push_back(v);
    }
    for (const MixKernel& kernel : usable_mix_kernels()) {
      SCOPED_TRACE(kernel.name);
      // Fresh copies for each kernel, so that all of them start from the same state.
      std::vector<Voice> mixed_voices = voices;
      std::vector<Voice> expected_voices = voices;
      // Eight buffers of 512 frames make 4096, and no fade is longer than 2000, so every fade also
      // runs to its end and past it.
      for (int buffer = 0; buffer < 8; ++buffer) {
        std::vector<float> expected(2 * 512, 0.0f);
        std::vector<float> mixed(2 * 512, 0.0f);
        mix_frame_by_frame(expected_voices, 0.8f, expected);
        mix_voices(mixed_voices, 0.8f, mixed, kernel);
        ASSERT_EQ(mixed, expected) << "buffer " << buffer;
      }
      // Mixing alone removes no voices, so both lists keep their order and can be compared by
      // index. Equal samples are not enough: a wrong position or fade level might be heard only in
      // a later buffer.
      for (size_t n = 0; n < voices.size(); ++n) {
        EXPECT_EQ(mixed_voices[n].position, expected_voices[n].position) << n;
        EXPECT_EQ(mixed_voices[n].volume, expected_voices[n].volume) << n;
        EXPECT_EQ(mixed_voices[n].pan, expected_voices[n].pan) << n;
        EXPECT_EQ(mixed_voices[n].fade, expected_voices[n].fade) << n;
        EXPECT_EQ(mixed_voices[n].fade_level, expected_voices[n].fade_level) << n;
      }
    }
  }
}

TEST(MixKernels, ThePlainOneIsAlwaysThereAndEveryOneCanGlide) {
  const std::span<const MixKernel> kernels = usable_mix_kernels();
  ASSERT_FALSE(kernels.empty());
  EXPECT_EQ(kernels.front().name, "plain");
  // The list runs up to the preferred kernel, which must stand last.
  EXPECT_EQ(best_mix_kernel().name, kernels.back().name);
#if defined(__x86_64__)
  // Every 64-bit x86 processor has SSE2.
  ASSERT_GE(kernels.size(), 2u);
  EXPECT_EQ(kernels[1].name, "sse2");
#endif
  // The glides of every lane in use, against the rule worked out one lane at a time, over a block
  // that does not end on a multiple of four frames; lanes beyond those in use stay as they were.
  for (const MixKernel& kernel : kernels) {
    SCOPED_TRACE(kernel.name);
    // A single lane, one full group of eight, a count that leaves a group partly filled, and all
    // lanes.
    for (const size_t used : {size_t{1}, size_t{8}, GLIDE_LANES - 3, GLIDE_LANES}) {
      SCOPED_TRACE(used);
      const auto lanes_ptr = std::make_unique<GlideLanes>();
      GlideLanes& lanes = *lanes_ptr;
      for (size_t lane = 0; lane < GLIDE_LANES; ++lane) {
        // Start values differ from lane to lane, so a kernel that mixes up its lanes gives wrong
        // numbers.
        lanes.volume[lane] = 0.03f * static_cast<float>(lane);
        lanes.target_volume[lane] = 1.0f - 0.02f * static_cast<float>(lane);
        lanes.pan[lane] = -1.0f + 0.06f * static_cast<float>(lane);
        lanes.target_pan[lane] = lane % 2 == 0 ? 1.0f : -0.5f;
      }
      constexpr size_t FRAMES = GLIDE_BLOCK - 3;
      // Copied before the kernel runs, so the expected glide starts from the original values
      // whatever the kernel does to its own.
      const auto expected_ptr = std::make_unique<GlideLanes>(lanes);
      const GlideLanes& expected = *expected_ptr;
      kernel.glide(lanes, used, FRAMES);
      // Kernels that work several lanes at a time are handed lanes up to a multiple of eight.
      for (size_t lane = (used + 7) / 8 * 8; lane < GLIDE_LANES; ++lane) {
        ASSERT_EQ(lanes.volumes[lane][0], 0.0f) << lane;
        ASSERT_EQ(lanes.pans[lane][FRAMES - 1], 0.0f) << lane;
      }
      for (size_t lane = 0; lane < used; ++lane) {
        float volume = expected.volume[lane];
        float pan = expected.pan[lane];
        for (size_t k = 0; k < FRAMES; ++k) {
          // The first step is taken before the first comparison, so entry k is the value after k +
          // 1 steps, as in the frame-by-frame rule, which glides before it uses the volume.
          volume += (expected.target_volume[lane] - volume) * 0.0005f;
          pan += (expected.target_pan[lane] - pan) * 0.0005f;
          ASSERT_EQ(lanes.volumes[lane][k], volume) << lane << " " << k;
          ASSERT_EQ(lanes.pans[lane][k], pan) << lane << " " << k;
        }
      }
    }
  }
}

TEST(MixVoices, GivesExactlyTheFrameByFrameResultFarIntoLongRecordings) {
  // Starts near the edges of binades, and steps whose additions there round halfway (1 + 2^-37
  // above 2^16) or are exact, over buffers longer than a run's block.
  struct Case {
    double position;
    double step;
    bool looping;
  };
  // From 2^16 to 2^17 doubles lie 2^-36 apart, so adding 1 + 2^-37 lands halfway and rounds to the
  // even neighbour. The first case rounds down, to 65536.75; the second rounds up, to 65537 +
  // 2^-35. A shortcut that multiplies the step by a frame count would miss this, since the rule
  // adds it once a frame.
  const Case cases[] = {
      {65535.75, 1.0 + std::ldexp(1.0, -37), false},
      {65536.0 + std::ldexp(1.0, -36), 1.0 + std::ldexp(1.0, -37), true},
      {131071.9, 0.3, true},
      {0.0, 0.5, false},
      {3.0, 1.0, true},
      {100.0 / 3.0, 1.0 / 3.0, false},
      {1023.99, 44100.0 / 48000.0, true},
      {190000.5, 2.75, true},
  };
  std::vector<float> samples(200000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = std::sin(static_cast<float>(i) * 0.37f);
  const SharedVariant variant = make_variant(samples, 44100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    for (const MixKernel& kernel : usable_mix_kernels()) {
      SCOPED_TRACE(kernel.name);
      std::vector<Voice> voices = {c.looping ? loop(variant, "k") : one_shot(variant)};
      voices[0].position = c.position;
      voices[0].step = c.step;
      // Volume and pan rest at their targets, so a difference can only come from the positions and
      // the samples read there.
      voices[0].volume = voices[0].target_volume = 0.7f;
      voices[0].pan = voices[0].target_pan = -0.3f;
      std::vector<Voice> expected_voices = voices;
      // Three buffers of 3000 frames take the last case through its loop seam: from 190000.5 at
      // 2.75 a frame it passes 200000 after 3637 steps, in the second buffer.
      for (int buffer = 0; buffer < 3; ++buffer) {
        std::vector<float> expected(2 * 3000, 0.0f);
        std::vector<float> mixed(2 * 3000, 0.0f);
        mix_frame_by_frame(expected_voices, 0.9f, expected);
        mix_voices(voices, 0.9f, mixed, kernel);
        ASSERT_EQ(mixed, expected) << "buffer " << buffer;
        ASSERT_EQ(voices[0].position, expected_voices[0].position) << "buffer " << buffer;
      }
    }
  }
}

// The whole callback by the rules, plainly: mix frame by frame, drop the one-shots that have
// reached their end and the stopped loops that have faded out, limit (the limiter has tests of its
// own), clamp, and lay the frames out for the device.
template <typename Sample>
std::vector<Sample> reference_callback(std::vector<Voice>& voices, float master, size_t channels,
                                       size_t sample_count, PeakLimiter& limiter) {
  // Rounds down: samples of a partial frame at the end are not mixed.
  const size_t frames = sample_count / channels;
  std::vector<float> stereo(2 * frames, 0.0f);
  mix_frame_by_frame(voices, master, stereo);
  // A keyed loop stays even when its recording is empty. An empty one-shot goes at once, even
  // during its delay, because mixing skips it and its position would never reach an end.
  std::erase_if(voices, [](const Voice& v) {
    const auto end = static_cast<double>(v.variant->samples.size());
    if (v.key)
      return false;
    if (v.fade == Fade::Out)
      return end == 0 || v.fade_level == 0;
    return end == 0 || v.position >= end;
  });
  std::vector<float> left(frames);
  std::vector<float> right(frames);
  for (size_t f = 0; f < frames; ++f) {
    left[f] = stereo[2 * f];
    right[f] = stereo[2 * f + 1];
  }
  // A mono device hears only the left side, so the right is withheld from the limiter and cannot
  // lower the gain.
  limiter.apply(left, channels == 1 ? std::span<float>() : std::span<float>(right));
  for (size_t f = 0; f < frames; ++f) {
    stereo[2 * f] = left[f];
    stereo[2 * f + 1] = right[f];
  }
  // Starts silent, which is what remains in a partial frame and in channels beyond the first two.
  std::vector<Sample> device(sample_count, Sample{});
  for (size_t f = 0; f < frames; ++f) {
    for (size_t c = 0; c < std::min<size_t>(channels, 2); ++c) {
      const float value = std::clamp(stereo[2 * f + c], -1.0f, 1.0f);
      if constexpr (std::is_same_v<Sample, float>) {
        device[f * channels + c] = value;
      } else {
        // The cast cuts towards zero: 0.5 becomes 16383.5 and then 16383, and -1 becomes -32767.
        device[f * channels + c] =
            static_cast<int16_t>(std::clamp(value * 32767.0f, -32768.0f, 32767.0f));
      }
    }
  }
  return device;
}

// All draws move the one seed, so a failure repeats exactly, but adding or reordering a draw
// changes every voice and buffer that follows.
struct Dice {
  uint32_t seed;
  uint32_t below(uint32_t range) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % range;
  }
  // Steps of 1/65536 of the span, starting at low and stopping one step short of high.
  float between(float low, float high) {
    return low + (high - low) * static_cast<float>(below(1u << 16)) / 65536.0f;
  }
};

// A voice as the engine makes them, or as it finds them later: waiting for its delay, partway
// through, gliding towards new targets.
Voice random_voice(Dice& dice, int number) {
  const bool looping = dice.below(2) == 0;
  // Some long enough for positions of several binades above the buffer's length.
  size_t length = dice.below(8) == 0 ? 70000 + dice.below(70000) : 8 + dice.below(3000);
  // Only one-shots become this short. Loops here keep at least 8 samples, more than the largest
  // step of about 3.27, so one subtraction of the length always brings a position back inside.
  if (!looping && dice.below(6) == 0)
    length = 1 + dice.below(4);
  std::vector<float> samples(length);
  for (float& x : samples) x = dice.between(-1.0f, 1.0f);
  Voice v = looping ? loop(make_variant(std::move(samples), 44100), std::to_string(number))
                    : one_shot(make_variant(std::move(samples), 44100));
  constexpr double RATE_RATIOS[] = {1.0, 44100.0 / 48000.0, 22050.0 / 48000.0, 48000.0 / 44100.0};
  v.step = static_cast<double>(dice.between(0.1f, 3.0f)) * RATE_RATIOS[dice.below(4)];
  switch (dice.below(3)) {
    case 0:
      v.position = 0.0;
      break;
    case 1:  // partway through
      // A whole sample below the length plus a fraction below 1, so the position is always inside
      // the recording.
      v.position = static_cast<double>(dice.below(static_cast<uint32_t>(length))) +
                   static_cast<double>(dice.below(1u << 20)) / (1 << 20);
      break;
    default:  // a delay of up to a twentieth of a second
      // Multiplied by the step so that the wait is the same at any speed: 0.02 seconds is 960
      // frames, and at step 0.5 that is position -480, counted up by 0.5 a frame.
      v.position = looping ? 0.0 : -(48000.0 * dice.between(0.0f, 0.05f) * v.step);
  }
  v.volume = v.target_volume = dice.between(0.0f, 1.2f);
  v.pan = v.target_pan = dice.between(-1.0f, 1.0f);
  if (dice.below(looping ? 2 : 6) == 0) {
    v.target_volume = dice.between(0.0f, 1.2f);
    v.target_pan = dice.between(-1.0f, 1.0f);
  }
  if (looping && dice.below(3) == 0) {
    start_fading(v, 1 + dice.below(1500), dice.below(1500),
                 dice.below(2) == 0 ? Fade::In : Fade::Out);
  }
  return v;
}

template <typename Sample>
void expect_callback_follows_the_rules(MixerCallback& callback, MixerShared& shared,
                                       size_t channels, size_t sample_count, PeakLimiter& limiter) {
  // Taken before fill moves the shared voices on. The limiter belongs to the reference and carries
  // its gain between buffers, so it must be given every buffer in order.
  std::vector<Voice> expected_voices = shared.voices;
  const std::vector<Sample> expected = reference_callback<Sample>(
      expected_voices, shared.master.load(), channels, sample_count, limiter);
  // Ones instead of silence, so that a float sample the callback fails to write stands out.
  std::vector<Sample> mixed(sample_count, Sample{1});
  callback.fill(std::span<Sample>(mixed));
  for (size_t s = 0; s < sample_count; ++s) {
    if constexpr (std::is_same_v<Sample, float>) {
      ASSERT_NEAR(mixed[s], expected[s], 1e-6f) << "sample " << s;
    } else {
      // Cutting off the fraction can turn a tiny difference into a whole unit: 16383.999 gives
      // 16383, while 16384.0 gives 16384.
      ASSERT_LE(std::abs(mixed[s] - expected[s]), 1) << "sample " << s;
    }
  }
  // Checked first, because the loop below indexes both lists together.
  ASSERT_EQ(shared.voices.size(), expected_voices.size());
  for (size_t n = 0; n < expected_voices.size(); ++n) {
    const Voice& v = shared.voices[n];
    const Voice& e = expected_voices[n];
    ASSERT_EQ(v.key, e.key) << n;
    ASSERT_NEAR(v.position, e.position, 1e-9) << n;
    ASSERT_NEAR(v.volume, e.volume, 1e-7f) << n;
    ASSERT_NEAR(v.pan, e.pan, 1e-7f) << n;
    ASSERT_EQ(v.fade, e.fade) << n;
    ASSERT_EQ(v.fade_level, e.fade_level) << n;
  }
}

TEST(MixerCallback, FollowsThePlainRulesOverRandomVoicesAndBuffers) {
  Dice dice{2024};
  // From a single frame to more than one pass, so that a buffer split into passes is covered too.
  constexpr size_t FRAME_COUNTS[] = {
      1, 3, 64, 255, 256, 441, 480, 1024, MixerCallback::FRAMES_PER_PASS + 37};
  constexpr float MASTERS[] = {0.0f, 0.35f, 0.8f, 1.0f};
  constexpr size_t CHANNELS[] = {1, 2, 6};
  for (int scenario = 0; scenario < 40; ++scenario) {
    SCOPED_TRACE(scenario);
    auto shared = std::make_shared<MixerShared>();
    int added = 0;
    for (uint32_t n = dice.below(30); n > 0; --n)
      shared->voices.push_back(random_voice(dice, added++));
    const size_t channels = CHANNELS[dice.below(3)];
    const bool sixteen_bits = dice.below(3) == 0;
    MixerCallback callback(shared, static_cast<uint16_t>(channels));
    // Made once per scenario, like the callback, so that both bring the same past into each
    // buffer.
    PeakLimiter limiter(48000);
    for (int buffer = 0; buffer < 12; ++buffer) {
      SCOPED_TRACE(buffer);
      // What the window thread may do between two buffers.
      if (dice.below(3) == 0)
        shared->master.store(MASTERS[dice.below(4)]);
      // No lock is needed for these changes, since the callback runs on this same thread.
      for (Voice& v : shared->voices) {
        if (v.key && dice.below(4) == 0) {
          v.target_volume = dice.between(0.0f, 1.2f);
          v.target_pan = dice.between(-1.0f, 1.0f);
        }
      }
      if (dice.below(2) == 0)
        shared->voices.push_back(random_voice(dice, added++));
      // Now and then a partial frame at the end.
      const size_t sample_count =
          FRAME_COUNTS[dice.below(std::size(FRAME_COUNTS))] * channels + dice.below(2);
      // The extra sample is a partial frame for two or six channels; for one channel it is simply
      // one more frame.
      if (sixteen_bits) {
        expect_callback_follows_the_rules<int16_t>(callback, *shared, channels, sample_count,
                                                   limiter);
      } else {
        expect_callback_follows_the_rules<float>(callback, *shared, channels, sample_count,
                                                 limiter);
      }
      // A failed ASSERT returns only from the helper it stands in, so the scenarios have to be
      // stopped here.
      if (HasFatalFailure())
        return;
    }
  }
}

TEST(MixerCallback, WhileTheWindowThreadHoldsTheLockTheBufferIsSilentAndNothingMoves) {
  auto shared = std::make_shared<MixerShared>();
  shared->voices.push_back(one_shot(constant_variant(100, 0.25f, 48000)));
  shared->voices.push_back(loop(constant_variant(100, 0.25f, 48000), "k"));
  MixerCallback callback(shared, 2);
  // Filled with ones, so the silence must have been written by the callback.
  std::vector<float> out(64, 1.0f);
  {
    const std::lock_guard<std::mutex> held(shared->lock);
    callback.fill(std::span<float>(out));
  }
  for (const float s : out) EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(shared->voices[0].position, 0.0);
  EXPECT_EQ(shared->voices[1].position, 0.0);

  callback.fill(std::span<float>(out));
  // The one-shot and the loop add 0.25 each. Both play from their start, so the silent buffer
  // skipped none of their sound.
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  // 64 stereo samples are 32 frames, at one sample a frame.
  EXPECT_EQ(shared->voices[0].position, 32.0);
}

TEST(MixerCallback, ALockThatTheWindowThreadLetsGoSoonDoesNotSilenceTheBuffer) {
  auto shared = std::make_shared<MixerShared>();
  shared->voices.push_back(loop(constant_variant(100, 0.25f, 48000), "k"));
  // Patience far beyond how long the lock is held below, so that a slow machine passes too.
  MixerCallback callback(shared, 2, 48000, std::chrono::seconds(10));
  std::vector<float> out(64, 1.0f);
  std::atomic<bool> started{false};
  std::unique_lock<std::mutex> held(shared->lock);
  std::thread audio([&] {
    started = true;
    callback.fill(std::span<float>(out));
  });
  while (!started) std::this_thread::yield();
  // The callback has found the lock held, or is about to.
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Must come before the join, or the callback would wait out its whole patience. If it only
  // arrives after this, it finds the lock free and the result is the same.
  held.unlock();
  audio.join();
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  EXPECT_EQ(shared->voices[0].position, 32.0);
}

TEST(MixerCallback, ReadsTheMasterVolumeForEachBuffer) {
  auto shared = std::make_shared<MixerShared>();
  shared->voices.push_back(loop(constant_variant(100, 0.5f, 48000), "k"));
  MixerCallback callback(shared, 1);
  std::vector<float> out(4);
  // The master is stored without taking the lock, and the next fill must already use it: 0.5 times
  // 0.5 gives 0.25.
  shared->master.store(0.5f);
  callback.fill(std::span<float>(out));
  EXPECT_FLOAT_EQ(out[3], 0.25f);
  shared->master.store(0.0f);
  callback.fill(std::span<float>(out));
  EXPECT_FLOAT_EQ(out[3], 0.0f);
}

TEST(MixerCallback, ABufferLongerThanOnePassIsMixedSeamlessly) {
  constexpr size_t frames = MixerCallback::FRAMES_PER_PASS * 2 + 100;
  std::vector<float> samples(frames);
  for (size_t i = 0; i < frames; ++i) samples[i] = static_cast<float>(i % 1000) / 2000.0f;
  auto shared = std::make_shared<MixerShared>();
  shared->voices.push_back(one_shot(make_variant(samples, 48000)));
  // Panned hard left, with the other voice hard right, so each output side carries one voice and
  // can be checked alone.
  shared->voices.back().pan = shared->voices.back().target_pan = -1.0f;
  // This one ends inside the second pass.
  shared->voices.push_back(
      one_shot(constant_variant(MixerCallback::FRAMES_PER_PASS + 10, 0.5f, 48000)));
  shared->voices.back().pan = shared->voices.back().target_pan = 1.0f;
  MixerCallback callback(shared, 2);
  // Fifty frames more than the longer voice, to see silence after its end.
  std::vector<float> out(2 * (frames + 50));
  callback.fill(std::span<float>(out));
  for (size_t f = 0; f < frames + 50; ++f) {
    ASSERT_FLOAT_EQ(out[2 * f], f < frames ? samples[f] : 0.0f) << f;
    ASSERT_FLOAT_EQ(out[2 * f + 1], f < MixerCallback::FRAMES_PER_PASS + 10 ? 0.5f : 0.0f) << f;
  }
  // Both one-shots ended within this buffer, so fill itself must have removed them.
  EXPECT_TRUE(shared->voices.empty());
}

TEST(MixerCallback, LeavesAPartialFrameAtTheEndSilent) {
  auto shared = std::make_shared<MixerShared>();
  shared->voices.push_back(loop(constant_variant(100, 0.5f, 48000), "k"));
  MixerCallback callback(shared, 2);
  std::vector<float> out(5, 1.0f);
  callback.fill(std::span<float>(out));
  // Five samples hold two stereo frames; the fifth is set to silence rather than left at 1.
  EXPECT_EQ(out, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f, 0.0f}));
}

TEST(MixVoices, EmptyVariantsAreSkippedAndEmptyOneShotsRemovedEvenWhileWaiting) {
  std::vector<Voice> voices;
  voices.push_back(one_shot(make_variant({}, 48000), -100.0));
  voices.push_back(loop(make_variant({}, 48000), "silent loop"));
  voices.push_back(one_shot(constant_variant(10, 0.5f, 48000), -2.0));
  std::vector<float> stereo(8);
  mix_voices(voices, 1.0f, stereo);
  // The delayed one-shot waits two frames and sounds for two, while the empty voices add nothing.
  EXPECT_EQ(stereo, (std::vector<float>{0, 0, 0, 0, 0.5f, 0.5f, 0.5f, 0.5f}));
  remove_finished_voices(voices);
  // The empty one-shot is gone with most of its 100 frames of delay still to wait; the empty loop
  // and the sounding one-shot remain, in their old order.
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_TRUE(voices[0].key.has_value());
  EXPECT_DOUBLE_EQ(voices[1].position, 2.0);
}

TEST(MixVoices, ANanPositionEndsAOneShotAndRestartsALoop) {
  std::vector<Voice> voices;
  voices.push_back(one_shot(constant_variant(10, 0.5f, 48000), std::nan("")));
  voices.push_back(loop(constant_variant(10, 0.25f, 48000), "k"));
  voices.back().position = std::nan("");
  std::vector<float> stereo(4);
  mix_voices(voices, 1.0f, stereo);
  // The expected values are written by hand because NaN passes both position checks of
  // mix_frame_by_frame and cannot be turned into an index. Only the loop's 0.25 is heard.
  EXPECT_EQ(stereo, (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f}));
  remove_finished_voices(voices);
  ASSERT_EQ(voices.size(), 1u);
  // The loop restarted at 0 and played two frames.
  EXPECT_DOUBLE_EQ(voices[0].position, 2.0);
}

}  // namespace
}  // namespace tinbrawl
