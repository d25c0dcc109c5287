#pragma once

#include "speech/monotonic_clock.h"
#include "speech/outlets.h"

namespace tinbrawl {

// The outlet table of the Linux build: speech-dispatcher as the screen reader, no multi-backend
// library, espeak-ng on the speakers as the system voice, and the braille display brltty drives
// when libbrlapi is installed. `clock` must outlive the outlets.
SpeechOutlets linux_speech_outlets(MonotonicClock& clock);

}  // namespace tinbrawl
