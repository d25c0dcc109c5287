#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "sound/sound_variant.h"

namespace tinbrawl {

enum class WavSampleKind { Float32, Unsigned8, Signed16, Signed24 };

// Where the samples of one RIFF/WAVE file lie and how to read them, found from its headers alone,
// so that room for them can be made before any is decoded. Points into the file's bytes.
struct WavLayout {
  const uint8_t* frames = nullptr;
  size_t frame_count = 0;
  uint16_t channels = 1;
  size_t bytes_per_sample = 0;
  WavSampleKind kind = WavSampleKind::Signed16;
  uint32_t sample_rate = 0;
};

// The layout of a file that decode_wav decodes, and nothing for one it refuses.
std::optional<WavLayout> read_wav_layout(std::span<const uint8_t> data);

// Writes the layout's frames as mono samples to `out`, every one of its `frame_count` floats.
void decode_wav_frames(const WavLayout& layout, std::span<float> out);

// Decodes one RIFF/WAVE file into mono (the channels are averaged). Handles 8, 16 and 24-bit
// PCM and 32-bit IEEE float, also behind the extensible format tag. Nothing when the data is not
// a WAVE file, has no usable "fmt " before its "data" chunk, or uses any other format.
std::optional<SoundVariant> decode_wav(std::span<const uint8_t> data);

}  // namespace tinbrawl
