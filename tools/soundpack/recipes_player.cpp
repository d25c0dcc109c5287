// The player computer: footsteps on each floor, turning, bumping, jumping, being hit, heat.

#include <array>
#include <cmath>

#include "soundpack/kit.h"
#include "soundpack/recipes.h"

namespace tinbrawl::soundpack {
namespace {

// Heel then toe: every floor's step has the two strikes, a take's own timing and weight.
struct Gait {
  double weight;     // loudness of the heel
  double pitch;      // a take's own small pitch shift
  double toe_delay;  // seconds from heel to toe
  // Share of the heel's loudness, not a level of its own: steps multiply it by weight, so with
  // weight 0.8 to 1.0 and 0.35 to 0.6 here the toe lands between 0.28 and 0.6.
  double toe_weight;
};

// The braces evaluate left to right, so the four draws come from the take's noise in field order.
// Reordering or adding a draw shifts the random numbers that later layers of the same take
// receive.
Gait gait(Take& take) {
  Noise& n = take.noise;
  return {n.range(0.8, 1.0), n.range(0.92, 1.08), n.range(0.045, 0.085), n.range(0.35, 0.6)};
}

// One contact of the foot, called once for heel and once for toe. Weight is applied to the
// finished mix, so a lighter strike keeps the same balance of thud, felt and brush.
Signal carpet_strike(Noise& n, double pitch, double weight) {
  Signal s = thud(n, 65.0 * pitch, 0.16, 0.03);
  // Declared outside the lambda because the filter carries its state from sample to sample; a
  // fresh one per call would not filter.
  Svf lp;
  Signal felt = render(0.09, [&](double t) {
    return lp.low(n.bipolar(), 450.0 * pitch, 0.6) * attack_decay(t, 0.004, 0.022);
  });
  mix(s, felt, 0.0, 1.2);
  Signal brush = whoosh(n, 0.07, 1800.0, 2600.0, 0.8);
  mix(s, brush, 0.005, 0.06);
  return scale(s, weight);
}

Signal carpet_step(Take& take) {
  const Gait g = gait(take);
  Signal s = carpet_strike(take.noise, g.pitch, g.weight);
  // The toe reuses the heel's gait, raised 15 percent in pitch. With weight 0.9 and toe_weight 0.5
  // it strikes at 0.45.
  mix(s, carpet_strike(take.noise, g.pitch * 1.15, g.weight * g.toe_weight), g.toe_delay);
  return s;
}

Signal linoleum_strike(Noise& n, double pitch, double weight) {
  Signal s = knock(n, 290.0 * pitch, 0.018, 0.6);
  mix(s, tick(n, 3200.0 * pitch, 1.4, 0.008), 0.0, 0.5);
  mix(s, thud(n, 90.0 * pitch, 0.12, 0.025), 0.0, 0.7);
  return scale(s, weight);
}

// Takes 1, 4, 7 and so on get the squeak. Its random draws come after both strikes, so it leaves
// their sound unchanged.
Signal linoleum_step(Take& take) {
  const Gait g = gait(take);
  Noise& n = take.noise;
  Signal s = linoleum_strike(n, g.pitch, g.weight);
  mix(s, linoleum_strike(n, g.pitch * 1.1, g.weight * g.toe_weight), g.toe_delay);
  // Rubber soles squeak on vinyl now and then.
  if (take.number % 3 == 1) {
    Osc o, vib;
    const double hz = n.range(1900.0, 2700.0);
    const double len = n.range(0.035, 0.06);
    Signal squeak = render(len, [&](double t) {
      // The pitch glides up 8 percent over the squeak, from 2000 to 2160 Hz for instance, with a
      // much smaller 55 Hz wobble on top. Dividing by len makes the glide complete whatever length
      // was drawn.
      return o.sine(hz * (1.0 + 0.08 * t / len) * (1.0 + 0.01 * vib.sine(55.0))) * bump(t, len);
    });
    mix(s, squeak, g.toe_delay + 0.01, 0.18);
  }
  return s;
}

// The tick, the three modes and the thud scale by the same pitch factor, so a take shifts as one
// body while its durations stay put.
Signal tile_strike(Noise& n, double pitch, double weight) {
  Signal s = tick(n, 4600.0 * pitch, 2.0, 0.006);
  mix(s,
      modal(
          n, 0.18,
          {{1850.0 * pitch, 0.03, 0.5}, {3150.0 * pitch, 0.022, 0.4}, {4700.0 * pitch, 0.015, 0.3}},
          0.001, 10000.0),
      0.0, 0.9);
  mix(s, thud(n, 110.0 * pitch, 0.1, 0.02), 0.0, 0.8);
  return scale(s, weight);
}

// A walk of ten steps on ceramic tiles; the catalogue cuts it into single steps.
Signal tile_walk(Take& take) {
  Noise& n = take.noise;
  Signal s;
  double at = 0.05;
  for (int i = 0; i < 10; ++i) {
    // Drawn inside the loop, so each of the ten steps varies, whereas the single-step recipes draw
    // one gait per take.
    const Gait g = gait(take);
    mix(s, tile_strike(n, g.pitch, g.weight), at);
    mix(s, tile_strike(n, g.pitch * 1.08, g.weight * g.toe_weight), at + g.toe_delay);
    // Heels fall 0.47 to 0.55 seconds apart and a toe follows its heel by at most 0.085, so the
    // strikes stay grouped in clear pairs. The last heel lands between about 4.28 and 5.0 seconds.
    at += n.range(0.47, 0.55);
  }
  return s;
}

Signal concrete_strike(Noise& n, double pitch, double weight) {
  Signal s = thud(n, 85.0 * pitch, 0.12, 0.022);
  mix(s, crackle(n, 0.07, 420.0, 3200.0 * pitch, 1.5, 0.025), 0.0, 0.9);
  Signal scuff = whoosh(n, 0.06, 1300.0 * pitch, 900.0 * pitch, 1.2);
  mix(s, scuff, 0.004, 0.35);
  return scale(s, weight);
}

// Even-numbered takes add the scrape, 0.02 seconds after the toe. Its gain is a fixed 0.25, so it
// does not follow the gait's weight.
Signal concrete_step(Take& take) {
  const Gait g = gait(take);
  Noise& n = take.noise;
  Signal s = concrete_strike(n, g.pitch, g.weight);
  mix(s, concrete_strike(n, g.pitch * 1.1, g.weight * g.toe_weight), g.toe_delay);
  // Grit under the sole: a short scrape after some steps.
  if (take.number % 2 == 0)
    mix(s, whoosh(n, 0.09, 2500.0, 1600.0, 1.5), g.toe_delay + 0.02, 0.25);
  return s;
}

Signal wood_strike(Noise& n, double pitch, double weight) {
  Signal s = modal(n, 0.3,
                   {{135.0 * pitch, 0.07, 1.0},
                    {370.0 * pitch, 0.05, 0.6},
                    {690.0 * pitch, 0.03, 0.4},
                    {1450.0 * pitch, 0.012, 0.3}},
                   0.003, 3500.0);
  mix(s, tick(n, 2200.0 * pitch, 1.2, 0.006), 0.0, 0.3);
  return scale(s, weight);
}

Signal wood_step(Take& take) {
  const Gait g = gait(take);
  Noise& n = take.noise;
  Signal s = wood_strike(n, g.pitch, g.weight);
  mix(s, wood_strike(n, g.pitch * 1.12, g.weight * g.toe_weight), g.toe_delay);
  // Old boards creak under some steps.
  if (take.number == 2 || take.number == 5) {
    Osc o;
    Svf f;
    const double hz = n.range(70.0, 110.0);
    Signal creak = render(0.22, [&](double t) {
      // The sine swings the pitch by 15 percent, so 100 Hz moves between 85 and 115, almost twice
      // in 0.22 seconds. The noise term is redrawn on each sample and roughens the tone.
      const double jitter = 1.0 + 0.15 * std::sin(kTau * 9.0 * t) + 0.05 * n.bipolar();
      return f.band(o.saw(hz * jitter), 950.0, 3.0) * bump(t, 0.22);
    });
    mix(s, creak, g.toe_delay + 0.02, 0.5);
  }
  return s;
}

Signal turn(Take& take) {
  Noise& n = take.noise;
  // A quick servo: a small motor whine up and down, and the case turning through the air.
  Osc o;
  Svf f;
  Signal s = render(0.11, [&](double t) {
    // Half a sine cycle spans the sound: 420 Hz at the start, 680 at 0.055 seconds, and 420 again
    // at the end.
    const double hz = 420.0 + 260.0 * std::sin(std::numbers::pi * t / 0.11);
    return f.band(o.saw(hz), 1400.0, 2.0) * bump(t, 0.11);
  });
  mix(s, whoosh(n, 0.1, 700.0, 1500.0, 1.0), 0.0, 0.8);
  return s;
}

Signal wall_bump(Take& take) {
  Noise& n = take.noise;
  Signal s = thud(n, 58.0, 0.25, 0.07);
  mix(s, knock(n, 190.0, 0.035, 0.3), 0.0, 0.6);
  mix(s, crackle(n, 0.1, 120.0, 2200.0, 2.0, 0.03), 0.005, 0.25);
  return s;
}

Signal jump_takeoff(Take& take) {
  Noise& n = take.noise;
  Signal s = tone(Wave::Triangle, 180.0, 0.2, 0.12, 560.0);
  mix(s, whoosh(n, 0.22, 400.0, 2400.0, 0.9), 0.0, 0.9);
  mix(s, thud(n, 90.0, 0.08, 0.02), 0.0, 0.5);
  return s;
}

Signal jump_landing(Take& take) {
  Noise& n = take.noise;
  Signal s = thud(n, 52.0, 0.3, 0.08);
  mix(s, knock(n, 160.0, 0.04, 0.4), 0.0, 0.5);
  mix(s, crackle(n, 0.16, 90.0, 2600.0, 2.5, 0.05), 0.01, 0.35);
  return s;
}

Signal hit_close(Take& take) {
  Noise& n = take.noise;
  Signal s = thud(n, 70.0, 0.35, 0.08);
  mix(s, clang(n, 410.0, 0.35, 0.07), 0.0, 0.5);
  Signal buzz = zap(n, 0.12, 90.0);
  mix(s, buzz, 0.02, 0.35);
  // Saturating last drives thud, clang and buzz together as one signal; done earlier, the later
  // layers would stay undistorted.
  saturate(s, 2.0);
  return s;
}

Signal hit_thrown(Take& take) {
  Noise& n = take.noise;
  Signal s = crack(n, 3200.0, 0.07);
  mix(s, thud(n, 100.0, 0.2, 0.04), 0.0, 0.8);
  Signal glitch = tone(Wave::Square, 740.0, 0.1, 0.02, 520.0);
  // Crushed before mixing, so only the glitch is degraded and the crack and thud keep their
  // detail.
  crush(glitch, 4, 6);
  mix(s, glitch, 0.03, 0.25);
  return s;
}

// The CPU fan: blade hum, rushing air and a thin bearing whine, every part a whole number of
// cycles in the loop.
Signal fan_whine(Take& take) {
  LoopBuilder loop(1.0);
  Noise& n = take.noise;
  // Frequencies are fitted to the loop length before use. The hum at twice the blade rate then
  // fits too, since doubling a whole number of cycles gives a whole number.
  const double blade = loop.periodic_hz(233.0);
  const double whine = loop.periodic_hz(3320.0);
  const double wobble = loop.periodic_hz(3.0);
  Osc a, b, c, lfo;
  Signal tones = render(loop.seconds(), [&](double) {
    const double w = 1.0 + 0.3 * lfo.sine(wobble);
    return a.saw(blade) * 0.25 + b.sine(blade * 2.0) * 0.2 + c.sine(whine) * 0.05 * w;
  });
  tones.resize(loop.length());
  Svf lp;
  // A plain filter pass would start from an empty state and end in a settled one, leaving a step
  // where the loop joins. The tones are cut to the exact loop length first, so the wrap falls at
  // the right sample.
  Signal smooth = circular(tones, [&](double x) { return lp.low(x, 1800.0, 0.7); });
  loop.event(0.0, smooth);
  Svf band;
  Signal air =
      circular(white(n, loop.seconds()), [&](double x) { return band.band(x, 1400.0, 0.6); });
  air.resize(loop.length());
  loop.event(0.0, air, 0.5);
  return loop.finish();
}

Signal overheated(Take& take) {
  Noise& n = take.noise;
  Signal s;
  for (int i = 0; i < 4; ++i) {
    // Beeps alternate 880, 660, 880, 660 Hz. Each lasts 0.11 seconds in a 0.13 second slot,
    // leaving a 0.02 second gap, and the last ends at 0.5.
    mix(s, tone(Wave::Square, i % 2 == 0 ? 880.0 : 660.0, 0.11, 0.01), 0.13 * i, 0.35);
  }
  mix(s, tone(Wave::Saw, 420.0, 0.8, 0.3, 55.0), 0.1, 0.5);
  Svf hp;
  Signal steam = render(
      1.0, [&](double t) { return hp.high(n.bipolar(), 3500.0) * attack_decay(t, 0.05, 0.35); });
  mix(s, steam, 0.15, 0.4);
  return s;
}

Signal cooled_down(Take& take) {
  Noise& n = take.noise;
  Signal s = bell(n, midi_hz(88), 0.9, 0.35);
  mix(s, bell(n, midi_hz(93), 0.9, 0.45), 0.13);
  return s;
}

Signal status_cleared(Take& take) {
  Noise& n = take.noise;
  Signal s;
  const std::array<double, 4> notes = {84, 88, 91, 96};
  for (size_t i = 0; i < notes.size(); ++i) {
    // Starts are 0.055 seconds apart but blips last 0.2, so the notes overlap: the fourth enters
    // at 0.165 while the first is still sounding.
    mix(s, blip(Wave::Sine, midi_hz(notes[i]), 0.2, 0.06), 0.055 * static_cast<double>(i));
  }
  Svf hp;
  Signal shimmer =
      render(0.45, [&](double t) { return hp.high(n.bipolar(), 7000.0) * bump(t, 0.45); });
  mix(s, shimmer, 0.0, 0.15);
  return s;
}

Signal stunned(Take& take) {
  Noise& n = take.noise;
  // Each oscillator keeps its own phase and advances when called, so every voice and modulator
  // needs a separate one.
  Osc o, vib, trem, bird, bird_vib;
  Svf lp;
  Signal s = render(0.95, [&](double t) {
    const double hz = 300.0 * (1.0 + 0.3 * vib.sine(9.0));
    // The tremolo moves the buzz between 0.2 and 1.0 of its level. It acts after the low-pass,
    // which the tweet bypasses.
    const double buzz = lp.low(o.square(hz), 1500.0) * (0.6 + 0.4 * trem.sine(6.0));
    const double tweet = bird.sine(1750.0 * (1.0 + 0.12 * bird_vib.sine(13.0))) * 0.25;
    return (buzz + tweet) * gate(t, 0.005, 0.95, 0.4);
  });
  mix(s, zap(n, 0.15, 100.0), 0.0, 0.3);
  return s;
}

Signal lose_life(Take& take) {
  Noise& n = take.noise;
  Signal s = melody(Wave::Square, {{67, 0.22}, {64, 0.22}, {60, 0.22}}, 0.02);
  // Three melody notes of 0.22 seconds end at 0.66, exactly where this sliding tone takes over.
  mix(s, tone(Wave::Square, midi_hz(55), 0.7, 0.5, midi_hz(40)), 0.66);
  Svf lp;
  // Filters only the melody and the slide. The thud and crackle are mixed in afterwards to keep
  // their upper frequencies.
  transform(s, [&](double x) { return lp.low(x, 2500.0); });
  mix(s, thud(n, 50.0, 0.6, 0.15), 0.66, 0.8);
  mix(s, crackle(n, 0.6, 60.0, 3000.0, 2.0, 0.2), 0.7, 0.3);
  return s;
}

// Light fast steps under a motor whine: the turbo button's running feet.
Signal turbo_steps(Take& take) {
  Noise& n = take.noise;
  LoopBuilder loop(0.6);
  for (int i = 0; i < 6; ++i) {
    Signal step = tick(n, 2600.0 * n.range(0.9, 1.1), 1.5, 0.01);
    mix(step, thud(n, 150.0, 0.06, 0.012), 0.0, 0.6);
    // Six steps 0.1 seconds apart fill the 0.6 second loop, so the repeat's first step arrives on
    // the beat. The even count also keeps the strong and weak alternation going across the join.
    loop.event(0.1 * i, step, i % 2 == 0 ? 1.0 : 0.8);
  }
  Osc a, b;
  // 880 Hz makes 528 cycles in 0.6 seconds, and the 1.5 multiple below makes 792, also whole. An
  // odd cycle count here would leave that upper tone half a cycle off at the join.
  const double hz = loop.periodic_hz(880.0);
  Signal motor =
      render(loop.seconds(), [&](double) { return a.sine(hz) * 0.04 + b.sine(hz * 1.5) * 0.03; });
  motor.resize(loop.length());
  loop.event(0.0, motor);
  return loop.finish();
}

// The array's size is deduced from the entries. A recipe that returns loop.finish() is listed as
// Shape::Loop, the others as Shape::OneShot, and the two must stay in step.
constexpr std::array kRecipes = {
    Recipe{"carpet_step", Shape::OneShot, Level::Footstep, carpet_step},
    Recipe{"linoleum_step", Shape::OneShot, Level::Footstep, linoleum_step},
    Recipe{"tile_walk", Shape::OneShot, Level::Footstep, tile_walk},
    Recipe{"concrete_step", Shape::OneShot, Level::Footstep, concrete_step},
    Recipe{"wood_step", Shape::OneShot, Level::Footstep, wood_step},
    Recipe{"servo_turn", Shape::OneShot, Level::Movement, turn},
    Recipe{"wall_thud", Shape::OneShot, Level::Movement, wall_bump},
    Recipe{"spring_takeoff", Shape::OneShot, Level::Movement, jump_takeoff},
    Recipe{"case_landing", Shape::OneShot, Level::Movement, jump_landing},
    Recipe{"case_punched", Shape::OneShot, Level::Hit, hit_close},
    Recipe{"case_struck_by_missile", Shape::OneShot, Level::Hit, hit_thrown},
    Recipe{"cpu_fan", Shape::Loop, Level::LoopSound, fan_whine},
    Recipe{"overheat_alarm", Shape::OneShot, Level::Message, overheated},
    Recipe{"cool_chime", Shape::OneShot, Level::Pickup, cooled_down},
    Recipe{"clean_sparkle", Shape::OneShot, Level::Pickup, status_cleared},
    Recipe{"dizzy_buzz", Shape::OneShot, Level::Hit, stunned},
    Recipe{"power_failure", Shape::OneShot, Level::Blast, lose_life},
    Recipe{"turbo_feet", Shape::Loop, Level::LoopSound, turbo_steps},
};

}  // namespace

// Returns a view, not a copy. It stays valid because the table has static storage duration.
std::span<const Recipe> player_recipes() {
  return kRecipes;
}

}  // namespace tinbrawl::soundpack
