#pragma once

// Building blocks that many recipes share: materials that break, ring or rustle, simple tones
// and the signalling sounds of old machines.

#include <initializer_list>

#include "soundpack/dsp.h"

namespace tinbrawl::soundpack {

enum class Wave { Sine, Triangle, Square, Saw, Pulse25, Pulse12 };

double wave_sample(Osc& osc, Wave wave, double hz);

// A tone with a 2 ms attack, held, then a release; the pitch glides from hz to hz_end.
Signal tone(Wave wave, double hz, double seconds, double release = 0.01, double hz_end = 0.0);
// A struck tone: instant attack, exponential decay.
Signal blip(Wave wave, double hz, double seconds, double tau);
// Notes one after another: (midi note, seconds); a note below 0 is a rest.
Signal melody(Wave wave, std::initializer_list<std::pair<double, double>> notes, double gap = 0.01,
              double tau = 0.0);
// Two-operator FM: a sine carrier modulated at ratio x carrier, index decaying with index_tau.
Signal fm(double hz, double ratio, double index, double seconds, double tau,
          double index_tau = 0.0);
// A bell: inharmonic partials of a struck bar or bell.
Signal bell(Noise& noise, double hz, double seconds, double tau = 0.6);
Signal coin(Noise& noise, double hz, double tau = 0.35);

// A low body thud: a sine whose pitch drops from hz*2 to hz, plus low noise.
Signal thud(Noise& noise, double hz, double seconds, double tau = 0.06);
// A hollow knock of a struck object: modes around hz with quick decay (wood, plastic casing).
Signal knock(Noise& noise, double hz, double tau = 0.05, double brightness = 0.5);
// A ringing metal strike: inharmonic partials.
Signal clang(Noise& noise, double hz, double seconds, double tau = 0.3);
// A snap of hard plastic or a board: a sharp noise crack and a short body.
Signal crack(Noise& noise, double hz = 2500.0, double seconds = 0.08);
// Many tiny ticks over `seconds`, `rate` per second, decaying: grit, debris, crackle.
Signal crackle(Noise& noise, double seconds, double rate, double hz, double q = 2.0,
               double fade_tau = 1e9);
// Paper moving: band noise with a fluttering loudness.
Signal rustle(Noise& noise, double seconds, double hz = 3000.0, double flutter_hz = 14.0);
// Glass breaking: a sharp crack then a shower of high ringing shards.
Signal shatter(Noise& noise, double seconds);
// Moving air: filtered noise shaped by a bump, its band sweeping.
Signal whoosh(Noise& noise, double seconds, double hz_from, double hz_to, double q = 0.9);
// An electric discharge: buzzing, crackling noise with a mains-like hum.
Signal zap(Noise& noise, double seconds, double hz = 120.0);
// A spring let go: a boinging tone whose pitch wobbles and decays.
Signal boing(double hz, double seconds);
// A motor or fan: a whine of harmonics of hz, sweeping from hz to hz_end.
Signal whir(Noise& noise, double hz, double seconds, double hz_end = 0.0, double air = 0.3);
// A swept sine chirp, as a modem or radar would make.
Signal chirp(double hz_from, double hz_to, double seconds);
// Frequency-shift keying at `baud`, random bits: the warble of a modem.
Signal fsk(Noise& noise, double seconds, double hz0, double hz1, double baud);
// Two tones at once, as a telephone keypad makes.
Signal dual_tone(double hz1, double hz2, double seconds);
// A sampled-sounding explosion: noise boom with a low thump and a decaying tail.
Signal boom(Noise& noise, double seconds, double hz = 60.0, double brightness = 0.5);
// A stepper or carriage: a fast run of mechanical ticks at `rate` per second.
Signal ratchet(Noise& noise, double seconds, double rate, double hz, double q = 3.0);

}  // namespace tinbrawl::soundpack
