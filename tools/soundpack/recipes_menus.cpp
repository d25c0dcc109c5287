// Menus and game messages: menu sounds are short and start at once; messages are little jingles.

#include <array>
#include <cmath>

#include "soundpack/kit.h"
#include "soundpack/recipes.h"

namespace tinbrawl::soundpack {
namespace {

// A soft click with a pitched body: the menu's basic gesture.
Signal menu_blip(double hz, double seconds) {
  Osc o;
  return render(seconds, [&](double t) { return o.sine(hz) * decay(t, seconds * 0.25); });
}

Signal power_on(Take& take) {
  Noise& n = take.noise;
  Signal s = knock(n, 200.0, 0.04, 0.6);
  mix(s, thud(n, 60.0, 0.2, 0.05), 0.0, 0.8);
  Signal fan = whir(n, 20.0, 1.0, 240.0, 0.2);
  Svf lp;
  transform(fan, [&](double x) { return lp.low(x, 1200.0); });
  for (size_t i = 0; i < fan.size(); ++i)
    fan[i] *= gate(static_cast<double>(i) / kRate, 0.3, 1.0, 0.3);
  mix(s, fan, 0.05, 0.4);
  mix(s, tone(Wave::Square, 1000.0, 0.15, 0.01), 1.05, 0.3);
  return s;
}

Signal menu_move(Take& take) {
  Signal s = menu_blip(1800.0, 0.035);
  mix(s, tick(take.noise, 4000.0, 2.0, 0.004), 0.0, 0.3);
  return s;
}

Signal menu_select(Take&) {
  Signal s = menu_blip(1200.0, 0.04);
  mix(s, menu_blip(1800.0, 0.05), 0.035);
  return s;
}

Signal menu_back(Take&) {
  Signal s = menu_blip(1500.0, 0.04);
  mix(s, menu_blip(1000.0, 0.05), 0.035);
  return s;
}

Signal pause(Take&) {
  return tone(Wave::Triangle, 620.0, 0.28, 0.1, 210.0);
}

Signal resume(Take&) {
  return tone(Wave::Triangle, 210.0, 0.28, 0.1, 620.0);
}

// Quit: a CRT switching off: a thunk, its whine falling, the hum fading.
Signal quit(Take& take) {
  Noise& n = take.noise;
  Signal s = knock(n, 220.0, 0.03, 0.5);
  Osc o, h;
  Signal off = render(0.9, [&](double t) {
    return o.sine(6000.0 * std::pow(0.05, t / 0.9)) * 0.15 * decay(t, 0.3) +
           h.sine(60.0) * 0.4 * decay(t, 0.25);
  });
  mix(s, off, 0.0, 1.0);
  return s;
}

// AMD: hot and strong: a fan revving hard under a low power chord.
Signal pick_amd(Take&) {
  Osc a, b, c;
  Signal s = render(0.8, [&](double t) {
    const double hz = 80.0 * std::pow(3.0, std::min(1.0, t / 0.3));
    return (a.saw(hz) * 0.4 + b.saw(midi_hz(40)) * 0.3 + c.saw(midi_hz(47)) * 0.3) *
           gate(t, 0.005, 0.8, 0.4);
  });
  saturate(s, 2.5);
  Svf lp;
  transform(s, [&](double x) { return lp.low(x, 2500.0); });
  return s;
}

// Intel: quick and clean: a crisp rising arpeggio.
Signal pick_intel(Take&) {
  return melody(Wave::Pulse25, {{72, 0.07}, {76, 0.07}, {79, 0.07}, {84, 0.07}, {88, 0.25}}, 0.01,
                0.06);
}

// Apple: warm and round: a soft bell chord.
Signal pick_apple(Take& take) {
  Noise& n = take.noise;
  Signal s;
  for (double note : {65.0, 69.0, 72.0, 77.0}) mix(s, bell(n, midi_hz(note), 1.0, 0.4), 0.0, 0.3);
  return s;
}

Signal pick_difficulty(Take& take) {
  Noise& n = take.noise;
  Signal s = knock(n, 300.0, 0.03, 0.5);
  mix(s, bell(n, midi_hz(81), 0.5, 0.2), 0.05, 0.6);
  return s;
}

Signal level_start(Take&) {
  return melody(Wave::Square, {{72, 0.14}, {76, 0.14}, {79, 0.14}, {84, 0.5}}, 0.02, 0.2);
}

Signal level_complete(Take&) {
  Signal s = melody(Wave::Square,
                    {{67, 0.12}, {72, 0.12}, {76, 0.12}, {79, 0.24}, {76, 0.12}, {79, 0.6}}, 0.02);
  Svf lp;
  transform(s, [&](double x) { return lp.low(x, 4000.0); });
  for (double note : {60.0, 64.0, 67.0, 72.0})
    mix(s, blip(Wave::Triangle, midi_hz(note), 1.2, 0.5), 0.84, 0.3);
  return s;
}

// Radar: a sonar ping and its echo.
Signal radar_ping(Take&) {
  Signal s = blip(Wave::Sine, 1500.0, 0.8, 0.18);
  mix(s, blip(Wave::Sine, 1500.0, 0.5, 0.12), 0.35, 0.3);
  return s;
}

// The door list: a radar sweep round the room with two blips.
Signal radar_sweep(Take& take) {
  Noise& n = take.noise;
  Svf f;
  Signal s = render(1.0, [&](double t) {
    const double hz = 300.0 + 3000.0 * std::sin(std::numbers::pi * t);
    return f.band(n.bipolar(), hz, 4.0) * bump(t, 1.0);
  });
  mix(s, blip(Wave::Sine, 1800.0, 0.2, 0.05), 0.35, 0.4);
  mix(s, blip(Wave::Sine, 1800.0, 0.2, 0.05), 0.65, 0.4);
  return s;
}

// The inventory: a bag's zip and a click.
Signal inventory_open(Take& take) {
  Noise& n = take.noise;
  Signal s = ratchet(n, 0.22, 110.0, 3000.0, 2.0);
  for (size_t i = 0; i < s.size(); ++i) s[i] *= bump(static_cast<double>(i) / kRate, 0.22);
  mix(s, knock(n, 1300.0, 0.008, 0.8), 0.24, 0.6);
  return s;
}

Signal next_item(Take& take) {
  Signal s = tick(take.noise, 2500.0, 1.0, 0.02);
  mix(s, menu_blip(1400.0, 0.05), 0.0, 0.6);
  return s;
}

// Points: a bright score-tally double blip.
Signal points(Take&) {
  return melody(Wave::Square, {{83, 0.07}, {88, 0.25}}, 0.01, 0.06);
}

// Low health: two heavy heartbeats and a warning beep.
Signal low_health(Take& take) {
  Noise& n = take.noise;
  Signal s = thud(n, 50.0, 0.2, 0.05);
  mix(s, thud(n, 45.0, 0.2, 0.05), 0.18, 0.7);
  mix(s, tone(Wave::Square, 440.0, 0.15, 0.02), 0.45, 0.25);
  mix(s, tone(Wave::Square, 440.0, 0.15, 0.02), 0.62, 0.25);
  return s;
}

// The shop: a little bell on the door jingling, and a warm welcome chord.
Signal enter_shop(Take& take) {
  Noise& n = take.noise;
  Signal s;
  for (int i = 0; i < 4; ++i) mix(s, bell(n, 2600.0 + 80.0 * (i % 2), 0.5, 0.15), 0.05 * i, 0.4);
  for (double note : {67.0, 71.0, 74.0})
    mix(s, blip(Wave::Triangle, midi_hz(note), 0.8, 0.35), 0.2, 0.3);
  return s;
}

// Not enough money: a low, sour buzzer.
Signal cannot_afford(Take&) {
  Signal s = tone(Wave::Square, 150.0, 0.35, 0.05);
  mix(s, tone(Wave::Square, 159.0, 0.35, 0.05), 0.0, 1.0);
  Svf lp;
  transform(s, [&](double x) { return lp.low(x, 1200.0); });
  return s;
}

// Not compatible: a plug that will not fit: falling beeps and a clunk.
Signal not_compatible(Take& take) {
  Noise& n = take.noise;
  Signal s = melody(Wave::Square, {{79, 0.09}, {74, 0.09}, {67, 0.12}}, 0.02, 0.05);
  mix(s, knock(n, 250.0, 0.03, 0.4), 0.32, 0.8);
  return s;
}

// Saving: a floppy's write chatter and a confirming ding.
Signal save_paid(Take& take) {
  Noise& n = take.noise;
  Signal s = ratchet(n, 0.5, 28.0, 1200.0, 3.0);
  mix(s, whir(n, 300.0, 0.55, 300.0, 0.1), 0.0, 0.15);
  mix(s, bell(n, midi_hz(88), 0.5, 0.2), 0.55, 0.8);
  return s;
}

// Replay: a quick rewind whirr and a click.
Signal replay(Take& take) {
  Noise& n = take.noise;
  Osc o;
  Svf f;
  Signal s = render(0.5, [&](double t) {
    const double hz = 200.0 * std::pow(10.0, t / 0.5);
    return f.band(o.saw(hz), hz * 2.0, 1.5) * gate(t, 0.01, 0.5, 0.05);
  });
  mix(s, knock(n, 1200.0, 0.008, 0.8), 0.5, 0.8);
  return s;
}

// Game over: a slow, sinking melody and a last low note.
Signal game_over(Take&) {
  Signal s = melody(Wave::Square, {{67, 0.4}, {66, 0.4}, {65, 0.4}, {64, 0.7}}, 0.03);
  mix(s, tone(Wave::Triangle, midi_hz(48), 1.0, 0.6), 1.9, 0.8);
  Svf lp;
  transform(s, [&](double x) { return lp.low(x, 2500.0); });
  return s;
}

Signal volume(Take&) {
  return menu_blip(1000.0, 0.08);
}

Signal targeting_on(Take&) {
  Signal s = menu_blip(900.0, 0.08);
  mix(s, menu_blip(1350.0, 0.1), 0.09);
  return s;
}

Signal targeting_off(Take&) {
  Signal s = menu_blip(1350.0, 0.08);
  mix(s, menu_blip(900.0, 0.1), 0.09);
  return s;
}

// Not allowed: a dull bonk.
Signal not_allowed(Take&) {
  Signal s = tone(Wave::Triangle, 190.0, 0.2, 0.12, 150.0);
  mix(s, tone(Wave::Square, 95.0, 0.12, 0.08), 0.0, 0.2);
  return s;
}

// An announcement: a vibraphone's three rising notes.
Signal announce(Take& take) {
  Noise& n = take.noise;
  Signal s;
  const std::array<double, 3> notes = {72, 76, 79};
  for (size_t i = 0; i < notes.size(); ++i) {
    mix(s, bell(n, midi_hz(notes[i]), 0.7, 0.3), 0.15 * static_cast<double>(i), 0.6);
  }
  return s;
}

constexpr std::array kRecipes = {
    Recipe{"computer_power_on", Shape::OneShot, Level::Message, power_on},
    Recipe{"menu_tick", Shape::OneShot, Level::Menu, menu_move},
    Recipe{"menu_up_blip", Shape::OneShot, Level::Menu, menu_select},
    Recipe{"menu_down_blip", Shape::OneShot, Level::Menu, menu_back},
    Recipe{"pause_fall", Shape::OneShot, Level::Menu, pause},
    Recipe{"resume_rise", Shape::OneShot, Level::Menu, resume},
    Recipe{"crt_switch_off", Shape::OneShot, Level::Message, quit},
    Recipe{"amd_rev", Shape::OneShot, Level::Message, pick_amd},
    Recipe{"intel_arpeggio", Shape::OneShot, Level::Message, pick_intel},
    Recipe{"apple_chord", Shape::OneShot, Level::Message, pick_apple},
    Recipe{"difficulty_chosen", Shape::OneShot, Level::Message, pick_difficulty},
    Recipe{"level_fanfare", Shape::OneShot, Level::Message, level_start},
    Recipe{"victory_jingle", Shape::OneShot, Level::Message, level_complete},
    Recipe{"sonar_ping", Shape::OneShot, Level::Movement, radar_ping},
    Recipe{"radar_round", Shape::OneShot, Level::Movement, radar_sweep},
    Recipe{"bag_zip", Shape::OneShot, Level::Menu, inventory_open},
    Recipe{"item_flip", Shape::OneShot, Level::Menu, next_item},
    Recipe{"score_tally", Shape::OneShot, Level::Pickup, points},
    Recipe{"heartbeat_warning", Shape::OneShot, Level::Message, low_health},
    Recipe{"shop_welcome", Shape::OneShot, Level::Message, enter_shop},
    Recipe{"sour_buzzer", Shape::OneShot, Level::Menu, cannot_afford},
    Recipe{"wrong_plug", Shape::OneShot, Level::Menu, not_compatible},
    Recipe{"disk_save", Shape::OneShot, Level::Message, save_paid},
    Recipe{"rewind", Shape::OneShot, Level::Menu, replay},
    Recipe{"sinking_melody", Shape::OneShot, Level::Message, game_over},
    Recipe{"volume_blip", Shape::OneShot, Level::Menu, volume},
    Recipe{"beeps_rising", Shape::OneShot, Level::Menu, targeting_on},
    Recipe{"beeps_falling", Shape::OneShot, Level::Menu, targeting_off},
    Recipe{"dull_bonk", Shape::OneShot, Level::Menu, not_allowed},
    Recipe{"vibraphone_call", Shape::OneShot, Level::Message, announce},
};

}  // namespace

std::span<const Recipe> menu_recipes() {
  return kRecipes;
}

}  // namespace tinbrawl::soundpack
