#include "sound/mixer.h"

#include <gtest/gtest.h>

#include <cmath>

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
