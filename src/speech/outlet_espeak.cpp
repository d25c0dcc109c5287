#include "speech/outlet_espeak.h"

#include <espeak-ng/speak_lib.h>

#include <optional>
#include <string>
#include <utility>

#include "files/problem_report.h"
#include "text/nul_bytes.h"

namespace tinbrawl {
namespace {

class EspeakVoice;

// espeak-ng's engine is one per process, and its callback carries no context of ours. The engine
// is started once and kept until the process ends: espeak-ng 1.51 hangs when it is terminated and
// started again.
EspeakVoice* live_voice = nullptr;
std::optional<bool> engine_to_buffer;  // how the engine was started, once it has been
int engine_sample_rate = 0;

class EspeakVoice final : public SystemVoice {
 public:
  explicit EspeakVoice(EspeakSampleSink sink) : sink_(std::move(sink)) { live_voice = this; }
  ~EspeakVoice() override {
    silence();
    live_voice = nullptr;
  }
  EspeakVoice(const EspeakVoice&) = delete;
  EspeakVoice& operator=(const EspeakVoice&) = delete;

  void speak(std::string_view text, bool interrupt) override {
    if (interrupt)
      silence();
    stopped_ = false;
    // Without espeakSSML the text is read as it stands: angle brackets are never markup.
    const std::string c_text = without_nul_bytes(text);
    espeak_Synth(c_text.c_str(), c_text.size() + 1, 0, POS_CHARACTER, 0,
                 espeakCHARS_UTF8 | espeakENDPAUSE, nullptr, nullptr);
  }

  void silence() override {
    stopped_ = true;
    if (!sink_)
      espeak_Cancel();
  }

  // Called back by espeak-ng while it synthesises into the sink; a true result stops it.
  bool take(std::span<const std::int16_t> samples) {
    if (!samples.empty() && sink_)
      sink_(samples);
    return stopped_;
  }

 private:
  EspeakSampleSink sink_;
  bool stopped_ = false;
};

int deliver_samples(short* samples, int count, espeak_EVENT* /*events*/) {
  if (live_voice == nullptr)
    return 1;
  const std::span<const std::int16_t> delivered =
      samples != nullptr && count > 0
          ? std::span<const std::int16_t>(samples, static_cast<std::size_t>(count))
          : std::span<const std::int16_t>();
  return live_voice->take(delivered) ? 1 : 0;
}

bool start_engine(bool to_buffer) {
  if (engine_to_buffer)
    return *engine_to_buffer == to_buffer;
  // Without DONT_EXIT a missing voice data folder would end the whole program.
  const int rate = espeak_Initialize(to_buffer ? AUDIO_OUTPUT_SYNCHRONOUS : AUDIO_OUTPUT_PLAYBACK,
                                     0, nullptr, espeakINITIALIZE_DONT_EXIT);
  if (rate <= 0) {
    report_problem("no system voice: espeak-ng cannot start (is its voice data installed?)");
    return false;
  }
  engine_to_buffer = to_buffer;
  engine_sample_rate = rate;
  // The game's texts are English.
  if (espeak_SetVoiceByName("en") != EE_OK)
    report_problem("system voice: espeak-ng has no English voice; its default speaks");
  espeak_SetSynthCallback(to_buffer ? deliver_samples : nullptr);
  return true;
}

}  // namespace

std::unique_ptr<EspeakOutlet> EspeakOutlet::to_speakers() {
  return std::unique_ptr<EspeakOutlet>(new EspeakOutlet(EspeakSampleSink{}));
}

std::unique_ptr<EspeakOutlet> EspeakOutlet::to_buffer(EspeakSampleSink sink) {
  return std::unique_ptr<EspeakOutlet>(new EspeakOutlet(std::move(sink)));
}

std::unique_ptr<SystemVoice> EspeakOutlet::create_voice() {
  if (live_voice != nullptr || !start_engine(static_cast<bool>(sink_)))
    return nullptr;
  return std::make_unique<EspeakVoice>(sink_);
}

int EspeakOutlet::sample_rate() {
  return engine_sample_rate;
}

void EspeakOutlet::wait_until_done() {
  if (live_voice != nullptr)
    espeak_Synchronize();
}

}  // namespace tinbrawl
