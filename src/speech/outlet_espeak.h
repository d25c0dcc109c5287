#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "speech/outlets.h"

namespace tinbrawl {

// Receives synthesised speech: mono 16-bit samples at EspeakOutlet::sample_rate().
using EspeakSampleSink = std::function<void(std::span<const std::int16_t> samples)>;

// The system voice on Linux, for when speech-dispatcher cannot be reached. espeak-ng keeps one
// engine per process: at most one voice exists at a time (create_voice gives null while it does),
// and the first voice made fixes for the rest of the process whether speech goes to the speakers
// or to a buffer.
class EspeakOutlet final : public SystemVoiceOutlet {
 public:
  // Speaks aloud on the default audio device, asynchronously, on espeak-ng's own thread.
  static std::unique_ptr<EspeakOutlet> to_speakers();
  // Synthesises each message at once on the calling thread into `sink` instead of playing it:
  // for tests and for writing speech to a file. The sink may call the voice's silence(), which
  // stops the message being synthesised.
  static std::unique_ptr<EspeakOutlet> to_buffer(EspeakSampleSink sink);

  std::unique_ptr<SystemVoice> create_voice() override;

  // The sample rate of the engine, 0 before the first voice is made.
  static int sample_rate();
  // Waits until the live voice has said everything queued; returns at once without one.
  static void wait_until_done();

 private:
  explicit EspeakOutlet(EspeakSampleSink sink) : sink_(std::move(sink)) {}

  EspeakSampleSink sink_;  // empty: to the speakers
};

}  // namespace tinbrawl
