#include "sound/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "sound_fixtures.h"

namespace tinbrawl {
namespace {

Voice one_shot(SharedVariant variant, double position = 0.0) {
  Voice voice;
  voice.variant = std::move(variant);
  voice.position = position;
  voice.volume = voice.target_volume = 1.0f;
  return voice;
}

Voice loop(SharedVariant variant, std::string key) {
  Voice voice = one_shot(std::move(variant));
  voice.key = std::move(key);
  return voice;
}

// The mixing rules applied frame by frame, exactly as they are stated; the mixer takes shortcuts
// and must give the same bits.
void mix_frame_by_frame(std::vector<Voice>& voices, float master, std::vector<float>& stereo) {
  for (Voice& v : voices) {
    const std::vector<float>& s = v.variant->samples;
    const size_t length = s.size();
    if (length == 0)
      continue;
    const auto end = static_cast<double>(length);
    for (size_t f = 0; f < stereo.size() / 2; ++f) {
      if (v.position < 0) {
        v.position += v.step;
        continue;
      }
      if (v.position >= end) {
        if (!v.key)
          break;
        v.position -= end;
      }
      const auto i = static_cast<size_t>(v.position);
      const float a = s[i];
      const float b = i + 1 < length ? s[i + 1] : (v.key ? s[0] : s[length - 1]);
      const float x = a + (b - a) * static_cast<float>(v.position - static_cast<double>(i));
      v.volume += (v.target_volume - v.volume) * 0.0005f;
      v.pan += (v.target_pan - v.pan) * 0.0005f;
      const float y = x * v.volume * master;
      stereo[2 * f] += y * std::min(1.0f, 1.0f - v.pan);
      stereo[2 * f + 1] += y * std::min(1.0f, 1.0f + v.pan);
      v.position += v.step;
    }
  }
}

TEST(MixVoices, GivesExactlyTheFrameByFrameResult) {
  uint32_t seed = 7;
  const auto next = [&seed](uint32_t range) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % range;
  };
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    std::vector<Voice> voices;
    for (int n = 0; n < 12; ++n) {
      std::vector<float> samples(1 + next(900));
      for (float& x : samples) x = static_cast<float>(next(2001)) / 1000.0f - 1.0f;
      Voice v = next(2) == 0 ? one_shot(make_variant(samples, 44100))
                             : loop(make_variant(samples, 44100), std::to_string(n));
      v.step = 0.05 + static_cast<double>(next(3000)) / 1000.0;
      if (!v.key && next(3) == 0)
        v.position = -static_cast<double>(next(500)) * v.step;
      v.volume = static_cast<float>(next(100)) / 100.0f;
      v.target_volume = next(2) == 0 ? v.volume : static_cast<float>(next(100)) / 100.0f;
      v.pan = static_cast<float>(next(201)) / 100.0f - 1.0f;
      v.target_pan = next(2) == 0 ? v.pan : static_cast<float>(next(201)) / 100.0f - 1.0f;
      voices.push_back(v);
    }
    std::vector<Voice> expected_voices = voices;
    for (int buffer = 0; buffer < 8; ++buffer) {
      std::vector<float> expected(2 * 512, 0.0f);
      std::vector<float> mixed(2 * 512, 0.0f);
      mix_frame_by_frame(expected_voices, 0.8f, expected);
      mix_voices(voices, 0.8f, mixed);
      ASSERT_EQ(mixed, expected) << "buffer " << buffer;
    }
    for (size_t n = 0; n < voices.size(); ++n) {
      EXPECT_EQ(voices[n].position, expected_voices[n].position) << n;
      EXPECT_EQ(voices[n].volume, expected_voices[n].volume) << n;
      EXPECT_EQ(voices[n].pan, expected_voices[n].pan) << n;
    }
  }
}

TEST(MixerCallback, WhileTheWindowThreadHoldsTheLockTheBufferIsSilentAndNothingMoves) {
  auto shared = std::make_shared<MixerShared>();
  shared->voices.push_back(one_shot(constant_variant(100, 0.5f, 48000)));
  shared->voices.push_back(loop(constant_variant(100, 0.5f, 48000), "k"));
  MixerCallback callback(shared, 2);
  std::vector<float> out(64, 1.0f);
  {
    const std::lock_guard<std::mutex> held(shared->lock);
    callback.fill(std::span<float>(out));
  }
  for (const float s : out) EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(shared->voices[0].position, 0.0);
  EXPECT_EQ(shared->voices[1].position, 0.0);

  callback.fill(std::span<float>(out));
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  EXPECT_EQ(shared->voices[0].position, 32.0);
}

TEST(MixerCallback, ReadsTheMasterVolumeForEachBuffer) {
  auto shared = std::make_shared<MixerShared>();
  shared->voices.push_back(loop(constant_variant(100, 0.5f, 48000), "k"));
  MixerCallback callback(shared, 1);
  std::vector<float> out(4);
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
  for (size_t i = 0; i < frames; ++i) samples[i] = static_cast<float>(i % 1000) / 1000.0f;
  auto shared = std::make_shared<MixerShared>();
  shared->voices.push_back(one_shot(make_variant(samples, 48000)));
  shared->voices.back().pan = shared->voices.back().target_pan = -1.0f;
  // This one ends inside the second pass.
  shared->voices.push_back(
      one_shot(constant_variant(MixerCallback::FRAMES_PER_PASS + 10, 0.5f, 48000)));
  shared->voices.back().pan = shared->voices.back().target_pan = 1.0f;
  MixerCallback callback(shared, 2);
  std::vector<float> out(2 * (frames + 50));
  callback.fill(std::span<float>(out));
  for (size_t f = 0; f < frames + 50; ++f) {
    ASSERT_FLOAT_EQ(out[2 * f], f < frames ? samples[f] : 0.0f) << f;
    ASSERT_FLOAT_EQ(out[2 * f + 1], f < MixerCallback::FRAMES_PER_PASS + 10 ? 0.5f : 0.0f) << f;
  }
  EXPECT_TRUE(shared->voices.empty());
}

TEST(MixerCallback, LeavesAPartialFrameAtTheEndSilent) {
  auto shared = std::make_shared<MixerShared>();
  shared->voices.push_back(loop(constant_variant(100, 0.5f, 48000), "k"));
  MixerCallback callback(shared, 2);
  std::vector<float> out(5, 1.0f);
  callback.fill(std::span<float>(out));
  EXPECT_EQ(out, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f, 0.0f}));
}

TEST(MixVoices, EmptyVariantsAreSkippedAndEmptyOneShotsRemovedEvenWhileWaiting) {
  std::vector<Voice> voices;
  voices.push_back(one_shot(make_variant({}, 48000), -100.0));
  voices.push_back(loop(make_variant({}, 48000), "silent loop"));
  voices.push_back(one_shot(constant_variant(10, 0.5f, 48000), -2.0));
  std::vector<float> stereo(8);
  mix_voices(voices, 1.0f, stereo);
  EXPECT_EQ(stereo, (std::vector<float>{0, 0, 0, 0, 0.5f, 0.5f, 0.5f, 0.5f}));
  remove_finished_one_shots(voices);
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
  EXPECT_EQ(stereo, (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f}));
  remove_finished_one_shots(voices);
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_DOUBLE_EQ(voices[0].position, 2.0);
}

}  // namespace
}  // namespace tinbrawl
