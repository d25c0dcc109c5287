/*
 * Unpacks sound packs and measures the recordings in them. Bytes from read_bytes() go to
 * read_pack(), which undoes the scrambling and copies out the entries; parse_wav16() turns a WAV
 * file into samples and make_wav16() does the reverse. The two loudness measures filter the
 * samples for a rate of 44.1 kHz and average their squares, while the seam measure uses the
 * samples as they are. Input that the readers refuse gives nullopt.
 */
#include "soundpack/pack_reader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "sound/scrambler.h"

namespace tinbrawl::testing {
namespace {

// Little-endian, like u32() below. Neither checks bounds, so callers test the size first.
uint32_t u16(std::span<const uint8_t> d, size_t at) {
  return static_cast<uint32_t>(d[at] | (d[at + 1] << 8));
}
uint32_t u32(std::span<const uint8_t> d, size_t at) {
  return u16(d, at) | (u16(d, at + 2) << 16);
}

// BS.1770's pre-filter at 44.1 kHz: a +4 dB high shelf, then a high-pass near 38 Hz.
class KWeighting {
 public:
  KWeighting() {
    constexpr double pi = 3.14159265358979323846;
    const double rate = 44100.0;
    {
      // The root of the shelf's amplitude gain: 10^(4/40) is about 1.26, and its square is the +4
      // dB.
      const double a = std::pow(10.0, 4.0 / 40.0);
      const double w = 2 * pi * 1681.97 / rate, cw = std::cos(w), al = std::sin(w) / (2 * 0.7072);
      const double sa = 2 * std::sqrt(a) * al, a0 = (a + 1) - (a - 1) * cw + sa;
      // Ordered as three input and two feedback factors, already divided by a0, as stage()
      // expects.
      s_ = {a * ((a + 1) + (a - 1) * cw + sa) / a0, -2 * a * ((a - 1) + (a + 1) * cw) / a0,
            a * ((a + 1) + (a - 1) * cw - sa) / a0, 2 * ((a - 1) - (a + 1) * cw) / a0,
            ((a + 1) - (a - 1) * cw - sa) / a0};
    }
    {
      const double w = 2 * pi * 38.13 / rate, cw = std::cos(w), al = std::sin(w) / (2 * 0.5003);
      const double a0 = 1 + al;
      // The three input factors add up to zero, so a constant offset dies away.
      h_ = {(1 + cw) / 2 / a0, -(1 + cw) / a0, (1 + cw) / 2 / a0, -2 * cw / a0, (1 - al) / a0};
    }
  }
  // Each call advances the state of both filters, so samples must arrive in order and each sound
  // needs its own object.
  double run(double x) { return stage(h_, hs_, stage(s_, ss_, x)); }

 private:
  using Coeffs = std::array<double, 5>;
  using State = std::array<double, 4>;
  static double stage(const Coeffs& c, State& z, double x) {
    const double y = c[0] * x + c[1] * z[0] + c[2] * z[1] - c[3] * z[2] - c[4] * z[3];
    // Keeps the last two inputs and then the last two outputs. The right side is built from the
    // old values before z changes.
    z = {x, z[0], y, z[2]};
    return y;
  }
  Coeffs s_{}, h_{};
  State ss_{}, hs_{};
};

// The filter state carries over between passes while the output is overwritten. With two passes
// the result is that of a loop already running; with one, the filter starts from silence.
std::vector<double> k_weighted(const std::vector<int16_t>& samples, int passes) {
  KWeighting k;
  std::vector<double> out(samples.size());
  for (int p = 0; p < passes; ++p) {
    for (size_t i = 0; i < samples.size(); ++i) out[i] = k.run(samples[i] / 32768.0);
  }
  return out;
}

// -0.691 is the constant of the BS.1770 loudness formula. Zero power gets a floor of -200, since
// its logarithm would be minus infinity.
double to_db(double power) {
  return power > 0 ? -0.691 + 10.0 * std::log10(power) : -200.0;
}

}  // namespace

std::optional<std::vector<uint8_t>> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::optional<std::vector<PackEntry>> read_pack(std::vector<uint8_t> bytes, uint64_t seed) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "TBSND001", 8) != 0)
    return std::nullopt;
  // The 8 magic bytes are not scrambled. The rest is changed in place, in this function's own copy
  // of the file.
  std::span<uint8_t> body(bytes.data() + 8, bytes.size() - 8);
  scramble_sounds(body, seed);
  const uint32_t count = u32(body, 0);
  if (count > 10000)
    return std::nullopt;
  std::vector<PackEntry> entries;
  // Counted from the start of the body, just past the count. It never exceeds body.size(), so the
  // subtractions below cannot wrap.
  size_t at = 4;
  for (uint32_t i = 0; i < count; ++i) {
    if (body.size() - at < 2)
      return std::nullopt;
    const size_t name_length = u16(body, at);
    at += 2;
    // Covers the name and the 4-byte data length after it in one test.
    if (body.size() - at < name_length + 4)
      return std::nullopt;
    PackEntry e;
    e.name.assign(reinterpret_cast<const char*>(body.data() + at), name_length);
    at += name_length;
    const size_t data_length = u32(body, at);
    at += 4;
    if (body.size() - at < data_length)
      return std::nullopt;
    e.data.assign(body.begin() + static_cast<std::ptrdiff_t>(at),
                  body.begin() + static_cast<std::ptrdiff_t>(at + data_length));
    at += data_length;
    // "{group}_{n}.wav"
    const size_t dot = e.name.rfind(".wav");
    // In "foot_step_3.wav" the dot is at 11 and the last underscore before it at 9, giving the
    // group "foot_step" and the digits "3".
    const size_t bar = e.name.rfind('_', dot);
    if (dot != std::string::npos && dot + 4 == e.name.size() && bar != std::string::npos) {
      // The group is set even if no plain number follows. An entry whose name does not fit is kept
      // as well, with these fields at their defaults.
      e.group = e.name.substr(0, bar);
      const std::string digits = e.name.substr(bar + 1, dot - bar - 1);
      if (!digits.empty() && std::all_of(digits.begin(), digits.end(), ::isdigit)) {
        e.number = static_cast<uint32_t>(std::stoul(digits));
      }
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

std::optional<Wav16> parse_wav16(std::span<const uint8_t> d) {
  // Accepts just the plain 44-byte header: "data" at 36 leaves room for a 16-byte "fmt " payload
  // and no other chunk.
  if (d.size() < 44 || std::memcmp(d.data(), "RIFF", 4) != 0 ||
      std::memcmp(d.data() + 8, "WAVEfmt ", 8) != 0 || std::memcmp(d.data() + 36, "data", 4) != 0) {
    return std::nullopt;
  }
  Wav16 w;
  w.format = static_cast<uint16_t>(u16(d, 20));
  w.channels = static_cast<uint16_t>(u16(d, 22));
  w.rate = u32(d, 24);
  w.bits = static_cast<uint16_t>(u16(d, 34));
  const size_t bytes = u32(d, 40);
  // Both sizes must match the file exactly, so a chunk after the samples is refused too. The
  // format tag is handed back unchecked.
  if (u32(d, 4) != d.size() - 8 || bytes != d.size() - 44 || w.bits != 16)
    return std::nullopt;
  w.samples.resize(bytes / 2);
  for (size_t i = 0; i < w.samples.size(); ++i) {
    w.samples[i] = static_cast<int16_t>(u16(d, 44 + 2 * i));
  }
  return w;
}

std::vector<uint8_t> make_wav16(const std::vector<int16_t>& samples, uint32_t rate,
                                uint16_t channels) {
  std::vector<uint8_t> out;
  const auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  // samples holds all channels interleaved, so its size already includes the channel count.
  const auto data = static_cast<uint32_t>(samples.size() * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The whole file is 44 + data bytes, and the RIFF size leaves out the first 8.
  put(36 + data, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(16, 4);
  put(1, 2);
  put(channels, 2);
  put(rate, 4);
  put(rate * 2u * channels, 4);
  put(2u * channels, 2);
  put(16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put(data, 4);
  for (int16_t s : samples) put(static_cast<uint16_t>(s), 2);
  return out;
}

double loop_loudness_db(const std::vector<int16_t>& samples) {
  const std::vector<double> w = k_weighted(samples, 2);
  double sum = 0.0;
  for (double x : w) sum += x * x;
  return to_db(w.empty() ? 0.0 : sum / static_cast<double>(w.size()));
}

double loudest_moment_db(const std::vector<int16_t>& samples) {
  const std::vector<double> w = k_weighted(samples, 1);
  // At 44.1 kHz the window is 100 ms and the hop about 25 ms, so neighbouring windows overlap by
  // three quarters.
  const size_t window = 4410, hop = 1102;
  double best = 0.0;
  for (size_t start = 0;; start += hop) {
    double sum = 0.0;
    for (size_t i = start; i < std::min(w.size(), start + window); ++i) sum += w[i] * w[i];
    // Divides by the full window even when fewer samples remain, so a steady 50 ms sound counts
    // with half its power.
    best = std::max(best, sum / static_cast<double>(window));
    // Tested after the sum, so a short sound still gets one window and an empty one ends at the
    // -200 floor.
    if (start + window >= w.size())
      break;
  }
  return to_db(best);
}

// Compares the jump from the last sample back to the first with the usual step between neighbours.
// For 0, 10, 20, 30 the usual step is 10 and the jump 30, so the result is 3; about 1 means the
// seam is no rougher than the rest.
double loop_seam_ratio(const std::vector<int16_t>& samples) {
  if (samples.size() < 2)
    return 0.0;
  double sum = 0.0;
  for (size_t i = 1; i < samples.size(); ++i) {
    const double d = samples[i] - samples[i - 1];
    sum += d * d;
  }
  const double rms_step = std::sqrt(sum / static_cast<double>(samples.size() - 1));
  const double seam = std::abs(static_cast<double>(samples.front()) - samples.back());
  // The lower bound of 1 avoids dividing by zero when all samples are equal.
  return seam / std::max(rms_step, 1.0);
}

}  // namespace tinbrawl::testing
