// Smashing the parts: each breaks as its material would, with the last gasp of its mechanism.

#include <array>
#include <cmath>

#include "soundpack/kit.h"
#include "soundpack/recipes.h"

namespace tinbrawl::soundpack {
namespace {

// The blow itself: a thump and a crack that every smash starts with.
Signal blow(Noise& n, double hz, double crack_hz) {
  Signal s = thud(n, hz, 0.4, 0.08);
  mix(s, crack(n, crack_hz, 0.09), 0.0, 0.9);
  return s;
}

// A deck of punch cards bursts: paper tears and the cards flutter down all around.
Signal punch_cards(Take& take) {
  Noise& n = take.noise;
  Signal s = blow(n, 90.0, 2500.0);
  Svf f;
  Signal tear = render(0.25, [&](double t) {
    return f.band(n.bipolar() * (n.chance(0.3) ? 1.0 : 0.3), 3000.0, 0.9) * decay(t, 0.08);
  });
  mix(s, tear, 0.01, 0.8);
  for (int i = 0; i < 26; ++i) {
    const double at = 0.05 + 0.8 * std::pow(n.uniform(), 1.3);
    mix(s, tick(n, n.range(1500.0, 4000.0), 0.9, 0.025), at, 0.5 * decay(at, 0.5));
  }
  return s;
}

// A 5.25-inch disk crumples: its thin plastic crackles and bends, the sleeve rips.
Signal floppy525(Take& take) {
  Noise& n = take.noise;
  Signal s = blow(n, 110.0, 1800.0);
  mix(s, crackle(n, 0.45, 140.0, 1400.0, 2.5, 0.15), 0.02, 0.9);
  Svf f;
  Signal rip =
      render(0.18, [&](double t) { return f.band(n.bipolar(), 2200.0, 1.5) * bump(t, 0.18); });
  mix(s, rip, 0.2, 0.6);
  mix(s, knock(n, 300.0, 0.03, 0.5), 0.05, 0.5);
  return s;
}

// A memory chip crunches: ceramic cracks, its pins snap off and tinkle, a spark pops.
Signal memory_chip(Take& take) {
  Noise& n = take.noise;
  Signal s = blow(n, 130.0, 4200.0);
  for (int i = 0; i < 8; ++i) {
    const double at = 0.03 + 0.35 * n.uniform();
    mix(s, coin(n, n.range(5500.0, 8500.0), 0.03), at, 0.25);
  }
  mix(s, zap(n, 0.08, 180.0), 0.04, 0.35);
  return s;
}

// A joystick breaks: its plastic base cracks, the spring flies out boinging, the stick rattles.
Signal joystick(Take& take) {
  Noise& n = take.noise;
  Signal s = blow(n, 100.0, 2200.0);
  mix(s, boing(240.0, 0.6), 0.06, 0.45);
  mix(s, crackle(n, 0.5, 40.0, 1800.0, 3.0, 0.2), 0.1, 0.6);
  mix(s, knock(n, 700.0, 0.02, 0.6), 0.35, 0.5);
  return s;
}

// A cassette breaks open: the shell cracks, the tape spills out rustling and its music dies away.
Signal cassette(Take& take) {
  Noise& n = take.noise;
  Signal s = blow(n, 120.0, 2600.0);
  Osc o, vib;
  Signal slur = render(0.8, [&](double t) {
    const double hz = 700.0 * std::pow(0.25, t / 0.8) * (1.0 + 0.03 * vib.sine(7.0));
    return o.triangle(hz) * decay(t, 0.35);
  });
  mix(s, slur, 0.05, 0.4);
  mix(s, rustle(n, 0.6, 4200.0, 22.0), 0.1, 0.35);
  return s;
}

// A dot-matrix printer crashes: metal and plastic, springs, the carriage clattering to a stop
// and one last stutter of its needles.
Signal printer(Take& take) {
  Noise& n = take.noise;
  Signal s = blow(n, 65.0, 1800.0);
  mix(s, clang(n, 310.0, 0.9, 0.2), 0.0, 0.5);
  mix(s, boing(410.0, 0.4), 0.1, 0.25);
  mix(s, crackle(n, 0.7, 70.0, 1600.0, 3.0, 0.3), 0.05, 0.7);
  mix(s, ratchet(n, 0.25, 24.0, 800.0), 0.5, 0.5);
  Svf f;
  Signal stutter(samples_for(0.2), 0.0);
  for (size_t i = 0; i < stutter.size(); i += samples_for(1.0 / 300.0)) stutter[i] = n.bipolar();
  transform(stutter, [&](double x) { return f.band(x, 2600.0, 3.0) * 6.0; });
  mix(s, stutter, 0.85, 0.4);
  return s;
}

// A modem dies: its box crunches and its handshake squeal glitches down to nothing.
Signal modem(Take& take) {
  Noise& n = take.noise;
  Signal s = blow(n, 85.0, 2000.0);
  Osc o;
  Signal squeal = render(0.9, [&](double t) {
    const double hz = 2100.0 * std::pow(0.15, t / 0.9) * (n.chance(0.002) ? 1.6 : 1.0);
    return o.square(hz, 0.4) * decay(t, 0.35);
  });
  crush(squeal, 5, 3);
  mix(s, squeal, 0.04, 0.3);
  mix(s, crackle(n, 0.4, 50.0, 2000.0, 2.0, 0.15), 0.05, 0.5);
  return s;
}

// A floppy drive's chassis crumples and its motor spins down whining.
Signal floppy_drive(Take& take) {
  Noise& n = take.noise;
  Signal s = blow(n, 60.0, 1500.0);
  mix(s, clang(n, 240.0, 0.8, 0.18), 0.0, 0.5);
  Osc o;
  Svf f;
  Signal spin = render(1.1, [&](double t) {
    const double hz = 420.0 * std::pow(0.12, t / 1.1);
    return f.band(o.saw(hz), hz * 3.0, 2.0) * decay(t, 0.45);
  });
  mix(s, spin, 0.05, 0.6);
  mix(s, crackle(n, 0.4, 50.0, 2400.0, 3.0, 0.15), 0.05, 0.5);
  return s;
}

// A 3.5-inch disk snaps: hard plastic breaks and its shutter spring pings away.
Signal floppy35(Take& take) {
  Noise& n = take.noise;
  Signal s = blow(n, 140.0, 3500.0);
  mix(s, modal(n, 0.5, {{2900.0, 0.12, 0.7}, {4700.0, 0.08, 0.4}, {7100.0, 0.04, 0.3}}), 0.05,
      0.35);
  mix(s, crack(n, 4200.0, 0.05), 0.09, 0.5);
  return s;
}

// A stick of RAM snaps in two: a sharp board crack, chips scattering, an electric fizz.
Signal ram_stick(Take& take) {
  Noise& n = take.noise;
  Signal s = blow(n, 150.0, 5000.0);
  mix(s, crack(n, 3000.0, 0.06), 0.02, 0.7);
  for (int i = 0; i < 5; ++i) {
    const double at = 0.08 + 0.3 * n.uniform();
    mix(s, knock(n, n.range(1800.0, 2600.0), 0.01, 0.9), at, 0.35);
  }
  Svf hp;
  Signal fizz =
      render(0.35, [&](double t) { return hp.high(n.bipolar(), 5000.0) * decay(t, 0.12); });
  mix(s, fizz, 0.03, 0.3);
  return s;
}

// A ball mouse bursts and its ball bounces away: tok, tok, tok-tok-tok.
Signal ball_mouse(Take& take) {
  Noise& n = take.noise;
  Signal s = blow(n, 120.0, 2400.0);
  double at = 0.12, gap = 0.28, loud = 0.9;
  while (gap > 0.03) {
    mix(s, knock(n, 480.0, 0.02, 0.4), at, loud);
    at += gap;
    gap *= 0.7;
    loud *= 0.8;
  }
  return s;
}

// A sound card breaks: the board snaps, its FM voice garbles into a falling chord, the speaker
// pops.
Signal sound_card(Take& take) {
  Noise& n = take.noise;
  Signal s = blow(n, 100.0, 3200.0);
  for (double note : {57.0, 61.0, 64.0}) {
    Osc c, m;
    Signal v = render(0.8, [&](double t) {
      const double hz = midi_hz(note) * std::pow(0.5, t / 0.8);
      return c.sine(hz + 3.0 * hz * m.sine(hz * 1.41)) * decay(t, 0.25);
    });
    mix(s, v, 0.03, 0.25);
  }
  mix(s, thud(n, 45.0, 0.2, 0.05), 0.6, 0.6);
  return s;
}

constexpr std::array kRecipes = {
    Recipe{"card_deck_burst", Shape::OneShot, Level::Blast, punch_cards},
    Recipe{"floppy_crumple", Shape::OneShot, Level::Blast, floppy525},
    Recipe{"chip_crunch", Shape::OneShot, Level::Blast, memory_chip},
    Recipe{"joystick_break", Shape::OneShot, Level::Blast, joystick},
    Recipe{"cassette_break", Shape::OneShot, Level::Blast, cassette},
    Recipe{"printer_crash", Shape::OneShot, Level::Blast, printer},
    Recipe{"modem_crunch", Shape::OneShot, Level::Blast, modem},
    Recipe{"drive_crash", Shape::OneShot, Level::Blast, floppy_drive},
    Recipe{"disk_snap", Shape::OneShot, Level::Blast, floppy35},
    Recipe{"ram_snap", Shape::OneShot, Level::Blast, ram_stick},
    Recipe{"mouse_burst", Shape::OneShot, Level::Blast, ball_mouse},
    Recipe{"sound_card_break", Shape::OneShot, Level::Blast, sound_card},
};

}  // namespace

std::span<const Recipe> smash_recipes() {
  return kRecipes;
}

}  // namespace tinbrawl::soundpack
