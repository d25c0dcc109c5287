/*
 * Drives the espeak-ng outlet with its sound going to a callback instead of a sound card, and
 * judges speech by the number and loudness of the samples. The fixture makes one outlet and one
 * voice for each test, and its speak() clears the buffer, says a text and returns what the
 * callback gathered meanwhile. The last test puts the outlet behind the Speech router as the
 * system voice, with a screen reader that cannot connect.
 */
#include "speech/outlet_espeak.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "speech/outlet_speechd.h"
#include "speech/recording_outlets.h"
#include "speech/speech.h"

namespace tinbrawl {
namespace {

// espeak-ng synthesising into memory: every message's samples, and the chunks they came in.
class EspeakBuffer : public ::testing::Test {
 protected:
  void SetUp() override {
    outlet_ = EspeakOutlet::to_buffer([this](std::span<const std::int16_t> samples) {
      ++chunks_;
      samples_.insert(samples_.end(), samples.begin(), samples.end());
      // Runs inside the synthesis callback, after the chunk is counted, which lets a test act in
      // the middle of a message.
      if (on_chunk_)
        on_chunk_();
    });
    voice_ = outlet_->create_voice();
    ASSERT_NE(voice_, nullptr);
  }

  // Reads samples_ right after the call without waiting, so it relies on the voice delivering all
  // its chunks before speak() returns.
  std::vector<std::int16_t> speak(std::string_view text, bool interrupt = false) {
    samples_.clear();
    chunks_ = 0;
    voice_->speak(text, interrupt);
    return samples_;
  }

  // espeak-ng carries a little state from one message to the next, so the same text can differ
  // by a sample or two.
  static bool about_as_long(const std::vector<std::int16_t>& samples, std::size_t expected) {
    const double ratio = static_cast<double>(samples.size()) / static_cast<double>(expected);
    return ratio > 0.98 && ratio < 1.02;
  }

  static bool audible(const std::vector<std::int16_t>& samples) {
    return std::any_of(samples.begin(), samples.end(),
                       [](std::int16_t sample) { return std::abs(sample) > 1000; });
  }

  // Declared before voice_, so that the voice is destroyed before the outlet it came from.
  std::unique_ptr<EspeakOutlet> outlet_;
  std::unique_ptr<SystemVoice> voice_;
  std::vector<std::int16_t> samples_;
  int chunks_ = 0;
  std::function<void()> on_chunk_;
};

TEST_F(EspeakBuffer, SpeaksAudibleSpeech) {
  ASSERT_GT(EspeakOutlet::sample_rate(), 0);
  const std::vector<std::int16_t> short_text = speak("Ready.");
  EXPECT_TRUE(audible(short_text));
  // A tenth of a second of sound: at a rate of 22050 that would be more than 2205 samples.
  EXPECT_GT(short_text.size(), static_cast<std::size_t>(EspeakOutlet::sample_rate() / 10));
  const std::vector<std::int16_t> long_text = speak("Ready. You are in the server room.");
  EXPECT_GT(long_text.size(), short_text.size() * 2);
  EXPECT_TRUE(about_as_long(speak("Ready.", true), short_text.size()))
      << "an interrupting message is spoken whole";
}

TEST_F(EspeakBuffer, SilenceStopsTheMessageBeingSpoken) {
  const std::size_t whole = speak("A sentence long enough to come in many pieces of sound.").size();
  const int whole_chunks = chunks_;
  ASSERT_GT(whole_chunks, 3);
  on_chunk_ = [this] { voice_->silence(); };
  const std::size_t cut = speak("A sentence long enough to come in many pieces of sound.").size();
  // The chunk that called silence() is the only one: no further chunk may follow it, not even one
  // already under way.
  EXPECT_EQ(chunks_, 1);
  EXPECT_LT(cut, whole / 3);
  on_chunk_ = nullptr;
  EXPECT_TRUE(
      about_as_long(speak("A sentence long enough to come in many pieces of sound."), whole))
      << "the next message is whole again";
}

TEST_F(EspeakBuffer, AngleBracketsAreSpokenNotParsed) {
  const std::size_t plain = speak("hello").size();
  // As markup this would be the word alone; read as text, the brackets and tags are spoken too.
  EXPECT_GT(speak("<b>hello</b>").size(), plain * 2);
  EXPECT_GT(speak("<speak>hello</speak>").size(), plain * 2);
}

TEST_F(EspeakBuffer, NulBytesDoNotCutTheTextShort) {
  const std::size_t whole = speak("Get ready for the next level.").size();
  const std::size_t cut_short = speak("Get").size();
  // Makes the next check meaningful: "Get" alone has to be under two thirds of the whole, far
  // outside the 2% that about_as_long allows, so a text cut at the NUL would fail.
  ASSERT_LT(cut_short * 3, whole * 2);
  EXPECT_TRUE(about_as_long(speak(std::string("Get\0 ready for the next level.", 29)), whole));
}

TEST_F(EspeakBuffer, OneVoiceAtATime) {
  EXPECT_EQ(outlet_->create_voice(), nullptr);
  // The old voice has to go first; assigning straight over it would ask for the new one while the
  // old still exists.
  voice_.reset();
  voice_ = outlet_->create_voice();
  ASSERT_NE(voice_, nullptr);
  EXPECT_TRUE(audible(speak("Again.")));
}

TEST(EspeakRouter, SpeaksWhenSpeechDispatcherCannotBeReached) {
  std::vector<std::int16_t> samples;
  FakeClock clock;
  SpeechOutlets outlets;
  // No wait for the speech thread is needed: whether the connection is still being tried or has
  // already failed, the outlet does not count as running.
  outlets.screen_reader =
      std::make_unique<SpeechdOutlet>(clock, libspeechd_connect("/nonexistent/tinbrawl.sock"));
  outlets.system_voice = EspeakOutlet::to_buffer([&](std::span<const std::int16_t> chunk) {
    samples.insert(samples.end(), chunk.begin(), chunk.end());
  });
  Speech speech(std::move(outlets), clock);
  speech.say("Tinbrawl is already running.", Interrupt::Yes);
  speech.flush();
  EXPECT_TRUE(speech.last_outlet_was_system_voice());
  EXPECT_FALSE(samples.empty());
}

}  // namespace
}  // namespace tinbrawl
