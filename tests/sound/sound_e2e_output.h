#pragma once

#include <memory>
#include <string>

#include "sound/audio_output.h"

namespace tinbrawl {

// The platform's real audio output for the end-to-end player: SDL2 on Linux, WASAPI on Windows.
std::unique_ptr<AudioOutput> make_platform_output();

// What the platform's audio layer tells of its default output device beyond the engine's
// configuration (its name, the exact format, the period), for the test's log.
std::string describe_default_device();

}  // namespace tinbrawl
