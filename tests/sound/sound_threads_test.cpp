// The window thread edits the voice list while the audio thread mixes it, as in the game. Run
// under ThreadSanitizer by scripts/test-sound-extras.sh.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "sound/group_table.h"
#include "sound/load_workers.h"
#include "sound/sound_engine.h"
#include "sound_fixtures.h"

namespace tinbrawl {
namespace {

TEST(SoundThreads, TheWindowThreadEditsVoicesWhileTheCallbackMixes) {
  GroupTable groups;
  groups["step"] = {constant_variant(300, 0.1f, 44100), constant_variant(700, 0.1f, 44100)};
  groups["hit"] = {constant_variant(1500, 0.1f, 22050)};
  groups["loc_printer"] = {constant_variant(4000, 0.05f, 44100)};
  groups["loc_modem"] = {constant_variant(333, 0.05f, 48000)};
  auto output = std::make_unique<CaptureOutput>(OutputConfig{48000, 2, SampleFormat::Float32});
  CaptureOutput* capture = output.get();
  SoundEngine engine(std::move(groups), 1.0f, std::move(output));

  std::atomic<bool> done{false};
  std::atomic<size_t> buffers{0};
  std::atomic<bool> out_of_range{false};
  std::thread audio([&] {
    std::vector<float> buffer(2 * 256);
    while (!done.load()) {
      capture->render(std::span<float>(buffer));
      for (const float s : buffer) {
        if (!(s >= -1.0f && s <= 1.0f))
          out_of_range = true;
      }
      buffers.fetch_add(1);
      // A device asks for buffers at intervals, not back to back.
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });

  // The edits start once the audio thread mixes, and go on until it has mixed many buffers
  // meanwhile, however the two threads happen to be scheduled.
  while (buffers.load() == 0) std::this_thread::yield();
  std::vector<LoopRequest> requests;
  std::vector<std::optional<SoundOffset>> offsets;
  for (int frame = 0; frame < 1000 || buffers.load() < 100; ++frame) {
    requests.clear();
    offsets.clear();
    // Headphones on and off now and then, and loops placed or not from frame to frame.
    engine.set_headphones(frame % 50 < 25 ? Headphones::On : Headphones::Off);
    for (int i = 0; i < frame % 24; ++i) {
      if ((frame + i) % 4 != 0)
        offsets.push_back(SoundOffset{static_cast<float>((frame + i) % 13) - 6.0f, 2.0f, 0.0f});
      else
        offsets.emplace_back();
      requests.push_back(LoopRequest{"thing " + std::to_string(i),
                                     i % 3 == 0 ? "loc_modem" : "loc_printer",
                                     static_cast<float>((frame + i) % 13) / 6.0f - 1.0f, 0.4f,
                                     1.0f + static_cast<float>(i % 4) / 10.0f});
    }
    if (frame % 7 == 0) {
      requests.push_back(LoopRequest{"boss", "missing", 0, 1, 1});
      offsets.emplace_back();
    }
    engine.set_continuous(requests, offsets);
    if (frame % 3 == 0)
      engine.play({.group = "hit", .volume = 0.5f, .offset = SoundOffset{1, -1, 0}});
    if (frame % 2 == 0)
      engine.play({.group = frame % 4 == 0 ? "step" : "hit",
                   .pan = 0.1f * static_cast<float>(frame % 11) - 0.5f,
                   .volume = 0.7f});
    if (frame % 5 == 0)
      engine.play({.group = "step",
                   .volume = 0.3f,
                   .pitch = 1.5f,
                   .delay_seconds = 0.01f * static_cast<float>(frame % 9)});
    engine.set_master_volume(static_cast<float>(frame % 10) / 10.0f);
  }
  const std::vector<LoopRequest> last = {{"ambience", "loc_printer", 0, 0.3f, 1},
                                         {"door 0", "loc_modem", 1, 0.3f, 1}};
  engine.set_continuous(last);
  done = true;
  audio.join();
  EXPECT_FALSE(out_of_range.load());

  // Now alone: the one-shots play out and only the requested loops are left, in order, once the
  // window thread has freed the placed one-shots.
  for (int i = 0; i < 100; ++i) capture->render_float(256);
  engine.set_continuous(last);
  std::vector<std::string> keys;
  for (const Voice& v : engine.voices()) keys.push_back(v.key.value_or("one-shot"));
  EXPECT_EQ(keys, (std::vector<std::string>{"ambience", "door 0"}));
}

// Several threads unscramble and decode; the table must be the one a single thread makes.
TEST(SoundThreads, LoadingOnSeveralThreadsGivesTheTableOfOne) {
  std::vector<NamedBlob> entries;
  for (int n = 0; n < 60; ++n) {
    // Recordings of different lengths and rates, some broken, over more than a megabyte.
    Bytes wav = constant_wav(2000 + 997 * static_cast<size_t>(n), static_cast<int16_t>(100 * n),
                             22050 + 10 * static_cast<uint32_t>(n));
    if (n % 9 == 4)
      wav.resize(10);
    entries.push_back({"g" + std::to_string(n % 7) + "_" + std::to_string(n) + ".wav", wav});
  }
  const Bytes file = sounds_dat(entries);
  ASSERT_GT(file.size(), size_t{1} << 20);
  Bytes one_copy = file;
  const GroupTable one = build_group_table(one_copy, "h | =g1", sounds_seed(), 1);
  for (const unsigned workers : {2u, 5u, 8u}) {
    Bytes copy = file;
    const GroupTable many = build_group_table(copy, "h | =g1", sounds_seed(), workers);
    EXPECT_EQ(copy, one_copy) << workers;
    ASSERT_EQ(many.size(), one.size()) << workers;
    for (const auto& [name, variants] : one) {
      const auto found = many.find(name);
      ASSERT_NE(found, many.end()) << name;
      ASSERT_EQ(found->second.size(), variants.size()) << name;
      for (size_t v = 0; v < variants.size(); ++v) {
        EXPECT_EQ(found->second[v]->sample_rate, variants[v]->sample_rate) << name;
        EXPECT_EQ(found->second[v]->samples, variants[v]->samples) << name;
      }
    }
  }
}

TEST(SoundThreads, ParallelTasksRunOnceEachAndAFailureReachesTheCaller) {
  std::vector<std::atomic<int>> runs(1000);
  for_each_in_parallel(runs.size(), 6, [&](size_t i) { runs[i].fetch_add(1); });
  for (size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i].load(), 1) << i;

  std::atomic<int> started{0};
  EXPECT_THROW(for_each_in_parallel(1000, 4,
                                    [&](size_t i) {
                                      started.fetch_add(1);
                                      if (i == 10)
                                        throw std::runtime_error("broken recording");
                                      // Long enough for the failure to be seen well before
                                      // the last task, even where a throw is slow to unwind and
                                      // short sleeps round down to nothing (Wine).
                                      std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                    }),
               std::runtime_error);
  // The others stop taking tasks once one has failed.
  EXPECT_LT(started.load(), 1000);
}

}  // namespace
}  // namespace tinbrawl
