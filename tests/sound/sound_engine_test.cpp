/*
 * Checks how SoundEngine turns one-shots and loop requests into voices and voices into samples,
 * with no audio device. A Rig gives the engine a capturing output and keeps a pointer to it, so a
 * test issues play or set_continuous calls, renders a chosen number of frames and compares samples
 * or the voice list. Time passes only by rendering, which is why positions, delays and fades can
 * be checked to the frame. Rigs without a stream check the voice list alone. The last tests cover
 * how loops fade in, fade out and get removed.
 */
#include "sound/sound_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "sound_fixtures.h"

namespace tinbrawl {
namespace {

// At this rate a 48 kHz recording at pitch 1 advances one sample per frame and a 24 kHz one half a
// sample, so positions can be worked out by hand.
constexpr OutputConfig STEREO_FLOAT{48000, 2, SampleFormat::Float32};
// Frames of a loop's fade at 48 kHz.
constexpr size_t FADE_FRAMES = 384;
// Ties the tests' number to the engine's constant: 384 frames are 8 ms. Adding 0.5 rounds to the
// nearest frame, so a product slightly under 384 is not cut to 383.
static_assert(FADE_FRAMES == static_cast<size_t>(SoundEngine::FADE_SECONDS * 48000 + 0.5));

// Sample i is i / 100, so an output sample tells the position it was read from: 0.30 means
// position 30.
std::vector<float> ramp(size_t length) {
  std::vector<float> samples(length);
  for (size_t i = 0; i < length; ++i) samples[i] = static_cast<float>(i) / 100.0f;
  return samples;
}

// An engine whose output is rendered on demand by the test.
struct Rig {
  // Without a usable device the rig still has an engine, but capture is null and render must not
  // be called.
  explicit Rig(GroupTable groups, std::optional<OutputConfig> device = STEREO_FLOAT,
               float master = 1.0f) {
    auto output = std::make_unique<CaptureOutput>(device);
    // The raw pointer has to be taken before the move, after which output is empty.
    capture = output.get();
    engine = std::make_unique<SoundEngine>(std::move(groups), master, std::move(output));
    if (!engine->has_stream())
      capture = nullptr;  // the engine dropped the output
  }
  std::vector<float> render(size_t frames) { return capture->render_float(frames); }

  // Borrowed: the engine owns the output.
  CaptureOutput* capture = nullptr;
  std::unique_ptr<SoundEngine> engine;
};

// Holds for interleaved two-channel output only; the mono and surround test indexes its samples
// itself.
float left(const std::vector<float>& stereo, size_t frame) {
  return stereo[2 * frame];
}
float right(const std::vector<float>& stereo, size_t frame) {
  return stereo[2 * frame + 1];
}

// One step of the generator, written out again here so that the expected choices do not come from
// the engine's own code. Bits shifted past 64 are lost, and a state of zero would stay zero.
uint64_t xorshift(uint64_t x) {
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  return x;
}

// The nine variants sound the same; they are told apart by address, in chosen_index.
GroupTable nine_and_one() {
  GroupTable groups;
  for (int i = 0; i < 9; ++i) groups["nine"].push_back(constant_variant(10, 0.1f, 48000));
  groups["one"].push_back(constant_variant(10, 0.1f, 48000));
  return groups;
}

// Finds which variant of the group a voice plays by comparing pointers. The result is the number
// of variants, an index none of them has, if the voice plays something else; an unknown group or
// voice number throws.
size_t chosen_index(const SoundEngine& engine, const std::string& group, size_t voice) {
  const std::vector<SharedVariant>& variants = engine.groups().at(group);
  const SoundVariant* playing = engine.voices().at(voice).variant.get();
  for (size_t i = 0; i < variants.size(); ++i) {
    if (variants[i].get() == playing)
      return i;
  }
  return variants.size();
}

// The generator steps first and the new state modulo the number of variants is the index: the
// state after one step leaves remainder 1 when divided by 9, so the first sound takes variant 1.
// The second sound uses the state after another step.
TEST(VariantChooser, TheFirstSoundAfterStartUpTakesTheSameVariantEveryRun) {
  EXPECT_EQ(xorshift(SoundEngine::CHOOSER_SEED), 0x048429D75462A0D4u);
  Rig rig(nine_and_one(), std::nullopt);
  rig.engine->play({.group = "nine"});
  rig.engine->play({.group = "nine"});
  EXPECT_EQ(chosen_index(*rig.engine, "nine", 0), 1u);
  EXPECT_EQ(chosen_index(*rig.engine, "nine", 1), xorshift(0x048429D75462A0D4u) % 9);
}

// A missing group leaves the state alone, so the next sound still gets the first draw, index 1. A
// group of one uses up a draw although it has no choice, so the sound after it gets the second.
TEST(VariantChooser, AMissingGroupDoesNotAdvanceItButAOneVariantGroupDoes) {
  Rig missing_first(nine_and_one(), std::nullopt);
  missing_first.engine->play({.group = "no such group"});
  missing_first.engine->play({.group = "nine"});
  ASSERT_EQ(missing_first.engine->voices().size(), 1u);
  EXPECT_EQ(chosen_index(*missing_first.engine, "nine", 0), 1u);

  Rig one_first(nine_and_one(), std::nullopt);
  one_first.engine->play({.group = "one"});
  one_first.engine->play({.group = "nine"});
  EXPECT_EQ(chosen_index(*one_first.engine, "one", 0), 0u);
  EXPECT_EQ(chosen_index(*one_first.engine, "nine", 1), xorshift(0x048429D75462A0D4u) % 9);
}

GroupTable single(SharedVariant variant, const std::string& name = "tone") {
  GroupTable groups;
  groups[name].push_back(std::move(variant));
  return groups;
}

// The side the pan points to keeps its full level and the other falls in a straight line: at pan
// -0.5 a sample of 0.5 gives 0.5 on the left and 0.25 on the right. At the centre both sides are
// full.
TEST(SoundEngine, PanIsALinearBalanceClampedToTheRange) {
  struct Case {
    float pan;
    float left_gain;
    float right_gain;
  };
  const Case cases[] = {{-1.5f, 1, 0},   {-1, 1, 0}, {-0.5f, 1, 0.5f}, {0, 1, 1},
                        {0.5f, 0.5f, 1}, {1, 0, 1},  {1.5f, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pan);
    Rig rig(single(constant_variant(100, 0.5f, 48000)));
    rig.engine->play({.group = "tone", .pan = c.pan});
    const std::vector<float> out = rig.render(4);
    EXPECT_FLOAT_EQ(left(out, 3), 0.5f * c.left_gain);
    EXPECT_FLOAT_EQ(right(out, 3), 0.5f * c.right_gain);
  }
}

// The second voice adds nothing, so the sum is 0.25 times 2, which is still under the limiter's
// threshold.
TEST(SoundEngine, VolumeIsALinearGainWithoutALimit) {
  Rig rig(single(constant_variant(100, 0.25f, 48000)));
  rig.engine->play({.group = "tone", .volume = 2});
  rig.engine->play({.group = "tone", .volume = 0});
  const std::vector<float> out = rig.render(1);
  EXPECT_FLOAT_EQ(left(out, 0), 0.5f);
}

TEST(SoundEngine, PitchSetsTheStepWithATenthAsTheSlowest) {
  struct Case {
    float pitch;
    float speed;
  };
  // NaN has to end at the lower bound too; as a step it would turn the voice's position into NaN.
  const Case cases[] = {{0, 0.1f}, {-3, 0.1f}, {0.05f, 0.1f}, {0.1f, 0.1f},
                        {1, 1},    {2, 2},     {NAN, 0.1f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    Rig rig(single(constant_variant(100, 0.5f, 24000)));
    // Exact comparison is possible because multiplying by 0.5 loses no bits.
    rig.engine->play({.group = "tone", .pitch = c.pitch});
    // A 24 kHz recording on a 48 kHz device advances half a sample per frame at speed 1.
    EXPECT_EQ(rig.engine->voices().at(0).step, static_cast<double>(c.speed) * 0.5);
  }
}

TEST(SoundEngine, PitchZeroPlaysAtATenthOfTheSpeedWithLinearInterpolation) {
  Rig rig(single(make_variant(ramp(100), 48000)));
  rig.engine->play({.group = "tone", .pan = -1, .pitch = 0});
  const std::vector<float> out = rig.render(12);
  for (size_t f = 0; f < 12; ++f) {
    // Each frame moves a tenth of a sample and neighbouring samples differ by 0.01: frame 5 is at
    // position 0.5 and reads 0.005.
    EXPECT_NEAR(left(out, f), 0.01f * 0.1f * static_cast<float>(f), 1e-6f) << f;
  }
}

// The delay is counted in device frames and is not scaled by pitch: 0.5 s is 24000 frames at pitch
// 0.5, 1 and 2 alike. A negative delay counts as none.
TEST(SoundEngine, AOneShotWithADelayStartsThatMuchLater) {
  struct Case {
    float delay;
    float pitch;
    size_t first_heard_frame;
  };
  const Case cases[] = {{0.5f, 1, 24000}, {0.5f, 2, 24000}, {0.5f, 0.5f, 24000},
                        {0, 1, 0},        {-1, 1, 0},       {0.125f, 1, 6000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    SCOPED_TRACE(c.pitch);
    Rig rig(single(constant_variant(48000, 0.5f, 48000)));
    rig.engine->play({.group = "tone", .pitch = c.pitch, .delay_seconds = c.delay});
    size_t first = SIZE_MAX;
    // Rendered in small buffers so that the delay has to carry over from one to the next: frame
    // 24000 is frame 192 of buffer 93. A hundred buffers make 25600 frames, enough for the longest
    // case; SIZE_MAX is left if nothing is heard.
    for (size_t buffer = 0; buffer < 100 && first == SIZE_MAX; ++buffer) {
      const std::vector<float> out = rig.render(256);
      for (size_t f = 0; f < 256; ++f) {
        if (left(out, f) != 0.0f) {
          first = buffer * 256 + f;
          break;
        }
      }
    }
    EXPECT_EQ(first, c.first_heard_frame);
  }
}

// The limit of 32 counts one-shots alone. Two loops bring the list to 34 voices, and a further
// one-shot is still refused because the 32 are still playing.
TEST(SoundEngine, TheThirtyThirdOneShotIsDroppedWhileLoopsCanStillStart) {
  GroupTable groups = single(constant_variant(1000, 0.01f, 48000));
  groups["last"].push_back(constant_variant(1000, 0.01f, 48000));
  Rig rig(std::move(groups));
  for (int i = 0; i < 32; ++i) rig.engine->play({.group = "tone"});
  rig.engine->play({.group = "last"});
  std::vector<Voice> voices = rig.engine->voices();
  ASSERT_EQ(voices.size(), 32u);
  EXPECT_EQ(
      std::count_if(voices.begin(), voices.end(), [](const Voice& v) { return v.group == "last"; }),
      0);

  const std::vector<LoopRequest> loops = {{"a", "tone", 0, 1, 1}, {"b", "last", 0, 1, 1}};
  rig.engine->set_continuous(loops);
  EXPECT_EQ(rig.engine->voices().size(), 34u);
  rig.engine->play({.group = "last"});
  EXPECT_EQ(rig.engine->voices().size(), 34u);

  // Once the one-shots have finished there is room again.
  rig.render(1000);
  // The 1000 frames just rendered are the whole length of the one-shots, which leaves the two
  // loops; the new voice is the third and has no key.
  rig.engine->play({.group = "last"});
  voices = rig.engine->voices();
  ASSERT_EQ(voices.size(), 3u);
  EXPECT_FALSE(voices[2].key.has_value());
}

TEST(SoundEngine, AMovingLoopGlidesTowardsItsNewPan) {
  Rig rig(single(constant_variant(480, 0.5f, 48000)));
  // The values after key and group are pan, volume and pitch.
  const std::vector<LoopRequest> start = {{"thing 1", "tone", -1, 1, 1}};
  rig.engine->set_continuous(start);
  // Frame f of a fade in has the gain (f + 1) / 384, so the single frame rendered next is the
  // first at full level.
  rig.render(FADE_FRAMES - 1);
  std::vector<float> out = rig.render(1);
  EXPECT_FLOAT_EQ(left(out, 0), 0.5f);
  EXPECT_FLOAT_EQ(right(out, 0), 0.0f);

  const std::vector<LoopRequest> moved = {{"thing 1", "tone", 1.7f, 1, 3}};
  rig.engine->set_continuous(moved);
  const Voice voice = rig.engine->voices().at(0);
  // The request sets a clamped target at once, 1.7 becoming 1, while the pan in use moves only as
  // frames are rendered.
  EXPECT_FLOAT_EQ(voice.target_pan, 1.0f);
  EXPECT_FLOAT_EQ(voice.pan, -1.0f);
  EXPECT_DOUBLE_EQ(voice.step, 1.0);  // the pitch of a playing loop does not change

  constexpr size_t frames = 4000;
  out = rig.render(frames);
  float previous_right = 0.0f;
  for (size_t f = 0; f < frames; ++f) {
    const float r = right(out, f);
    // Equality is allowed because the right side is already full from pan 0 onwards, while the pan
    // goes on to 1. The upper bound keeps the glide free of audible jumps.
    EXPECT_GE(r, previous_right) << f;
    EXPECT_LE(r - previous_right, 0.0006f) << f;
    previous_right = r;
  }
  // Every frame closes the same fraction of the distance left, so after n frames (1 -
  // GLIDE_PER_FRAME) to the power n of it remains. The pan had a distance of 2 to go, hence 1 - 2
  // * remaining; the volume further down has 0.5.
  const double remaining = std::pow(1.0 - GLIDE_PER_FRAME, static_cast<double>(frames));
  const Voice after = rig.engine->voices().at(0);
  EXPECT_NEAR(after.pan, 1.0 - 2.0 * remaining, 1e-3);

  const std::vector<LoopRequest> quieter = {{"thing 1", "tone", 1, 0.5f, 1}};
  rig.engine->set_continuous(quieter);
  rig.render(frames);
  EXPECT_NEAR(rig.engine->voices().at(0).volume, 0.5 + 0.5 * remaining, 1e-3);
}

TEST(SoundEngine, ANewKeyOrAChangedGroupStartsTheLoopFromItsBeginning) {
  GroupTable groups = single(make_variant(ramp(100), 48000));
  groups["other"].push_back(make_variant(ramp(100), 48000));
  Rig rig(std::move(groups));
  const std::vector<LoopRequest> first = {{"a", "tone", 0, 1, 1}};
  rig.engine->set_continuous(first);
  rig.render(40);
  EXPECT_DOUBLE_EQ(rig.engine->voices().at(0).position, 40.0);

  // Asking again with the same key and group must not restart the loop.
  rig.engine->set_continuous(first);
  EXPECT_DOUBLE_EQ(rig.engine->voices().at(0).position, 40.0);

  // The old voice stays behind, keyless, to fade out while the new one fades in.
  const std::vector<LoopRequest> new_key = {{"b", "tone", 0, 1, 1}};
  rig.engine->set_continuous(new_key);
  std::vector<Voice> voices = rig.engine->voices();
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_FALSE(voices[0].key.has_value());
  EXPECT_EQ(voices[0].fade, Fade::Out);
  EXPECT_EQ(*voices[1].key, "b");
  EXPECT_DOUBLE_EQ(voices[1].position, 0.0);
  // Brings "a", 40 frames into its fade, down to nothing, and "b" up to fade level 40.
  rig.render(40);

  // The key stays but the group changes, which starts a new voice. Its pitch therefore counts,
  // giving a step of 2, where a playing loop would have kept its old step.
  const std::vector<LoopRequest> new_group = {{"b", "other", 0, 1, 2}};
  rig.engine->set_continuous(new_group);
  // "a" was 40 frames into its fade in, so it took 40 frames to fade out and is gone.
  voices = rig.engine->voices();
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].fade, Fade::Out);
  EXPECT_EQ(voices[0].fade_level, 40u);
  EXPECT_EQ(voices[1].group, "other");
  EXPECT_DOUBLE_EQ(voices[1].position, 0.0);
  EXPECT_DOUBLE_EQ(voices[1].step, 2.0);
}

TEST(SoundEngine, AnEmptyListStopsEveryLoopButNotTheOneShots) {
  Rig rig(single(constant_variant(1000, 0.25f, 48000)));
  rig.engine->play({.group = "tone"});
  const std::vector<LoopRequest> loops = {{"ambience", "tone", 0, 1, 1},
                                          {"door 0", "tone", 0, 1, 1}};
  rig.engine->set_continuous(loops);
  // On the last frame of the fade in both loops are at full level: three voices of 0.25.
  EXPECT_FLOAT_EQ(left(rig.render(FADE_FRAMES), FADE_FRAMES - 1), 0.75f);

  rig.engine->set_continuous({});
  std::vector<float> out = rig.render(FADE_FRAMES);
  EXPECT_FLOAT_EQ(left(out, FADE_FRAMES - 1), 0.25f);
  ASSERT_EQ(rig.engine->voices().size(), 1u);
  EXPECT_FALSE(rig.engine->voices()[0].loops());
  // The one-shot has played 2 * 384 = 768 of its 1000 samples, so 232 are left; the last of them
  // is still heard and the frame after it is silent.
  out = rig.render(1000 - 2 * FADE_FRAMES);
  EXPECT_FLOAT_EQ(left(out, 1000 - 2 * FADE_FRAMES - 1), 0.25f);
  out = rig.render(1);
  EXPECT_FLOAT_EQ(left(out, 0), 0.0f);
  EXPECT_TRUE(rig.engine->voices().empty());
}

TEST(SoundEngine, LoopsNotAskedForAgainStopAndTheRestKeepTheirOrder) {
  Rig rig(single(constant_variant(1000, 0.25f, 48000)));
  const std::vector<LoopRequest> three = {
      {"a", "tone", 0, 1, 1}, {"b", "tone", 0, 1, 1}, {"c", "tone", 0, 1, 1}};
  rig.engine->set_continuous(three);
  rig.engine->play({.group = "tone"});
  // Surviving loops keep their places in the voice list whatever the order of the requests, and
  // new ones go to the end. "b" was never rendered, so it leaves at once instead of fading, and
  // "x" gets no voice because its group is missing.
  const std::vector<LoopRequest> two = {{"d", "tone", 0, 1, 1},
                                        {"c", "tone", 0, 1, 1},
                                        {"a", "tone", 0, 1, 1},
                                        {"x", "missing", 0, 1, 1}};
  rig.engine->set_continuous(two);
  std::vector<std::string> order;
  for (const Voice& v : rig.engine->voices()) order.push_back(v.key.value_or("one-shot"));
  EXPECT_EQ(order, (std::vector<std::string>{"a", "c", "one-shot", "d"}));
}

TEST(SoundEngine, RepeatedKeysInOneFrameShareOneVoiceAndTheLastTargetWins) {
  GroupTable groups = single(constant_variant(1000, 0.25f, 48000));
  groups["other"].push_back(constant_variant(1000, 0.25f, 48000));
  Rig rig(std::move(groups));
  // The request for a missing group is passed over, so the second one creates the voice and sets
  // its starting pan and group. The third finds the key taken and only changes the targets,
  // although it names another group.
  const std::vector<LoopRequest> twice = {
      {"k", "missing", 0.9f, 1, 1}, {"k", "tone", -1, 1, 1}, {"k", "other", 0.5f, 0.2f, 1}};
  rig.engine->set_continuous(twice);
  std::vector<Voice> voices = rig.engine->voices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].group, "tone");
  EXPECT_FLOAT_EQ(voices[0].pan, -1.0f);
  EXPECT_FLOAT_EQ(voices[0].target_pan, 0.5f);
  EXPECT_FLOAT_EQ(voices[0].target_volume, 0.2f);

  // The voice stays because one of the requests still names its group.
  const std::vector<LoopRequest> again = {{"k", "other", 0.25f, 1, 1}, {"k", "tone", 0, 0.75f, 1}};
  rig.render(10);
  rig.engine->set_continuous(again);
  voices = rig.engine->voices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].group, "tone");
  // Position 10 shows that this is the same voice going on and not a new one.
  EXPECT_DOUBLE_EQ(voices[0].position, 10.0);
  EXPECT_FLOAT_EQ(voices[0].target_pan, 0.0f);
  EXPECT_FLOAT_EQ(voices[0].target_volume, 0.75f);
}

TEST(SoundEngine, AOneShotEndingMidBufferIsSilentAfterItAndThenGone) {
  Rig rig(single(constant_variant(100, 0.5f, 48000)));
  rig.engine->play({.group = "tone"});
  const std::vector<float> out = rig.render(256);
  EXPECT_FLOAT_EQ(left(out, 99), 0.5f);
  // The rest of the buffer must be exactly zero, with nothing read past the last sample.
  for (size_t f = 100; f < 256; ++f) EXPECT_EQ(left(out, f), 0.0f) << f;
  EXPECT_TRUE(rig.engine->voices().empty());
}

// At position 3.5 the sample after the last is needed. A one-shot uses the last one again and
// stays at 0.8; a loop uses its first, halfway between 0.8 and 0.2, which is 0.5.
TEST(SoundEngine, TheLastSampleInterpolatesTowardsItselfOrTheLoopStart) {
  const std::vector<float> samples = {0.2f, 0.4f, 0.6f, 0.8f};
  Rig one_shot(single(make_variant(samples, 24000)));  // half a sample per frame at 48 kHz
  one_shot.engine->play({.group = "tone", .pan = -1});
  std::vector<float> out = one_shot.render(9);
  EXPECT_FLOAT_EQ(left(out, 6), 0.8f);  // position 3
  EXPECT_FLOAT_EQ(left(out, 7), 0.8f);  // position 3.5: the last sample again
  EXPECT_FLOAT_EQ(left(out, 8), 0.0f);  // finished

  Rig loop(single(make_variant(samples, 24000)));
  const std::vector<LoopRequest> request = {{"k", "tone", -1, 1, 1}};
  loop.engine->set_continuous(request);
  // Gets the fade in out of the way, so that the samples below have their full level: 384 half
  // steps are 192 samples, 48 rounds of four.
  loop.render(FADE_FRAMES);  // a whole number of rounds: back at the start
  out = loop.render(10);
  EXPECT_FLOAT_EQ(left(out, 7), 0.5f);  // position 3.5: halfway back to the first sample
  EXPECT_FLOAT_EQ(left(out, 8), 0.2f);  // wrapped to position 0
  EXPECT_FLOAT_EQ(left(out, 9), 0.3f);
}

// A step of 10 passes the end of three samples more than once per frame. Taking the length off a
// single time would leave position 7, still outside, so the position has to wrap by remainder:
// frames 0, 1 and 2 read samples 0, 1 and 2.
TEST(SoundEngine, ALoopWhoseStepSpansItWholeStaysInsideItsSamples) {
  const std::vector<float> samples = {0.1f, 0.2f, 0.3f};
  Rig rig(single(make_variant(samples, 48000)));
  const std::vector<LoopRequest> request = {{"k", "tone", -1, 1, 10}};
  rig.engine->set_continuous(request);
  rig.render(FADE_FRAMES);  // a whole number of rounds: back at the start
  const std::vector<float> out = rig.render(6);
  for (size_t f = 0; f < 6; ++f) EXPECT_FLOAT_EQ(left(out, f), samples[(f * 10) % 3]) << f;
}

TEST(SoundEngine, MonoDevicesHearTheLeftChannelAndSurroundDevicesTheFirstTwo) {
  Rig mono(single(constant_variant(100, 0.5f, 48000)),
           OutputConfig{48000, 1, SampleFormat::Float32});
  mono.engine->play({.group = "tone", .pan = -1});
  // Panned fully right, this voice has nothing on the left, so the mono output stays at the first
  // voice's 0.5.
  mono.engine->play({.group = "tone", .pan = 1, .volume = 0.5});
  std::vector<float> out = mono.render(8);
  ASSERT_EQ(out.size(), 8u);
  for (const float s : out) EXPECT_FLOAT_EQ(s, 0.5f);

  Rig surround(single(constant_variant(100, 0.5f, 48000)),
               OutputConfig{48000, 6, SampleFormat::Float32});
  // Six interleaved channels per frame: left and right go to the first two and the others are
  // exactly zero.
  surround.engine->play({.group = "tone", .pan = 0.5});
  out = surround.render(8);
  ASSERT_EQ(out.size(), 48u);
  for (size_t f = 0; f < 8; ++f) {
    EXPECT_FLOAT_EQ(out[6 * f], 0.25f);
    EXPECT_FLOAT_EQ(out[6 * f + 1], 0.5f);
    for (size_t c = 2; c < 6; ++c) EXPECT_EQ(out[6 * f + c], 0.0f);
  }
}

TEST(SoundEngine, SixteenBitOutputScalesTruncatesAndStaysBelowFullScale) {
  GroupTable groups = single(constant_variant(100, 0.5f, 48000));
  groups["loud"].push_back(constant_variant(100, 0.8f, 48000));
  auto output = std::make_unique<CaptureOutput>(OutputConfig{44100, 2, SampleFormat::Int16});
  CaptureOutput* capture = output.get();
  SoundEngine engine(std::move(groups), 1.0f, std::move(output));
  EXPECT_EQ(engine.rate(), 44100u);
  engine.play({.group = "tone", .pan = 0.5});
  std::vector<int16_t> out = capture->render_int16(2);
  EXPECT_EQ(out, (std::vector<int16_t>{8191, 16383, 8191, 16383}));  // 8191.75 and 16383.5

  // A negative volume turns the signal over, so these five voices add up to 0.8 on both sides.
  // With the 0.25 and 0.5 of the first voice that makes 1.05 on the left and 1.3 on the right.
  engine.play({.group = "loud", .volume = -1});
  engine.play({.group = "loud", .volume = -1});
  engine.play({.group = "loud"});
  engine.play({.group = "loud"});
  engine.play({.group = "loud"});
  // 1.05 and 1.3: both sides lowered together until the louder one is at the limiter's threshold.
  out = capture->render_int16(1);
  const int16_t threshold = 29203;  // 0.89125 of 32767, truncated
  EXPECT_EQ(out[1], threshold);
  EXPECT_NEAR(out[0], 1.05 / 1.3 * threshold, 2.0);
  // Adds -3.2, for -2.15 on the left and -1.9 on the right: the limiter goes by magnitude, and now
  // the left is the louder side.
  engine.play({.group = "loud", .volume = -4});
  out = capture->render_int16(1);
  EXPECT_EQ(out[0], -threshold);
  EXPECT_NEAR(out[1], -1.9 / 2.15 * threshold, 2.0);
}

// The sums are 1.6 on the left and 0.8 on the right. One gain serves both sides, so the right ends
// at half the threshold and the balance is kept.
TEST(SoundEngine, FloatOutputIsLimitedBelowFullScale) {
  Rig rig(single(constant_variant(100, 0.8f, 48000)));
  rig.engine->play({.group = "tone"});
  rig.engine->play({.group = "tone", .pan = -1});
  const std::vector<float> out = rig.render(1);
  EXPECT_FLOAT_EQ(left(out, 0), LIMITER_THRESHOLD);
  EXPECT_FLOAT_EQ(right(out, 0), LIMITER_THRESHOLD / 2);
}

// The master volume scales what is heard, not the progress of the voices, and a change applies
// from the next rendered frame.
TEST(SoundEngine, MasterZeroSilencesWithoutStoppingAnything) {
  Rig rig(single(make_variant(ramp(100), 48000)), STEREO_FLOAT, 0.0f);
  rig.engine->play({.group = "tone"});
  const std::vector<LoopRequest> loop = {{"k", "tone", 0, 1, 1}};
  rig.engine->set_continuous(loop);
  std::vector<float> out = rig.render(30);
  for (const float s : out) EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(rig.engine->voices().size(), 2u);

  rig.engine->set_master_volume(0.5f);
  out = rig.render(1);
  // Both voices are heard where they had got to, at position 30, the loop 31 frames into its fade.
  EXPECT_FLOAT_EQ(left(out, 0), 0.30f * 0.5f + 0.30f * (31.0f / FADE_FRAMES) * 0.5f);
}

// A device format the engine cannot use is treated like no device. The rate is then 48000 even
// where the device named 44100, and one-shots, which nothing plays out, stay in the list up to the
// limit.
TEST(SoundEngine, WithoutAStreamEverythingStillWorksOnTheVoiceList) {
  struct Case {
    const char* name;
    std::optional<OutputConfig> device;
  };
  const Case cases[] = {
      {"no device", std::nullopt},
      {"8-bit samples", OutputConfig{44100, 2, SampleFormat::Other}},
      {"no channels", OutputConfig{44100, 0, SampleFormat::Float32}},
      {"rate 0", OutputConfig{0, 2, SampleFormat::Int16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(single(constant_variant(10, 0.5f, 24000)), c.device);
    EXPECT_FALSE(rig.engine->has_stream());
    EXPECT_EQ(rig.capture, nullptr);
    EXPECT_EQ(rig.engine->rate(), 48000u);
    for (int i = 0; i < 40; ++i) rig.engine->play({.group = "tone"});
    EXPECT_EQ(rig.engine->voices().size(), MAX_ONE_SHOTS);
    EXPECT_DOUBLE_EQ(rig.engine->voices()[0].step, 0.5);
  }
  SoundEngine null_engine(single(constant_variant(10, 0.5f, 24000)), 1.0f,
                          std::make_unique<NullOutput>());
  EXPECT_FALSE(null_engine.has_stream());
  EXPECT_EQ(null_engine.rate(), 48000u);
}

TEST(SoundEngine, AnEmptyTablePlaysNothing) {
  Rig rig(GroupTable{});
  rig.engine->play({.group = "tone"});
  const std::vector<LoopRequest> loop = {{"k", "tone", 0, 1, 1}};
  rig.engine->set_continuous(loop);
  EXPECT_TRUE(rig.engine->voices().empty());
}

// The recording is found under the group "buy", not under its file name. Its level is 16384 of
// 32768, or 0.5, which the master volume of 0.5 halves to 0.25.
TEST(SoundEngine, ReadsSoundsDatFromTheGameFolder) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "tinbrawl-engine-game-folder";
  std::filesystem::create_directories(folder);
  const Bytes file = sounds_dat({{"cash_register_1.wav", constant_wav(10, 16384, 48000)}});
  {
    // The inner block closes the file, and so writes it out in full, before the engine reads it.
    std::ofstream out(folder / "sounds.dat", std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
  }
  auto output = std::make_unique<CaptureOutput>(STEREO_FLOAT);
  CaptureOutput* capture = output.get();
  SoundEngine engine(folder, 0.5f, std::move(output));
  // Removed before anything is played: after construction the engine no longer needs the folder.
  std::filesystem::remove_all(folder);
  engine.play({.group = "buy"});
  EXPECT_FLOAT_EQ(capture->render_float(1)[0], 0.25f);
}

}  // namespace
}  // namespace tinbrawl

namespace tinbrawl {
namespace {

// A tone whose largest step from sample to sample is known: 0.1 from a sawtooth's edges.
std::vector<float> sawtooth(size_t length) {
  std::vector<float> samples(length);
  // Runs from 0.2 to 0.29 and never comes near zero, so a start or stop without a fade would jump
  // by at least 0.2, over the limit of 0.1 that the tests below set.
  for (size_t i = 0; i < length; ++i) samples[i] = 0.2f + 0.1f * static_cast<float>(i % 10) / 10.0f;
  return samples;
}

// Looks at the left channel only. The last sample of the previous buffer is passed in as before,
// so a jump between two buffers is found as well.
float largest_step(const std::vector<float>& stereo, float before) {
  float largest = 0.0f;
  for (size_t f = 0; f < stereo.size() / 2; ++f) {
    largest = std::max(largest, std::fabs(left(stereo, f) - before));
    before = left(stereo, f);
  }
  return largest;
}

TEST(LoopFades, ALoopFadesInWhenItStartsAndOutWhenItStopsThenGoes) {
  Rig rig(single(make_variant(sawtooth(1000), 48000)));
  rig.engine->play({.group = "tone"});  // a one-shot starts at once, as ever
  EXPECT_FLOAT_EQ(left(rig.render(1), 0), 0.2f);
  rig.engine->set_continuous({{"k", "tone", 0, 1, 1}});
  std::vector<float> out = rig.render(FADE_FRAMES);
  // The one-shot's share is known, so the loop's is what is left.
  for (size_t f = 0; f < FADE_FRAMES; ++f) {
    // The one-shot is one frame ahead of the loop because a frame was rendered before the loop
    // began.
    const float loop = left(out, f) - sawtooth(1000)[(f + 1) % 1000];
    ASSERT_NEAR(loop, sawtooth(1000)[f % 1000] * static_cast<float>(f + 1) / FADE_FRAMES, 1e-6f)
        << f;
  }
  EXPECT_EQ(rig.engine->voices().at(1).fade, Fade::Steady);

  Rig alone(single(make_variant(sawtooth(1000), 48000)));
  alone.engine->set_continuous({{"k", "tone", 0, 1, 1}});
  out = alone.render(FADE_FRAMES);
  EXPECT_LE(largest_step(out, 0.0f), 0.1f);
  EXPECT_LT(left(out, 0), 0.001f);
  const float last = left(alone.render(FADE_FRAMES), FADE_FRAMES - 1);

  alone.engine->set_continuous({});
  // Stopped, it is no longer one of the loops but is still heard, fading.
  std::vector<Voice> voices = alone.engine->voices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_FALSE(voices[0].key.has_value());
  EXPECT_TRUE(voices[0].loops());
  EXPECT_EQ(voices[0].fade, Fade::Out);
  // Half the fade leaves the voice in the list, still sounding; the next render starts from there.
  out = alone.render(FADE_FRAMES / 2);
  EXPECT_LE(largest_step(out, last), 0.1f);
  EXPECT_EQ(alone.engine->voices().size(), 1u);
  const float halfway = left(out, FADE_FRAMES / 2 - 1);
  // Longer than the 192 frames the fade still needs, so the second half shows silence after its
  // end.
  out = alone.render(FADE_FRAMES);
  EXPECT_LE(largest_step(out, halfway), 0.1f);
  EXPECT_EQ(left(out, FADE_FRAMES / 2), 0.0f);
  EXPECT_TRUE(alone.engine->voices().empty());
}

TEST(LoopFades, StopsAndStartsOfTheSameKeyCrossFadeAndAnUnheardLoopGoesAtOnce) {
  Rig rig(single(constant_variant(1000, 0.5f, 48000)));
  rig.engine->set_continuous({{"k", "tone", 0, 1, 1}});
  rig.engine->set_continuous({});
  EXPECT_TRUE(rig.engine->voices().empty());  // never heard: nothing to fade

  rig.engine->set_continuous({{"k", "tone", 0, 1, 1}});
  rig.render(100);
  rig.engine->set_continuous({});
  // The stopped voice is not taken up again: the same key gets a new voice with its own fade in.
  rig.engine->set_continuous({{"k", "tone", 0, 1, 1}});
  // The stopped one fades out from where its fade in had got to while the new one fades in.
  std::vector<Voice> voices = rig.engine->voices();
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].fade, Fade::Out);
  EXPECT_EQ(voices[0].fade_level, 100u);
  EXPECT_EQ(*voices[1].key, "k");
  EXPECT_EQ(voices[1].fade, Fade::In);
  const std::vector<float> out = rig.render(200);
  // The old voice loses as much per frame as the new one gains: at frame 0 their levels are 99 and
  // 1, at frame 99 they are 0 and 100. The sum stays at 100 / 384 of 0.5, about 0.13.
  for (size_t f = 0; f < 100; ++f)
    ASSERT_NEAR(left(out, f), 0.5f * 100.0f / FADE_FRAMES, 1e-6f) << f;
  // Only the new voice is left by now, 151 frames into its fade.
  EXPECT_NEAR(left(out, 150), 0.5f * 151.0f / FADE_FRAMES, 1e-6f);
  ASSERT_EQ(rig.engine->voices().size(), 1u);
  EXPECT_EQ(*rig.engine->voices()[0].key, "k");
}

TEST(LoopFades, WithoutAStreamOrWithAStalledOneStoppedLoopsDoNotPileUp) {
  SoundEngine silent(single(constant_variant(1000, 0.5f, 24000)), 1.0f,
                     std::make_unique<NullOutput>());
  // Each call names a new key and drops the one before, which was never heard, so one voice
  // remains after 100 calls.
  for (int frame = 0; frame < 100; ++frame)
    silent.set_continuous({{"thing " + std::to_string(frame), "tone", 0, 1, 1}});
  EXPECT_EQ(silent.voices().size(), 1u);

  // A stream that called back once and then never again: the loops it had started fade no
  // further, and those started since were never heard and go at once.
  Rig rig(single(constant_variant(1000, 0.5f, 48000)));
  std::vector<LoopRequest> many;
  for (int i = 0; i < 100; ++i) many.push_back({"thing " + std::to_string(i), "tone", 0, 1, 1});
  rig.engine->set_continuous(many);
  rig.render(1);
  for (int frame = 0; frame < 50; ++frame) {
    // The longer keys match no loop in the list, so each round replaces all 100.
    for (LoopRequest& r : many) r.key += "+";
    rig.engine->set_continuous(many);
  }
  const std::vector<Voice> voices = rig.engine->voices();
  // The 100 loops heard for one frame are stuck in their fade out, and the 100 of the latest round
  // follow them; those of the 49 rounds between were unheard and are gone. If they stayed, the
  // list would grow by 100 a round.
  ASSERT_EQ(voices.size(), 200u);
  EXPECT_EQ(voices[99].fade, Fade::Out);
  EXPECT_EQ(voices[100].fade_level, 0u);
}

}  // namespace
}  // namespace tinbrawl
