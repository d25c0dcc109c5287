#pragma once

// From catalogue to sounds.dat: renders or reads each line's source, applies its options, levels
// synthesized sounds by class, and packs the numbered WAV entries into the scrambled container.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "soundpack/catalogue.h"
#include "soundpack/dsp.h"
#include "soundpack/recipes.h"

namespace tinbrawl::soundpack {

// Every sound stays below this peak, safely under -1 dBFS after rounding to 16 bits.
inline constexpr double kCeilingDb = -1.5;

// Loudness in dB (K-weighted, about LUFS): the whole loop for a loop, the loudest 100 ms for a
// one-shot.
double loudness_db(const Signal& s, Shape shape);
double level_target_db(Level level);

// A recipe's take, finished: one-shots trimmed and faded at their ends, then brought to the
// level of the recipe's class.
Signal synthesize(const Recipe& recipe, int take);

// start=, len= (with a short fade at the new end) and cut=steps, then gain=.
std::vector<Signal> apply_options(Signal source, const LineOptions& options);
// Single steps of a recording of several steps with quiet between them.
std::vector<Signal> cut_into_steps(const Signal& source);

struct Entry {
  std::string name;  // "{group}_{n}.wav"
  std::vector<uint8_t> wav;
  bool loop = false;  // made by a loop recipe
};

struct Production {
  std::vector<Entry> entries;
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};

// Makes every entry of the catalogue; recording paths are relative to base_dir. When `only` is
// not empty, just that group's lines are made.
Production produce(const Catalogue& catalogue, const std::filesystem::path& base_dir,
                   const std::string& only = {});

// "TBSND001", then the scrambled body: entry count and entries.
std::vector<uint8_t> pack_container(const std::vector<Entry>& entries, uint64_t seed);

}  // namespace tinbrawl::soundpack
