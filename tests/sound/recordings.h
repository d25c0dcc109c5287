#pragma once

// What the programs that play into a private sound server and measure its recordings share:
// reading a recording (raw float32, interleaved), its stretches of sound, the dropouts a starved
// stream leaves in it, a few filters, and waiting for a new output stream to run.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <numbers>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sound/sound_engine.h"

namespace tinbrawl::listening {

inline void sleep_seconds(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// A sound server may take a moment to start pulling from a new stream: plays `group` and waits
// until the callback has played it out. False when it never did within 10 s.
inline bool wait_until_stream_runs(SoundEngine& engine, std::string_view group) {
  engine.play({.group = group, .volume = 0.0f});
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!engine.voices().empty() && std::chrono::steady_clock::now() < give_up)
    sleep_seconds(0.01);
  return engine.voices().empty();
}

// The engine's stream is open, the pack loaded and the callback running: 0, or the player's exit
// code after saying what is missing (3: no stream or no sounds.dat, 4: the callback never ran).
inline int ready_to_play(SoundEngine& engine, const std::string& game_folder) {
  if (!engine.has_stream() || engine.groups().empty()) {
    std::cerr << "no output stream, or no sounds.dat in " << game_folder << "\n";
    return 3;
  }
  if (!wait_until_stream_runs(engine, "menu_move")) {
    std::cerr << "the output stream never ran the callback\n";
    return 4;
  }
  return 0;
}

struct Recording {
  std::vector<float> samples;
  size_t channels = 1;
  size_t rate = 1;
  size_t frames() const { return samples.size() / channels; }
  float at(size_t frame, size_t channel) const { return samples[frame * channels + channel]; }
  double seconds(size_t frame) const {
    return static_cast<double>(frame) / static_cast<double>(rate);
  }
  size_t frames_in(double seconds) const {
    return static_cast<size_t>(seconds * static_cast<double>(rate) + 0.5);
  }
};

inline Recording read_recording(const std::string& path, size_t channels, size_t rate) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Recording r;
  r.channels = channels;
  r.rate = rate;
  r.samples.resize(bytes.size() / sizeof(float) / channels * channels);
  std::memcpy(r.samples.data(), bytes.data(), r.samples.size() * sizeof(float));
  return r;
}

// A stretch of sound is where some 10 ms window reaches this level.
inline constexpr double SOUNDING = 0.001;

// The stretches [first, last) of frames that sound, apart where the recording stays below
// SOUNDING for more than `pause_seconds`.
inline std::vector<std::pair<size_t, size_t>> sounding_stretches(const Recording& r,
                                                                 double pause_seconds) {
  std::vector<std::pair<size_t, size_t>> stretches;
  const size_t window = r.rate / 100;
  const auto pause_windows = static_cast<size_t>(pause_seconds * 100);
  size_t begin = 0, last_sounding = 0;
  bool open = false;
  for (size_t w = 0; w < r.frames() / window; ++w) {
    bool sounding = false;
    for (size_t i = w * window * r.channels; i < (w + 1) * window * r.channels && !sounding; ++i)
      sounding = std::abs(r.samples[i]) >= SOUNDING;
    if (!sounding)
      continue;
    if (open && w - last_sounding > pause_windows) {
      stretches.emplace_back(begin * window, (last_sounding + 1) * window);
      open = false;
    }
    if (!open) {
      begin = w;
      open = true;
    }
    last_sounding = w;
  }
  if (open)
    stretches.emplace_back(begin * window, (last_sounding + 1) * window);
  return stretches;
}

// The frames [first, last) narrowed to those from the first to the last that is not silent on
// every channel.
inline std::pair<size_t, size_t> without_silent_ends(const Recording& r, size_t first,
                                                     size_t last) {
  const auto silent = [&r](size_t f) {
    for (size_t c = 0; c < r.channels; ++c)
      if (r.at(f, c) != 0.0f)
        return false;
    return true;
  };
  last = std::min(last, r.frames());
  while (first < last && silent(first)) ++first;
  while (last > first && silent(last - 1)) --last;
  return {first, last};
}

// A run of exact zeros on every channel this long, inside a stretch that should sound throughout,
// is a buffer the stream lost or one the mixer left silent; no sound of the game holds true
// silence that long while loops play. Either way nothing was mixed in it and no voice moved on,
// so the sound goes on after it from where it stopped: a measurement may leave it out, with
// `margin` frames either side for what its edges disturb.
inline constexpr size_t DROPOUT_FRAMES = 64;

using Spans = std::vector<std::pair<size_t, size_t>>;

// The dropouts in frames [first, last), each widened by `margin` on either side.
inline Spans dropouts(const Recording& r, size_t first, size_t last, size_t margin) {
  Spans spans;
  last = std::min(last, r.frames());
  size_t run = 0;
  for (size_t f = first; f <= last; ++f) {
    bool zero = f < last;
    for (size_t c = 0; c < r.channels && zero; ++c) zero = r.at(f, c) == 0.0f;
    if (zero) {
      ++run;
      continue;
    }
    if (run >= DROPOUT_FRAMES)
      spans.emplace_back(f - run > margin ? f - run - margin : 0, std::min(r.frames(), f + margin));
    run = 0;
  }
  return spans;
}

inline bool touches(const Spans& spans, size_t first, size_t last) {
  return std::any_of(spans.begin(), spans.end(),
                     [&](const auto& s) { return s.first < last && first < s.second; });
}

inline bool inside(const Spans& spans, size_t frame) {
  return touches(spans, frame, frame + 1);
}

// Cookbook biquads at any rate.
class Biquad {
 public:
  static Biquad high_shelf(double hz, double q, double gain_db, double rate) {
    const double a = std::pow(10.0, gain_db / 40.0), w = 2 * std::numbers::pi * hz / rate;
    const double cw = std::cos(w), sa = 2.0 * std::sqrt(a) * std::sin(w) / (2.0 * q);
    const double a0 = (a + 1) - (a - 1) * cw + sa;
    return Biquad(a * ((a + 1) + (a - 1) * cw + sa) / a0, -2 * a * ((a - 1) + (a + 1) * cw) / a0,
                  a * ((a + 1) + (a - 1) * cw - sa) / a0, 2 * ((a - 1) - (a + 1) * cw) / a0,
                  ((a + 1) - (a - 1) * cw - sa) / a0);
  }
  static Biquad high_pass(double hz, double q, double rate) {
    const double w = 2 * std::numbers::pi * hz / rate, cw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q), a0 = 1 + alpha;
    return Biquad((1 + cw) / 2 / a0, -(1 + cw) / a0, (1 + cw) / 2 / a0, -2 * cw / a0,
                  (1 - alpha) / a0);
  }
  static Biquad low_pass(double hz, double q, double rate) {
    const double w = 2 * std::numbers::pi * hz / rate, cw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q), a0 = 1 + alpha;
    return Biquad((1 - cw) / 2 / a0, (1 - cw) / a0, (1 - cw) / 2 / a0, -2 * cw / a0,
                  (1 - alpha) / a0);
  }
  double run(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  Biquad(double b0, double b1, double b2, double a1, double a2)
      : b0_(b0), b1_(b1), b2_(b2), a1_(a1), a2_(a2) {}
  double b0_, b1_, b2_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

inline double db(double power) {
  return power > 0 ? 10.0 * std::log10(power) : -200.0;
}

}  // namespace tinbrawl::listening
