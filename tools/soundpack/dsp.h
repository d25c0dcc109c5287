#pragma once

// The synthesis toolkit of the sound-production tool: signals are mono doubles at 44,100 Hz,
// nominally -1..1. Everything here is deterministic: the only randomness is Noise, seeded by the
// caller.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <utility>
#include <vector>

namespace tinbrawl::soundpack {

inline constexpr double kRate = 44100.0;
inline constexpr double kTau = 2.0 * std::numbers::pi;

using Signal = std::vector<double>;

size_t samples_for(double seconds);
double seconds_of(const Signal& s);
Signal silence(double seconds);

// xorshift64* with a splitmix64-scrambled seed: our own generator, so the pack never depends on
// a library's random engine.
class Noise {
 public:
  explicit Noise(uint64_t seed);
  uint64_t next();
  double uniform();                                   // [0, 1)
  double bipolar() { return 2.0 * uniform() - 1.0; }  // [-1, 1)
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  double gauss();
  size_t below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(next() % n); }
  bool chance(double p) { return uniform() < p; }
  // A slightly different value around `centre` (a relative spread).
  double vary(double centre, double spread) { return centre * (1.0 + spread * bipolar()); }

 private:
  uint64_t state_;
};

uint64_t hash_text(const char* text, size_t length);

double midi_hz(double note);
inline double db_gain(double db) {
  return std::pow(10.0, db / 20.0);
}
// Exponential decay with time constant tau, 0 before t = 0.
inline double decay(double t, double tau) {
  return t < 0.0 ? 0.0 : std::exp(-t / tau);
}
// Linear attack then exponential decay.
double attack_decay(double t, double attack, double tau);
// 0 -> 1 -> 1 -> 0 with linear ramps, total length `length`.
double gate(double t, double rise, double length, double fall);
// Raised-cosine bump over [0, length].
double bump(double t, double length);

// A piecewise-linear curve of (time, value) points; flat outside its ends.
class Curve {
 public:
  Curve(std::initializer_list<std::pair<double, double>> points) : points_(points) {}
  double at(double t) const;

 private:
  std::vector<std::pair<double, double>> points_;
};

// Phase-accumulating oscillator; saw and square are band-limited with polyBLEP.
class Osc {
 public:
  explicit Osc(double phase = 0.0) : phase_(phase) {}
  double sine(double hz);
  double saw(double hz);
  double square(double hz, double duty = 0.5);
  double triangle(double hz);
  // A naive 1-bit square (for speaker-click timbres that should alias a little).
  double hard_square(double hz, double duty = 0.5);
  double phase() const { return phase_; }

 private:
  double advance(double hz);
  double phase_;
};

// Topology-preserving state-variable filter; cutoff and resonance may change every sample.
class Svf {
 public:
  struct Out {
    double low, band, high;
  };
  Out run(double x, double hz, double q);
  double low(double x, double hz, double q = 0.707) { return run(x, hz, q).low; }
  double band(double x, double hz, double q = 1.0) { return run(x, hz, q).band; }
  double high(double x, double hz, double q = 0.707) { return run(x, hz, q).high; }

 private:
  double s1_ = 0.0, s2_ = 0.0;
};

class OnePole {
 public:
  double low(double x, double hz);
  double high(double x, double hz) { return x - low(x, hz); }

 private:
  double z_ = 0.0;
};

// Fixed-coefficient biquad (cookbook forms), for measurement and static equalising.
class Biquad {
 public:
  static Biquad high_shelf(double hz, double q, double gain_db);
  static Biquad high_pass(double hz, double q);
  double run(double x);

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A decaying sinusoid driven sample by sample: a two-pole resonator.
class Resonator {
 public:
  Resonator(double hz, double tau);
  double run(double x);

 private:
  double a1_, a2_, y1_ = 0.0, y2_ = 0.0, norm_;
};

struct Mode {
  double hz;
  double tau;  // seconds to fall to 1/e
  double amp;
};

// Renders `seconds` of samples from f(t), t in seconds.
template <typename F>
Signal render(double seconds, F&& f) {
  Signal out(samples_for(seconds));
  for (size_t i = 0; i < out.size(); ++i) out[i] = f(static_cast<double>(i) / kRate);
  return out;
}

// Runs a stateful per-sample process over a loop twice and keeps the second pass, so that the
// filter state at the loop's start is the state its end leaves: the result loops seamlessly.
template <typename F>
Signal circular(const Signal& in, F&& process) {
  Signal out(in.size());
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < in.size(); ++i) out[i] = process(in[i]);
  }
  return out;
}

template <typename F>
void transform(Signal& s, F&& process) {
  for (double& x : s) x = process(x);
}

// Mixes src into dst starting at `at` seconds, growing dst as needed.
void mix(Signal& dst, const Signal& src, double at = 0.0, double gain = 1.0);
Signal concat(std::initializer_list<Signal> parts);
Signal& scale(Signal& s, double gain);
void fade_in(Signal& s, double seconds);
void fade_out(Signal& s, double seconds);
double peak(const Signal& s);
// Scales the signal so that its peak is `level` (linear).
Signal& peak_to(Signal& s, double level);

Signal white(Noise& noise, double seconds);
// Damped modes excited by an impulse plus an optional short noise strike.
Signal modal(Noise& noise, double seconds, std::initializer_list<Mode> modes,
             double strike_seconds = 0.002, double strike_hz = 6000.0);
// Karplus-Strong plucked string.
Signal pluck(Noise& noise, double hz, double seconds, double brightness = 0.5,
             double sustain = 0.996);
// A short band-limited noise tick: the building block of clicks, ticks and crackle.
Signal tick(Noise& noise, double hz, double q, double seconds = 0.012);
// A burst of noise through a band-pass that glides from hz_from to hz_to, shaped by a bump.
Signal swoosh(Noise& noise, double seconds, double hz_from, double hz_to, double q = 1.2);

void saturate(Signal& s, double drive);
// Sample-and-hold and quantise: the sound of cheap old converters.
void crush(Signal& s, int bits, int hold);
// A small Schroeder reverberator; the signal grows by the tail.
void reverb(Signal& s, double room, double wet, double tail_seconds, double damp_hz = 5000.0);

// Builds a seamless loop of a given length from events placed periodically: an event's tail runs
// past the loop's end and wraps round to its start. Continuous layers are whole loops of periodic
// material (tones at periodic_hz, noise filtered with `circular`).
class LoopBuilder {
 public:
  explicit LoopBuilder(double seconds);
  double seconds() const { return static_cast<double>(length_) / kRate; }
  size_t length() const { return length_; }
  // The frequency nearest hz with a whole number of cycles in the loop.
  double periodic_hz(double hz) const;
  void event(double at, const Signal& s, double gain = 1.0);
  // The loop, turned to start at its quietest moment.
  Signal finish() const;

 private:
  size_t length_;
  Signal events_;
};

}  // namespace tinbrawl::soundpack
