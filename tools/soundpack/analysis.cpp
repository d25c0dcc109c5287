/*
 * Turns a signal into a few numbers and prints them as one report line. measure takes the levels
 * from helpers, then walks the samples once in overlapping windowed frames for brightness and
 * noisiness and once in 5 ms steps for rhythm, with a further walk over loops for the seam.
 * report_line only formats what measure filled in, and adds the seam for loops alone.
 */
#include "soundpack/analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

#include "soundpack/produce.h"

namespace tinbrawl::soundpack {
namespace {

// Works in place and needs a power-of-two length, as the halving and doubling of spans assume;
// kFrame meets this.
void fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    // Adds one to j from the top bit downwards, which counts in bit-reversed order: for n = 8, j
    // runs 4, 2, 6, 1, 5, 3, 7. Swapping only when i < j keeps a pair from being swapped back.
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j)
      std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const double angle = -kTau / static_cast<double>(len);
    const std::complex<double> w(std::cos(angle), std::sin(angle));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> v(1.0, 0.0);
      for (size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> x = a[i + k], y = a[i + k + len / 2] * v;
        a[i + k] = x + y;
        a[i + k + len / 2] = x - y;
        v *= w;
      }
    }
  }
}

}  // namespace

Features measure(const Signal& s, bool loop) {
  Features f;
  f.loop = loop;
  f.seconds = seconds_of(s);
  const double p = peak(s);
  f.peak_db = p > 0 ? 20.0 * std::log10(p) : -200.0;
  f.loudness_db = loudness_db(s, loop ? Shape::Loop : Shape::OneShot);

  constexpr size_t kFrame = 2048;
  double weight = 0.0, centroid = 0.0, flat = 0.0;
  std::vector<std::complex<double>> buf(kFrame);
  // Frames overlap by half. The start == 0 case gives a sound shorter than one frame a single
  // zero-padded frame.
  for (size_t start = 0; start + kFrame <= s.size() || start == 0; start += kFrame / 2) {
    for (size_t i = 0; i < kFrame; ++i) {
      const double w = 0.5 - 0.5 * std::cos(kTau * static_cast<double>(i) / kFrame);
      buf[i] = start + i < s.size() ? s[start + i] * w : 0.0;
    }
    fft(buf);
    double energy = 0.0, moment = 0.0, log_sum = 0.0;
    for (size_t k = 1; k < kFrame / 2; ++k) {
      // The small floor keeps the logarithm finite in silent bins.
      const double e = std::norm(buf[k]) + 1e-12;
      energy += e;
      moment += e * static_cast<double>(k) * kRate / kFrame;
      log_sum += std::log(e);
    }
    const double bins = static_cast<double>(kFrame) / 2.0 - 1.0;
    centroid += moment;
    // Flatness is the geometric mean of the bins over their arithmetic mean. Multiplying by the
    // frame's energy lets loud frames count for more, and dividing by weight after the loop undoes
    // the scaling.
    flat += energy * std::exp(log_sum / bins) / (energy / bins);
    weight += energy;
    if (start + kFrame >= s.size())
      break;
  }
  if (weight > 0) {
    f.centroid_hz = centroid / weight;
    f.flatness = flat / weight;
  }

  // Onsets: the 5 ms energy rising by 8 dB over its level 20 ms before, at most one per 50 ms.
  const size_t hop = samples_for(0.005);
  std::vector<double> env;
  for (size_t i = 0; i + hop <= s.size(); i += hop) {
    double e = 0.0;
    for (size_t k = 0; k < hop; ++k) e += s[i + k] * s[i + k];
    env.push_back(e / static_cast<double>(hop) + 1e-10);
  }
  size_t onsets = 0, last = 0;
  for (size_t i = 4; i < env.size(); ++i) {
    // The envelope holds mean squares, so 8 dB is a factor of 6.3, and the 1e-5 floor (-50 dB)
    // keeps near-silence from counting.
    if (env[i] > 6.3 * env[i - 4] && env[i] > 1e-5 && (onsets == 0 || i - last >= 10)) {
      ++onsets;
      last = i;
    }
  }
  f.onsets_per_second = f.seconds > 0 ? static_cast<double>(onsets) / f.seconds : 0.0;

  if (loop && s.size() > 1) {
    double sum = 0.0;
    for (size_t i = 1; i < s.size(); ++i) sum += (s[i] - s[i - 1]) * (s[i] - s[i - 1]);
    const double rms = std::sqrt(sum / static_cast<double>(s.size() - 1));
    // A ratio near 1 means the jump from last sample to first is like an ordinary step. The floor
    // avoids dividing by zero on a constant signal.
    f.seam_ratio = std::abs(s.front() - s.back()) / std::max(rms, 1e-9);
  }
  return f;
}

std::string report_line(const std::string& name, const Features& f) {
  char line[256];
  std::snprintf(line, sizeof line,
                "%-28s %6.2fs peak %6.1f loud %6.1f centroid %6.0f flat %.2f onsets %5.1f/s",
                name.c_str(), f.seconds, f.peak_db, f.loudness_db, f.centroid_hz, f.flatness,
                f.onsets_per_second);
  std::string out = line;
  if (f.loop) {
    std::snprintf(line, sizeof line, " loop seam %.2f", f.seam_ratio);
    out += line;
  }
  return out;
}

}  // namespace tinbrawl::soundpack
