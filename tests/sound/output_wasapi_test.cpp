// The WASAPI output under whatever audio Wine has here. TINBRAWL_AUDIO_DEVICE says what the
// run expects: "none" when the audio drivers are switched off, so that the output must find no
// device and the engine must run silent; otherwise the test follows what the system offers.
#include <windows.h>

#include <mmreg.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "sound/output_wasapi.h"
#include "sound/sound_engine.h"
#include "sound_fixtures.h"

namespace tinbrawl {
namespace {

// Checks which mix formats count as playable, then drives real outputs from make_wasapi_output
// both with and without a usable device. The two device tests probe the default device first and
// skip themselves when the other one applies, so their skip conditions are opposites. The fixture
// holds COM open around each test body, and a counting callback reports from the output's side
// through atomics that the test owns.
constexpr GUID PCM_SUBFORMAT = {
    0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
constexpr GUID FLOAT_SUBFORMAT = {
    0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
// Differs from FLOAT_SUBFORMAT in the last byte alone, so a check that reads just the leading
// format tag would wrongly accept it.
constexpr GUID FOREIGN_SUBFORMAT = {
    0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x72}};

// Builds a consistent 48 kHz stereo format. The subformat and valid_bits matter only for the
// extensible tag; other tags keep cbSize at 0.
WAVEFORMATEXTENSIBLE wave_format(WORD tag, WORD bits, GUID subformat = PCM_SUBFORMAT,
                                 WORD valid_bits = 0) {
  WAVEFORMATEXTENSIBLE format{};
  format.Format.wFormatTag = tag;
  format.Format.nChannels = 2;
  format.Format.nSamplesPerSec = 48000;
  format.Format.wBitsPerSample = bits;
  // Bytes per stereo frame: 16 bits give 2 * 16 / 8 = 4, hence 192000 bytes per second.
  format.Format.nBlockAlign = static_cast<WORD>(2 * bits / 8);
  format.Format.nAvgBytesPerSec = 48000u * format.Format.nBlockAlign;
  if (tag == WAVE_FORMAT_EXTENSIBLE) {
    format.Format.cbSize = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
    // Zero stands for "all bits valid"; the 24-in-32 case passes 24 to make container and
    // precision differ.
    format.Samples.wValidBitsPerSample = valid_bits == 0 ? bits : valid_bits;
    format.dwChannelMask = SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT;
    format.SubFormat = subformat;
  }
  return format;
}

TEST(WasapiMixFormat, OnlyFloat32AndInt16ArePlayed) {
  struct Case {
    const char* name;
    WAVEFORMATEXTENSIBLE format;
    SampleFormat expected;
  };
  const Case cases[] = {
      {"float 32", wave_format(WAVE_FORMAT_IEEE_FLOAT, 32), SampleFormat::Float32},
      {"float 64", wave_format(WAVE_FORMAT_IEEE_FLOAT, 64), SampleFormat::Other},
      {"pcm 16", wave_format(WAVE_FORMAT_PCM, 16), SampleFormat::Int16},
      {"pcm 8", wave_format(WAVE_FORMAT_PCM, 8), SampleFormat::Other},
      {"pcm 24", wave_format(WAVE_FORMAT_PCM, 24), SampleFormat::Other},
      {"pcm 32", wave_format(WAVE_FORMAT_PCM, 32), SampleFormat::Other},
      {"extensible float 32", wave_format(WAVE_FORMAT_EXTENSIBLE, 32, FLOAT_SUBFORMAT),
       SampleFormat::Float32},
      {"extensible pcm 16", wave_format(WAVE_FORMAT_EXTENSIBLE, 16, PCM_SUBFORMAT),
       SampleFormat::Int16},
      {"extensible pcm 32", wave_format(WAVE_FORMAT_EXTENSIBLE, 32, PCM_SUBFORMAT),
       SampleFormat::Other},
      {"extensible 24 bits in 32", wave_format(WAVE_FORMAT_EXTENSIBLE, 32, PCM_SUBFORMAT, 24),
       SampleFormat::Other},
      {"extensible foreign subformat", wave_format(WAVE_FORMAT_EXTENSIBLE, 32, FOREIGN_SUBFORMAT),
       SampleFormat::Other},
      {"a-law", wave_format(WAVE_FORMAT_ALAW, 8), SampleFormat::Other},
  };
  // Some cases differ only in SubFormat, which lies behind Format, so each case has to keep the
  // whole extensible structure in memory.
  for (const Case& c : cases) EXPECT_EQ(mix_sample_format(c.format.Format), c.expected) << c.name;

  WAVEFORMATEXTENSIBLE short_extension = wave_format(WAVE_FORMAT_EXTENSIBLE, 32, FLOAT_SUBFORMAT);
  // The float subformat is still in place, but a cbSize of 0 declares no extension, so it must not
  // be believed.
  short_extension.Format.cbSize = 0;
  EXPECT_EQ(mix_sample_format(short_extension.Format), SampleFormat::Other);
}

class CountingCallback final : public AudioCallback {
 public:
  CountingCallback(std::atomic<int>& calls, std::atomic<bool>& whole_frames, uint16_t channels)
      : calls_(calls), whole_frames_(whole_frames), channels_(channels) {}
  void fill(std::span<float> samples) override { count(samples.size()); }
  void fill(std::span<int16_t> samples) override { count(samples.size()); }

 private:
  void count(size_t samples) {
    // The flag is only ever cleared, and before the count rises, so whoever sees a call counted
    // also sees its verdict. With 2 channels, 960 samples pass; 961 or 0 clear it.
    if (samples == 0 || samples % channels_ != 0)
      whole_frames_ = false;
    ++calls_;
  }
  std::atomic<int>& calls_;
  std::atomic<bool>& whole_frames_;
  uint16_t channels_;
};

class WasapiOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { com_ = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  void TearDown() override {
    // Only a successful CoInitializeEx, S_FALSE included, may be balanced. The test's local
    // outputs are already destroyed by now, while COM was still up.
    if (SUCCEEDED(com_))
      ::CoUninitialize();
  }
  // An unset variable gives false, which demands nothing: a device may then be present or absent.
  static bool expects_no_device() {
    const char* expected = std::getenv("TINBRAWL_AUDIO_DEVICE");
    return expected && std::string(expected) == "none";
  }

 private:
  HRESULT com_ = E_FAIL;
};

TEST_F(WasapiOutputTest, WithoutADeviceThereIsNoStreamAndTheEngineIsSilent) {
  std::unique_ptr<AudioOutput> output = make_wasapi_output();
  const std::optional<OutputConfig> device = output->open_default_device();
  if (expects_no_device()) {
    EXPECT_FALSE(device.has_value());
  }
  // A device whose format is Other does not skip: the engine must stay without a stream there too.
  if (device && device->format != SampleFormat::Other)
    GTEST_SKIP() << "this system has an audio device; the next test covers it";

  GroupTable groups;
  groups["menu_move"].push_back(constant_variant(100, 0.5f, 44100));
  // The engine gets an output of its own; the one above served only as a probe.
  SoundEngine engine(std::move(groups), 1.0f, make_wasapi_output());
  EXPECT_FALSE(engine.has_stream());
  EXPECT_EQ(engine.rate(), SoundEngine::RATE_WITHOUT_STREAM);
  engine.play({.group = "menu_move", .volume = 0.7f});
  // Playing still registers a voice although no stream will pull it.
  EXPECT_EQ(engine.voices().size(), 1u);
}

TEST_F(WasapiOutputTest, WithADeviceItsThreadFeedsTheCallbackUntilTheOutputIsGone) {
  std::unique_ptr<AudioOutput> output = make_wasapi_output();
  const std::optional<OutputConfig> device = output->open_default_device();
  if (!device || device->format == SampleFormat::Other)
    GTEST_SKIP() << "no audio device in a played format on this system";
  ASSERT_GT(device->sample_rate, 0u);
  // The callback takes sample counts modulo this number, so zero must stop the test here.
  ASSERT_GT(device->channels, 0u);

  std::atomic<int> calls{0};
  std::atomic<bool> whole_frames{true};
  ASSERT_TRUE(
      output->start(std::make_unique<CountingCallback>(calls, whole_frames, device->channels)));
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waits for three calls to show repeated feeding, and the deadline turns a stalled stream into a
  // failure instead of a hang.
  while (calls < 3 && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Destroying the output must end its feeding before reset returns, so the count read next is
  // final.
  output.reset();
  const int after_stop = calls;
  EXPECT_GE(after_stop, 3);
  EXPECT_TRUE(whole_frames);
  // Leaves time for a late call to show up as a changed count.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(calls, after_stop);

  SoundEngine engine(GroupTable{}, 1.0f, make_wasapi_output());
  EXPECT_TRUE(engine.has_stream());
  EXPECT_EQ(engine.rate(), device->sample_rate);
}

}  // namespace
}  // namespace tinbrawl
