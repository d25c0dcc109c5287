#pragma once

// The synthesis recipes that catalogue lines name as "synth:{recipe}" or "synth:{recipe}/{take}".
// A recipe is a plain function of its take: the take number varies the sound (footsteps, hits)
// and seeds its noise, so every take of every recipe is reproducible.

#include <span>
#include <string_view>

#include "soundpack/dsp.h"

namespace tinbrawl::soundpack {

enum class Shape {
  OneShot,  // played once from its start: starts at once, fades out at its end
  Loop,     // played round and round: its end joins its start without a click
};

// Loudness classes; the tool brings every synthesized sound to its class's level.
enum class Level {
  Menu,       // menu and front-end clicks: short, heard about as loud as speech
  Movement,   // the player's own moves and small cues
  Footstep,   // every step, over and over: heard about as loud as speech
  Hit,        // hits, swings and throws
  Blast,      // smashes, enemy blasts, explosions: the loudest
  Pickup,     // picking up and using things
  Message,    // jingles and game messages
  Locator,    // the looping locators of things and items: one level, so distance is heard truly,
              // and next to the player about as loud as speech
  LoopSound,  // other loops: projectiles, fan, boss motifs
  Ambience,   // room beds: soft
};

struct Take {
  int number;
  Noise noise;
};

using MakeSound = Signal (*)(Take&);

struct Recipe {
  std::string_view name;
  Shape shape;
  Level level;
  MakeSound make;
};

const Recipe* find_recipe(std::string_view name);
std::span<const Recipe> all_recipes();

// The recipe tables of each catalogue section.
std::span<const Recipe> player_recipes();
std::span<const Recipe> locator_recipes();
std::span<const Recipe> smash_recipes();
std::span<const Recipe> enemy_recipes();
std::span<const Recipe> boss_recipes();
std::span<const Recipe> weapon_recipes();
std::span<const Recipe> pickup_recipes();
std::span<const Recipe> room_recipes();
std::span<const Recipe> menu_recipes();

}  // namespace tinbrawl::soundpack
