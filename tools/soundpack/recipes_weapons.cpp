// Weapons: each swing, throw and shot has its own air and mechanism; each hit its own material.

#include <array>
#include <cmath>

#include "soundpack/kit.h"
#include "soundpack/recipes.h"

namespace tinbrawl::soundpack {
namespace {

Signal swing_fists(Take& take) {
  return whoosh(take.noise, 0.17, 600.0, 1800.0, 1.0);
}

// A power cord whipped round: a thin swish with the plug's rattle.
Signal swing_power_cord(Take& take) {
  Noise& n = take.noise;
  Signal s = whoosh(n, 0.28, 900.0, 4200.0, 1.6);
  mix(s, crackle(n, 0.1, 150.0, 3500.0, 4.0, 0.05), 0.18, 0.3);
  return s;
}

// A keyboard swung: a broad swish and all its keys rattling.
Signal swing_keyboard(Take& take) {
  Noise& n = take.noise;
  Signal s = whoosh(n, 0.34, 350.0, 1200.0, 0.7);
  mix(s, crackle(n, 0.3, 160.0, 2400.0, 3.0, 0.15), 0.02, 0.6);
  return s;
}

// A mouse on its cord whirled round: a circling whir.
Signal swing_mouse_cord(Take& take) {
  Noise& n = take.noise;
  Svf f;
  Osc circle;
  return render(0.36, [&](double t) {
    const double hz = 900.0 + 500.0 * circle.sine(9.0);
    return f.band(n.bipolar(), hz, 2.0) * bump(t, 0.36);
  });
}

Signal swing_hammer(Take& take) {
  return whoosh(take.noise, 0.28, 300.0, 900.0, 1.1);
}

Signal swing_bat(Take& take) {
  return whoosh(take.noise, 0.4, 220.0, 700.0, 1.3);
}

// A crowbar swung: a metal whoosh with a faint ring.
Signal swing_crowbar(Take& take) {
  Noise& n = take.noise;
  Signal s = whoosh(n, 0.34, 500.0, 1500.0, 1.4);
  mix(s, modal(n, 0.4, {{1650.0, 0.15, 0.08}, {4300.0, 0.1, 0.05}}), 0.0, 1.0);
  return s;
}

// An old CRT heaved up: a strained hum of its tube, glass rattling, a huge slow whoosh.
Signal swing_crt(Take& take) {
  Noise& n = take.noise;
  Signal s = whoosh(n, 0.7, 150.0, 500.0, 1.0);
  Osc hum;
  Signal tube = render(0.7, [&](double t) { return hum.sine(7800.0) * 0.05 * bump(t, 0.7); });
  mix(s, tube, 0.0, 1.0);
  mix(s, crackle(n, 0.3, 60.0, 4000.0, 5.0, 0.2), 0.05, 0.3);
  return s;
}

Signal swing_sledge(Take& take) {
  Noise& n = take.noise;
  Signal s = whoosh(n, 0.5, 140.0, 480.0, 1.2);
  mix(s, thud(n, 70.0, 0.1, 0.03), 0.0, 0.2);
  return s;
}

// A big magnet swung: a rising magnetic buzz.
Signal swing_magnet(Take& take) {
  Noise& n = take.noise;
  Osc o;
  Svf lp;
  Signal s = render(
      0.5, [&](double t) { return lp.low(o.square(50.0 + 40.0 * t), 600.0) * bump(t, 0.5); });
  mix(s, whoosh(n, 0.4, 400.0, 1200.0, 1.0), 0.05, 0.5);
  return s;
}

// A Lightning cable whip: a sharp electric crack with sizzle.
Signal swing_lightning(Take& take) {
  Noise& n = take.noise;
  Signal s = whoosh(n, 0.25, 1200.0, 5000.0, 1.5);
  mix(s, crack(n, 5000.0, 0.05), 0.22, 0.9);
  mix(s, zap(n, 0.1, 240.0), 0.22, 0.4);
  return s;
}

// A CD thrown: a flick and a shiny, whistling whirr.
Signal throw_cd(Take& take) {
  Noise& n = take.noise;
  Signal s = tick(n, 3500.0, 2.0, 0.01);
  Osc w, am;
  Signal whirr = render(0.4, [&](double t) {
    return w.sine(2200.0 - 800.0 * t) * (0.6 + 0.4 * am.sine(26.0)) * decay(t, 0.15);
  });
  mix(s, whirr, 0.01, 0.3);
  mix(s, whoosh(n, 0.35, 2500.0, 1000.0, 1.5), 0.0, 0.7);
  return s;
}

// A floppy throwing star: a hard plastic flick and a spinning whoosh.
Signal throw_star(Take& take) {
  Noise& n = take.noise;
  Signal s = crack(n, 3000.0, 0.03);
  Svf f;
  Osc am;
  Signal spin = render(0.28, [&](double t) {
    return f.band(n.bipolar(), 1600.0, 2.0) * (0.5 + 0.5 * am.sine(18.0)) * decay(t, 0.1);
  });
  mix(s, spin, 0.01, 1.0);
  return s;
}

// The screw launcher: a pneumatic thunk and pfft.
Signal shoot_screw(Take& take) {
  Noise& n = take.noise;
  Signal s = knock(n, 260.0, 0.02, 0.5);
  Svf hp;
  Signal air =
      render(0.18, [&](double t) { return hp.high(n.bipolar(), 2000.0) * decay(t, 0.05); });
  mix(s, air, 0.01, 0.8);
  return s;
}

// The laser: a fast, falling pew.
Signal laser_fire(Take&) {
  Osc c, m;
  return render(0.32, [&](double t) {
    const double hz = 2900.0 * std::pow(0.1, t / 0.32);
    return c.sine(hz * (1.0 + 0.3 * m.sine(hz * 0.5))) * decay(t, 0.12);
  });
}

// A toner cartridge lobbed: its powder shaking and a slow whoosh.
Signal toner_throw(Take& take) {
  Noise& n = take.noise;
  Signal s = crackle(n, 0.25, 300.0, 5000.0, 1.0, 0.1);
  mix(s, whoosh(n, 0.5, 300.0, 1000.0, 0.9), 0.0, 1.0);
  return s;
}

// The laser striking: a sizzling burn.
Signal laser_hit(Take& take) {
  Noise& n = take.noise;
  Svf hp;
  Signal s = render(0.4, [&](double t) { return hp.high(n.bipolar(), 3000.0) * decay(t, 0.12); });
  mix(s, crackle(n, 0.3, 100.0, 4500.0, 2.0, 0.1), 0.0, 0.6);
  mix(s, tone(Wave::Square, 1400.0, 0.1, 0.05, 700.0), 0.0, 0.15);
  return s;
}

// A toner bomb bursts: a boom and a long, dusty puff.
Signal toner_burst(Take& take) {
  Noise& n = take.noise;
  Signal s = boom(n, 0.6, 55.0, 0.4);
  Svf lp;
  Signal puff = render(1.0, [&](double t) {
    return lp.low(n.bipolar(), 1800.0 - 1200.0 * t) * attack_decay(t, 0.03, 0.3);
  });
  mix(s, puff, 0.02, 0.7);
  return s;
}

// A power surge: a hum rising to crackling discharges.
Signal prize_surge(Take& take) {
  Noise& n = take.noise;
  Osc o;
  Signal s = render(1.2, [&](double t) {
    return o.saw(60.0 * std::pow(4.0, t / 0.6)) * std::min(1.0, t / 0.6) * gate(t, 0.0, 1.2, 0.3) *
           0.4;
  });
  for (double at : {0.55, 0.7, 0.78, 0.9}) mix(s, zap(n, 0.15, 180.0), at, 0.8);
  mix(s, crack(n, 4000.0, 0.08), 0.55, 0.9);
  return s;
}

// The blue screen: a sudden digital freeze: one short grain stuck, repeating, then silence.
Signal prize_blue_screen(Take& take) {
  Noise& n = take.noise;
  Osc o;
  Signal grain = render(0.03, [&](double) { return o.square(620.0) * 0.5 + 0.3 * n.bipolar(); });
  Signal s;
  for (int i = 0; i < 24; ++i) mix(s, grain, 0.035 * i, 1.0 - i / 30.0);
  crush(s, 4, 3);
  return s;
}

// Overclock: a clock ticking faster and higher, over a climbing whine.
Signal prize_overclock(Take& take) {
  Noise& n = take.noise;
  Signal s;
  double at = 0.0, gap = 0.14, hz = 1500.0;
  while (at < 1.1) {
    mix(s, tick(n, hz, 4.0, 0.008), at, 0.8);
    at += gap;
    gap = std::max(0.02, gap * 0.85);
    hz *= 1.04;
  }
  Osc o;
  Signal whine =
      render(1.2, [&](double t) { return o.sine(500.0 * std::pow(6.0, t / 1.2)) * bump(t, 1.2); });
  mix(s, whine, 0.0, 0.15);
  return s;
}

// Format: the head clattering across the disk and an erasing sweep falling away.
Signal prize_format(Take& take) {
  Noise& n = take.noise;
  Signal s = ratchet(n, 0.6, 45.0, 900.0, 3.0);
  Osc o;
  Signal erase = render(
      1.0, [&](double t) { return o.saw(3000.0 * std::pow(0.02, t)) * 0.3 * decay(t, 0.5); });
  mix(s, erase, 0.3, 0.6);
  return s;
}

Signal hit_power_cord(Take& take) {
  Noise& n = take.noise;
  Signal s = crack(n, 3500.0, 0.05);
  mix(s, knock(n, 450.0, 0.02, 0.4), 0.0, 0.5);
  return s;
}

// A hammer head on a casing: a solid knock with a metallic edge.
Signal hit_hammer(Take& take) {
  Noise& n = take.noise;
  Signal s = knock(n, 260.0, 0.04, 0.6);
  mix(s, clang(n, 900.0, 0.3, 0.05), 0.0, 0.4);
  mix(s, thud(n, 80.0, 0.2, 0.04), 0.0, 0.6);
  return s;
}

Signal hit_crowbar(Take& take) {
  Noise& n = take.noise;
  Signal s = clang(n, 520.0, 0.6, 0.18);
  mix(s, thud(n, 90.0, 0.2, 0.03), 0.0, 0.5);
  return s;
}

// An old CRT monitor slammed down: the tube implodes and the glass showers.
Signal hit_crt(Take& take) {
  Noise& n = take.noise;
  Signal s = boom(n, 0.5, 60.0, 0.7);
  mix(s, shatter(n, 0.9), 0.02, 0.8);
  return s;
}

Signal hit_sledge(Take& take) {
  Noise& n = take.noise;
  Signal s = thud(n, 48.0, 0.6, 0.13);
  mix(s, crack(n, 1800.0, 0.09), 0.0, 0.8);
  saturate(s, 1.5);
  return s;
}

// The magnet: a CRT-degauss thwoom of magnetic buzzing.
Signal hit_magnet(Take&) {
  Osc o, b;
  return render(0.55, [&](double t) {
    return (o.square(60.0) * 0.5 + b.sine(120.0)) * attack_decay(t, 0.01, 0.15);
  });
}

Signal hit_lightning(Take& take) {
  Noise& n = take.noise;
  Signal s = zap(n, 0.3, 200.0);
  mix(s, crack(n, 4500.0, 0.05), 0.0, 0.8);
  return s;
}

// A thrown disk strikes: a plastic thwack and a clatter as it falls.
Signal hit_thrown_disc(Take& take) {
  Noise& n = take.noise;
  Signal s = knock(n, 700.0, 0.015, 0.8);
  mix(s, crack(n, 3200.0, 0.03), 0.0, 0.6);
  for (int i = 0; i < 3; ++i) mix(s, knock(n, 900.0, 0.008, 0.8), 0.1 + 0.06 * i, 0.3 - 0.08 * i);
  return s;
}

// A thrown mouse bonks: a rubbery plastic bonk and its button clicking.
Signal hit_thrown_mouse(Take& take) {
  Noise& n = take.noise;
  Signal s = tone(Wave::Sine, 420.0, 0.12, 0.1, 230.0);
  mix(s, knock(n, 320.0, 0.02, 0.4), 0.0, 0.8);
  mix(s, tick(n, 2800.0, 2.0, 0.006), 0.09, 0.5);
  return s;
}

// A screw pings off metal: every take its own pitch and ring.
Signal screw_hit(Take& take) {
  Noise& n = take.noise;
  const double hz = 2000.0 * std::pow(2.0, ((take.number * 11) % 28) / 14.0) * n.range(0.97, 1.03);
  Signal s = tick(n, hz * 1.5, 2.0, 0.005);
  mix(s, modal(n, 0.25, {{hz, n.range(0.03, 0.07), 0.6}, {hz * 2.71, 0.025, 0.3}}), 0.0, 1.0);
  return s;
}

// The boomerang comes back: a whoosh growing nearer, and the catch.
Signal boomerang_back(Take& take) {
  Noise& n = take.noise;
  Svf f;
  Osc am;
  Signal s = render(0.45, [&](double t) {
    return f.band(n.bipolar(), 900.0 + 1400.0 * t, 2.0) * (0.5 + 0.5 * am.sine(16.0)) * (t / 0.45);
  });
  mix(s, knock(n, 600.0, 0.015, 0.6), 0.45, 0.8);
  return s;
}

// Taking up a weapon: a mechanical click-clack.
Signal weapon_switch(Take& take) {
  Noise& n = take.noise;
  Signal s = knock(n, 1200.0, 0.01, 0.8);
  mix(s, knock(n, 700.0, 0.015, 0.8), 0.09, 1.0);
  return s;
}

// Nothing to throw: a dry, empty tick-tick.
Signal out_of_ammo(Take& take) {
  Noise& n = take.noise;
  Signal s = tick(n, 3000.0, 4.0, 0.006);
  mix(s, tick(n, 3000.0, 4.0, 0.006), 0.1, 0.8);
  return s;
}

// Lined up: a short, clean beep (played an octave down for the boss).
Signal targeting_beep(Take&) {
  return tone(Wave::Sine, 1320.0, 0.07, 0.01);
}

constexpr std::array kRecipes = {
    Recipe{"fist_swish", Shape::OneShot, Level::Hit, swing_fists},
    Recipe{"cord_whip", Shape::OneShot, Level::Hit, swing_power_cord},
    Recipe{"keyboard_swing", Shape::OneShot, Level::Hit, swing_keyboard},
    Recipe{"mouse_whirl", Shape::OneShot, Level::Hit, swing_mouse_cord},
    Recipe{"hammer_swing", Shape::OneShot, Level::Hit, swing_hammer},
    Recipe{"bat_swing", Shape::OneShot, Level::Hit, swing_bat},
    Recipe{"crowbar_swing", Shape::OneShot, Level::Hit, swing_crowbar},
    Recipe{"crt_heave", Shape::OneShot, Level::Hit, swing_crt},
    Recipe{"sledge_swing", Shape::OneShot, Level::Hit, swing_sledge},
    Recipe{"magnet_swing", Shape::OneShot, Level::Hit, swing_magnet},
    Recipe{"lightning_whip", Shape::OneShot, Level::Hit, swing_lightning},
    Recipe{"cd_throw", Shape::OneShot, Level::Hit, throw_cd},
    Recipe{"star_throw", Shape::OneShot, Level::Hit, throw_star},
    Recipe{"screw_launch", Shape::OneShot, Level::Hit, shoot_screw},
    Recipe{"laser_pew", Shape::OneShot, Level::Hit, laser_fire},
    Recipe{"toner_lob", Shape::OneShot, Level::Hit, toner_throw},
    Recipe{"laser_burn", Shape::OneShot, Level::Hit, laser_hit},
    Recipe{"toner_explosion", Shape::OneShot, Level::Blast, toner_burst},
    Recipe{"power_surge", Shape::OneShot, Level::Blast, prize_surge},
    Recipe{"blue_screen_freeze", Shape::OneShot, Level::Blast, prize_blue_screen},
    Recipe{"overclock_rush", Shape::OneShot, Level::Message, prize_overclock},
    Recipe{"format_erase", Shape::OneShot, Level::Blast, prize_format},
    Recipe{"cord_smack", Shape::OneShot, Level::Hit, hit_power_cord},
    Recipe{"hammer_knock", Shape::OneShot, Level::Hit, hit_hammer},
    Recipe{"crowbar_clank", Shape::OneShot, Level::Hit, hit_crowbar},
    Recipe{"crt_implosion", Shape::OneShot, Level::Blast, hit_crt},
    Recipe{"sledge_crunch", Shape::OneShot, Level::Hit, hit_sledge},
    Recipe{"degauss_thwoom", Shape::OneShot, Level::Hit, hit_magnet},
    Recipe{"lightning_zap", Shape::OneShot, Level::Hit, hit_lightning},
    Recipe{"disc_strike", Shape::OneShot, Level::Hit, hit_thrown_disc},
    Recipe{"mouse_bonk", Shape::OneShot, Level::Hit, hit_thrown_mouse},
    Recipe{"screw_ping", Shape::OneShot, Level::Hit, screw_hit},
    Recipe{"boomerang_return", Shape::OneShot, Level::Hit, boomerang_back},
    Recipe{"weapon_click_clack", Shape::OneShot, Level::Movement, weapon_switch},
    Recipe{"empty_tick", Shape::OneShot, Level::Movement, out_of_ammo},
    Recipe{"target_beep", Shape::OneShot, Level::Movement, targeting_beep},
};

}  // namespace

std::span<const Recipe> weapon_recipes() {
  return kRecipes;
}

}  // namespace tinbrawl::soundpack
