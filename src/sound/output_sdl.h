#pragma once

#include <memory>

#include "sound/audio_output.h"

namespace tinbrawl {

// Device buffer length: the smallest power of two that holds 10 ms at the device's rate (512
// frames at 44.1 and 48 kHz). SDL asks the sound server for about one buffer of latency, so a
// sound started by a key is heard 10 to 20 ms later; shorter buffers underrun on a busy machine.
uint16_t sdl_buffer_frames(uint32_t sample_rate);

// The default output device through SDL's audio subsystem (PulseAudio or PipeWire underneath on
// Linux; SDL_AUDIODRIVER picks another driver, such as "dummy" for runs without a sound card).
std::unique_ptr<AudioOutput> make_sdl_output();

}  // namespace tinbrawl
