#pragma once

// Builders for the byte formats the sound loader reads, so that each test states its fixture in a
// few lines: RIFF/WAVE files chunk by chunk, and scrambled sounds.dat containers.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sound/scrambler.h"
#include "sound/sound_variant.h"

namespace tinbrawl {

using Bytes = std::vector<uint8_t>;

void put_u16(Bytes& bytes, uint16_t value);
void put_u32(Bytes& bytes, uint32_t value);

struct WavChunk {
  std::string id;  // four characters
  Bytes payload;
  std::optional<uint32_t> declared_size = {};  // the size field, when it should lie
};

enum class OddChunks { Padded, Unpadded };

// "RIFF", the size, "WAVE", then the chunks in order.
Bytes riff_wave(const std::vector<WavChunk>& chunks, OddChunks odd = OddChunks::Padded);

// A "fmt " payload of 16 bytes.
Bytes fmt_payload(uint16_t tag, uint16_t channels, uint32_t sample_rate, uint16_t bits);
// A 40-byte extensible "fmt " payload whose sub-format identifier starts with `sub_format`.
Bytes extensible_fmt_payload(uint16_t channels, uint32_t sample_rate, uint16_t bits,
                             uint16_t sub_format);

// Complete files with a "fmt " and a "data" chunk.
Bytes pcm16_wav(std::span<const int16_t> interleaved, uint16_t channels, uint32_t sample_rate);
Bytes float_wav(std::span<const float> interleaved, uint16_t channels, uint32_t sample_rate);

// A mono 16-bit file whose every sample is `value`.
Bytes constant_wav(size_t length, int16_t value, uint32_t sample_rate = 44100);

struct NamedBlob {
  std::string name;
  Bytes data;
};

// A sounds.dat holding the entries in order, scrambled with `seed`. `count` replaces the stored
// entry count; `tail` is appended to the body after the last entry.
Bytes sounds_dat(const std::vector<NamedBlob>& entries, uint64_t seed = sounds_seed(),
                 std::optional<uint32_t> count = {}, const Bytes& tail = {});

SharedVariant make_variant(std::vector<float> samples, uint32_t sample_rate);
SharedVariant constant_variant(size_t length, float value, uint32_t sample_rate);

}  // namespace tinbrawl
