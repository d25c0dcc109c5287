#include "sound/binaural.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "sound/sound_engine.h"
#include "sound_fixtures.h"

namespace tinbrawl {
namespace {

constexpr uint32_t RATE = 48000;
constexpr double PI = 3.14159265358979323846;
// Frames left out at the start of a recording, while the filters settle.
constexpr size_t SETTLE = 2048;

std::vector<float> noise(size_t length) {
  std::vector<float> samples(length);
  uint32_t state = 99;
  for (float& s : samples) {
    state = state * 1664525u + 1013904223u;
    s = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
  }
  return samples;
}

std::vector<float> sine(size_t length, double hertz) {
  std::vector<float> samples(length);
  for (size_t i = 0; i < length; ++i)
    samples[i] =
        static_cast<float>(0.5 * std::sin(2.0 * PI * hertz * static_cast<double>(i) / RATE));
  return samples;
}

GroupTable test_groups() {
  GroupTable groups;
  groups["noise"] = {make_variant(noise(RATE), RATE)};
  // Whole periods, so that the loop has no seam of its own.
  groups["tone"] = {make_variant(sine(RATE, 500.0), RATE)};
  return groups;
}

struct Rig {
  explicit Rig(Headphones mode = Headphones::On) {
    auto output = std::make_unique<CaptureOutput>(OutputConfig{RATE, 2, SampleFormat::Float32});
    capture = output.get();
    engine = std::make_unique<SoundEngine>(test_groups(), 1.0f, std::move(output));
    engine->set_headphones(mode);
  }

  // A loop of `group` at `offset` (and `pan` for speakers), then `frames` frames of output.
  void place(const std::string& group, std::optional<SoundOffset> offset, float pan = 0.0f) {
    const std::vector<LoopRequest> requests = {{"source", group, pan, 0.5f, 1.0f}};
    const std::optional<SoundOffset> offsets[] = {offset};
    engine->set_continuous(requests, offsets);
  }
  std::vector<float> render(size_t frames) { return capture->render_float(frames); }

  CaptureOutput* capture = nullptr;
  std::unique_ptr<SoundEngine> engine;
};

struct Sides {
  std::vector<double> left;
  std::vector<double> right;
};

Sides split(const std::vector<float>& stereo, size_t skip = SETTLE) {
  Sides sides;
  for (size_t f = skip; f < stereo.size() / 2; ++f) {
    sides.left.push_back(stereo[2 * f]);
    sides.right.push_back(stereo[2 * f + 1]);
  }
  return sides;
}

double rms(const std::vector<double>& x) {
  double sum = 0.0;
  for (const double v : x) sum += v * v;
  return std::sqrt(sum / static_cast<double>(x.size()));
}

// How many frames the left side lags the right: the lag of the cross-correlation's peak.
int left_lag(const Sides& s) {
  int best = 0;
  double best_sum = -1e300;
  constexpr int MOST = 80;
  for (int lag = -MOST; lag <= MOST; ++lag) {
    double sum = 0.0;
    for (size_t n = MOST; n + MOST < s.left.size(); ++n)
      sum += s.left[n] * s.right[static_cast<size_t>(static_cast<int>(n) - lag)];
    if (sum > best_sum) {
      best_sum = sum;
      best = lag;
    }
  }
  return best;
}

// Energy between two frequencies, from a plain DFT over consecutive windows.
double band_db(const std::vector<double>& x, double low, double high) {
  constexpr size_t WINDOW = 1024;
  double energy = 0.0;
  for (size_t start = 0; start + WINDOW <= x.size(); start += WINDOW) {
    for (size_t bin = static_cast<size_t>(low * WINDOW / RATE);
         bin <= static_cast<size_t>(high * WINDOW / RATE); ++bin) {
      double re = 0.0;
      double im = 0.0;
      for (size_t n = 0; n < WINDOW; ++n) {
        // A Hann window keeps the bins from leaking into each other.
        const double w = 0.5 - 0.5 * std::cos(2.0 * PI * static_cast<double>(n) / WINDOW);
        const double angle = 2.0 * PI * static_cast<double>(bin * n) / WINDOW;
        re += w * x[start + n] * std::cos(angle);
        im -= w * x[start + n] * std::sin(angle);
      }
      energy += re * re + im * im;
    }
  }
  return 10.0 * std::log10(energy);
}

Sides recording(const SoundOffset& offset, size_t frames = 16384) {
  Rig rig;
  rig.place("noise", offset);
  return split(rig.render(frames));
}

// Woodworth's delay round a sphere of 8.75 cm, in frames, for a source `lateral` radians to the
// right of the median plane.
double woodworth_frames(double lateral) {
  return 0.0875 / 343.0 * (lateral + std::sin(lateral)) * RATE;
}

TEST(Binaural, TheNearEarHearsASideSourceEarlierAndLouder) {
  struct Case {
    SoundOffset offset;
    double delay;  // frames by which the left ear lags
  };
  const Case cases[] = {{{3, 0, 0}, woodworth_frames(PI / 2)},
                        {{-3, 0, 0}, -woodworth_frames(PI / 2)},
                        {{2, 2, 0}, woodworth_frames(PI / 4)},
                        {{-1, -1, 0}, -woodworth_frames(PI / 4)},
                        {{1, 0, 1}, woodworth_frames(PI / 4)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y << ", " << c.offset.z);
    EXPECT_NEAR(BinauralRenderer::interaural_delay(c.offset) * RATE, c.delay, 0.01);
    const Sides s = recording(c.offset);
    // The far ear's shadow also delays its low frequencies a little, more so when a source
    // behind has lost some of its high ones.
    EXPECT_NEAR(left_lag(s), c.delay, 3.0);
    const double level_db = 20.0 * std::log10(rms(s.right) / rms(s.left));
    if (c.offset.x > 0) {
      EXPECT_GT(level_db, 3.0);
    } else {
      EXPECT_LT(level_db, -3.0);
    }
    // The head shadows high frequencies far more than low ones.
    const double high = band_db(s.right, 4000, 10000) - band_db(s.left, 4000, 10000);
    const double low = band_db(s.right, 100, 500) - band_db(s.left, 100, 500);
    EXPECT_GT(std::fabs(high), std::fabs(low) + 5.0);
  }
}

TEST(Binaural, AheadAndBehindDifferInTheHighBandOnly) {
  for (const float side : {0.0f, 1.0f}) {
    SCOPED_TRACE(side);
    const Sides ahead = recording({side, 3, 0});
    const Sides behind = recording({side, -3, 0});
    // Mirrored front to back, the time and level cues are the same.
    EXPECT_EQ(left_lag(ahead), left_lag(behind));
    for (const auto ear : {&Sides::left, &Sides::right}) {
      EXPECT_GT(band_db(ahead.*ear, 4000, 10000) - band_db(behind.*ear, 4000, 10000), 4.0);
      EXPECT_NEAR(band_db(ahead.*ear, 100, 800), band_db(behind.*ear, 100, 800), 1.0);
    }
  }
}

TEST(Binaural, ASourceAboveLosesTheNotchOfALevelOne) {
  const Sides level = recording({0, 2, 0});
  const Sides above = recording({0, 2, 2});
  EXPECT_EQ(left_lag(level), 0);
  EXPECT_EQ(left_lag(above), 0);
  for (const auto ear : {&Sides::left, &Sides::right}) {
    EXPECT_GT(band_db(above.*ear, 6000, 8000) - band_db(level.*ear, 6000, 8000), 4.0);
    EXPECT_NEAR(band_db(above.*ear, 100, 800), band_db(level.*ear, 100, 800), 1.0);
  }
}

// The largest change from one frame to the next on either side.
double largest_step(const std::vector<float>& stereo) {
  double most = 0.0;
  for (size_t i = 2 * SETTLE + 2; i < stereo.size(); ++i)
    most = std::max(most, static_cast<double>(std::fabs(stereo[i] - stereo[i - 2])));
  return most;
}

TEST(Binaural, ASourceMovingEveryFrameGlidesWithoutClicks) {
  constexpr size_t TICK = RATE / 50;
  // The tone from where the walk starts and where it ends, held still.
  double own_step = 0.0;
  for (const SoundOffset& offset : {SoundOffset{3, 0.5f, 0}, SoundOffset{-3, -0.5f, 1}}) {
    Rig still;
    still.place("tone", offset);
    own_step = std::max(own_step, largest_step(still.render(RATE / 2)));
  }
  // Round the head from right to left, and up, in 25 steps of 20 ms; then a jump to the other
  // side in one step.
  Rig moving;
  std::vector<float> out;
  for (int tick = 0; tick <= 25; ++tick) {
    const float t = static_cast<float>(tick) / 25.0f;
    const float angle = static_cast<float>(PI) * t;
    moving.place("tone", SoundOffset{3 * std::cos(angle), -3 * std::sin(angle), t});
    const std::vector<float> part = moving.render(tick == 0 ? SETTLE + TICK : TICK);
    out.insert(out.end(), part.begin(), part.end());
  }
  moving.place("tone", SoundOffset{3, 0.5f, 0});
  for (int tick = 0; tick < 10; ++tick) {
    const std::vector<float> part = moving.render(TICK);
    out.insert(out.end(), part.begin(), part.end());
  }
  EXPECT_LE(largest_step(out), own_step * 1.02);
  EXPECT_GT(largest_step(out), own_step * 0.5);  // the tone was heard all along
}

// Everything the engine can be given, placed or not, so that the two engines below differ only
// in the offsets.
void play_scene(SoundEngine& engine, bool placed) {
  std::vector<LoopRequest> loops = {{"near", "noise", 0.4f, 0.6f, 1.0f},
                                    {"ambience", "tone", 0.0f, 0.3f, 0.9f},
                                    {"far", "tone", -1.0f, 0.2f, 1.2f}};
  const std::optional<SoundOffset> offsets[] = {SoundOffset{2, 1, 0}, std::nullopt,
                                                SoundOffset{-8, -3, 1}};
  if (placed) {
    engine.set_continuous(loops, offsets);
    engine.play({.group = "noise",
                 .pan = 0.5f,
                 .volume = 0.7f,
                 .pitch = 1.1f,
                 .delay_seconds = 0.01f,
                 .offset = SoundOffset{1, -1, 0}});
  } else {
    engine.set_continuous(loops);
    engine.play(
        {.group = "noise", .pan = 0.5f, .volume = 0.7f, .pitch = 1.1f, .delay_seconds = 0.01f});
  }
  engine.play({.group = "tone", .pan = -0.3f, .volume = 0.5f});
}

TEST(Binaural, WithHeadphonesOffPlacedSoundsAreExactlyThePannedOnes) {
  Rig plain(Headphones::Off);
  Rig placed(Headphones::Off);
  play_scene(*plain.engine, false);
  play_scene(*placed.engine, true);
  for (int buffer = 0; buffer < 40; ++buffer) {
    if (buffer == 20) {
      // Moving on: new targets for both.
      play_scene(*plain.engine, false);
      play_scene(*placed.engine, true);
    }
    const std::vector<float> a = plain.render(480);
    const std::vector<float> b = placed.render(480);
    ASSERT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float))) << buffer;
  }
}

TEST(Binaural, WithHeadphonesOnSoundsWithoutAnOffsetKeepTheirPan) {
  Rig off(Headphones::Off);
  Rig on(Headphones::On);
  for (Rig* rig : {&off, &on}) {
    rig->place("tone", std::nullopt, -0.6f);
    rig->engine->play({.group = "noise", .pan = 0.8f, .volume = 0.5f});
  }
  const std::vector<float> a = off.render(4000);
  const std::vector<float> b = on.render(4000);
  EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float)));
}

TEST(Binaural, TurningHeadphonesOnAndOffSwitchesTheRenderingOfPlacedSounds) {
  Rig rig(Headphones::Off);
  rig.place("noise", SoundOffset{-3, 0, 0}, 1.0f);
  // Panned fully right: the left side is silent.
  EXPECT_EQ(rms(split(rig.render(4096), 0).left), 0.0);
  rig.engine->set_headphones(Headphones::On);
  const Sides on = split(rig.render(4096), 512);
  EXPECT_GT(rms(on.left), 2.0 * rms(on.right));  // placed on the left
  rig.engine->set_headphones(Headphones::Off);
  EXPECT_EQ(rms(split(rig.render(4096), 0).left), 0.0);
}

TEST(Binaural, AFinishedPlacedOneShotIsFreedByTheWindowThread) {
  Rig rig;
  rig.engine->play({.group = "noise", .pitch = 2, .offset = SoundOffset{0, 1, 0}});
  rig.render(RATE);
  // It has played to its end; the callback leaves it to the next call that takes the lock.
  ASSERT_EQ(rig.engine->voices().size(), 1u);
  rig.engine->set_continuous({});
  EXPECT_TRUE(rig.engine->voices().empty());
  for (int i = 0; i < 40; ++i)
    rig.engine->play({.group = "noise", .pitch = 8, .offset = SoundOffset{0, 1, 0}});
  EXPECT_EQ(rig.engine->voices().size(), MAX_ONE_SHOTS);
  rig.render(RATE);
  rig.engine->play({.group = "noise", .offset = SoundOffset{0, 1, 0}});
  EXPECT_EQ(rig.engine->voices().size(), 1u);
}

TEST(Binaural, ALoopPlacedLaterOrNoLongerFallsBackToItsPan) {
  Rig rig;
  rig.place("noise", std::nullopt, 1.0f);
  EXPECT_EQ(rms(split(rig.render(4096), 0).left), 0.0);
  rig.place("noise", SoundOffset{-3, 0, 0}, 1.0f);
  const Sides placed = split(rig.render(4096), 512);
  EXPECT_GT(rms(placed.left), 2.0 * rms(placed.right));
  rig.place("noise", std::nullopt, 1.0f);
  EXPECT_EQ(rms(split(rig.render(4096), 0).left), 0.0);
}

TEST(Binaural, OffsetsThatAreNotNumbersOrAtTheListenerRenderAsAhead) {
  const Sides ahead = recording({0, 1, 0}, 8192);
  for (const SoundOffset& odd :
       {SoundOffset{0, 0, 0}, SoundOffset{NAN, 1, 0}, SoundOffset{INFINITY, -INFINITY, 0}}) {
    const Sides s = recording(odd, 8192);
    EXPECT_EQ(s.left, ahead.left);
    EXPECT_EQ(s.right, ahead.right);
  }
}

}  // namespace
}  // namespace tinbrawl
