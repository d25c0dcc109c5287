#pragma once

#include <memory>

#include "sound/audio_output.h"

namespace tinbrawl {

// Device buffer length: the smallest power of two that holds about 5 ms at the device's rate
// (256 frames at 44.1 and 48 kHz), so that a sound asked for in a 20 ms tick is heard within it.
uint16_t sdl_buffer_frames(uint32_t sample_rate);

// The default output device through SDL's audio subsystem (PulseAudio or PipeWire underneath on
// Linux; SDL_AUDIODRIVER picks another driver, such as "dummy" for runs without a sound card).
std::unique_ptr<AudioOutput> make_sdl_output();

}  // namespace tinbrawl
