// The bosses: each one's loop is a short motif in the voice of its machine; its moves, the
// fight's big moments and the victory.

#include <array>
#include <cmath>
#include <vector>

#include "soundpack/kit.h"
#include "soundpack/recipes.h"

namespace tinbrawl::soundpack {
namespace {

// A note of a motif: its wave, pitch (midi), length and loudness.
Signal note_of(Wave wave, double note, double seconds, double tau, double cutoff = 20000.0) {
  Signal s = tau > 0.0 ? blip(wave, midi_hz(note), seconds, tau)
                       : tone(wave, midi_hz(note), seconds, 0.01);
  if (cutoff < 20000.0) {
    Svf lp;
    transform(s, [&](double x) { return lp.low(x, cutoff, 0.8); });
  }
  fade_out(s, 0.005);
  return s;
}

// The Intel family's crystal: a faint tick on every sixteenth.
void clock_ticks(LoopBuilder& loop, Noise& n, double every, double gain) {
  for (double at = 0.0; at < loop.seconds() - 1e-9; at += every) {
    loop.event(at, tick(n, 7500.0, 4.0, 0.004), gain);
  }
}

// Intel 8086: a plodding square-wave bass, eight-oh-eight-six, over the ticking crystal.
Signal boss1_own(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(2.0);
  const std::array<double, 8> bass = {52, 40, 52, 48, 52, 40, 52, 47};
  for (size_t i = 0; i < bass.size(); ++i) {
    loop.event(0.25 * static_cast<double>(i), note_of(Wave::Square, bass[i], 0.22, 0.0, 1400.0),
               0.8);
  }
  clock_ticks(loop, n, 0.125, 0.25);
  return loop.finish();
}

// Apple II: its one-bit speaker buzzing a thin, clicky arpeggio.
Signal boss2_own(Take&) {
  LoopBuilder loop(2.4);
  const std::array<double, 16> tune = {72, 76, 79, 84, 79, 76, 74, 77,
                                       81, 86, 81, 77, 72, 79, 76, 67};
  for (size_t i = 0; i < tune.size(); ++i) {
    Osc o;
    const double hz = midi_hz(tune[i]);
    Signal note =
        render(0.15, [&](double t) { return o.hard_square(hz, 0.08) * gate(t, 0.0, 0.15, 0.004); });
    loop.event(0.15 * static_cast<double>(i), note, 0.5);
  }
  // The speaker is small: it cannot give back the square's highest harmonics.
  Svf lp;
  return circular(loop.finish(), [&](double x) { return lp.low(x, 5000.0, 0.7); });
}

// IBM PC: the PC speaker's fat square beeps in a staccato march, closing on a low beep.
Signal boss3_own(Take&) {
  LoopBuilder loop(2.4);
  const std::array<std::pair<double, double>, 9> tune = {{{69, 0.0},
                                                          {69, 0.2},
                                                          {76, 0.4},
                                                          {76, 0.6},
                                                          {74, 0.8},
                                                          {72, 1.0},
                                                          {71, 1.2},
                                                          {69, 1.4},
                                                          {57, 1.7}}};
  for (const auto& [note, at] : tune) {
    const double len = note < 60 ? 0.4 : 0.11;
    loop.event(at, note_of(Wave::Square, note, len, 0.0, 5000.0), 0.6);
  }
  return loop.finish();
}

// Commodore 64: a SID bass with sweeping pulse width and a chord arpeggiated fifty times a second.
Signal boss4_own(Take&) {
  LoopBuilder loop(2.4);
  const double lfo_hz = loop.periodic_hz(0.8333);
  Osc pwm;
  const std::array<std::array<double, 3>, 2> chords = {{{57, 60, 64}, {53, 57, 60}}};
  const std::array<double, 8> bass = {33, 33, 45, 33, 29, 29, 41, 31};
  Osc b;
  Svf lp;
  Signal bass_line = render(loop.seconds(), [&](double t) {
    const auto step = static_cast<size_t>(t / 0.3) % bass.size();
    const double duty = 0.3 + 0.18 * pwm.sine(lfo_hz);
    const double in_step = std::fmod(t, 0.3);
    return lp.low(b.square(midi_hz(bass[step]), duty), 500.0 + 2500.0 * decay(in_step, 0.08), 2.5) *
           gate(in_step, 0.003, 0.3, 0.02);
  });
  bass_line.resize(loop.length());
  loop.event(0.0, bass_line, 0.6);
  Osc a;
  Signal arp = render(loop.seconds(), [&](double t) {
    const auto& chord = chords[t < 1.2 ? 0 : 1];
    const auto frame = static_cast<size_t>(t * 50.0) % 3;
    const double in_bar = std::fmod(t, 0.6);
    return a.square(midi_hz(chord[frame] + 12.0), 0.25) * gate(in_bar, 0.003, 0.45, 0.05);
  });
  arp.resize(loop.length());
  loop.event(0.0, arp, 0.25);
  return loop.finish();
}

// Intel 286: a heavier Intel: a resonant saw bass in sixteenths, a clank on the beat, the crystal.
Signal boss5_own(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(2.0);
  const std::array<double, 16> bass = {33, 33, 45, 33, 38, 33, 45, 40,
                                       33, 33, 45, 33, 36, 38, 40, 45};
  for (size_t i = 0; i < bass.size(); ++i) {
    Osc o;
    Svf f;
    const double hz = midi_hz(bass[i]);
    Signal note = render(0.12, [&](double t) {
      return f.low(o.saw(hz), 300.0 + 2200.0 * decay(t, 0.03), 4.0) * gate(t, 0.002, 0.12, 0.01);
    });
    loop.event(0.125 * static_cast<double>(i), note, 0.7);
  }
  for (double at : {0.0, 1.0}) loop.event(at, clang(n, 330.0, 0.4, 0.08), 0.35);
  clock_ticks(loop, n, 0.125, 0.2);
  return loop.finish();
}

// A soft electric-piano bell: the Macintosh family's chime voice.
Signal chime_note(double note, double seconds, double tau) {
  Osc a, b, c;
  const double hz = midi_hz(note);
  Signal s = render(seconds, [&](double t) {
    return (a.sine(hz) + 0.4 * b.sine(hz * 2.001) + 0.15 * c.sine(hz * 3.0)) *
           attack_decay(t, 0.004, tau);
  });
  fade_out(s, 0.05);
  return s;
}

// Apple Macintosh: a warm major chord struck like a start-up chime, and a happy three-note answer.
Signal boss6_own(Take&) {
  LoopBuilder loop(3.2);
  for (double note : {48.0, 55.0, 60.0, 64.0, 67.0})
    loop.event(0.0, chime_note(note, 1.5, 0.6), 0.25);
  const std::array<double, 3> answer = {76, 79, 84};
  for (size_t i = 0; i < answer.size(); ++i) {
    loop.event(1.6 + 0.2 * static_cast<double>(i), chime_note(answer[i], 0.6, 0.2), 0.35);
  }
  return loop.finish();
}

// Intel 386: the Intel bass doubled in speed and overdriven, with a turbo whine rising each bar.
Signal boss7_own(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(1.6);
  const std::array<double, 16> bass = {40, 40, 52, 40, 43, 40, 52, 45,
                                       40, 40, 52, 40, 47, 45, 43, 38};
  for (size_t i = 0; i < bass.size(); ++i) {
    Signal note = note_of(Wave::Saw, bass[i], 0.09, 0.0, 1800.0);
    saturate(note, 3.0);
    loop.event(0.1 * static_cast<double>(i), note, 0.6);
  }
  Osc o;
  Signal riser =
      render(0.7, [&](double t) { return o.sine(700.0 * std::pow(2.5, t / 0.7)) * bump(t, 0.7); });
  loop.event(0.85, riser, 0.18);
  clock_ticks(loop, n, 0.1, 0.2);
  return loop.finish();
}

// Eight-bit sampled drums: the Amiga's Paula playing a tracker beat.
Signal crushed(Signal s) {
  crush(s, 8, 4);
  return s;
}

// Commodore Amiga: a tracker beat of sampled kick, snare and bass, and the bouncing ball's boing.
Signal boss8_own(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(2.0);
  for (double at : {0.0, 1.0}) loop.event(at, crushed(thud(n, 55.0, 0.3, 0.09)), 0.9);
  for (double at : {0.5, 1.5}) {
    Svf f;
    Signal snare =
        render(0.2, [&](double t) { return f.band(n.bipolar(), 1800.0, 0.7) * decay(t, 0.05); });
    mix(snare, blip(Wave::Triangle, 190.0, 0.1, 0.03), 0.0, 0.5);
    loop.event(at, crushed(snare), 0.7);
  }
  const std::array<double, 8> bass = {36, 36, 43, 36, 39, 39, 41, 43};
  for (size_t i = 0; i < bass.size(); ++i) {
    loop.event(0.25 * static_cast<double>(i),
               crushed(note_of(Wave::Saw, bass[i], 0.2, 0.1, 1500.0)), 0.5);
  }
  for (double at : {0.75, 1.75}) {
    Signal ball = knock(n, 150.0, 0.05, 0.3);
    mix(ball, tone(Wave::Sine, 260.0, 0.12, 0.08, 130.0), 0.0, 0.6);
    loop.event(at, crushed(ball), 0.5);
  }
  return loop.finish();
}

// Atari ST: the YM chip's buzzer bass, a vibrato square lead of four notes, noise hats.
Signal boss9_own(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(2.4);
  const std::array<double, 8> lead = {72, 76, 79, 83, 79, 76, 74, 71};
  for (size_t i = 0; i < lead.size(); ++i) {
    Osc o, vib;
    const double hz = midi_hz(lead[i]);
    Signal note = render(0.28, [&](double t) {
      return o.square(hz * (1.0 + 0.012 * vib.sine(7.0) * std::min(1.0, t / 0.1))) *
             gate(t, 0.002, 0.28, 0.03);
    });
    loop.event(0.3 * static_cast<double>(i), note, 0.3);
  }
  const std::array<double, 4> bass = {36, 36, 31, 34};
  for (size_t i = 0; i < bass.size(); ++i) {
    // The YM envelope repeated at audio rate: a saw-shaped buzz.
    const double hz = midi_hz(bass[i]);
    Osc e;
    Signal buzz = render(0.58, [&](double t) { return e.saw(hz) * gate(t, 0.002, 0.58, 0.02); });
    loop.event(0.6 * static_cast<double>(i), buzz, 0.35);
  }
  for (int i = 0; i < 8; ++i) {
    Svf hp;
    Signal hat =
        render(0.05, [&](double t) { return hp.high(n.bipolar(), 6000.0) * decay(t, 0.012); });
    loop.event(0.15 + 0.3 * i, hat, 0.3);
  }
  return loop.finish();
}

// Apple Macintosh II: one grand, slow-swelling chord, a rising arpeggio and a deep bass.
Signal boss10_own(Take&) {
  LoopBuilder loop(3.2);
  for (double note : {36.0, 48.0, 55.0, 64.0, 71.0, 74.0}) {
    Osc a, b;
    const double hz = midi_hz(note);
    Signal v = render(3.2, [&](double t) {
      return (a.sine(hz) + 0.3 * b.triangle(hz * 1.002)) * std::min(1.0, t / 0.15) * decay(t, 1.2);
    });
    loop.event(0.0, v, 0.18);
  }
  const std::array<double, 6> arp = {72, 76, 79, 83, 86, 91};
  for (size_t i = 0; i < arp.size(); ++i) {
    loop.event(1.6 + 0.15 * static_cast<double>(i), chime_note(arp[i], 0.5, 0.15), 0.25);
  }
  return loop.finish();
}

// The 8086 jumps: a square-wave bwip up and down, and its landing.
Signal boss1_move(Take& take) {
  Noise& n = take.noise;
  Signal s = tone(Wave::Square, 200.0, 0.15, 0.01, 1200.0);
  mix(s, tone(Wave::Square, 1200.0, 0.15, 0.05, 300.0), 0.15, 0.8);
  Svf lp;
  transform(s, [&](double x) { return lp.low(x, 3000.0); });
  mix(s, thud(n, 60.0, 0.25, 0.06), 0.3, 1.0);
  return s;
}

// The Apple II's start-up beep, then a Disk II clack-clack: helpers are coming.
Signal boss2_move(Take& take) {
  Noise& n = take.noise;
  Osc o;
  Signal s = render(
      0.18, [&](double t) { return o.hard_square(1000.0, 0.5) * gate(t, 0.0, 0.18, 0.005); });
  scale(s, 0.5);
  for (double at : {0.3, 0.4}) mix(s, knock(n, 600.0, 0.01, 0.8), at, 0.9);
  return s;
}

// The IBM PC's power-on beep, loud enough to stun.
Signal boss3_move(Take&) {
  Signal s = tone(Wave::Square, 880.0, 0.6, 0.04);
  mix(s, tone(Wave::Square, 440.0, 0.6, 0.04), 0.0, 0.3);
  return s;
}

// The SID blast: a huge pulse wave under a sweeping resonant filter, ring-modulated with noise.
Signal boss4_move(Take& take) {
  Noise& n = take.noise;
  Osc o, ring;
  Svf f;
  Signal s = render(1.0, [&](double t) {
    const double cutoff = 200.0 + 6000.0 * decay(t, 0.25);
    const double v =
        o.square(55.0, 0.2 + 0.25 * t) * (0.7 + 0.3 * ring.sine(310.0)) + 0.2 * n.bipolar();
    return f.low(v, cutoff, 4.0) * attack_decay(t, 0.004, 0.45);
  });
  saturate(s, 2.0);
  return s;
}

// The 286's shield rising: an upward sweep settling into a hum.
Signal boss5_shield_up(Take&) {
  Osc a, b;
  return render(0.7, [&](double t) {
    const double hz = 110.0 * std::pow(2.0, std::min(1.0, t / 0.35) * 2.0);
    return (a.saw(hz) * 0.4 + b.sine(hz * 1.5) * 0.4) * gate(t, 0.01, 0.7, 0.25);
  });
}

// The shield dropping: the hum sinking and dying.
Signal boss5_shield_down(Take&) {
  Osc a, b;
  return render(0.7, [&](double t) {
    const double hz = 440.0 * std::pow(0.25, t / 0.7);
    return (a.saw(hz) * 0.4 + b.sine(hz * 1.5) * 0.4) * decay(t, 0.25);
  });
}

// A falling bomb icon: its fuse fizzing and ticking.
Signal boss6_move(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(0.5);
  Svf hp;
  Signal fizz = white(n, loop.seconds());
  fizz.resize(loop.length());
  fizz =
      circular(fizz, [&](double x) { return hp.high(x * (n.chance(0.3) ? 1.0 : 0.35), 4200.0); });
  loop.event(0.0, fizz, 0.5);
  for (double at : {0.0, 0.25}) loop.event(at, tick(n, 1600.0, 5.0, 0.01), 1.0);
  return loop.finish();
}

// The 386's turbo: a button's clunk and a whine spooling up fast.
Signal boss7_move(Take& take) {
  Noise& n = take.noise;
  Signal s = knock(n, 300.0, 0.03, 0.6);
  Osc a, b;
  Signal spool = render(0.9, [&](double t) {
    const double hz = 300.0 * std::pow(8.0, t / 0.9);
    return (a.saw(hz) * 0.3 + b.sine(hz * 0.5) * 0.5) * gate(t, 0.05, 0.9, 0.15);
  });
  mix(s, spool, 0.05, 0.6);
  return s;
}

// The Amiga's bouncing ball rolling at the player: rumble and boing-thud bounces.
Signal boss8_move(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(0.8);
  Svf lp;
  Signal rumble = white(n, loop.seconds());
  rumble.resize(loop.length());
  rumble = circular(rumble, [&](double x) { return lp.low(x, 250.0, 0.8); });
  loop.event(0.0, rumble, 1.2);
  for (double at : {0.0, 0.4}) {
    Signal bounce = knock(n, 140.0, 0.05, 0.3);
    mix(bounce, tone(Wave::Sine, 300.0, 0.15, 0.1, 140.0), 0.0, 0.7);
    loop.event(at, bounce);
  }
  return loop.finish();
}

// An Atari ST musical note in flight: a held chip note that pulses and trills.
Signal boss9_move(Take&) {
  LoopBuilder loop(0.5);
  const double hz = loop.periodic_hz(880.0);
  const double vib_hz = loop.periodic_hz(8.0);
  const double pulse_hz = loop.periodic_hz(4.0);
  Osc o, vib, p;
  Signal s = render(loop.seconds(), [&](double) {
    return o.square(hz * (1.0 + 0.01 * vib.sine(vib_hz)), 0.5) * (0.65 + 0.35 * p.sine(pulse_hz));
  });
  s.resize(loop.length());
  Svf lp;
  s = circular(s, [&](double x) { return lp.low(x, 4000.0); });
  loop.event(0.0, s);
  return loop.finish();
}

// The Macintosh II slots in an expansion card: a clack, a shunk and a chime.
Signal boss10_move(Take& take) {
  Noise& n = take.noise;
  Signal s = knock(n, 900.0, 0.01, 0.8);
  mix(s, thud(n, 110.0, 0.15, 0.03), 0.08, 0.8);
  mix(s, crackle(n, 0.06, 200.0, 3000.0, 3.0), 0.08, 0.4);
  mix(s, chime_note(79, 0.5, 0.2), 0.18, 0.5);
  return s;
}

// A fighter winding up: a rising capacitor whine under accelerating ratchet ticks.
Signal enemy_windup(Take& take) {
  Noise& n = take.noise;
  Osc o;
  Signal s = render(0.7, [&](double t) {
    return o.triangle(200.0 * std::pow(7.0, t / 0.7)) * std::min(1.0, t / 0.5) *
           gate(t, 0.0, 0.7, 0.03);
  });
  scale(s, 0.5);
  double at = 0.0, gap = 0.12;
  while (at < 0.65) {
    mix(s, tick(n, 2000.0, 3.0, 0.006), at, 0.6);
    at += gap;
    gap = std::max(0.03, gap * 0.8);
  }
  return s;
}

// Helpers called in: a descending whoosh, three landings and a little summoning chime.
Signal helpers_arrive(Take& take) {
  Noise& n = take.noise;
  Signal s = whoosh(n, 0.4, 4000.0, 600.0, 1.2);
  for (int i = 0; i < 3; ++i) mix(s, knock(n, 350.0 + 80.0 * i, 0.02, 0.6), 0.35 + 0.09 * i, 0.8);
  mix(s, bell(n, midi_hz(86), 0.5, 0.15), 0.0, 0.3);
  return s;
}

// The last room is clear: something stirs: a low, uneasy chord swells over a rumble.
Signal last_room_cleared(Take& take) {
  Noise& n = take.noise;
  Signal s;
  for (double note : {38.0, 45.0, 51.0}) {
    Osc o;
    const double hz = midi_hz(note);
    Svf lp;
    Signal v = render(1.6, [&](double t) { return lp.low(o.saw(hz), 700.0) * bump(t, 1.6); });
    mix(s, v, 0.0, 0.35);
  }
  Svf lp;
  Signal rumble = render(1.6, [&](double t) { return lp.low(n.bipolar(), 120.0) * bump(t, 1.6); });
  mix(s, rumble, 0.0, 1.5);
  return s;
}

// A hidden door grinds open and clunks home.
Signal hidden_door(Take& take) {
  Noise& n = take.noise;
  Svf lp;
  Osc am;
  Signal s = render(1.2, [&](double t) {
    return lp.low(n.bipolar(), 500.0, 1.5) * (0.6 + 0.4 * am.square(17.0)) * gate(t, 0.1, 1.2, 0.1);
  });
  mix(s, thud(n, 55.0, 0.4, 0.1), 1.15, 1.2);
  mix(s, clang(n, 150.0, 0.4, 0.1), 1.15, 0.4);
  return s;
}

// The boss walks out: a low brass hit, a rising wash of noise and a heavy thump.
Signal boss_intro(Take& take) {
  Noise& n = take.noise;
  Signal s;
  for (double note : {33.0, 40.0, 45.0, 48.0}) {
    Osc o;
    const double hz = midi_hz(note);
    Signal v = render(1.6, [&](double t) { return o.saw(hz) * attack_decay(t, 0.02, 0.5); });
    mix(s, v, 0.0, 0.3);
  }
  saturate(s, 2.0);
  Svf bp;
  Signal rise = render(1.0, [&](double t) {
    return bp.band(n.bipolar(), 300.0 * std::pow(15.0, t), 1.0) * (t / 1.0);
  });
  mix(s, rise, 0.4, 0.5);
  mix(s, boom(n, 0.8, 45.0, 0.3), 1.4, 1.0);
  return s;
}

// A ram: a massive body slam and the clash of metal cases.
Signal boss_ram(Take& take) {
  Noise& n = take.noise;
  Signal s = thud(n, 45.0, 0.6, 0.12);
  mix(s, clang(n, 190.0, 0.5, 0.12), 0.0, 0.6);
  mix(s, crack(n, 1500.0, 0.1), 0.0, 0.8);
  saturate(s, 1.5);
  return s;
}

// The boss takes damage: a bzzt of shorted circuits and a clang.
Signal boss_hit(Take& take) {
  Noise& n = take.noise;
  Signal s = zap(n, 0.14, 150.0);
  mix(s, clang(n, 560.0, 0.3, 0.06), 0.02, 0.7);
  return s;
}

// The boss gets angry: a distorted, tremoling growl that falls.
Signal boss_angry(Take&) {
  Osc a, b, trem;
  Signal s = render(1.0, [&](double t) {
    const double hz = 160.0 * std::pow(0.5, t);
    return (a.saw(hz) + b.saw(hz * 1.5 * 1.01)) * (0.6 + 0.4 * trem.sine(12.0)) *
           gate(t, 0.02, 1.0, 0.3);
  });
  saturate(s, 3.0);
  return s;
}

// The boss blows up: a boom, debris and its electronics squealing down. Takes vary the boom, the
// squeal's fall and the debris.
Signal boss_defeated(Take& take) {
  Noise& n = take.noise;
  const double pitch = 0.8 + 0.07 * (take.number % 7);
  Signal s = boom(n, 2.0, 40.0 * pitch, 0.6);
  mix(s, crackle(n, 1.6, 40.0 + 10.0 * take.number, 2500.0 * pitch, 2.0, 0.5), 0.05, 0.6);
  Osc o;
  const double start = n.range(1200.0, 2400.0);
  const double fall = n.range(0.03, 0.12);
  Signal squeal = render(1.4, [&](double t) {
    return o.square(start * std::pow(fall, t / 1.4), 0.3) * decay(t, 0.5);
  });
  crush(squeal, 6, 2);
  mix(s, squeal, 0.1, 0.2);
  if (take.number % 2 == 0)
    mix(s, clang(n, 250.0 * pitch, 1.0, 0.25), 0.3, 0.3);
  return s;
}

// A boss prize: bright bells climbing high.
Signal boss_prize(Take& take) {
  Noise& n = take.noise;
  Signal s;
  const std::array<double, 5> notes = {84, 88, 91, 96, 100};
  for (size_t i = 0; i < notes.size(); ++i) {
    mix(s, bell(n, midi_hz(notes[i]), 0.8, 0.3), 0.09 * static_cast<double>(i), 0.6);
  }
  return s;
}

// A part upgrade: a screwdriver's ratchet, a part snapping in and a rising power-up.
Signal part_upgrade(Take& take) {
  Noise& n = take.noise;
  Signal s = ratchet(n, 0.35, 22.0, 1800.0, 5.0);
  mix(s, crack(n, 2400.0, 0.05), 0.42, 0.8);
  mix(s, knock(n, 500.0, 0.02, 0.6), 0.42, 0.8);
  mix(s, melody(Wave::Triangle, {{67, 0.1}, {72, 0.1}, {76, 0.1}, {79, 0.3}}, 0.01), 0.55, 0.5);
  return s;
}

constexpr std::array kRecipes = {
    Recipe{"intel_8086_motif", Shape::Loop, Level::LoopSound, boss1_own},
    Recipe{"square_jump", Shape::OneShot, Level::Hit, boss1_move},
    Recipe{"apple_ii_motif", Shape::Loop, Level::LoopSound, boss2_own},
    Recipe{"apple_ii_call", Shape::OneShot, Level::Hit, boss2_move},
    Recipe{"ibm_pc_motif", Shape::Loop, Level::LoopSound, boss3_own},
    Recipe{"pc_speaker_beep", Shape::OneShot, Level::Blast, boss3_move},
    Recipe{"sid_motif", Shape::Loop, Level::LoopSound, boss4_own},
    Recipe{"sid_blast", Shape::OneShot, Level::Blast, boss4_move},
    Recipe{"intel_286_motif", Shape::Loop, Level::LoopSound, boss5_own},
    Recipe{"shield_rise", Shape::OneShot, Level::Hit, boss5_shield_up},
    Recipe{"shield_fall", Shape::OneShot, Level::Hit, boss5_shield_down},
    Recipe{"macintosh_motif", Shape::Loop, Level::LoopSound, boss6_own},
    Recipe{"bomb_fuse", Shape::Loop, Level::LoopSound, boss6_move},
    Recipe{"intel_386_motif", Shape::Loop, Level::LoopSound, boss7_own},
    Recipe{"turbo_spool", Shape::OneShot, Level::Hit, boss7_move},
    Recipe{"amiga_motif", Shape::Loop, Level::LoopSound, boss8_own},
    Recipe{"rolling_ball", Shape::Loop, Level::LoopSound, boss8_move},
    Recipe{"atari_st_motif", Shape::Loop, Level::LoopSound, boss9_own},
    Recipe{"flying_note", Shape::Loop, Level::LoopSound, boss9_move},
    Recipe{"macintosh_ii_motif", Shape::Loop, Level::LoopSound, boss10_own},
    Recipe{"card_slot_chime", Shape::OneShot, Level::Hit, boss10_move},
    Recipe{"wind_up_whine", Shape::OneShot, Level::Hit, enemy_windup},
    Recipe{"summon_helpers", Shape::OneShot, Level::Hit, helpers_arrive},
    Recipe{"uneasy_swell", Shape::OneShot, Level::Message, last_room_cleared},
    Recipe{"door_grind", Shape::OneShot, Level::Blast, hidden_door},
    Recipe{"boss_stinger", Shape::OneShot, Level::Blast, boss_intro},
    Recipe{"body_slam", Shape::OneShot, Level::Blast, boss_ram},
    Recipe{"shorted_clang", Shape::OneShot, Level::Hit, boss_hit},
    Recipe{"angry_growl", Shape::OneShot, Level::Blast, boss_angry},
    Recipe{"boss_explosion", Shape::OneShot, Level::Blast, boss_defeated},
    Recipe{"prize_bells", Shape::OneShot, Level::Message, boss_prize},
    Recipe{"upgrade_install", Shape::OneShot, Level::Message, part_upgrade},
};

}  // namespace

std::span<const Recipe> boss_recipes() {
  return kRecipes;
}

}  // namespace tinbrawl::soundpack
