// The window thread edits the voice list while the audio thread mixes it, as in the game. Run
// under ThreadSanitizer by scripts/test-sound-extras.sh.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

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
  for (int frame = 0; frame < 1000 || buffers.load() < 100; ++frame) {
    requests.clear();
    for (int i = 0; i < frame % 24; ++i) {
      requests.push_back(LoopRequest{"thing " + std::to_string(i),
                                     i % 3 == 0 ? "loc_modem" : "loc_printer",
                                     static_cast<float>((frame + i) % 13) / 6.0f - 1.0f, 0.4f,
                                     1.0f + static_cast<float>(i % 4) / 10.0f});
    }
    if (frame % 7 == 0)
      requests.push_back(LoopRequest{"boss", "missing", 0, 1, 1});
    engine.set_continuous(requests);
    if (frame % 2 == 0)
      engine.play(frame % 4 == 0 ? "step" : "hit", 0.1f * static_cast<float>(frame % 11) - 0.5f,
                  0.7f, 1.0f, 0.0f);
    if (frame % 5 == 0)
      engine.play("step", 0, 0.3f, 1.5f, 0.01f * static_cast<float>(frame % 9));
    engine.set_master_volume(static_cast<float>(frame % 10) / 10.0f);
  }
  const std::vector<LoopRequest> last = {{"ambience", "loc_printer", 0, 0.3f, 1},
                                         {"door 0", "loc_modem", 1, 0.3f, 1}};
  engine.set_continuous(last);
  done = true;
  audio.join();
  EXPECT_FALSE(out_of_range.load());

  // Now alone: the one-shots play out and only the requested loops are left, in order.
  for (int i = 0; i < 100; ++i) capture->render_float(256);
  std::vector<std::string> keys;
  for (const Voice& v : engine.voices()) keys.push_back(v.key.value_or("one-shot"));
  EXPECT_EQ(keys, (std::vector<std::string>{"ambience", "door 0"}));
}

}  // namespace
}  // namespace tinbrawl
