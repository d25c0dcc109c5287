/*
 * Turns mono signals into 16-bit WAV bytes and parses WAV bytes back into mono doubles, with a
 * separate rate conversion for recordings made at another rate. Decoding walks the chunks in file
 * order, keeps the format fields it meets and returns as soon as it reaches sample data. The
 * decoded signal keeps its own rate, so a caller passes both samples and rate to the resampler.
 * Nothing is shared between calls.
 */
#include "soundpack/wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace tinbrawl::soundpack {
namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

uint32_t get16(std::span<const uint8_t> d, size_t at) {
  return static_cast<uint32_t>(d[at] | (d[at + 1] << 8));
}

uint32_t get32(std::span<const uint8_t> d, size_t at) {
  return get16(d, at) | (get16(d, at + 2) << 16);
}

}  // namespace

std::vector<uint8_t> encode_wav16(const Signal& samples) {
  const auto data_bytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + data_bytes);
  for (char c : std::string_view("RIFF")) out.push_back(static_cast<uint8_t>(c));
  // The RIFF size leaves out its own first 8 bytes, hence 36 rather than the 44 of the whole
  // header.
  put32(out, 36 + data_bytes);
  for (char c : std::string_view("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, 44100);
  put32(out, 44100 * 2);
  put16(out, 2);
  put16(out, 16);
  for (char c : std::string_view("data")) out.push_back(static_cast<uint8_t>(c));
  put32(out, data_bytes);
  for (double x : samples) {
    const double v = std::clamp(std::round(x * 32767.0), -32767.0, 32767.0);
    // Going through int16_t and then uint16_t keeps the two's complement bits: -1 is written as FF
    // FF.
    put16(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(v))));
  }
  return out;
}

std::optional<Recording> decode_wav(std::span<const uint8_t> data) {
  if (data.size() < 20 || std::memcmp(data.data(), "RIFF", 4) != 0 ||
      std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
    return std::nullopt;
  }
  uint32_t format = 0, channels = 0, rate = 0, bits = 0;
  bool have_format = false;
  size_t at = 12;
  while (data.size() - at >= 8) {
    const uint32_t size = get32(data, at + 4);
    const size_t begin = at + 8;
    // A chunk claiming more bytes than remain is cut to what is there, so a truncated recording
    // still yields its samples.
    const size_t length = std::min<size_t>(size, data.size() - begin);
    const std::span<const uint8_t> payload = data.subspan(begin, length);
    if (std::memcmp(data.data() + at, "fmt ", 4) == 0 && length >= 16) {
      format = get16(payload, 0);
      // At least one channel keeps the frame size and the averaging divisor above zero.
      channels = std::max<uint32_t>(1, get16(payload, 2));
      rate = get32(payload, 4);
      bits = get16(payload, 14);
      // 0xFFFE marks the extensible layout, where the actual format code opens the sub-format
      // field at byte 24.
      if (format == 0xFFFE && length >= 26)
        format = get16(payload, 24);
      have_format = true;
    } else if (std::memcmp(data.data() + at, "data", 4) == 0) {
      if (!have_format || bits < 8 || rate == 0)
        return std::nullopt;
      const size_t bytes = bits / 8;
      const size_t frame = bytes * channels;
      const bool supported =
          (format == 1 && (bits == 8 || bits == 16 || bits == 24)) || (format == 3 && bits == 32);
      if (!supported)
        return std::nullopt;
      Recording rec;
      rec.rate = rate;
      // Rounds down, dropping an incomplete last frame: 100 bytes of 24-bit stereo give 16 frames
      // of 6 bytes.
      const size_t frames = length / frame;
      rec.samples.resize(frames);
      for (size_t f = 0; f < frames; ++f) {
        double sum = 0.0;
        for (size_t c = 0; c < channels; ++c) {
          const size_t p = f * frame + c * bytes;
          double v = 0.0;
          if (format == 3) {
            const uint32_t raw = get32(payload, p);
            float value = 0.0f;
            std::memcpy(&value, &raw, sizeof value);
            v = value;
          } else if (bits == 8) {
            // 8-bit WAV samples are unsigned around 128, so 0 becomes -1.0 and 128 becomes 0.0.
            v = (static_cast<double>(payload[p]) - 128.0) / 128.0;
          } else if (bits == 16) {
            v = static_cast<int16_t>(get16(payload, p)) / 32768.0;
          } else {
            uint32_t raw = payload[p] | (payload[p + 1] << 8) | (payload[p + 2] << 16);
            // Extends the 24-bit sign into the top byte: 0xFFFFFF becomes -1, not 16777215.
            if (raw & 0x800000)
              raw |= 0xFF000000u;
            v = static_cast<int32_t>(raw) / 8388608.0;
          }
          sum += v;
        }
        rec.samples[f] = sum / static_cast<double>(channels);
      }
      return rec;
    }
    // Chunks are padded to even length, so a size of 5 advances by 6.
    at = begin + length + (size % 2);
    // The pad byte may be absent at the end of the data; stopping here keeps the unsigned
    // subtraction in the loop condition from wrapping.
    if (at > data.size())
      break;
  }
  return std::nullopt;
}

Signal resample_to_pack_rate(const Signal& in, uint32_t rate) {
  if (rate == 44100 || in.empty())
    return in;
  const double ratio = kRate / static_cast<double>(rate);  // output samples per input sample
  // When the rate goes down, the filter's cutoff drops with it to hold back frequencies the output
  // cannot carry.
  const double cutoff = std::min(1.0, ratio);
  constexpr int kHalf = 16;
  const auto frames = static_cast<size_t>(std::floor(static_cast<double>(in.size()) * ratio));
  Signal out(frames, 0.0);
  for (size_t i = 0; i < frames; ++i) {
    // The output's position in input samples: at a ratio of 2, output 3 lies at 1.5 and draws on
    // inputs -14 to 17, those before the start counting as silence.
    const double centre = static_cast<double>(i) / ratio;
    const auto base = static_cast<long long>(std::floor(centre));
    double sum = 0.0;
    for (long long k = base - kHalf + 1; k <= base + kHalf; ++k) {
      if (k < 0 || k >= static_cast<long long>(in.size()))
        continue;
      const double x = (centre - static_cast<double>(k)) * cutoff;
      const double sinc =
          std::abs(x) < 1e-12 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
      // The Blackman window uses the unscaled distance, so it reaches zero 16 input samples away
      // whatever the cutoff.
      const double w = (centre - static_cast<double>(k)) / kHalf;
      const double window = std::abs(w) >= 1.0 ? 0.0
                                               : 0.42 + 0.5 * std::cos(std::numbers::pi * w) +
                                                     0.08 * std::cos(2.0 * std::numbers::pi * w);
      sum += in[static_cast<size_t>(k)] * cutoff * sinc * window;
    }
    out[i] = sum;
  }
  return out;
}

}  // namespace tinbrawl::soundpack
