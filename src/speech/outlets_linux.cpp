/*
 * Fills the outlet table for Linux; two of the outlets share the caller's clock, and the
 * multi-backend slot is left as it was constructed.
 */
#include "speech/outlets_linux.h"

#include "speech/braille_brlapi.h"
#include "speech/outlet_espeak.h"
#include "speech/outlet_speechd.h"

namespace tinbrawl {

SpeechOutlets linux_speech_outlets(MonotonicClock& clock) {
  SpeechOutlets outlets;
  outlets.screen_reader = std::make_unique<SpeechdOutlet>(clock, libspeechd_connect());
  outlets.system_voice = EspeakOutlet::to_speakers();
  outlets.braille_display = BrlapiDisplay::load(clock);
  return outlets;
}

}  // namespace tinbrawl
