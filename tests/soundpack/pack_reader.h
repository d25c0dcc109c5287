#pragma once

// A small reader of sounds.dat and of 16-bit WAV data, independent of the tool that writes them,
// so that the tests check the container as the game will meet it.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tinbrawl::testing {

struct Wav16 {
  uint16_t format = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t bits = 0;
  std::vector<int16_t> samples;
};

struct PackEntry {
  std::string name;
  std::string group;
  uint32_t number = 0;
  std::vector<uint8_t> data;
};

std::optional<std::vector<uint8_t>> read_bytes(const std::string& path);
// Entries in file order, or nothing when the container is not well-formed.
std::optional<std::vector<PackEntry>> read_pack(std::vector<uint8_t> bytes, uint64_t seed);
// A canonical RIFF/WAVE file with one "fmt " and one "data" chunk.
std::optional<Wav16> parse_wav16(std::span<const uint8_t> data);
std::vector<uint8_t> make_wav16(const std::vector<int16_t>& samples, uint32_t rate,
                                uint16_t channels);

// Loudness in dB of the K-weighted signal: over the whole signal taken as a loop, or over its
// loudest 100 ms.
double loop_loudness_db(const std::vector<int16_t>& samples);
double loudest_moment_db(const std::vector<int16_t>& samples);
// The jump from the last sample to the first, in units of the signal's RMS sample-to-sample step.
double loop_seam_ratio(const std::vector<int16_t>& samples);

}  // namespace tinbrawl::testing
