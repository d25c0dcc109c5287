// Hits that do not smash yet, things that run or screech, and the things that fight back.

#include <array>
#include <cmath>

#include "soundpack/kit.h"
#include "soundpack/recipes.h"

namespace tinbrawl::soundpack {
namespace {

Signal hit_disc(Take& take) {
  Noise& n = take.noise;
  Signal s = knock(n, 520.0, 0.015, 0.7);
  mix(s, crack(n, 2600.0, 0.04), 0.0, 0.6);
  mix(s, crackle(n, 0.1, 90.0, 3000.0, 3.0, 0.04), 0.01, 0.3);
  return s;
}

Signal hit_paper(Take& take) {
  Noise& n = take.noise;
  Svf f;
  Signal s = render(0.22, [&](double t) {
    return f.band(n.bipolar(), 2600.0, 0.8) * attack_decay(t, 0.002, 0.04);
  });
  mix(s, rustle(n, 0.18, 3800.0, 30.0), 0.02, 0.5);
  return s;
}

// A glancing blow: an airy whiff and a thin metallic ping off a shield.
Signal hit_miss(Take& take) {
  Noise& n = take.noise;
  Signal s = whoosh(n, 0.2, 1500.0, 600.0, 1.0);
  mix(s, modal(n, 0.35, {{3100.0, 0.09, 0.5}, {4900.0, 0.05, 0.3}}), 0.03, 0.5);
  return s;
}

// A memory chip hops: a quick upward blip and its pins landing.
Signal chip_hop(Take& take) {
  Noise& n = take.noise;
  Signal s = tone(Wave::Sine, 900.0, 0.09, 0.03, 2400.0);
  for (int i = 0; i < 4; ++i) mix(s, tick(n, 5500.0, 3.0, 0.004), 0.12 + 0.012 * i, 0.6);
  return s;
}

// A joystick runs off: a scurry of plastic clicks and its spring jiggling.
Signal joystick_run(Take& take) {
  Noise& n = take.noise;
  Signal s;
  for (int i = 0; i < 9; ++i) {
    Signal c = tick(n, n.range(1700.0, 2300.0), 3.0, 0.008);
    mix(c, knock(n, 800.0, 0.006, 0.6), 0.0, 0.6);
    mix(s, c, 0.05 * i, 1.0 - 0.06 * i);
  }
  mix(s, boing(300.0, 0.3), 0.05, 0.2);
  return s;
}

// Tape being chewed: a warbling high squeal and stretched, screaming tape.
Signal cassette_screech(Take& take) {
  Noise& n = take.noise;
  Osc o, vib, o2;
  Svf f;
  Signal s = render(0.9, [&](double t) {
    const double hz = 2300.0 * (1.0 + 0.18 * vib.sine(17.0)) * (1.0 + 0.4 * t);
    const double squeal = o.saw(hz) * 0.4 + o2.sine(hz * 0.51) * 0.3;
    return f.band(squeal + 0.3 * n.bipolar(), hz, 2.0) * gate(t, 0.01, 0.9, 0.3);
  });
  saturate(s, 2.0);
  return s;
}

// A thing darts aside: a short swish and a little hup.
Signal dodge(Take& take) {
  Noise& n = take.noise;
  Signal s = whoosh(n, 0.18, 2500.0, 900.0, 1.5);
  mix(s, tone(Wave::Triangle, 600.0, 0.06, 0.03, 900.0), 0.02, 0.3);
  return s;
}

// A ball mouse scurries away: its ball rumbles faster and faster, its encoders tick.
Signal mouse_scurry(Take& take) {
  Noise& n = take.noise;
  Svf lp;
  Osc roll;
  Signal s = render(0.5, [&](double t) {
    return lp.low(n.bipolar(), 350.0 + 600.0 * t, 0.8) * (0.6 + 0.4 * roll.sine(14.0 + 30.0 * t)) *
           bump(t, 0.5);
  });
  scale(s, 2.0);
  for (double at = 0.02; at < 0.45; at += 0.018) mix(s, tick(n, 5000.0, 3.0, 0.004), at, 0.3);
  return s;
}

// The printer fires a sheet: a buzz of the feed motor, a ratchet and the paper's fwip.
Signal printer_attack(Take& take) {
  Noise& n = take.noise;
  Osc m;
  Svf lp;
  Signal s = render(0.2, [&](double t) { return lp.low(m.saw(130.0), 1200.0) * bump(t, 0.2); });
  mix(s, ratchet(n, 0.15, 40.0, 900.0), 0.05, 0.7);
  mix(s, whoosh(n, 0.16, 1500.0, 5000.0, 1.0), 0.22, 1.0);
  return s;
}

// The old modem's blast: a harsh, distorted burst of two-tone keying.
Signal modem_blast(Take& take) {
  Noise& n = take.noise;
  Signal s = fsk(n, 0.8, 1070.0, 1270.0, 150.0);
  Osc sub;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    s[i] = (s[i] + 0.4 * sub.square(60.0)) * attack_decay(t, 0.005, 0.35);
  }
  saturate(s, 5.0);
  mix(s, boom(n, 0.5, 70.0, 0.4), 0.0, 0.5);
  return s;
}

// A floppy drive spits a disk: the eject clunk and a springy thwip.
Signal floppy_spit(Take& take) {
  Noise& n = take.noise;
  Signal s = knock(n, 380.0, 0.03, 0.6);
  mix(s, tone(Wave::Triangle, 300.0, 0.12, 0.05, 1200.0), 0.04, 0.4);
  mix(s, whoosh(n, 0.15, 1200.0, 3500.0, 1.2), 0.05, 0.8);
  return s;
}

// A sheet of paper in flight: fast flapping.
Signal paper_flying(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(0.5);
  for (int i = 0; i < 6; ++i) {
    Signal flap = tick(n, n.range(2400.0, 3400.0), 0.8, 0.05);
    loop.event(i / 12.0, flap, i % 2 == 0 ? 1.0 : 0.6);
  }
  Svf f;
  Signal air = white(n, loop.seconds());
  air.resize(loop.length());
  air = circular(air, [&](double x) { return f.band(x, 2000.0, 0.6); });
  loop.event(0.0, air, 0.15);
  return loop.finish();
}

// A disk spinning through the air: a whirring whoosh, pulsing with each turn, and a thin whistle.
Signal disc_flying(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(0.5);
  const double spin = loop.periodic_hz(12.0);
  const double whistle = loop.periodic_hz(1850.0);
  Svf f;
  Osc s1, w;
  Signal raw = white(n, loop.seconds());
  raw.resize(loop.length());
  Signal whirr = circular(raw, [&](double x) { return f.band(x, 1300.0, 1.2); });
  for (double& x : whirr) x *= 0.55 + 0.45 * s1.sine(spin);
  loop.event(0.0, whirr);
  Signal tone_part = render(loop.seconds(), [&](double) { return w.sine(whistle) * 0.08; });
  tone_part.resize(loop.length());
  loop.event(0.0, tone_part);
  return loop.finish();
}

// A floppy disk tumbling through the air: a slower, lower whup-whup with plastic flutter.
Signal floppy_flying(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(0.6);
  const double spin = loop.periodic_hz(5.0);
  Svf f;
  Osc s1;
  Signal raw = white(n, loop.seconds());
  raw.resize(loop.length());
  Signal whup = circular(raw, [&](double x) { return f.band(x, 600.0, 1.5); });
  for (double& x : whup) {
    const double p = 0.5 + 0.5 * s1.sine(spin);
    x *= p * p;
  }
  loop.event(0.0, whup);
  for (int i = 0; i < 3; ++i) loop.event(0.2 * i + 0.1, tick(n, 1800.0, 1.0, 0.03), 0.4);
  return loop.finish();
}

// Coins spill onto the floor: a few clinks and one that rolls and settles.
Signal money_drop(Take& take) {
  Noise& n = take.noise;
  Signal s;
  for (int i = 0; i < 5; ++i) {
    mix(s, coin(n, n.range(2600.0, 4200.0), 0.1), 0.07 * i + 0.03 * n.uniform(), 1.0 - 0.1 * i);
  }
  double at = 0.4, gap = 0.09;
  for (int i = 0; i < 6; ++i) {
    mix(s, coin(n, 3300.0, 0.03), at, 0.5 * (1.0 - i / 7.0));
    at += gap;
    gap *= 0.75;
  }
  return s;
}

// The hard drive charges: a harsh grinding scrape over a rising motor whine.
Signal hd_grind(Take& take) {
  Noise& n = take.noise;
  Osc o, am;
  Svf f;
  Signal s = render(0.9, [&](double t) {
    const double hz = 90.0 + 120.0 * t;
    const double grind = f.band(n.bipolar() * (0.5 + 0.5 * am.square(hz)), 1800.0, 1.5);
    return (grind + 0.3 * o.saw(hz * 4.0)) * gate(t, 0.03, 0.9, 0.2);
  });
  saturate(s, 2.5);
  return s;
}

// The click of death: sharp actuator clicks and a spin-up that fails.
Signal hd_click(Take& take) {
  Noise& n = take.noise;
  Signal s;
  for (double at : {0.0, 0.28, 0.56}) {
    Signal c = tick(n, 2200.0, 4.0, 0.008);
    mix(c, knock(n, 480.0, 0.012, 0.9), 0.0, 0.9);
    mix(s, c, at);
  }
  Osc o;
  Signal spin = render(0.5, [&](double t) {
    const double hz = 200.0 + 500.0 * t - 900.0 * t * t;
    return o.sine(std::max(40.0, hz)) * bump(t, 0.5);
  });
  mix(s, spin, 0.62, 0.25);
  return s;
}

// The dial-up modem's blast: static, the answer tone with its phase flips, all overdriven.
Signal dialup_blast(Take& take) {
  Noise& n = take.noise;
  Osc o;
  double sign = 1.0;
  Signal s = render(1.0, [&](double t) {
    if (std::fmod(t, 0.45) < 1.0 / kRate)
      sign = -sign;
    return sign * o.sine(2100.0) * 0.6 + n.bipolar() * 0.5;
  });
  Svf f;
  transform(s, [&](double x) { return f.band(x, 1900.0, 0.7); });
  for (size_t i = 0; i < s.size(); ++i)
    s[i] *= attack_decay(static_cast<double>(i) / kRate, 0.004, 0.4);
  saturate(s, 6.0);
  mix(s, boom(n, 0.6, 55.0, 0.5), 0.0, 0.6);
  return s;
}

// The sound card's blast: an FM brass stab and a noise drum, overdriven.
Signal soundcard_blast(Take& take) {
  Noise& n = take.noise;
  Signal s;
  for (double note : {45.0, 52.0, 57.0})
    mix(s, fm(midi_hz(note), 1.0, 4.0, 0.7, 0.25, 0.15), 0.0, 0.4);
  Svf f;
  Signal drum =
      render(0.4, [&](double t) { return f.band(n.bipolar(), 900.0, 0.8) * decay(t, 0.08); });
  mix(s, drum, 0.0, 1.0);
  saturate(s, 4.0);
  return s;
}

constexpr std::array kRecipes = {
    Recipe{"plastic_thwack", Shape::OneShot, Level::Hit, hit_disc},
    Recipe{"paper_slap", Shape::OneShot, Level::Hit, hit_paper},
    Recipe{"glancing_ping", Shape::OneShot, Level::Hit, hit_miss},
    Recipe{"chip_hop", Shape::OneShot, Level::Movement, chip_hop},
    Recipe{"joystick_scurry", Shape::OneShot, Level::Movement, joystick_run},
    Recipe{"tape_screech", Shape::OneShot, Level::Hit, cassette_screech},
    Recipe{"dodge_swish", Shape::OneShot, Level::Movement, dodge},
    Recipe{"mouse_scurry", Shape::OneShot, Level::Movement, mouse_scurry},
    Recipe{"sheet_fired", Shape::OneShot, Level::Hit, printer_attack},
    Recipe{"modem_blast", Shape::OneShot, Level::Blast, modem_blast},
    Recipe{"disk_eject", Shape::OneShot, Level::Hit, floppy_spit},
    Recipe{"paper_flight", Shape::Loop, Level::LoopSound, paper_flying},
    Recipe{"disc_flight", Shape::Loop, Level::LoopSound, disc_flying},
    Recipe{"floppy_flight", Shape::Loop, Level::LoopSound, floppy_flying},
    Recipe{"coin_spill", Shape::OneShot, Level::Pickup, money_drop},
    Recipe{"drive_grind", Shape::OneShot, Level::Hit, hd_grind},
    Recipe{"click_of_death", Shape::OneShot, Level::Hit, hd_click},
    Recipe{"dialup_blast", Shape::OneShot, Level::Blast, dialup_blast},
    Recipe{"fm_blast", Shape::OneShot, Level::Blast, soundcard_blast},
};

}  // namespace

std::span<const Recipe> enemy_recipes() {
  return kRecipes;
}

}  // namespace tinbrawl::soundpack
