/*
 * Turns sample buffers into 16-bit mono WAV bytes, reads WAV bytes back into samples, and converts
 * between sample rates. A recording must pass through read_recording and then
 * resample_to_pack_rate before encode_wav16, which writes a fixed 44,100 Hz into the header
 * whatever the samples' real rate.
 */
#include "soundpack/pack_wav.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "sound/wav.h"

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

}  // namespace

std::vector<uint8_t> encode_wav16(const Signal& samples) {
  const auto data_bytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + data_bytes);
  for (char c : std::string_view("RIFF")) out.push_back(static_cast<uint8_t>(c));
  // The size field leaves out its own 8-byte chunk header: 44 - 8 = 36 bytes plus the data.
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
    // Clamped before the cast, as an out-of-range value would not fit int16_t: 1.5 gives 32767 and
    // -1.0 gives -32767.
    const double v = std::clamp(std::round(x * 32767.0), -32767.0, 32767.0);
    put16(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(v))));
  }
  return out;
}

std::optional<Recording> read_recording(std::span<const uint8_t> data) {
  std::optional<SoundVariant> decoded = decode_wav(data);
  if (!decoded)
    return std::nullopt;
  return Recording{Signal(decoded->samples.begin(), decoded->samples.end()), decoded->sample_rate};
}

Signal resample_to_pack_rate(const Signal& in, uint32_t rate) {
  if (rate == 44100 || in.empty())
    return in;
  const double ratio = kRate / static_cast<double>(rate);  // output samples per input sample
  // Going down in rate, the filter must also remove what the new rate cannot hold: 88,200 Hz gives
  // 0.5, while going up keeps 1.
  const double cutoff = std::min(1.0, ratio);
  constexpr int kHalf = 16;
  const auto frames = static_cast<size_t>(std::floor(static_cast<double>(in.size()) * ratio));
  Signal out(frames, 0.0);
  for (size_t i = 0; i < frames; ++i) {
    const double centre = static_cast<double>(i) / ratio;
    const auto base = static_cast<long long>(std::floor(centre));
    double sum = 0.0;
    // Weighs the 32 input samples around the centre; those beyond either end count as silence.
    for (long long k = base - kHalf + 1; k <= base + kHalf; ++k) {
      if (k < 0 || k >= static_cast<long long>(in.size()))
        continue;
      const double x = (centre - static_cast<double>(k)) * cutoff;
      const double sinc =
          std::abs(x) < 1e-12 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
      const double w = (centre - static_cast<double>(k)) / kHalf;
      const double window = std::abs(w) >= 1.0 ? 0.0
                                               : 0.42 + 0.5 * std::cos(std::numbers::pi * w) +
                                                     0.08 * std::cos(2.0 * std::numbers::pi * w);
      // Lowering the cutoff widens the sinc, so multiplying by it keeps the overall level.
      sum += in[static_cast<size_t>(k)] * cutoff * sinc * window;
    }
    out[i] = sum;
  }
  return out;
}

}  // namespace tinbrawl::soundpack
