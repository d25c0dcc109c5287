// The game's own recordings (the sounds.dat the build makes) through the real engine into a
// capture device, judged as a recording would be: no step where a loop starts or stops larger
// than the largest step inside the sound, and no run of full-scale samples in a busy room.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "busy_boss_room.h"
#include "front/learn_sounds.h"
#include "sound/group_table.h"
#include "sound/sound_engine.h"

namespace tinbrawl {
namespace {

const std::filesystem::path GAME_FOLDER = std::filesystem::path(TINBRAWL_SOUNDS_DAT).parent_path();
constexpr uint32_t RATE = 48000;

const GroupTable& pack() {
  static const GroupTable table = load_group_table(GAME_FOLDER);
  return table;
}

// The groups that the game plays as loops: locators, room ambience and what moves through a room.
bool is_loop_group(std::string_view name) {
  const auto ends_with = [name](std::string_view end) {
    return name.size() >= end.size() && name.substr(name.size() - end.size()) == end;
  };
  return name.starts_with("loc_") || name.starts_with("amb_") || name == "door_locator" ||
         name == "fan_whine" || name == "turbo_steps" ||
         (name.starts_with("boss") && ends_with("_move")) || ends_with("_flying");
}

// The left side of a stereo recording (the loops play at the centre, so both sides are alike).
float largest_step(const std::vector<float>& stereo, size_t first_frame, size_t end_frame,
                   float before) {
  float largest = 0.0f;
  float previous = before;
  for (size_t f = first_frame; f < end_frame; ++f) {
    largest = std::max(largest, std::fabs(stereo[2 * f] - previous));
    previous = stereo[2 * f];
  }
  return largest;
}

struct Recorder {
  Recorder() {
    auto output = std::make_unique<CaptureOutput>(OutputConfig{RATE, 2, SampleFormat::Float32});
    capture = output.get();
    // Half volume, so that no loop reaches the limiter and every step is the fade's own.
    engine = std::make_unique<SoundEngine>(pack(), 0.5f, std::move(output));
  }
  std::vector<float> render(size_t frames) { return capture->render_float(frames); }

  CaptureOutput* capture;
  std::unique_ptr<SoundEngine> engine;
};

TEST(RealSounds, NoLoopStartsOrStopsWithAStepLargerThanTheLargestInsideIt) {
  const size_t fade_frames = static_cast<size_t>(SoundEngine::FADE_SECONDS * RATE + 0.5);
  constexpr size_t STOPS = 5;
  size_t loops = 0;
  double worst_ratio = 0.0;
  double worst_old_ratio = 0.0;
  for (const auto& [name, variants] : pack()) {
    if (!is_loop_group(name))
      continue;
    SCOPED_TRACE(std::string(name));
    ++loops;
    const SoundVariant& variant = *variants.front();
    const auto period = static_cast<size_t>(static_cast<double>(variant.samples.size()) * RATE /
                                            static_cast<double>(variant.sample_rate));
    Recorder rig;
    // Once round the whole loop after its fade: the largest step inside the sound as heard.
    rig.engine->set_continuous({{"k 0", std::string(name), 0, 1, 1}});
    const std::vector<float> start = rig.render(fade_frames + period + 1);
    const float inside =
        largest_step(start, fade_frames + 1, start.size() / 2, start[2 * fade_frames]);
    const float start_step = largest_step(start, 0, fade_frames + 1, 0.0f);
    float worst = start_step;
    // Without a fade the first sample is the step.
    float old = std::fabs(variant.samples[0] * 0.5f);

    // Stopped at points spread round the loop, each time after a fresh start.
    for (size_t stop = 0; stop < STOPS; ++stop) {
      const std::string key = "k " + std::to_string(stop + 1);
      rig.engine->set_continuous({});
      rig.render(fade_frames + 1);
      rig.engine->set_continuous({{key, std::string(name), 0, 1, 1}});
      const size_t play = fade_frames + 1 + period * stop / STOPS;
      const std::vector<float> before = rig.render(play);
      const float last = before[2 * (play - 1)];
      rig.engine->set_continuous({});
      const std::vector<float> after = rig.render(fade_frames + 2);
      worst = std::max({worst, largest_step(before, 0, fade_frames + 1, 0.0f),
                        largest_step(after, 0, after.size() / 2, last)});
      EXPECT_EQ(after[2 * (fade_frames + 1)], 0.0f) << "stopped " << stop;
      old = std::max(old, std::fabs(last));
    }
    EXPECT_LE(worst, inside);
    worst_ratio = std::max(worst_ratio, static_cast<double>(worst) / inside);
    worst_old_ratio = std::max(worst_old_ratio, static_cast<double>(old) / inside);
  }
  EXPECT_GE(loops, 30u);
  std::printf(
      "%zu loops: the largest step at a start or stop is %.3f of the largest inside the "
      "sound (%.2f without fades)\n",
      loops, worst_ratio, worst_old_ratio);
}

// Every line of "Learn the sounds", played as the menu plays it, is heard: a one-shot from its
// start, a loop, a locator and the walk around at their first place.
TEST(RealSounds, EveryLineOfLearnTheSoundsIsHeard) {
  const auto groups = learn_groups();
  size_t heard = 0;
  for (uint32_t g = 0; g < groups.size(); ++g) {
    const std::vector<LearnLine> lines = learn_lines(g);
    for (uint32_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(learn_line_text(lines[i]));
      Recorder rig;
      if (lines[i].play == LearnPlay::Once) {
        rig.engine->play(
            {.group = lines[i].entry->group, .volume = static_cast<float>(lines[i].entry->volume)});
      } else {
        const std::vector<LoopRequest> loops =
            learn_sounds_loops(screen::LearnSounds{.group = g, .index = i, .seconds = 0.5});
        ASSERT_EQ(loops.size(), 1u);
        rig.engine->set_continuous(loops);
      }
      // Some locators pulse: two seconds hold a pulse of each.
      const std::vector<float> played = rig.render(2 * RATE);
      float peak = 0.0f;
      for (const float v : played) peak = std::max(peak, std::fabs(v));
      // Above -50 dBFS at half volume.
      EXPECT_GT(peak, 0.00316f);
      ++heard;
    }
  }
  EXPECT_GT(heard, 228u);
}

// The busiest boss fight, at full volume.
TEST(RealSounds, ABusyBossRoomHasNoRunOfFullScaleSamples) {
  auto output = std::make_unique<CaptureOutput>(OutputConfig{RATE, 2, SampleFormat::Int16});
  CaptureOutput* capture = output.get();
  SoundEngine engine(pack(), 1.0f, std::move(output));
  testing_support::BusyBossRoom room;
  size_t samples = 0;
  size_t clamped_before = 0;  // what the clamp alone would have squared off
  size_t full_scale = 0;
  size_t runs = 0;
  size_t over = 0;
  size_t at_threshold = 0;
  int16_t peak = 0;
  int16_t previous = 0;
  for (int frame = 0; frame < testing_support::BusyBossRoom::FRAMES; ++frame) {
    room.ask(frame, engine);
    std::vector<Voice> voices = engine.voices();
    std::vector<float> unlimited(2 * RATE / 50, 0.0f);
    mix_voices(voices, 1.0f, unlimited);
    for (const float v : unlimited) clamped_before += std::fabs(v) >= 1.0f ? 1 : 0;
    const std::vector<int16_t> out = capture->render_int16(RATE / 50);
    for (const int16_t s : out) {
      const bool full = s == 32767 || s <= -32767;
      full_scale += full ? 1 : 0;
      runs += full && previous == s ? 1 : 0;
      over += std::abs(s) > 29203 ? 1 : 0;
      at_threshold += std::abs(s) == 29203 ? 1 : 0;
      peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
      previous = s;
      ++samples;
    }
  }
  EXPECT_EQ(full_scale, 0u);
  EXPECT_EQ(runs, 0u);
  EXPECT_EQ(over, 0u);
  // Loud enough that the limiter did work.
  EXPECT_GT(peak, 29000);
  std::printf(
      "busy boss room: peak %d of 32767, %zu of %zu samples at full scale, %zu at the "
      "limiter's threshold (the clamp alone: %zu at full scale)\n",
      peak, full_scale, samples, at_threshold, clamped_before);
}

}  // namespace
}  // namespace tinbrawl
