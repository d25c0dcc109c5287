#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "sound/sound_variant.h"

namespace tinbrawl {

// Decodes one RIFF/WAVE file into mono (the channels are averaged). Handles 8, 16 and 24-bit
// PCM and 32-bit IEEE float, also behind the extensible format tag. Nothing when the data is not
// a WAVE file, has no usable "fmt " before its "data" chunk, or uses any other format.
std::optional<SoundVariant> decode_wav(std::span<const uint8_t> data);

}  // namespace tinbrawl
