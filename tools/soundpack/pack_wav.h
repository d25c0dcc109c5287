#pragma once

// WAV files of the tool: writing the pack's 16-bit mono entries, and reading designers'
// recordings through the game's own decoder, so that the tool accepts exactly what the game does.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "soundpack/dsp.h"

namespace tinbrawl::soundpack {

// 16-bit PCM, 44,100 Hz, mono. Samples are rounded to the nearest step and limited to +-32767.
std::vector<uint8_t> encode_wav16(const Signal& samples);

struct Recording {
  Signal samples;  // mono: the average of the channels
  uint32_t rate = 0;
};

// What the game's decode_wav reads (PCM 8/16/24-bit and 32-bit float, plain or extensible),
// widened to the tool's sample type; nothing for anything else.
std::optional<Recording> read_recording(std::span<const uint8_t> data);

// Windowed-sinc conversion to 44,100 Hz.
Signal resample_to_pack_rate(const Signal& in, uint32_t rate);

}  // namespace tinbrawl::soundpack
