// Picking things up and using them: each pickup a short, telling gesture; each use its effect.

#include <array>
#include <cmath>

#include "soundpack/kit.h"
#include "soundpack/recipes.h"

namespace tinbrawl::soundpack {
namespace {

// A spray can's short pssht.
Signal spray(Noise& n, double seconds, double hz) {
  Svf hp;
  return render(seconds, [&](double t) {
    return hp.high(n.bipolar(), hz) * attack_decay(t, 0.01, seconds * 0.4);
  });
}

// Liquid: random bubbly sine blips rising in pitch.
Signal slosh(Noise& n, double seconds, double rate) {
  Signal s(samples_for(seconds), 0.0);
  const auto count = static_cast<size_t>(rate * seconds);
  for (size_t i = 0; i < count; ++i) {
    const double at = n.uniform() * seconds * 0.85;
    const double hz = n.range(300.0, 900.0);
    mix(s, tone(Wave::Sine, hz, 0.04, 0.03, hz * 1.8), at, n.range(0.3, 0.8));
  }
  s.resize(samples_for(seconds));
  return s;
}

Signal pickup_air(Take& take) {
  Noise& n = take.noise;
  Signal s = knock(n, 900.0, 0.01, 0.6);
  mix(s, spray(n, 0.35, 3000.0), 0.03, 0.8);
  return s;
}

Signal pickup_coolant(Take& take) {
  Noise& n = take.noise;
  Signal s = slosh(n, 0.45, 24.0);
  mix(s, coin(n, 2100.0, 0.05), 0.0, 0.4);
  return s;
}

// An antivirus scan: a two-tone scanning chirp.
Signal pickup_antivirus(Take&) {
  Signal s = chirp(800.0, 1600.0, 0.15);
  mix(s, chirp(1600.0, 800.0, 0.15), 0.17);
  mix(s, tone(Wave::Sine, 2000.0, 0.12, 0.05), 0.34, 0.5);
  return s;
}

// A system restore disk: slotted in with a clack, a short rising chime.
Signal pickup_restore(Take& take) {
  Noise& n = take.noise;
  Signal s = knock(n, 800.0, 0.012, 0.8);
  mix(s, melody(Wave::Triangle, {{72, 0.09}, {79, 0.2}}, 0.01), 0.08, 0.5);
  return s;
}

// A turbo button: a press and a quick rising zip.
Signal pickup_turbo(Take& take) {
  Noise& n = take.noise;
  Signal s = knock(n, 1400.0, 0.008, 0.8);
  mix(s, tone(Wave::Saw, 300.0, 0.25, 0.08, 1800.0), 0.05, 0.3);
  return s;
}

// A math coprocessor: a chip snaps in and computes a few quick bleeps.
Signal pickup_math(Take& take) {
  Noise& n = take.noise;
  Signal s = crack(n, 4000.0, 0.03);
  for (int i = 0; i < 6; ++i) {
    mix(s, blip(Wave::Square, midi_hz(84.0 + ((i * 5) % 12)), 0.04, 0.015), 0.06 + 0.045 * i, 0.25);
  }
  return s;
}

// Thermal paste: a syringe's squelch.
Signal pickup_paste(Take& take) {
  Noise& n = take.noise;
  Svf f;
  Osc wob;
  return render(0.4, [&](double t) {
    return f.band(n.bipolar(), 500.0 + 300.0 * wob.sine(18.0), 4.0) * bump(t, 0.4);
  });
}

// A surge protector: an electric buzz caught and a plug clacking in.
Signal pickup_surge(Take& take) {
  Noise& n = take.noise;
  Signal s = zap(n, 0.2, 120.0);
  mix(s, knock(n, 500.0, 0.02, 0.7), 0.22, 1.0);
  return s;
}

// A firewall: a flare of fire crackle and a lock's click.
Signal pickup_firewall(Take& take) {
  Noise& n = take.noise;
  Svf lp;
  Signal s = render(
      0.45, [&](double t) { return lp.low(n.bipolar(), 900.0 + 1800.0 * t) * bump(t, 0.45); });
  mix(s, crackle(n, 0.4, 80.0, 3500.0, 2.0), 0.0, 0.6);
  mix(s, knock(n, 1500.0, 0.01, 0.9), 0.42, 0.8);
  return s;
}

// A backup disk: an extra life: a bright, happy rising arpeggio.
Signal pickup_backup(Take&) {
  return melody(Wave::Square, {{72, 0.08}, {76, 0.08}, {79, 0.08}, {84, 0.08}, {88, 0.3}}, 0.01,
                0.08);
}

// Pins: a few tiny metal tinks.
Signal pickup_pins(Take& take) {
  Noise& n = take.noise;
  Signal s;
  for (int i = 0; i < 4; ++i) mix(s, coin(n, n.range(5000.0, 7000.0), 0.04), 0.05 * i, 0.7);
  return s;
}

// A circuit board: a fibreglass clack and a bright ding of value.
Signal pickup_board(Take& take) {
  Noise& n = take.noise;
  Signal s = knock(n, 1100.0, 0.01, 0.5);
  mix(s, bell(n, midi_hz(90), 0.4, 0.12), 0.05, 0.5);
  return s;
}

// A handful of screws rattling.
Signal pickup_screws(Take& take) {
  Noise& n = take.noise;
  Signal s = crackle(n, 0.3, 120.0, 4500.0, 6.0, 0.12);
  for (int i = 0; i < 3; ++i) mix(s, coin(n, n.range(3500.0, 5000.0), 0.03), 0.05 + 0.07 * i, 0.4);
  return s;
}

// A toner cartridge: a plastic clunk and powder shaking inside.
Signal pickup_toner(Take& take) {
  Noise& n = take.noise;
  Signal s = knock(n, 350.0, 0.025, 0.4);
  mix(s, crackle(n, 0.3, 300.0, 5500.0, 1.0, 0.1), 0.04, 0.5);
  return s;
}

// A laser charge: an energy cell whining up.
Signal pickup_laser(Take&) {
  Osc o, v;
  return render(0.5, [&](double t) {
    return o.sine(600.0 * std::pow(4.0, t / 0.5) * (1.0 + 0.02 * v.sine(30.0))) *
           gate(t, 0.01, 0.5, 0.1);
  });
}

Signal use_air(Take& take) {
  Noise& n = take.noise;
  Signal s = spray(n, 0.8, 1800.0);
  mix(s, crackle(n, 0.6, 60.0, 3000.0, 1.0, 0.3), 0.1, 0.3);
  return s;
}

// Coolant poured in: glugs and a cooling hiss.
Signal use_coolant(Take& take) {
  Noise& n = take.noise;
  Signal s;
  for (int i = 0; i < 5; ++i)
    mix(s, tone(Wave::Sine, 220.0 + 30.0 * i, 0.09, 0.06, 480.0 + 40.0 * i), 0.13 * i, 0.6);
  mix(s, spray(n, 0.6, 5000.0), 0.3, 0.4);
  return s;
}

// An antivirus scan running: sonar-like sweeps and a clean ding.
Signal use_antivirus(Take& take) {
  Noise& n = take.noise;
  Signal s;
  for (int i = 0; i < 3; ++i) mix(s, chirp(600.0, 2400.0, 0.2), 0.22 * i, 0.5);
  mix(s, bell(n, midi_hz(91), 0.5, 0.2), 0.7, 0.7);
  return s;
}

// A system restore: the drive whirring and tones rising as if rewinding.
Signal use_restore(Take& take) {
  Noise& n = take.noise;
  Signal s = whir(n, 180.0, 1.0, 360.0, 0.2);
  Svf lp;
  transform(s, [&](double x) { return lp.low(x, 1500.0); });
  for (size_t i = 0; i < s.size(); ++i)
    s[i] *= gate(static_cast<double>(i) / kRate, 0.05, 1.0, 0.2) * 0.5;
  mix(s, melody(Wave::Triangle, {{60, 0.12}, {64, 0.12}, {67, 0.12}, {72, 0.3}}, 0.01), 0.35, 0.6);
  return s;
}

// Turbo engaged: an engine-like whine climbing and a thump.
Signal use_turbo(Take& take) {
  Noise& n = take.noise;
  Signal s = thud(n, 70.0, 0.2, 0.05);
  Osc a, b;
  Signal rev = render(0.8, [&](double t) {
    const double hz = 90.0 * std::pow(5.0, t / 0.8);
    return (a.saw(hz) * 0.3 + b.square(hz * 2.0, 0.3) * 0.15) * gate(t, 0.02, 0.8, 0.2);
  });
  mix(s, rev, 0.0, 0.8);
  return s;
}

// The math coprocessor at work: bleeps racing faster to a ding.
Signal use_math(Take& take) {
  Noise& n = take.noise;
  Signal s;
  double at = 0.0, gap = 0.08;
  int i = 0;
  while (at < 0.6) {
    mix(s, blip(Wave::Square, midi_hz(79.0 + ((i * 7) % 12)), 0.03, 0.012), at, 0.3);
    at += gap;
    gap = std::max(0.025, gap * 0.88);
    ++i;
  }
  mix(s, bell(n, midi_hz(96), 0.4, 0.12), 0.62, 0.6);
  return s;
}

// Thermal paste squeezed and spread.
Signal use_paste(Take& take) {
  Noise& n = take.noise;
  Svf f, g;
  Osc wob;
  Signal s = render(0.7, [&](double t) {
    const double squeeze = f.band(n.bipolar(), 420.0 + 250.0 * wob.sine(12.0), 5.0) * bump(t, 0.35);
    const double smear = g.band(n.bipolar(), 1500.0, 0.8) * bump(t - 0.3, 0.4) * 0.4;
    return squeeze + smear;
  });
  return s;
}

// A surge protector switched on: a click and a hum rising to steady.
Signal use_surge(Take& take) {
  Noise& n = take.noise;
  Signal s = knock(n, 1300.0, 0.01, 0.9);
  Osc a, b;
  Signal hum = render(0.65, [&](double t) {
    return (a.saw(120.0) * 0.3 + b.sine(240.0) * 0.3) * std::min(1.0, t / 0.3) *
           gate(t, 0.0, 0.65, 0.2);
  });
  Svf lp;
  transform(hum, [&](double x) { return lp.low(x, 900.0); });
  mix(s, hum, 0.03, 0.8);
  return s;
}

// A firewall raised: flames roaring up.
Signal use_firewall(Take& take) {
  Noise& n = take.noise;
  Svf lp;
  Signal s = render(0.9, [&](double t) {
    return lp.low(n.bipolar(), 400.0 + 2500.0 * std::min(1.0, t / 0.3), 0.9) *
           gate(t, 0.05, 0.9, 0.4);
  });
  mix(s, crackle(n, 0.85, 90.0, 3000.0, 2.0, 0.5), 0.0, 0.7);
  return s;
}

// A backup restored: a tape-rewind whirr rising into a chime.
Signal use_backup(Take& take) {
  Noise& n = take.noise;
  Osc o;
  Svf f;
  Signal s = render(0.6, [&](double t) {
    const double hz = 300.0 * std::pow(6.0, t / 0.6);
    return f.band(o.saw(hz) + 0.3 * n.bipolar(), hz * 2.0, 2.0) * gate(t, 0.02, 0.6, 0.05);
  });
  mix(s, bell(n, midi_hz(84), 0.7, 0.25), 0.58, 0.7);
  mix(s, bell(n, midi_hz(91), 0.6, 0.25), 0.68, 0.5);
  return s;
}

// A hit absorbed by the surge protector: bzt, chunk.
Signal surge_blocks(Take& take) {
  Noise& n = take.noise;
  Signal s = zap(n, 0.12, 150.0);
  mix(s, knock(n, 220.0, 0.03, 0.4), 0.1, 1.0);
  return s;
}

// A missile burnt up by the firewall: a fire flare, fwoosh.
Signal firewall_blocks(Take& take) {
  Noise& n = take.noise;
  Svf lp;
  Signal s = render(0.4, [&](double t) {
    return lp.low(n.bipolar(), 3000.0 * decay(t, 0.15) + 300.0) * attack_decay(t, 0.01, 0.12);
  });
  mix(s, crackle(n, 0.3, 100.0, 3500.0, 2.0, 0.1), 0.0, 0.6);
  return s;
}

// An effect wearing off: two soft notes sinking.
Signal wears_off(Take&) {
  return melody(Wave::Triangle, {{76, 0.16}, {69, 0.3}}, 0.01, 0.12);
}

// Nothing to use: a soft, dull double buzz.
Signal nothing_to_use(Take&) {
  Signal s = tone(Wave::Square, 150.0, 0.08, 0.02);
  mix(s, tone(Wave::Square, 150.0, 0.08, 0.02), 0.12);
  Svf lp;
  transform(s, [&](double x) { return lp.low(x, 700.0); });
  return s;
}

constexpr std::array kRecipes = {
    Recipe{"air_can_pickup", Shape::OneShot, Level::Pickup, pickup_air},
    Recipe{"coolant_pickup", Shape::OneShot, Level::Pickup, pickup_coolant},
    Recipe{"scan_chirp_pickup", Shape::OneShot, Level::Pickup, pickup_antivirus},
    Recipe{"restore_disk_pickup", Shape::OneShot, Level::Pickup, pickup_restore},
    Recipe{"turbo_button_pickup", Shape::OneShot, Level::Pickup, pickup_turbo},
    Recipe{"coprocessor_pickup", Shape::OneShot, Level::Pickup, pickup_math},
    Recipe{"paste_squelch", Shape::OneShot, Level::Pickup, pickup_paste},
    Recipe{"surge_grab", Shape::OneShot, Level::Pickup, pickup_surge},
    Recipe{"firewall_pickup", Shape::OneShot, Level::Pickup, pickup_firewall},
    Recipe{"extra_life_arpeggio", Shape::OneShot, Level::Message, pickup_backup},
    Recipe{"pins_tinkle", Shape::OneShot, Level::Pickup, pickup_pins},
    Recipe{"board_ding", Shape::OneShot, Level::Pickup, pickup_board},
    Recipe{"screws_rattle", Shape::OneShot, Level::Pickup, pickup_screws},
    Recipe{"toner_pickup", Shape::OneShot, Level::Pickup, pickup_toner},
    Recipe{"laser_charge", Shape::OneShot, Level::Pickup, pickup_laser},
    Recipe{"air_blast", Shape::OneShot, Level::Pickup, use_air},
    Recipe{"coolant_pour", Shape::OneShot, Level::Pickup, use_coolant},
    Recipe{"antivirus_sweep", Shape::OneShot, Level::Pickup, use_antivirus},
    Recipe{"restore_whirr", Shape::OneShot, Level::Pickup, use_restore},
    Recipe{"turbo_rev", Shape::OneShot, Level::Pickup, use_turbo},
    Recipe{"coprocessor_run", Shape::OneShot, Level::Pickup, use_math},
    Recipe{"paste_spread", Shape::OneShot, Level::Pickup, use_paste},
    Recipe{"surge_switch_on", Shape::OneShot, Level::Pickup, use_surge},
    Recipe{"firewall_roar", Shape::OneShot, Level::Pickup, use_firewall},
    Recipe{"backup_restore", Shape::OneShot, Level::Message, use_backup},
    Recipe{"surge_absorb", Shape::OneShot, Level::Hit, surge_blocks},
    Recipe{"firewall_flare", Shape::OneShot, Level::Hit, firewall_blocks},
    Recipe{"wearing_off", Shape::OneShot, Level::Movement, wears_off},
    Recipe{"empty_buzz", Shape::OneShot, Level::Menu, nothing_to_use},
};

}  // namespace

std::span<const Recipe> pickup_recipes() {
  return kRecipes;
}

}  // namespace tinbrawl::soundpack
