/*
 * Synthesizes short sounds as buffers of samples. Many functions hand render a function of time
 * that multiplies an oscillator or filtered noise by an envelope; others hand modal a list of
 * partials, or mix small events into a buffer at chosen times. Oscillators and filters carry state
 * from sample to sample, so each voice has its own. Random values come from the caller's Noise, so
 * adding or dropping a draw alters what later sounds get from it.
 */
#include "soundpack/kit.h"

#include <algorithm>
#include <cmath>

namespace tinbrawl::soundpack {

double wave_sample(Osc& osc, Wave wave, double hz) {
  switch (wave) {
    case Wave::Sine:
      return osc.sine(hz);
    case Wave::Triangle:
      return osc.triangle(hz);
    case Wave::Square:
      return osc.square(hz, 0.5);
    case Wave::Saw:
      return osc.saw(hz);
    case Wave::Pulse25:
      return osc.square(hz, 0.25);
    case Wave::Pulse12:
      return osc.square(hz, 0.125);
  }
  // Reached only for a value outside the enumerators; with no default case, a compiler can warn
  // about an unhandled Wave.
  return 0.0;
}

Signal tone(Wave wave, double hz, double seconds, double release, double hz_end) {
  Osc o;
  if (hz_end <= 0.0)
    hz_end = hz;
  return render(seconds, [&](double t) {
    // An exponential glide, so equal times cover equal musical intervals: 220 to 880 Hz over 1 s
    // passes 440 Hz at 0.5 s. Both ends must be above zero, which is why an hz_end of 0 falls back
    // to hz.
    const double f = hz * std::pow(hz_end / hz, t / seconds);
    return wave_sample(o, wave, f) * gate(t, 0.002, seconds, release);
  });
}

Signal blip(Wave wave, double hz, double seconds, double tau) {
  Osc o;
  Signal s = render(seconds, [&](double t) { return wave_sample(o, wave, hz) * decay(t, tau); });
  fade_out(s, 0.003);
  return s;
}

Signal melody(Wave wave, std::initializer_list<std::pair<double, double>> notes, double gap,
              double tau) {
  Signal out;
  double at = 0.0;
  for (const auto& [note, seconds] : notes) {
    if (note >= 0.0) {
      // A positive tau picks struck notes, which ignore gap; otherwise gap shortens a held tone,
      // 0.1 s to 0.09 s by default, but never below 5 ms.
      Signal n = tau > 0.0 ? blip(wave, midi_hz(note), seconds, tau)
                           : tone(wave, midi_hz(note), std::max(0.005, seconds - gap), 0.008);
      fade_out(n, 0.006);
      mix(out, n, at);
    }
    at += seconds;
  }
  // Sets the length to the sum of the durations, so a closing rest or gap stays as silence.
  out.resize(samples_for(at), 0.0);
  return out;
}

Signal fm(double hz, double ratio, double index, double seconds, double tau, double index_tau) {
  Osc carrier, modulator;
  if (index_tau <= 0.0)
    index_tau = tau;
  Signal s = render(seconds, [&](double t) {
    // The swing in pitch is index times the modulator's frequency: with hz 200, ratio 2 and index
    // 3, the modulator runs at 400 Hz and moves the carrier by up to 1200 Hz.
    const double m = modulator.sine(hz * ratio) * index * decay(t, index_tau);
    return carrier.sine(hz * (1.0 + m * ratio)) * attack_decay(t, 0.002, tau);
  });
  fade_out(s, 0.003);
  return s;
}

Signal bell(Noise& noise, double hz, double seconds, double tau) {
  // Higher partials are weaker and die sooner, so the strike is bright and the ring mellows
  // towards hz.
  return modal(noise, seconds,
               {{hz, tau, 1.0},
                {hz * 2.0, tau * 0.7, 0.5},
                {hz * 2.76, tau * 0.5, 0.35},
                {hz * 5.40, tau * 0.3, 0.2},
                {hz * 8.93, tau * 0.2, 0.1}},
               0.001, 8000.0);
}

Signal coin(Noise& noise, double hz, double tau) {
  return modal(noise, tau * 4.0,
               {{hz, tau, 0.8},
                {hz * 1.52, tau * 0.8, 0.6},
                {hz * 2.17, tau * 0.6, 0.5},
                {hz * 2.93, tau * 0.5, 0.35},
                {hz * 3.85, tau * 0.4, 0.2}},
               0.0015, 12000.0);
}

Signal thud(Noise& noise, double hz, double seconds, double tau) {
  Osc o;
  Svf lp;
  Signal s = render(seconds, [&](double t) {
    // Starts an octave high and falls with a 15 ms time constant: for hz 80, 160 Hz at first and
    // about 109 Hz after 15 ms.
    const double f = hz * (1.0 + std::exp(-t / 0.015));
    const double body = o.sine(f) * decay(t, tau);
    const double grit = lp.low(noise.bipolar(), hz * 6.0) * decay(t, tau * 0.4);
    return body + 0.6 * grit;
  });
  fade_out(s, 0.003);
  return s;
}

Signal knock(Noise& noise, double hz, double tau, double brightness) {
  return modal(noise, tau * 6.0,
               {{hz, tau, 1.0},
                {hz * 2.31, tau * 0.6, 0.5 * brightness + 0.1},
                {hz * 3.9, tau * 0.4, 0.4 * brightness},
                {hz * 5.7, tau * 0.25, 0.3 * brightness}},
               0.003, 2000.0 + 8000.0 * brightness);
}

Signal clang(Noise& noise, double hz, double seconds, double tau) {
  return modal(noise, seconds,
               {{hz, tau, 1.0},
                {hz * 1.59, tau * 0.9, 0.8},
                {hz * 2.14, tau * 0.7, 0.7},
                {hz * 2.83, tau * 0.6, 0.5},
                {hz * 3.71, tau * 0.45, 0.4},
                {hz * 4.96, tau * 0.3, 0.3}},
               0.002, 9000.0);
}

Signal crack(Noise& noise, double hz, double seconds) {
  Svf f;
  Signal s = render(seconds, [&](double t) {
    return f.run(noise.bipolar(), hz, 0.8).high * decay(t, seconds * 0.12);
  });
  mix(s, knock(noise, hz * 0.25, 0.015, 0.8), 0.0, 0.6);
  return s;
}

Signal crackle(Noise& noise, double seconds, double rate, double hz, double q, double fade_tau) {
  Signal out(samples_for(seconds), 0.0);
  const auto count = static_cast<size_t>(rate * seconds);
  for (size_t k = 0; k < count; ++k) {
    const double at = noise.uniform() * seconds;
    const double g = decay(at, fade_tau) * noise.range(0.2, 1.0);
    mix(out, tick(noise, hz * noise.range(0.6, 1.6), q, noise.range(0.004, 0.015)), at, g);
  }
  // Ticks that start near the end run past it; this cuts them off.
  out.resize(samples_for(seconds));
  return out;
}

Signal rustle(Noise& noise, double seconds, double hz, double flutter_hz) {
  Svf f;
  Osc lfo;
  double wobble = 0.0;
  return render(seconds, [&](double t) {
    wobble += 0.002 * (noise.bipolar() - wobble * 0.01);
    // Swings between about 0.1 and 1, and squaring it below widens that to 0.01 and 1, so the
    // sound nearly stops between flutters.
    const double flutter = 0.55 + 0.45 * lfo.sine(flutter_hz * (1.0 + 0.3 * wobble));
    return f.band(noise.bipolar(), hz, 0.7) * flutter * flutter * bump(t, seconds);
  });
}

Signal shatter(Noise& noise, double seconds) {
  Signal s = crack(noise, 4000.0, 0.06);
  const auto shards = static_cast<size_t>(40 * seconds) + 6;
  for (size_t k = 0; k < shards; ++k) {
    // The power crowds the shards towards the start: a draw of 0.5 becomes about 0.29, which for 1
    // s lands at 0.24 s.
    const double at = 0.01 + std::pow(noise.uniform(), 1.8) * seconds * 0.8;
    const double hz = noise.range(2500.0, 9000.0);
    Signal shard = modal(noise, 0.25, {{hz, 0.05, 1.0}, {hz * 1.41, 0.03, 0.6}}, 0.001, 12000.0);
    mix(s, shard, at, noise.range(0.1, 0.4) * decay(at, seconds * 0.4));
  }
  return s;
}

Signal whoosh(Noise& noise, double seconds, double hz_from, double hz_to, double q) {
  Svf f;
  return render(seconds, [&](double t) {
    const double x = t / seconds;
    const double hz = hz_from * std::pow(hz_to / hz_from, x);
    // The loudest point comes early, as an arm or object passes close by.
    const double shape = std::pow(std::sin(std::numbers::pi * std::pow(x, 0.7)), 2.0);
    return f.band(noise.bipolar(), hz, q) * shape;
  });
}

Signal zap(Noise& noise, double seconds, double hz) {
  Osc hum;
  Svf f;
  double hold = 0.0;
  return render(seconds, [&](double t) {
    // About every 12 samples a new random level is held; it shifts both the hum's pitch, by up to
    // 2%, and the sizzle's loudness.
    if (noise.chance(0.08))
      hold = noise.bipolar();
    const double buzz = hum.square(hz * (1.0 + 0.02 * hold), 0.3) * 0.5;
    const double sizzle = f.high(noise.bipolar() * (0.4 + 0.6 * std::abs(hold)), 2500.0);
    return (buzz + sizzle) * gate(t, 0.002, seconds, seconds * 0.4);
  });
}

Signal boing(double hz, double seconds) {
  Osc o, wob;
  Signal s = render(seconds, [&](double t) {
    const double f = hz * (1.0 + 0.25 * wob.sine(7.0 + 6.0 * t) * decay(t, seconds * 0.5));
    return o.triangle(f) * attack_decay(t, 0.002, seconds * 0.35);
  });
  fade_out(s, 0.005);
  return s;
}

Signal whir(Noise& noise, double hz, double seconds, double hz_end, double air) {
  Osc o;
  Svf f;
  if (hz_end <= 0.0)
    hz_end = hz;
  return render(seconds, [&](double t) {
    // Glides linearly, unlike tone, and no envelope follows, so the level holds to the last
    // sample.
    const double h = hz + (hz_end - hz) * t / seconds;
    // A saw's falling harmonics are a motor's buzz; the band noise is its air.
    return o.saw(h) * 0.5 + f.band(noise.bipolar(), h * 8.0, 1.5) * air;
  });
}

Signal chirp(double hz_from, double hz_to, double seconds) {
  Osc o;
  return render(seconds, [&](double t) {
    const double hz = hz_from * std::pow(hz_to / hz_from, t / seconds);
    return o.sine(hz) * gate(t, 0.003, seconds, 0.005);
  });
}

Signal fsk(Noise& noise, double seconds, double hz0, double hz1, double baud) {
  Osc o;
  // At least one sample per bit, or a very high baud would make the modulo below divide by zero.
  const auto bit_samples = std::max<size_t>(1, samples_for(1.0 / baud));
  bool bit = false;
  Signal out(samples_for(seconds));
  for (size_t i = 0; i < out.size(); ++i) {
    if (i % bit_samples == 0)
      bit = noise.chance(0.5);
    // One oscillator serves both pitches, so the phase runs on across a bit change and does not
    // click.
    out[i] = o.sine(bit ? hz1 : hz0);
  }
  return out;
}

Signal dual_tone(double hz1, double hz2, double seconds) {
  Osc a, b;
  return render(seconds, [&](double t) {
    return 0.5 * (a.sine(hz1) + b.sine(hz2)) * gate(t, 0.003, seconds, 0.004);
  });
}

Signal boom(Noise& noise, double seconds, double hz, double brightness) {
  Svf f;
  Osc o;
  Signal s = render(seconds, [&](double t) {
    // For brightness 0.5 the cutoff falls from 2200 Hz towards 200 Hz, leaving a dull tail.
    const double cutoff = 200.0 + 4000.0 * brightness * decay(t, 0.08);
    const double rumble =
        f.low(noise.bipolar(), cutoff, 0.8) * attack_decay(t, 0.004, seconds * 0.25);
    const double body = o.sine(hz * (1.0 + 1.5 * decay(t, 0.04))) * decay(t, 0.15);
    return rumble * 1.5 + body;
  });
  fade_out(s, 0.02);
  return s;
}

Signal ratchet(Noise& noise, double seconds, double rate, double hz, double q) {
  Signal out(samples_for(seconds), 0.0);
  // rate must be above zero for the steps to move forward; 4 per second over 1 s puts ticks at 0,
  // 0.25, 0.5 and 0.75 s.
  for (double at = 0.0; at < seconds; at += 1.0 / rate) {
    mix(out, tick(noise, hz * noise.range(0.9, 1.1), q, 0.01), at, noise.range(0.7, 1.0));
  }
  out.resize(samples_for(seconds));
  return out;
}

}  // namespace tinbrawl::soundpack
