/*
 * Turns WAV bytes held in memory into mono float samples in two steps. read_wav_layout walks the
 * RIFF chunks and returns where the frames lie and how to read them, copying none;
 * decode_wav_frames then converts and downmixes them into memory the caller supplies. decode_wav
 * runs both for one recording with an array of its own. The layout points into the input bytes, so
 * these must stay alive and unchanged until decoding is done.
 */
#include "sound/wav.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace tinbrawl {
namespace {

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_IEEE_FLOAT = 3;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

// Neither this nor read_u32 and has_id check bounds: the caller first makes sure the bytes exist.
// Building the value byte by byte reads little-endian on any processor and needs no alignment.
uint16_t read_u16(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

uint32_t read_u32(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
         (static_cast<uint32_t>(bytes[offset + 2]) << 16) |
         (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

bool has_id(std::span<const uint8_t> bytes, size_t offset, std::string_view id) {
  return std::memcmp(bytes.data() + offset, id.data(), 4) == 0;
}

// The defaults matter when a data chunk comes before any fmt chunk: zero bits and a zero rate make
// data_layout refuse the file.
struct WavFormat {
  uint16_t tag = 0;
  uint16_t channels = 1;
  uint32_t sample_rate = 0;
  uint16_t bits_per_sample = 0;
};

// 32-bit PCM, 64-bit float and an extensible tag that was not replaced by its inner one all give
// nullopt, which rejects the file.
std::optional<WavSampleKind> sample_kind(const WavFormat& format) {
  if (format.tag == FORMAT_IEEE_FLOAT && format.bits_per_sample == 32) {
    return WavSampleKind::Float32;
  }
  if (format.tag == FORMAT_PCM) {
    switch (format.bits_per_sample) {
      case 8:
        return WavSampleKind::Unsigned8;
      case 16:
        return WavSampleKind::Signed16;
      case 24:
        return WavSampleKind::Signed24;
      default:
        break;
    }
  }
  return std::nullopt;
}

template <WavSampleKind kind>
float sample_value(const uint8_t* p) {
  // Floats pass through as stored, neither scaled nor clamped, so they can lie outside -1 to 1.
  if constexpr (kind == WavSampleKind::Float32) {
    float value;
    const uint32_t bits = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                          (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    std::memcpy(&value, &bits, sizeof value);
    return value;
  } else if constexpr (kind == WavSampleKind::Unsigned8) {
    // Eight-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255 gives
    // 127/128.
    return static_cast<float>(static_cast<int>(p[0]) - 128) / 128.0f;
  } else if constexpr (kind == WavSampleKind::Signed16) {
    return static_cast<float>(static_cast<int16_t>(p[0] | (p[1] << 8))) / 32768.0f;
  } else {
    // Sign-extend the 24-bit value through the top of a 32-bit word.
    const uint32_t raw = (static_cast<uint32_t>(p[0]) << 8) | (static_cast<uint32_t>(p[1]) << 16) |
                         (static_cast<uint32_t>(p[2]) << 24);
    // For the bytes 00 00 80, raw is 0x80000000; shifted down it is -8388608, which gives -1.
    return static_cast<float>(static_cast<int32_t>(raw) >> 8) / 8388608.0f;
  }
}

template <WavSampleKind kind>
void decode_frames(const uint8_t* data, size_t frame_count, uint16_t channels,
                   size_t bytes_per_sample, float* out) {
  const size_t frame_size = channels * bytes_per_sample;
  if (channels == 1) {
    for (size_t f = 0; f < frame_count; ++f) out[f] = sample_value<kind>(data + f * frame_size);
    return;
  }
  const auto channel_count = static_cast<float>(channels);
  for (size_t f = 0; f < frame_count; ++f) {
    const uint8_t* frame = data + f * frame_size;
    float sum = 0.0f;
    for (uint16_t c = 0; c < channels; ++c) sum += sample_value<kind>(frame + c * bytes_per_sample);
    // Averaging instead of summing keeps the mix within the range of its channels: 0.5 and -0.25
    // give 0.125.
    out[f] = sum / channel_count;
  }
}

std::optional<WavLayout> data_layout(std::span<const uint8_t> payload, const WavFormat& format) {
  if (format.bits_per_sample < 8 || format.sample_rate == 0)
    return std::nullopt;
  const std::optional<WavSampleKind> kind = sample_kind(format);
  if (!kind)
    return std::nullopt;
  const size_t bytes_per_sample = format.bits_per_sample / 8;
  // The division drops an incomplete last frame: 10 bytes of 16-bit stereo hold 10 / 4 = 2 frames,
  // and 2 bytes stay unread. The divisor cannot be zero, since there is at least one channel and
  // one byte per sample.
  return WavLayout{.frames = payload.data(),
                   .frame_count = payload.size() / (format.channels * bytes_per_sample),
                   .channels = format.channels,
                   .bytes_per_sample = bytes_per_sample,
                   .kind = *kind,
                   .sample_rate = format.sample_rate};
}

}  // namespace

std::optional<WavLayout> read_wav_layout(std::span<const uint8_t> data) {
  if (data.size() < 20 || !has_id(data, 0, "RIFF") || !has_id(data, 8, "WAVE")) {
    return std::nullopt;
  }
  WavFormat format;
  uint64_t chunk = 12;
  // The first test keeps the unsigned subtraction from wrapping once a declared size has carried
  // chunk past the end.
  while (chunk <= data.size() && data.size() - chunk >= 8) {
    const auto header = static_cast<size_t>(chunk);
    const uint32_t declared_size = read_u32(data, header + 4);
    const size_t payload_start = header + 8;
    // A chunk cut short by the end of the file is clipped, so a truncated recording still yields
    // the frames it has.
    const size_t payload_size = std::min<size_t>(declared_size, data.size() - payload_start);
    const std::span<const uint8_t> payload = data.subspan(payload_start, payload_size);

    if (has_id(data, header, "fmt ") && payload.size() >= 16) {
      format.tag = read_u16(payload, 0);
      // A channel count of zero is read as mono.
      format.channels = std::max<uint16_t>(read_u16(payload, 2), 1);
      format.sample_rate = read_u32(payload, 4);
      format.bits_per_sample = read_u16(payload, 14);
      // An extensible header holds the real format code in the first two bytes of its subformat
      // GUID, at offset 24.
      if (format.tag == FORMAT_EXTENSIBLE && payload.size() >= 26) {
        format.tag = read_u16(payload, 24);
      }
    } else if (has_id(data, header, "data")) {
      return data_layout(payload, format);
    }
    // Chunks are padded to an even size; the pad byte is not counted in the size field.
    chunk = payload_start + static_cast<uint64_t>(declared_size) + (declared_size & 1u);
  }
  return std::nullopt;
}

void decode_wav_frames(const WavLayout& layout, std::span<float> out) {
  // A shorter out gets only the first frames; in a longer one, the values past frame_count are
  // left as they were.
  const size_t count = std::min(layout.frame_count, out.size());
  switch (layout.kind) {
    case WavSampleKind::Float32:
      decode_frames<WavSampleKind::Float32>(layout.frames, count, layout.channels,
                                            layout.bytes_per_sample, out.data());
      break;
    case WavSampleKind::Unsigned8:
      decode_frames<WavSampleKind::Unsigned8>(layout.frames, count, layout.channels,
                                              layout.bytes_per_sample, out.data());
      break;
    case WavSampleKind::Signed16:
      decode_frames<WavSampleKind::Signed16>(layout.frames, count, layout.channels,
                                             layout.bytes_per_sample, out.data());
      break;
    case WavSampleKind::Signed24:
      decode_frames<WavSampleKind::Signed24>(layout.frames, count, layout.channels,
                                             layout.bytes_per_sample, out.data());
      break;
  }
}

std::optional<SoundVariant> decode_wav(std::span<const uint8_t> data) {
  const std::optional<WavLayout> layout = read_wav_layout(data);
  if (!layout)
    return std::nullopt;
  // A data chunk without one whole frame still succeeds, giving a recording with no samples.
  std::vector<float> samples(layout->frame_count);
  decode_wav_frames(*layout, samples);
  return SoundVariant{.samples = std::move(samples), .sample_rate = layout->sample_rate};
}

}  // namespace tinbrawl
