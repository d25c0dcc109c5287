// The locators: loops that tell the player what lies where. Each has its own timbre and its own
// rhythm, so that several at once can still be told apart.

#include <array>
#include <cmath>

#include "soundpack/kit.h"
#include "soundpack/recipes.h"

namespace tinbrawl::soundpack {
namespace {

// A periodic bed of filtered noise for a loop.
template <typename F>
Signal noise_bed(Noise& n, const LoopBuilder& loop, F&& filter) {
  Signal s = white(n, loop.seconds());
  s.resize(loop.length());
  return circular(s, filter);
}

// The card reader's riffle: a quick flutter of card flaps, then the hopper's clunk.
Signal punch_cards(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(1.2);
  for (int i = 0; i < 14; ++i) {
    Signal flap = tick(n, n.range(2000.0, 4500.0), 0.8, 0.03);
    loop.event(0.033 * i, flap, 0.6 + 0.4 * std::sin(std::numbers::pi * i / 14.0));
  }
  loop.event(0.52, knock(n, 300.0, 0.03, 0.4), 0.35);
  return loop.finish();
}

// A 5.25-inch disk waved about: the wub-wub of a bendy plastic sheet and a magnetic squiggle.
Signal floppy525(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(1.6);
  Svf f;
  Osc wob;
  Signal wub = render(0.62, [&](double t) {
    const double flex = 0.5 + 0.5 * wob.sine(6.5);
    return f.band(n.bipolar(), 420.0 + 300.0 * flex, 1.4) * flex * bump(t, 0.62);
  });
  loop.event(0.0, wub, 1.0);
  Osc c, m;
  Signal squiggle = render(
      0.14, [&](double t) { return c.sine(1250.0 * (1.0 + 0.25 * m.sine(38.0))) * bump(t, 0.14); });
  loop.event(0.95, squiggle, 0.25);
  return loop.finish();
}

// A memory chip scuttling on its pins: three cricket-like chirps.
Signal memory_chip(Take&) {
  LoopBuilder loop(0.8);
  for (int i = 0; i < 3; ++i) {
    Osc c, am;
    Signal chirp_sound = render(0.055, [&](double t) {
      return c.sine(4200.0 + 300.0 * i) * (0.5 + 0.5 * am.sine(65.0)) * bump(t, 0.055);
    });
    loop.event(0.11 * i, chirp_sound, i == 2 ? 0.7 : 1.0);
  }
  return loop.finish();
}

// A joystick waggled: microswitch clicks in a waggle rhythm and the spring's twang.
Signal joystick(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(0.8);
  const std::array<double, 5> at = {0.0, 0.1, 0.3, 0.4, 0.5};
  for (double t : at) {
    Signal click = tick(n, 2100.0, 3.0, 0.008);
    mix(click, knock(n, 820.0, 0.006, 0.7), 0.0, 0.7);
    loop.event(t, click);
  }
  loop.event(0.58, boing(320.0, 0.2), 0.25);
  return loop.finish();
}

// A cassette playing: tape hiss, a warbling tone with wow and flutter, the capstan's hum.
Signal cassette(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(2.0);
  const double tone_hz = loop.periodic_hz(990.0);
  const double wow = loop.periodic_hz(0.5);
  const double flutter = loop.periodic_hz(8.0);
  const double hum = loop.periodic_hz(100.0);
  Osc t1, w, fl, h;
  Signal music = render(loop.seconds(), [&](double) {
    const double drift = 1.0 + 0.025 * w.sine(wow) + 0.008 * fl.sine(flutter);
    return t1.triangle(tone_hz * drift) * 0.35 + h.sine(hum) * 0.08;
  });
  music.resize(loop.length());
  // The drift is a whole number of sine cycles, so the tone's phase comes round exactly.
  loop.event(0.0, music);
  Svf hp;
  Signal hiss = noise_bed(n, loop, [&](double x) { return hp.high(x, 3200.0); });
  loop.event(0.0, hiss, 0.35);
  return loop.finish();
}

// A dot-matrix printer: two lines of rasping needle bursts, the line feed's ratchet, the carriage.
Signal printer(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(1.6);
  const auto line = [&](double seconds) {
    Svf f;
    Signal s(samples_for(seconds), 0.0);
    const size_t dot = samples_for(1.0 / 420.0);
    for (size_t i = 0; i < s.size(); i += dot) {
      if (n.chance(0.25))
        continue;  // a gap between characters
      for (size_t k = 0; k < 30 && i + k < s.size(); ++k)
        s[i + k] += n.bipolar() * std::exp(-0.2 * static_cast<double>(k));
    }
    for (double& x : s) x = f.band(x, 2600.0, 1.2);
    fade_in(s, 0.01);
    fade_out(s, 0.02);
    return s;
  };
  loop.event(0.0, line(0.42));
  loop.event(0.52, line(0.38));
  loop.event(1.0, ratchet(n, 0.13, 30.0, 700.0, 4.0), 0.8);
  Osc motor;
  Svf lp;
  Signal carriage = render(
      0.3, [&](double t) { return lp.low(motor.saw(160.0 + 60.0 * t), 900.0) * bump(t, 0.3); });
  loop.event(1.15, carriage, 0.35);
  return loop.finish();
}

// An old acoustic-coupler modem: the steady deedle-deedle of two-tone keying.
Signal modem(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(1.5);
  Signal keyed = fsk(n, 1.2, 1070.0, 1270.0, 300.0 / 8.0);
  for (size_t i = 0; i < keyed.size(); ++i)
    keyed[i] *= gate(static_cast<double>(i) / kRate, 0.01, 1.2, 0.02);
  Svf band;
  transform(keyed, [&](double x) { return band.band(x, 1200.0, 0.8); });
  saturate(keyed, 1.5);
  loop.event(0.0, keyed);
  return loop.finish();
}

// A Disk II drive: the disk swishing round against its pad five times a second, a faint motor
// whine, and the head's grinding stepper clacks.
Signal floppy_drive(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(1.8);
  const double turn_hz = loop.periodic_hz(5.0);
  const double motor_hz = loop.periodic_hz(300.0);
  Osc turn, m;
  Svf band, lp;
  Signal swish = noise_bed(n, loop, [&](double x) { return band.band(x, 450.0, 1.5); });
  for (double& x : swish) x *= 0.55 + 0.45 * turn.sine(turn_hz);
  loop.event(0.0, swish, 0.5);
  Signal motor = render(loop.seconds(), [&](double) { return m.saw(motor_hz); });
  motor.resize(loop.length());
  motor = circular(motor, [&](double x) { return lp.low(x, 500.0); });
  loop.event(0.0, motor, 0.04);
  for (int i = 0; i < 7; ++i) {
    Signal clack = knock(n, 620.0 * n.range(0.95, 1.05), 0.008, 0.8);
    mix(clack, tick(n, 1500.0, 2.0, 0.006), 0.0, 0.5);
    loop.event(0.2 + 0.028 * i, clack, 0.9);
  }
  for (int i = 0; i < 3; ++i) loop.event(0.95 + 0.12 * i, knock(n, 560.0, 0.01, 0.7), 0.7);
  return loop.finish();
}

// A 3.5-inch disk: its metal shutter slides open and snaps shut on its spring.
Signal floppy35(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(1.4);
  for (int side = 0; side < 2; ++side) {
    const double at = 0.7 * side;
    loop.event(at, swoosh(n, 0.12, 5200.0, 4200.0 - 800.0 * side, 3.0), 0.5);
    Signal snap = tick(n, 6200.0, 2.5, 0.006);
    mix(snap, modal(n, 0.2, {{3200.0 - 400.0 * side, 0.04, 0.6}, {5100.0, 0.02, 0.3}}), 0.0, 0.8);
    loop.event(at + 0.13, snap);
  }
  return loop.finish();
}

// A stick of RAM: a quick "computer thinking" run of soft bleeps, then a rest.
Signal ram_stick(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(1.2);
  const std::array<double, 5> scale_notes = {76, 79, 81, 84, 86};
  for (int i = 0; i < 14; ++i) {
    const double note = scale_notes[n.below(scale_notes.size())];
    loop.event(i / 22.0, blip(Wave::Triangle, midi_hz(note), 0.05, 0.018), 0.7);
  }
  return loop.finish();
}

// A ball mouse rolled about: a long rumbling roll with soft encoder ticks, then a double click.
Signal ball_mouse(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(1.4);
  Svf lp;
  Osc roll;
  Signal rumble = render(0.8, [&](double t) {
    return lp.low(n.bipolar(), 300.0, 0.8) * (0.7 + 0.3 * roll.sine(9.0)) * bump(t, 0.8);
  });
  loop.event(0.0, rumble, 1.6);
  for (int i = 0; i < 30; ++i) loop.event(0.08 + i / 45.0, tick(n, 3500.0, 3.0, 0.004), 0.1);
  for (double at : {1.0, 1.1}) {
    Signal click = tick(n, 2800.0, 2.0, 0.007);
    mix(click, knock(n, 1100.0, 0.005, 0.6), 0.0, 0.6);
    loop.event(at, click);
  }
  return loop.finish();
}

// An old hard drive: the spindle's hum and whine and the head's seek clicks in small groups.
Signal hard_drive(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(2.0);
  const double spindle = loop.periodic_hz(90.0);
  const double whine = loop.periodic_hz(4530.0);
  Osc a, b, c;
  Signal spin = render(loop.seconds(), [&](double) {
    return a.sine(spindle) * 0.12 + b.sine(spindle * 2.0) * 0.08 + c.sine(whine) * 0.09;
  });
  spin.resize(loop.length());
  loop.event(0.0, spin);
  const std::array<double, 9> seeks = {0.1, 0.16, 0.19, 0.9, 0.95, 1.4, 1.44, 1.5, 1.53};
  for (double at : seeks) {
    Signal click = tick(n, 1900.0, 4.0, 0.006);
    mix(click, knock(n, 420.0, 0.006, 0.9), 0.0, 0.8);
    loop.event(at, click, n.range(0.8, 1.0));
  }
  return loop.finish();
}

// A dial-up modem: keypad tones, the answer tone with its phase flip, chirps, hissing static.
Signal dialup_modem(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(3.0);
  const std::array<std::pair<double, double>, 4> digits = {
      {{697.0, 1209.0}, {852.0, 1336.0}, {770.0, 1477.0}, {941.0, 1336.0}}};
  for (size_t i = 0; i < digits.size(); ++i) {
    loop.event(0.17 * static_cast<double>(i), dual_tone(digits[i].first, digits[i].second, 0.12),
               0.6);
  }
  Osc answer;
  Signal tone_2100 = render(0.5, [&](double t) {
    const double flip = t < 0.25 ? 1.0 : -1.0;
    return flip * answer.sine(2100.0) * gate(t, 0.005, 0.5, 0.01);
  });
  loop.event(0.8, tone_2100, 0.45);
  loop.event(1.38, chirp(1200.0, 2400.0, 0.14), 0.4);
  loop.event(1.55, chirp(2400.0, 1500.0, 0.14), 0.4);
  Svf band;
  Osc am;
  Signal hiss = render(1.0, [&](double t) {
    const double burst = 0.6 + 0.4 * am.square(23.0);
    return band.band(n.bipolar(), 1800.0, 0.5) * burst * gate(t, 0.01, 1.0, 0.05);
  });
  loop.event(1.8, hiss, 0.5);
  return loop.finish();
}

// A sound card showing off: a little FM brass riff.
Signal sound_card(Take&) {
  LoopBuilder loop(2.0);
  const std::array<double, 8> notes = {69, 72, 76, 81, 79, 76, 72, 74};
  for (size_t i = 0; i < notes.size(); ++i) {
    Signal note = fm(midi_hz(notes[i]), 1.0, 2.4, 0.24, 0.12, 0.07);
    fade_out(note, 0.02);
    loop.event(0.25 * static_cast<double>(i), note, 0.8);
  }
  return loop.finish();
}

// Health: a soft, warm double pulse, like a calm heartbeat.
Signal health(Take&) {
  LoopBuilder loop(1.0);
  for (int beat = 0; beat < 2; ++beat) {
    Osc o, o2;
    const double hz = beat == 0 ? 220.0 : 196.0;
    Signal pulse = render(0.3, [&](double t) {
      return (o.sine(hz) + 0.3 * o2.sine(hz * 2.0)) * attack_decay(t, 0.03, 0.07);
    });
    loop.event(0.24 * beat, pulse, beat == 0 ? 1.0 : 0.7);
  }
  return loop.finish();
}

// Boosts: two bright upward zips, full of go.
Signal boost(Take&) {
  LoopBuilder loop(0.8);
  for (int i = 0; i < 2; ++i) {
    Signal zip = tone(Wave::Triangle, 380.0, 0.16, 0.04, 1700.0);
    loop.event(0.4 * i, zip, 1.0);
  }
  return loop.finish();
}

// Protection: the steady hum of a force field, slowly beating, with a glassy shimmer.
Signal protection(Take&) {
  LoopBuilder loop(1.5);
  const double f1 = loop.periodic_hz(220.0), f2 = loop.periodic_hz(221.4);
  const double f3 = loop.periodic_hz(330.0), f4 = loop.periodic_hz(1760.0);
  const double f5 = loop.periodic_hz(2640.0);
  const double swell = loop.periodic_hz(1.4);
  Osc a, b, c, d, e, s;
  Signal hum = render(loop.seconds(), [&](double) {
    const double pulse = 0.75 + 0.25 * s.sine(swell);
    const double glass = d.sine(f4) * 0.08 + e.sine(f5) * 0.05 * (1.0 - pulse);
    return (a.saw(f1) * 0.3 + b.saw(f2) * 0.3 + c.sine(f3) * 0.25) * pulse + glass;
  });
  hum.resize(loop.length());
  Svf lp;
  hum = circular(hum, [&](double x) { return lp.low(x, 2500.0, 1.2); });
  loop.event(0.0, hum);
  return loop.finish();
}

// An extra life: a sparkling bell arpeggio.
Signal extra_life(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(1.6);
  const std::array<double, 4> notes = {84, 88, 91, 96};
  for (size_t i = 0; i < notes.size(); ++i) {
    loop.event(0.1 * static_cast<double>(i), bell(n, midi_hz(notes[i]), 0.9, 0.25), 0.8);
  }
  return loop.finish();
}

// Money: a purse of coins shaken twice, chink-chink-chink.
Signal money(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(1.2);
  for (double shake : {0.0, 0.6}) {
    for (int i = 0; i < 5; ++i) {
      loop.event(shake + 0.025 * i + 0.01 * n.uniform(), coin(n, n.range(2500.0, 4300.0), 0.1),
                 n.range(0.5, 1.0));
    }
  }
  return loop.finish();
}

// Ammunition and weapons: cartridges rattling in a tin box, chk-chk.
Signal ammo(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(1.0);
  for (int burst = 0; burst < 2; ++burst) {
    Signal rattle = crackle(n, 0.09, 260.0, 3400.0, 5.0, 0.04);
    mix(rattle, clang(n, 780.0, 0.2, 0.03), 0.0, 0.5);
    mix(rattle, knock(n, 260.0, 0.02, 0.3), 0.0, 0.6);
    loop.event(0.5 * burst, rattle, burst == 0 ? 1.0 : 0.8);
  }
  return loop.finish();
}

constexpr std::array kRecipes = {
    Recipe{"card_riffle_locator", Shape::Loop, Level::Locator, punch_cards},
    Recipe{"floppy_wobble_locator", Shape::Loop, Level::Locator, floppy525},
    Recipe{"chip_chirp_locator", Shape::Loop, Level::Locator, memory_chip},
    Recipe{"joystick_waggle_locator", Shape::Loop, Level::Locator, joystick},
    Recipe{"cassette_warble_locator", Shape::Loop, Level::Locator, cassette},
    Recipe{"printer_locator", Shape::Loop, Level::Locator, printer},
    Recipe{"modem_warble_locator", Shape::Loop, Level::Locator, modem},
    Recipe{"disk_drive_locator", Shape::Loop, Level::Locator, floppy_drive},
    Recipe{"shutter_snap_locator", Shape::Loop, Level::Locator, floppy35},
    Recipe{"ram_bleeps_locator", Shape::Loop, Level::Locator, ram_stick},
    Recipe{"ball_mouse_locator", Shape::Loop, Level::Locator, ball_mouse},
    Recipe{"hard_drive_locator", Shape::Loop, Level::Locator, hard_drive},
    Recipe{"dialup_handshake_locator", Shape::Loop, Level::Locator, dialup_modem},
    Recipe{"fm_riff_locator", Shape::Loop, Level::Locator, sound_card},
    Recipe{"health_pulse_locator", Shape::Loop, Level::Locator, health},
    Recipe{"boost_zip_locator", Shape::Loop, Level::Locator, boost},
    Recipe{"shield_hum_locator", Shape::Loop, Level::Locator, protection},
    Recipe{"life_sparkle_locator", Shape::Loop, Level::Locator, extra_life},
    Recipe{"coin_jingle_locator", Shape::Loop, Level::Locator, money},
    Recipe{"ammo_rattle_locator", Shape::Loop, Level::Locator, ammo},
};

}  // namespace

std::span<const Recipe> locator_recipes() {
  return kRecipes;
}

}  // namespace tinbrawl::soundpack
