/*
 * Implements the toolkit from random numbers and envelopes through oscillators and filters to
 * whole-signal effects and loop assembly. Oscillators and filters keep phase or memory between
 * calls, so a voice needs its own object and its samples must be fed in time order. The signal
 * generators drive these objects sample by sample and turn seconds into lengths with samples_for.
 * A Noise passed by reference moves on with each draw, so changing the order of calls changes the
 * sound. LoopBuilder gathers events in a ring, and finish returns a turned copy of it.
 */
#include "soundpack/dsp.h"

#include <algorithm>
#include <array>

namespace tinbrawl::soundpack {

size_t samples_for(double seconds) {
  // The negated test sends NaN to zero as well as negative times. Other times round to the nearest
  // sample, so 0.01 s is 441.
  if (!(seconds > 0.0))
    return 0;
  return static_cast<size_t>(std::llround(seconds * kRate));
}

double seconds_of(const Signal& s) {
  return static_cast<double>(s.size()) / kRate;
}

Signal silence(double seconds) {
  return Signal(samples_for(seconds), 0.0);
}

Noise::Noise(uint64_t seed) {
  uint64_t z = seed + 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  // A xorshift state of zero would stay zero for good, so the lowest bit is forced on.
  state_ = (z ^ (z >> 31)) | 1ULL;
}

uint64_t Noise::next() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  return state_ * 0x2545F4914F6CDD1DULL;
}

double Noise::uniform() {
  // Keeps the top 53 bits, which a double holds exactly, and divides by 2^53, so the result cannot
  // round up to 1.
  return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

double Noise::gauss() {
  // Flipping the range to (0, 1] keeps zero out of the logarithm. A value costs two draws.
  const double u1 = 1.0 - uniform();
  const double u2 = uniform();
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(kTau * u2);
}

uint64_t hash_text(const char* text, size_t length) {
  uint64_t h = 0xCBF29CE484222325ULL;
  for (size_t i = 0; i < length; ++i) {
    // The cast makes bytes above 127 hash alike whether char is signed or not.
    h ^= static_cast<uint8_t>(text[i]);
    h *= 0x100000001B3ULL;
  }
  return h;
}

double midi_hz(double note) {
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

double attack_decay(double t, double attack, double tau) {
  if (t < 0.0)
    return 0.0;
  // With a zero attack this branch is never taken, so there is no division by zero and the decay
  // starts at 1.
  if (t < attack)
    return t / attack;
  return std::exp(-(t - attack) / tau);
}

// gate(0.9, 0.1, 1.0, 0.2) is halfway down the fall and gives 0.5. If the ramps overlap, the rise
// is used until it ends.
double gate(double t, double rise, double length, double fall) {
  if (t < 0.0 || t > length)
    return 0.0;
  if (rise > 0.0 && t < rise)
    return t / rise;
  if (fall > 0.0 && t > length - fall)
    return (length - t) / fall;
  return 1.0;
}

double bump(double t, double length) {
  if (t < 0.0 || t > length)
    return 0.0;
  return 0.5 - 0.5 * std::cos(kTau * t / length);
}

// Points must be in order of time. Two points at the same time make a jump, and exactly at that
// time the first one's value holds.
double Curve::at(double t) const {
  if (points_.empty())
    return 0.0;
  if (t <= points_.front().first)
    return points_.front().second;
  for (size_t i = 1; i < points_.size(); ++i) {
    const auto& [t1, v1] = points_[i];
    if (t <= t1) {
      const auto& [t0, v0] = points_[i - 1];
      if (t1 <= t0)
        return v1;
      return v0 + (v1 - v0) * (t - t0) / (t1 - t0);
    }
  }
  return points_.back().second;
}

namespace {

// Correction for a jump at the phase wrap, non-zero only within one step dt on either side. It
// runs from 0 up to 1 before the wrap and from -1 back to 0 after it, so a saw reads 0 at phase 0
// instead of -1.
double blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

double Osc::advance(double hz) {
  const double p = phase_;
  phase_ += hz / kRate;
  // Taking off the floor also wraps a phase that a negative frequency has pushed below zero. The
  // caller gets the phase from before the step.
  phase_ -= std::floor(phase_);
  return p;
}

double Osc::sine(double hz) {
  return std::sin(kTau * advance(hz));
}

double Osc::saw(double hz) {
  // The cap at half a cycle keeps the two correction zones of blep from overlapping.
  const double dt = std::min(0.5, std::abs(hz) / kRate);
  const double p = advance(hz);
  return 2.0 * p - 1.0 - blep(p, dt);
}

double Osc::square(double hz, double duty) {
  const double dt = std::min(0.5, std::abs(hz) / kRate);
  const double p = advance(hz);
  double v = p < duty ? 1.0 : -1.0;
  v += blep(p, dt);
  // q is the phase since the falling edge at duty: with duty 0.5 and p = 0.6 it wraps from 1.1 to
  // 0.1. That edge drops, so its correction has the opposite sign.
  double q = p + 1.0 - duty;
  q -= std::floor(q);
  v -= blep(q, dt);
  return v;
}

double Osc::triangle(double hz) {
  const double p = advance(hz);
  return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
}

double Osc::hard_square(double hz, double duty) {
  return advance(hz) < duty ? 1.0 : -1.0;
}

// Moves the filter on by one sample, and so do low, band and high. To get several outputs of the
// same input, call run once and read its fields.
Svf::Out Svf::run(double x, double hz, double q) {
  // The tangent below grows without bound towards half the sample rate, so the cutoff stops at
  // 19,845 Hz.
  hz = std::clamp(hz, 10.0, 0.45 * kRate);
  const double g = std::tan(std::numbers::pi * hz / kRate);
  const double k = 1.0 / std::max(q, 0.05);
  const double a1 = 1.0 / (1.0 + g * (g + k));
  const double a2 = g * a1;
  const double a3 = g * a2;
  const double v3 = x - s2_;
  const double v1 = a1 * s1_ + a2 * v3;
  const double v2 = s2_ + a2 * s1_ + a3 * v3;
  // The two states are updated only after the outputs are solved from their old values.
  s1_ = 2.0 * v1 - s1_;
  s2_ = 2.0 * v2 - s2_;
  return {v2, v1, x - k * v1 - v2};
}

double OnePole::low(double x, double hz) {
  const double a = 1.0 - std::exp(-kTau * std::clamp(hz, 1.0, 0.45 * kRate) / kRate);
  z_ += a * (x - z_);
  return z_;
}

Biquad Biquad::high_shelf(double hz, double q, double gain_db) {
  // Dividing by 40 makes a the square root of the linear gain, which the shelf applies twice: 6 dB
  // gives a = 1.41 and about 2 at the top.
  const double a = std::pow(10.0, gain_db / 40.0);
  const double w = kTau * hz / kRate;
  const double cw = std::cos(w);
  const double alpha = std::sin(w) / (2.0 * q);
  const double sa = 2.0 * std::sqrt(a) * alpha;
  const double a0 = (a + 1) - (a - 1) * cw + sa;
  Biquad f;
  f.b0_ = a * ((a + 1) + (a - 1) * cw + sa) / a0;
  f.b1_ = -2 * a * ((a - 1) + (a + 1) * cw) / a0;
  f.b2_ = a * ((a + 1) + (a - 1) * cw - sa) / a0;
  f.a1_ = 2 * ((a - 1) - (a + 1) * cw) / a0;
  f.a2_ = ((a + 1) - (a - 1) * cw - sa) / a0;
  return f;
}

Biquad Biquad::high_pass(double hz, double q) {
  const double w = kTau * hz / kRate;
  const double cw = std::cos(w);
  const double alpha = std::sin(w) / (2.0 * q);
  const double a0 = 1 + alpha;
  Biquad f;
  f.b0_ = (1 + cw) / 2 / a0;
  f.b1_ = -(1 + cw) / a0;
  f.b2_ = (1 + cw) / 2 / a0;
  f.a1_ = -2 * cw / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

double Biquad::run(double x) {
  // The feedback terms are subtracted here but added in Resonator::run, so coefficients cannot be
  // moved between the two.
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

Resonator::Resonator(double hz, double tau) {
  const double w = kTau * std::min(hz, 0.45 * kRate) / kRate;
  // r is the decay per sample that leaves 1/e after tau seconds. Scaling the input by sin(w) makes
  // a unit impulse ring at about the same level whatever the frequency.
  const double r = std::exp(-1.0 / (std::max(tau, 1e-4) * kRate));
  a1_ = 2.0 * r * std::cos(w);
  a2_ = -r * r;
  norm_ = std::sin(w);
}

double Resonator::run(double x) {
  const double y = norm_ * x + a1_ * y1_ + a2_ * y2_;
  y2_ = y1_;
  y1_ = y;
  return y;
}

// A negative time counts as 0. With a later start, src must not be dst itself, as the resize would
// lengthen both.
void mix(Signal& dst, const Signal& src, double at, double gain) {
  const size_t start = samples_for(at);
  if (dst.size() < start + src.size())
    dst.resize(start + src.size(), 0.0);
  for (size_t i = 0; i < src.size(); ++i) dst[start + i] += gain * src[i];
}

Signal concat(std::initializer_list<Signal> parts) {
  Signal out;
  for (const Signal& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Signal& scale(Signal& s, double gain) {
  for (double& x : s) x *= gain;
  return s;
}

void fade_in(Signal& s, double seconds) {
  const size_t n = std::min(s.size(), samples_for(seconds));
  for (size_t i = 0; i < n; ++i) s[i] *= static_cast<double>(i) / static_cast<double>(n);
}

void fade_out(Signal& s, double seconds) {
  const size_t n = std::min(s.size(), samples_for(seconds));
  for (size_t i = 0; i < n; ++i) {
    // Counts from the end, so the last sample becomes exactly 0.
    s[s.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(n);
  }
}

double peak(const Signal& s) {
  double p = 0.0;
  for (double x : s) p = std::max(p, std::abs(x));
  return p;
}

Signal& peak_to(Signal& s, double level) {
  const double p = peak(s);
  // A silent signal has no peak to scale and is left as it is.
  if (p > 0.0)
    scale(s, level / p);
  return s;
}

Signal white(Noise& noise, double seconds) {
  Signal out(samples_for(seconds));
  for (double& x : out) x = noise.bipolar();
  return out;
}

Signal modal(Noise& noise, double seconds, std::initializer_list<Mode> modes, double strike_seconds,
             double strike_hz) {
  const size_t n = samples_for(seconds);
  Signal excite(n, 0.0);
  // The impulse sounds the modes even when the noise strike has no length.
  if (n > 0)
    excite[0] = 1.0;
  OnePole lp;
  const size_t strike = std::min(n, samples_for(strike_seconds));
  for (size_t i = 0; i < strike; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(strike);
    excite[i] += 0.5 * lp.low(noise.bipolar(), strike_hz) * (1.0 - t);
  }
  Signal out(n, 0.0);
  for (const Mode& m : modes) {
    // Resonator would pull such a mode down to the limit and sound it at the wrong pitch, so it is
    // left out.
    if (m.hz >= 0.45 * kRate)
      continue;
    Resonator r(m.hz, m.tau);
    for (size_t i = 0; i < n; ++i) out[i] += m.amp * r.run(excite[i]);
  }
  // Modes may still be ringing at the end, and the short fade hides the cut.
  fade_out(out, 0.003);
  return out;
}

Signal pluck(Noise& noise, double hz, double seconds, double brightness, double sustain) {
  // The period is a whole number of samples, so pitch moves in steps: 440 Hz gives 100 samples.
  const size_t period = std::max<size_t>(2, static_cast<size_t>(std::llround(kRate / hz)));
  Signal line(period);
  OnePole lp;
  for (double& x : line) x = lp.low(noise.bipolar(), 500.0 + 12000.0 * brightness);
  Signal out(samples_for(seconds));
  size_t at = 0;
  for (double& y : out) {
    const size_t next = (at + 1) % period;
    y = line[at];
    // Averaging neighbours dulls the string a little on each round, so high partials die first;
    // sustain below 1 shortens the whole note.
    line[at] = sustain * 0.5 * (line[at] + line[next]);
    at = next;
  }
  fade_out(out, 0.003);
  return out;
}

Signal tick(Noise& noise, double hz, double q, double seconds) {
  Svf f;
  return render(seconds, [&](double t) {
    // The time constant is 0.22 of the length, so the tick has fallen to about 1% at its end.
    return f.band(noise.bipolar(), hz, q) * std::exp(-t / (seconds * 0.22));
  });
}

Signal swoosh(Noise& noise, double seconds, double hz_from, double hz_to, double q) {
  Svf f;
  return render(seconds, [&](double t) {
    // Glides by equal ratios, not equal steps: from 200 to 800 Hz the midpoint is 400. Both ends
    // must be above zero.
    const double hz = hz_from * std::pow(hz_to / hz_from, t / seconds);
    return f.band(noise.bipolar(), hz, q) * bump(t, seconds);
  });
}

void saturate(Signal& s, double drive) {
  // Keeps an input of 1 at 1 for any non-zero drive, while quieter samples come up.
  const double norm = 1.0 / std::tanh(drive);
  for (double& x : s) x = std::tanh(drive * x) * norm;
}

void crush(Signal& s, int bits, int hold) {
  // Eight bits give 128 steps between 0 and 1.
  const double steps = std::pow(2.0, bits - 1);
  double held = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (hold <= 1 || i % static_cast<size_t>(hold) == 0)
      held = std::round(s[i] * steps) / steps;
    s[i] = held;
  }
}

void reverb(Signal& s, double room, double wet, double tail_seconds, double damp_hz) {
  // Lengthening first gives the combs silent input at the end, into which their echoes ring out.
  s.resize(s.size() + samples_for(tail_seconds), 0.0);
  constexpr std::array<double, 4> comb_ms = {25.3, 26.9, 28.9, 30.7};
  constexpr std::array<double, 2> allpass_ms = {12.6, 10.0};
  Signal out(s.size(), 0.0);
  // The clamp holds feedback at 0.96 or less, so the echoes die away.
  const double feedback = 0.70 + 0.26 * std::clamp(room, 0.0, 1.0);
  for (double ms : comb_ms) {
    const size_t d = samples_for(ms * (0.6 + 0.8 * room) / 1000.0);
    Signal line(d, 0.0);
    OnePole damp;
    size_t at = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      const double y = line[at];
      // The low-pass sits inside the feedback path, so an echo loses more treble on each round.
      line[at] = s[i] + feedback * damp.low(y, damp_hz);
      at = (at + 1) % d;
      out[i] += 0.25 * y;
    }
  }
  for (double ms : allpass_ms) {
    // The delays are milliseconds long; at least one slot keeps the ring valid whatever they are.
    const size_t d = std::max<size_t>(1, samples_for(ms / 1000.0));
    Signal line(d, 0.0);
    size_t at = 0;
    for (double& x : out) {
      const double b = line[at];
      const double y = -0.5 * x + b;
      line[at] = x + 0.5 * b;
      at = (at + 1) % d;
      x = y;
    }
  }
  for (size_t i = 0; i < s.size(); ++i) s[i] += wet * out[i];
}

LoopBuilder::LoopBuilder(double seconds) : length_(samples_for(seconds)), events_(length_, 0.0) {}

double LoopBuilder::periodic_hz(double hz) const {
  const double len = static_cast<double>(length_);
  // At least one cycle, so low tones still close. In a 2 s loop 100.3 Hz is 200.6 cycles, rounded
  // to 201, which gives 100.5 Hz.
  const double cycles = std::max(1.0, std::round(hz * len / kRate));
  return cycles * kRate / len;
}

void LoopBuilder::event(double at, const Signal& s, double gain) {
  if (length_ == 0)
    return;
  const auto start = static_cast<long long>(std::llround(at * kRate));
  const auto len = static_cast<long long>(length_);
  // The remainder keeps its sign in C++, so len is added before the second one: in a loop of 4,410
  // samples, -441 becomes 3,969.
  size_t pos = static_cast<size_t>(((start % len) + len) % len);
  for (double x : s) {
    events_[pos] += gain * x;
    // Wrapping sample by sample lets an event longer than the loop overlay itself several times.
    if (++pos == length_)
      pos = 0;
  }
}

Signal LoopBuilder::finish() const {
  Signal out = events_;
  if (length_ < 2)
    return out;
  // Start the loop at its quietest moment, on the sample nearest zero: the game starts a loop
  // from its first sample, and the seam is best hidden where little happens.
  const size_t window = std::min(length_, samples_for(0.005));
  double energy = 0.0;
  for (size_t i = 0; i < window; ++i) energy += out[i] * out[i];
  double best_energy = energy;
  size_t best = 0;
  for (size_t i = 1; i < length_; ++i) {
    const double in = out[(i + window - 1) % length_];
    const double gone = out[i - 1];
    // Slides the window by one sample instead of summing it again. The indices wrap, so windows
    // across the old seam compete too.
    energy += in * in - gone * gone;
    // The margin keeps rounding drift in the running sum from moving the choice, and near-ties go
    // to the earliest window.
    if (energy < best_energy - 1e-12) {
      best_energy = energy;
      best = i;
    }
  }
  // Within that window, the quietest pair of neighbours: there the jump is smallest.
  const auto step_at = [&](size_t i) {
    // Sample i and the one before it become the loop's first and last after the rotation.
    return std::abs(out[i]) + std::abs(out[(i + length_ - 1) % length_]);
  };
  size_t start = (best + window / 2) % length_;
  for (size_t k = 0; k < window; ++k) {
    const size_t i = (best + k) % length_;
    if (step_at(i) < step_at(start))
      start = i;
  }
  std::rotate(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
  return out;
}

}  // namespace tinbrawl::soundpack
