#pragma once

#include <memory>

#include "sound/audio_output.h"

struct tWAVEFORMATEX;

namespace tinbrawl {

// The sample format of a device's mix format: 32-bit float or 16-bit integer samples, plainly or
// in the extensible form; anything else is Other, which the engine does not play.
SampleFormat mix_sample_format(const tWAVEFORMATEX& format);

// The default render endpoint through WASAPI in shared mode, in the device's own mix format and
// default buffer size. A thread of the output's own, woken by the audio engine whenever the
// buffer has room, runs the callback. The thread that makes the output must have initialised
// COM.
std::unique_ptr<AudioOutput> make_wasapi_output();

}  // namespace tinbrawl
