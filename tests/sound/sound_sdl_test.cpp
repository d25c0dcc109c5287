/*
 * Plays one short tone through a SoundEngine on SDL output, with SDL_AUDIODRIVER choosing how SDL
 * behaves. Each engine test sets that variable before it makes the output, because the setting
 * stays in the process from one test to the next.
 */
#include "sound/output_sdl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "files/problem_report.h"
#include "sound/sound_engine.h"
#include "sound_fixtures.h"

namespace tinbrawl {
namespace {

GroupTable one_tone() {
  GroupTable groups;
  // 2400 samples at 48000 Hz last 50 ms.
  groups["tone"] = {constant_variant(2400, 0.25f, 48000)};
  return groups;
}

TEST(SdlOutput, TheDummyDriverRunsTheMixerCallback) {
  ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
  SoundEngine engine(one_tone(), 1.0f, make_sdl_output());
  ASSERT_TRUE(engine.has_stream());
  EXPECT_EQ(engine.rate(), 48000u);
  engine.play({.group = "tone"});
  ASSERT_EQ(engine.voices().size(), 1u);
  // Only the callback removes a finished one-shot. The dummy driver paces itself like a device,
  // so this takes about 50 ms; the bound is only there to end the test if it never happens.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!engine.voices().empty() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(engine.voices().empty());
}

TEST(SdlOutput, AnAudioDriverThatCannotStartLeavesTheEngineSilentAndSaysWhyOnce) {
  ASSERT_EQ(setenv("SDL_AUDIODRIVER", "no-such-driver", 1), 0);
  forget_reported_problems();
  ::testing::internal::CaptureStderr();
  {
    SoundEngine engine(one_tone(), 1.0f, make_sdl_output());
    EXPECT_FALSE(engine.has_stream());
    EXPECT_EQ(engine.rate(), 48000u);
    engine.play({.group = "tone"});
    // With no stream there is no callback to finish the voice, so it stays in the list.
    EXPECT_EQ(engine.voices().size(), 1u);
  }
  // A second engine fails in the same way while stderr is still captured, so the single line
  // counted below covers both.
  SoundEngine again(one_tone(), 1.0f, make_sdl_output());
  const std::string said = ::testing::internal::GetCapturedStderr();
  // SDL's own reason follows; its wording is SDL's.
  const std::string reason = "Tinbrawl: no sound: SDL could not start its audio: ";
  EXPECT_EQ(said.rfind(reason, 0), 0u) << said;
  EXPECT_EQ(said.find(reason, 1), std::string::npos) << said;
  // More than the prefix and the newline, so SDL's reason is not empty.
  EXPECT_GT(said.size(), reason.size() + 1) << said;
  EXPECT_EQ(said.back(), '\n');
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST(SdlOutput, TheDeviceBufferHoldsAboutTenMilliseconds) {
  const std::pair<uint32_t, uint16_t> cases[] = {{8000, 128},  {22050, 256},  {44100, 512},
                                                 {48000, 512}, {96000, 1024}, {192000, 2048}};
  // Each size is 10 ms of frames rounded up to a power of two: 48000 Hz gives 480, so 512.
  for (const auto& [rate, frames] : cases) EXPECT_EQ(sdl_buffer_frames(rate), frames) << rate;
}

}  // namespace
}  // namespace tinbrawl
