// Rooms: soft ambience beds that loop, thunder, the shop's door and till, doors.

#include <array>
#include <cmath>

#include "soundpack/kit.h"
#include "soundpack/recipes.h"

namespace tinbrawl::soundpack {
namespace {

constexpr double kBedSeconds = 6.0;

template <typename F>
Signal noise_bed(Noise& n, const LoopBuilder& loop, F&& filter) {
  Signal s = white(n, loop.seconds());
  s.resize(loop.length());
  return circular(s, filter);
}

// A periodic tone layer: every frequency a whole number of cycles in the loop.
Signal hum(const LoopBuilder& loop, std::initializer_list<std::pair<double, double>> partials) {
  Signal s(loop.length(), 0.0);
  for (const auto& [hz, gain] : partials) {
    Osc o;
    const double f = loop.periodic_hz(hz);
    for (double& x : s) x += gain * o.sine(f);
  }
  return s;
}

// An office: ventilation hiss, the faint mains hum of equipment, someone typing far off.
Signal amb_office(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(kBedSeconds);
  Svf lp;
  loop.event(0.0, noise_bed(n, loop, [&](double x) { return lp.low(x, 700.0, 0.6); }));
  loop.event(0.0, hum(loop, {{60.0, 0.03}, {120.0, 0.02}}));
  for (double start : {1.0, 4.1}) {
    for (int i = 0; i < 9; ++i) {
      Signal key = tick(n, n.range(2000.0, 3000.0), 2.0, 0.01);
      loop.event(start + 0.09 * i + 0.03 * n.uniform(), key, 0.12);
    }
  }
  return loop.finish();
}

// A hallway: long and bare: an airy wash and the buzz of fluorescent tubes.
Signal amb_hallway(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(kBedSeconds);
  Svf bp, lp;
  loop.event(0.0,
             noise_bed(n, loop, [&](double x) { return lp.low(bp.band(x, 700.0, 0.5), 2500.0); }));
  Signal buzz(loop.length(), 0.0);
  Osc o;
  const double f = loop.periodic_hz(120.0);
  for (double& x : buzz) x = o.saw(f);
  Svf b2;
  buzz = circular(buzz, [&](double x) { return b2.band(x, 1100.0, 2.0); });
  loop.event(0.0, buzz, 0.05);
  Signal far_door = thud(n, 70.0, 0.3, 0.08);
  reverb(far_door, 0.9, 1.5, 1.5, 2500.0);
  loop.event(2.5, far_door, 0.15);
  return loop.finish();
}

// A computer lab: many fans humming and beating against each other, a drive seeking now and then.
Signal amb_lab(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(kBedSeconds);
  Svf lp;
  loop.event(0.0, noise_bed(n, loop, [&](double x) { return lp.low(x, 1500.0, 0.6); }), 0.8);
  loop.event(
      0.0, hum(loop, {{170.0, 0.05}, {171.5, 0.05}, {210.0, 0.04}, {236.0, 0.04}, {251.0, 0.03}}));
  for (double at : {1.3, 1.36, 3.9, 3.95, 4.02}) loop.event(at, tick(n, 1800.0, 4.0, 0.006), 0.15);
  return loop.finish();
}

// A storage closet: close and stuffy: a muffled rumble and a transformer's faint buzz.
Signal amb_closet(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(kBedSeconds);
  Svf lp;
  loop.event(0.0, noise_bed(n, loop, [&](double x) { return lp.low(x, 220.0, 0.7); }), 2.0);
  Signal buzz(loop.length(), 0.0);
  Osc o;
  const double f = loop.periodic_hz(100.0);
  for (double& x : buzz) x = o.square(f, 0.3);
  Svf b2;
  buzz = circular(buzz, [&](double x) { return b2.low(x, 400.0); });
  loop.event(0.0, buzz, 0.04);
  return loop.finish();
}

// A repair shop: a bench fan, a soldering iron's sizzles, a few tools set down.
Signal amb_repair(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(kBedSeconds);
  Svf lp;
  loop.event(0.0, noise_bed(n, loop, [&](double x) { return lp.low(x, 1000.0, 0.6); }), 0.8);
  loop.event(0.0, hum(loop, {{95.0, 0.04}, {190.0, 0.02}}));
  for (double at : {1.5, 4.2}) {
    Svf hp;
    Signal sizzle =
        render(0.5, [&](double t) { return hp.high(n.bipolar(), 5000.0) * bump(t, 0.5); });
    loop.event(at, sizzle, 0.15);
  }
  for (double at : {0.6, 3.1, 5.2})
    loop.event(at, clang(n, n.range(900.0, 1500.0), 0.3, 0.06), 0.07);
  return loop.finish();
}

// An attic: wind rising and falling outside, a creak of the rafters, a patter on the roof.
Signal amb_attic(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(kBedSeconds);
  Svf bp;
  Osc sweep;
  const double sweep_hz = loop.periodic_hz(1.0 / kBedSeconds);
  Signal wind = white(n, loop.seconds());
  wind.resize(loop.length());
  wind = circular(wind, [&](double x) {
    const double s = sweep.sine(sweep_hz);
    return bp.band(x, 500.0 + 250.0 * s, 3.0) * (0.6 + 0.4 * s);
  });
  loop.event(0.0, wind);
  Osc o;
  Svf f;
  Signal creak = render(0.4, [&](double t) {
    return f.band(o.saw(80.0 * (1.0 + 0.2 * std::sin(kTau * 5.0 * t))), 900.0, 3.0) * bump(t, 0.4);
  });
  loop.event(3.0, creak, 0.1);
  for (int i = 0; i < 30; ++i)
    loop.event(n.uniform() * kBedSeconds, tick(n, 4000.0, 2.0, 0.005), 0.05);
  return loop.finish();
}

// A computer store: a busy, carpeted hush, a murmur of shoppers and a demo machine's soft tune.
Signal amb_store(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(kBedSeconds);
  Svf lp;
  loop.event(0.0, noise_bed(n, loop, [&](double x) { return lp.low(x, 900.0, 0.6); }), 0.7);
  Svf bp;
  Osc crowd;
  const double crowd_hz = loop.periodic_hz(0.5);
  Signal murmur = white(n, loop.seconds());
  murmur.resize(loop.length());
  murmur = circular(murmur, [&](double x) {
    return bp.band(x, 500.0, 2.0) * (0.6 + 0.4 * crowd.sine(crowd_hz));
  });
  loop.event(0.0, murmur, 0.5);
  const std::array<double, 8> tune = {72, 74, 76, 79, 76, 74, 72, 67};
  for (size_t i = 0; i < tune.size(); ++i) {
    Signal note = fm(midi_hz(tune[i]), 2.0, 0.8, 0.7, 0.25);
    reverb(note, 0.6, 0.6, 0.8);
    loop.event(0.75 * static_cast<double>(i), note, 0.06);
  }
  return loop.finish();
}

// A recycling center: distant machinery, a conveyor's rattle, crates clanking.
Signal amb_recycling(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(kBedSeconds);
  Svf lp;
  loop.event(0.0, noise_bed(n, loop, [&](double x) { return lp.low(x, 160.0, 0.8); }), 2.0);
  loop.event(0.0, hum(loop, {{50.0, 0.05}, {100.0, 0.03}}));
  for (int i = 0; i < 12; ++i) {
    loop.event(0.5 * i, crackle(n, 0.12, 150.0, 2500.0, 3.0, 0.05), 0.15);
  }
  for (double at : {2.0, 5.0}) {
    Signal clank = clang(n, 210.0, 0.6, 0.12);
    reverb(clank, 0.8, 0.6, 1.0);
    loop.event(at, clank, 0.1);
  }
  return loop.finish();
}

// Thunder: a crack (for the nearer takes) and a long rolling rumble of several swells.
Signal thunder(Take& take) {
  Noise& n = take.noise;
  const double distance = 0.2 * (take.number % 5);  // 0 near .. 0.8 far
  Signal s = silence(3.5);
  // A near strike tears the air first: a crack and a rip of crackle straight into the rumble.
  const bool near = distance < 0.5;
  if (near) {
    mix(s, crack(n, 2500.0, 0.15), 0.0, 0.6 - distance);
    mix(s, crackle(n, 0.35, 300.0, 2200.0, 0.7, 0.1), 0.0, 0.8 - distance);
  }
  Svf lp;
  const double cutoff = 500.0 - 300.0 * distance;
  Signal rumble = render(3.5, [&](double) { return lp.low(n.bipolar(), cutoff, 0.7); });
  Signal shape(rumble.size(), 0.0);
  const int swells = 3 + take.number % 3;
  for (int k = 0; k < swells; ++k) {
    const double at = (k == 0 && near) ? 0.02 : 0.05 + 1.8 * n.uniform();
    const double len = n.range(0.8, 1.6);
    for (size_t i = 0; i < shape.size(); ++i) {
      const double t = static_cast<double>(i) / kRate - at;
      shape[i] += n.range(0.99, 1.0) * attack_decay(t, 0.05 + 0.1 * distance, len * 0.4);
    }
  }
  for (size_t i = 0; i < rumble.size(); ++i) rumble[i] *= shape[i] * 2.0;
  mix(s, rumble);
  return s;
}

// A shop's door chime: ding-dong.
Signal door_chime(Take& take) {
  Noise& n = take.noise;
  Signal s = bell(n, midi_hz(88), 1.2, 0.5);
  mix(s, bell(n, midi_hz(84), 1.2, 0.6), 0.4);
  return s;
}

// The till: keys, the drawer sliding out with a bang, its bell, coins.
Signal cash_register(Take& take) {
  Noise& n = take.noise;
  Signal s = ratchet(n, 0.15, 30.0, 1500.0, 3.0);
  mix(s, whoosh(n, 0.15, 800.0, 300.0, 1.0), 0.15, 0.6);
  mix(s, thud(n, 90.0, 0.15, 0.04), 0.3, 0.6);
  mix(s, bell(n, 2300.0, 0.7, 0.25), 0.3, 0.7);
  for (int i = 0; i < 3; ++i) mix(s, coin(n, n.range(3000.0, 4000.0), 0.06), 0.45 + 0.06 * i, 0.4);
  return s;
}

// Through a door: the latch clicks, the hinge creaks, two steps, the door shuts.
Signal door_walk(Take& take) {
  Noise& n = take.noise;
  Signal s = knock(n, 1400.0, 0.008, 0.9);
  Osc o;
  Svf f;
  Signal creak = render(
      0.3, [&](double t) { return f.band(o.saw(160.0 + 80.0 * t), 1100.0, 4.0) * bump(t, 0.3); });
  mix(s, creak, 0.05, 0.5);
  mix(s, thud(n, 80.0, 0.1, 0.02), 0.3, 0.4);
  mix(s, thud(n, 85.0, 0.1, 0.02), 0.5, 0.4);
  mix(s, thud(n, 60.0, 0.25, 0.05), 0.65, 0.9);
  mix(s, knock(n, 1200.0, 0.008, 0.9), 0.67, 0.5);
  return s;
}

// A door's locator: a soft wooden two-note tock, unhurried.
Signal door_locator(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(1.2);
  loop.event(0.0, knock(n, midi_hz(60), 0.06, 0.2), 1.0);
  loop.event(0.3, knock(n, midi_hz(67), 0.06, 0.2), 0.8);
  return loop.finish();
}

// A new room: an airy swish and a bright two-note chime of discovery.
Signal enter_room(Take& take) {
  Noise& n = take.noise;
  Signal s = whoosh(n, 0.4, 500.0, 3000.0, 0.8);
  mix(s, bell(n, midi_hz(79), 0.5, 0.15), 0.1, 0.5);
  mix(s, bell(n, midi_hz(86), 0.5, 0.2), 0.2, 0.5);
  return s;
}

constexpr std::array kRecipes = {
    Recipe{"office_bed", Shape::Loop, Level::Ambience, amb_office},
    Recipe{"hallway_bed", Shape::Loop, Level::Ambience, amb_hallway},
    Recipe{"lab_bed", Shape::Loop, Level::Ambience, amb_lab},
    Recipe{"closet_bed", Shape::Loop, Level::Ambience, amb_closet},
    Recipe{"repair_shop_bed", Shape::Loop, Level::Ambience, amb_repair},
    Recipe{"attic_bed", Shape::Loop, Level::Ambience, amb_attic},
    Recipe{"store_bed", Shape::Loop, Level::Ambience, amb_store},
    Recipe{"recycling_bed", Shape::Loop, Level::Ambience, amb_recycling},
    Recipe{"thunder_roll", Shape::OneShot, Level::Blast, thunder},
    Recipe{"shop_door_chime", Shape::OneShot, Level::Message, door_chime},
    Recipe{"till_ching", Shape::OneShot, Level::Message, cash_register},
    Recipe{"door_pass", Shape::OneShot, Level::Movement, door_walk},
    Recipe{"door_tock_locator", Shape::Loop, Level::Locator, door_locator},
    Recipe{"room_discovered", Shape::OneShot, Level::Movement, enter_room},
};

}  // namespace

std::span<const Recipe> room_recipes() {
  return kRecipes;
}

}  // namespace tinbrawl::soundpack
