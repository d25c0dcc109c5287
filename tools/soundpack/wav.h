#pragma once

// WAV files: writing the pack's 16-bit mono entries and reading designers' recordings.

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

// Reads PCM 8/16/24-bit and 32-bit float files, plain or extensible; nothing else.
std::optional<Recording> decode_wav(std::span<const uint8_t> data);

// Windowed-sinc conversion to 44,100 Hz.
Signal resample_to_pack_rate(const Signal& in, uint32_t rate);

}  // namespace tinbrawl::soundpack
