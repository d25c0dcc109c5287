// The production tool on small fixtures: recording lines with their options, numbering,
// aliases and the lines it refuses.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "soundpack/catalogue.h"
#include "soundpack/pack_reader.h"
#include "soundpack/produce.h"

namespace tinbrawl {
namespace {

using soundpack::Catalogue;
using soundpack::parse_catalogue;
using soundpack::produce;
using soundpack::Production;

// A recording whose every sample tells its position: the options' cuts can be checked exactly.
int16_t ramp_value(size_t i) {
  // Values run from -8000 to 8000 and leap about: frames 0 to 3 give -8000, -81, 7838 and -244, so
  // a cut that is off by one frame shows at once. 7919 and 16001 share no factor, hence no value
  // returns before 16001 frames have passed. The peak of 8000 leaves room for the gain test to
  // double it without clipping.
  return static_cast<int16_t>(static_cast<int>((i * 7919) % 16001) - 8000);
}

constexpr size_t kRampFrames = 22050;  // 0.5 s

// Gives each test a directory of its own with three known recordings. A test passes catalogue text
// to make and reads the resulting entries with samples_of; recording paths in that text are
// relative to dir_.
class RecordingLines : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after this build tree and test, so that parallel runs do not meet.
    dir_ = std::filesystem::temp_directory_path() /
           ("tinbrawl_soundpack_" +
            std::to_string(std::hash<std::string_view>{}(TINBRAWL_SOUNDS_DAT)) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Creates dir_ and the folder inside it in one go; write opens its files there and does not
    // create folders.
    std::filesystem::create_directories(dir_ / "recordings");
    std::vector<int16_t> ramp(kRampFrames);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = ramp_value(i);
    write("ramp.wav", testing::make_wav16(ramp, 44100, 1));

    // Three steps of 50 ms at 1 kHz, a third of full scale, 0.3 s apart.
    std::vector<int16_t> steps(44100, 0);
    // Starts at 0.05, 0.35 and 0.65 s. The last step ends at frame 30870, so silence follows each
    // of the three.
    for (size_t start : {2205u, 15435u, 28665u}) {
      for (size_t i = 0; i < 2205; ++i) {
        steps[start + i] = static_cast<int16_t>(
            10000.0 * std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / 44100.0));
      }
    }
    write("steps.wav", testing::make_wav16(steps, 44100, 1));

    // Stereo at 22,050 Hz: left 0.2, right 0.4 of full scale.
    std::vector<int16_t> stereo;
    // 2205 frames are 0.1 s at this rate and must become about 4410 at 44,100 Hz. The samples are
    // interleaved, left before right.
    for (size_t i = 0; i < 2205; ++i) {
      stereo.push_back(6554);
      stereo.push_back(13107);
    }
    write("stereo.wav", testing::make_wav16(stereo, 22050, 2));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(dir_ / "recordings" / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  // Parses and produces in one call, so errors from either stage arrive in Production::errors.
  Production make(const std::string& text) { return produce(parse_catalogue(text), dir_); }

  // Decodes the first entry of that name. A missing entry is recorded as a failure but does not
  // end the test, as a function that returns a value can't use ASSERT; callers check the size
  // before they index the empty result.
  static std::vector<int16_t> samples_of(const Production& p, const std::string& name) {
    for (const auto& e : p.entries) {
      if (e.name == name) {
        const std::optional<testing::Wav16> w = testing::parse_wav16(e.wav);
        EXPECT_TRUE(w) << name;
        return w ? w->samples : std::vector<int16_t>{};
      }
    }
    ADD_FAILURE() << "no entry " << name;
    return {};
  }

  std::filesystem::path dir_;
};

TEST_F(RecordingLines, PlainRecordingIsCopiedSampleForSample) {
  const Production p = make("plain | recordings/ramp.wav\n");
  ASSERT_TRUE(p.errors.empty());
  const std::vector<int16_t> s = samples_of(p, "plain_1.wav");
  ASSERT_EQ(s.size(), kRampFrames);
  // Exact equality: a 44,100 Hz mono source must not pick up rounding, scaling or a fade on its
  // way through. ASSERT ends at the first wrong frame instead of reporting thousands.
  for (size_t i = 0; i < s.size(); ++i) ASSERT_EQ(s[i], ramp_value(i)) << i;
}

TEST_F(RecordingLines, StartSkipsTheFirstSeconds) {
  const Production p = make("x | recordings/ramp.wav | start=0.1\n");
  ASSERT_TRUE(p.errors.empty());
  const std::vector<int16_t> s = samples_of(p, "x_1.wav");
  // 0.1 s is 4410 frames, which leaves 17,640.
  ASSERT_EQ(s.size(), kRampFrames - 4410);
  for (size_t i = 0; i < s.size(); ++i) ASSERT_EQ(s[i], ramp_value(4410 + i)) << i;
}

TEST_F(RecordingLines, LenKeepsAtMostThatLongWithAFadeAtTheEnd) {
  const Production p = make("x | recordings/ramp.wav | start=0.1; len=0.2\n");
  ASSERT_TRUE(p.errors.empty());
  const std::vector<int16_t> s = samples_of(p, "x_1.wav");
  // 0.2 s, taken from frame 4410 up to 13230 of the ramp.
  ASSERT_EQ(s.size(), 8820u);
  const size_t fade = 441;  // 10 ms
  for (size_t i = 0; i < s.size() - fade; ++i) ASSERT_EQ(s[i], ramp_value(4410 + i)) << i;
  // Within the fade only the direction is checked, not the curve: no sample may be larger than its
  // source.
  for (size_t i = s.size() - fade; i < s.size(); ++i) {
    ASSERT_LE(std::abs(s[i]), std::abs(ramp_value(4410 + i))) << i;
  }
  // The source has -6096 at this frame, so a cut without a fade would fail clearly.
  EXPECT_LE(std::abs(s.back()), 20);
  // A len longer than what is left keeps everything, unfaded.
  const Production q = make("y | recordings/ramp.wav | len=3\n");
  EXPECT_EQ(samples_of(q, "y_1.wav").size(), kRampFrames);
}

TEST_F(RecordingLines, GainMakesTheCopyLouderOrSofter) {
  const Production p =
      make("up | recordings/ramp.wav | gain=6\ndown | recordings/ramp.wav | gain=-20\n");
  ASSERT_TRUE(p.errors.empty());
  const std::vector<int16_t> up = samples_of(p, "up_1.wav");
  const std::vector<int16_t> down = samples_of(p, "down_1.wav");
  ASSERT_EQ(up.size(), kRampFrames);
  ASSERT_EQ(down.size(), kRampFrames);
  for (size_t i = 0; i < kRampFrames; ++i) {
    // 6 dB is a factor of about 1.995, which takes the peak of 8000 to some 15,960, well inside 16
    // bits. The tolerance of 1 allows for rounding to whole samples.
    ASSERT_NEAR(up[i], ramp_value(i) * std::pow(10.0, 6.0 / 20.0), 1.0) << i;
    ASSERT_NEAR(down[i], ramp_value(i) * 0.1, 1.0) << i;
  }
}

TEST_F(RecordingLines, CutStepsMakesOneFilePerStep) {
  const Production p = make("walk | recordings/steps.wav | cut=steps; gain=-6\n");
  ASSERT_TRUE(p.errors.empty());
  ASSERT_EQ(p.entries.size(), 3u);
  // -6 dB is a factor of about 0.501, so the peak should be near 5012, give or take 2 percent.
  // Having gain on the same line as cut shows that it reaches every piece.
  const double expected_peak = 10000.0 * std::pow(10.0, -6.0 / 20.0);
  for (const char* name : {"walk_1.wav", "walk_2.wav", "walk_3.wav"}) {
    const std::vector<int16_t> s = samples_of(p, name);
    // The 50 ms step, a few ms before it and the quiet after it, not the 250 ms of silence.
    EXPECT_GE(s.size(), 2205u) << name;
    // At most 3705 frames, or 84 ms. A piece that ran on to the next step would have over 13,000.
    EXPECT_LE(s.size(), 2205u + 1500u) << name;
    int peak = 0;
    for (int16_t x : s) peak = std::max(peak, std::abs(static_cast<int>(x)));
    EXPECT_NEAR(peak, expected_peak, expected_peak * 0.02) << name;
    // It starts at the step, not in the silence before it.
    size_t first = 0;
    while (first < s.size() && std::abs(s[first]) < 100) ++first;
    // 200 frames are about 4.5 ms, the longest lead-in a cut step may have.
    EXPECT_LE(first, 200u) << name;
  }
}

TEST_F(RecordingLines, StereoAndOtherRatesBecome44100HzMono) {
  const Production p = make("s | recordings/stereo.wav\n");
  ASSERT_TRUE(p.errors.empty());
  const std::vector<int16_t> s = samples_of(p, "s_1.wav");
  // Two frames of slack, because the resampler may round the length either way.
  ASSERT_NEAR(static_cast<double>(s.size()), 4410.0, 2.0);
  // Away from the edges the average of left and right, 0.3 of full scale.
  for (size_t i = 200; i + 200 < s.size(); ++i) ASSERT_NEAR(s[i], 9830, 100) << i;
}

TEST_F(RecordingLines, LinesOfAGroupAreNumberedInOrderAndAliasesMakeNoFiles) {
  // Five lines, three entries: the comment is ignored in spite of its bar, the alias yields no
  // entry, and the standin note is accepted without making a file of its own. The line for b sits
  // between those for a to show that numbers are counted per group while entries keep the order of
  // the lines.
  const Production p = make(
      "# a comment | with bars\n"
      "a | recordings/ramp.wav | standin=no final take yet\n"
      "b | recordings/ramp.wav | len=0.1\n"
      "a | recordings/ramp.wav | start=0.2\n"
      "c | =a\n");
  ASSERT_TRUE(p.errors.empty());
  ASSERT_EQ(p.entries.size(), 3u);
  EXPECT_EQ(p.entries[0].name, "a_1.wav");
  EXPECT_EQ(p.entries[1].name, "b_1.wav");
  EXPECT_EQ(p.entries[2].name, "a_2.wav");
  EXPECT_EQ(samples_of(p, "a_2.wav").size(), kRampFrames - 8820);
}

TEST_F(RecordingLines, RefusesBadLines) {
  struct Case {
    const char* text;
    const char* why;
  };
  // Each text is paired with a fragment of the message it must cause, so a line refused for the
  // wrong reason fails as well. In the "alias would replace" case group a has a recording and is
  // also declared an alias.
  const Case cases[] = {
      {"a | recordings/ramp.wav | loud=3\n", "unknown option"},
      {"a | recordings/ramp.wav | cut=halves\n", "cut="},
      {"a | recordings/ramp.wav | len=0\n", "len="},
      {"a | recordings/ramp.wav | start=-1\n", "start="},
      {"a | recordings/ramp.wav | gain=loud\n", "gain="},
      {"a | recordings/ramp.wav | start\n", "option without"},
      {"a | ../ramp.wav\n", "relative"},
      {"a | /tmp/ramp.wav\n", "relative"},
      {"a | recordings/missing.wav\n", "cannot read"},
      {"a | synth:no_such_recipe\n", "no recipe"},
      {"a | synth:wood_step/0\n", "take"},
      {"a | =nothing\n", "no recordings"},
      {"a | recordings/ramp.wav\na | =b\nb | recordings/ramp.wav\n", "alias would replace"},
      {"A | recordings/ramp.wav\n", "bad group name"},
      {"a recordings/ramp.wav\n", "no '|'"},
  };
  for (const Case& c : cases) {
    const Production p = make(c.text);
    ASSERT_FALSE(p.errors.empty()) << c.text;
    // Only the first error is examined; it has to say which line it is about as well as why.
    EXPECT_NE(p.errors.front().find("line "), std::string::npos) << p.errors.front();
    EXPECT_NE(p.errors.front().find(c.why), std::string::npos)
        << c.text << ": " << p.errors.front();
  }
}

// The take number is what varies a recipe: takes 1 and 2 must differ so that variants are not
// copies, and take 1 must come out identical each time, without which a second run of the tool
// could not give the same bytes.
TEST(Synthesis, TakesOfARecipeDifferAndRepeat) {
  const soundpack::Recipe* recipe = soundpack::find_recipe("wood_step");
  ASSERT_NE(recipe, nullptr);
  const soundpack::Signal a = soundpack::synthesize(*recipe, 1);
  const soundpack::Signal b = soundpack::synthesize(*recipe, 2);
  EXPECT_NE(a, b);
  EXPECT_EQ(a, soundpack::synthesize(*recipe, 1));
}

TEST(Synthesis, RecipeNamesAreUnique) {
  std::set<std::string_view> names;
  for (const soundpack::Recipe& r : soundpack::all_recipes()) {
    // insert reports false for a name already present. find_recipe looks recipes up by name alone,
    // so a shared name would be ambiguous.
    EXPECT_TRUE(names.insert(r.name).second) << r.name;
  }
}

TEST(Synthesis, EveryRecipeMakesSoundAtItsLevel) {
  for (const soundpack::Recipe& r : soundpack::all_recipes()) {
    const soundpack::Signal s = soundpack::synthesize(r, 1);
    ASSERT_FALSE(s.empty()) << r.name;
    // The ceiling is converted from dB to a linear peak; the tiny addend absorbs floating-point
    // rounding for a recipe that sits exactly on it.
    EXPECT_LE(soundpack::peak(s), std::pow(10.0, soundpack::kCeilingDb / 20.0) + 1e-9) << r.name;
    // A recipe too spiky to reach its level would be held down by the peak ceiling; allow a
    // little of that, not a sound that comes out far softer than its kind.
    EXPECT_GT(soundpack::loudness_db(s, r.shape), soundpack::level_target_db(r.level) - 4.0)
        << r.name;
  }
}

}  // namespace
}  // namespace tinbrawl
