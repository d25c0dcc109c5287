/*
 * Builds the inputs of the sound tests in memory. Numbers are appended to a byte vector low byte
 * first, riff_wave wraps format and data payloads into a WAV file, and sounds_dat packs named
 * blobs into a scrambled container. Sizes follow from the contents, but a test can replace a
 * chunk's size or the entry count to get a file that contradicts itself.
 */
#include "sound_fixtures.h"

#include <algorithm>
#include <cstring>

#include "sound/sounds_file.h"

namespace tinbrawl {

void put_u16(Bytes& bytes, uint16_t value) {
  bytes.push_back(static_cast<uint8_t>(value));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void put_u32(Bytes& bytes, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// A declared size changes only the size field; the payload is written in full. The pad byte is
// left out of the chunk's own size but counted in the outer one: 3 payload bytes are stored as
// size 3 and take up 4.
Bytes riff_wave(const std::vector<WavChunk>& chunks, OddChunks odd) {
  Bytes body = {'W', 'A', 'V', 'E'};
  for (const WavChunk& chunk : chunks) {
    body.insert(body.end(), chunk.id.begin(), chunk.id.end());
    put_u32(body, chunk.declared_size.value_or(static_cast<uint32_t>(chunk.payload.size())));
    body.insert(body.end(), chunk.payload.begin(), chunk.payload.end());
    if (odd == OddChunks::Padded && chunk.payload.size() % 2 == 1)
      body.push_back(0);
  }
  Bytes file = {'R', 'I', 'F', 'F'};
  put_u32(file, static_cast<uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// Stereo with 16 bits at 44100 Hz gives blocks of 2 * 2 = 4 bytes and 176400 bytes per second.
Bytes fmt_payload(uint16_t tag, uint16_t channels, uint32_t sample_rate, uint16_t bits) {
  Bytes p;
  const auto block = static_cast<uint16_t>(channels * (bits / 8));
  put_u16(p, tag);
  put_u16(p, channels);
  put_u32(p, sample_rate);
  put_u32(p, sample_rate * block);
  put_u16(p, block);
  put_u16(p, bits);
  return p;
}

Bytes extensible_fmt_payload(uint16_t channels, uint32_t sample_rate, uint16_t bits,
                             uint16_t sub_format) {
  Bytes p = fmt_payload(0xFFFE, channels, sample_rate, bits);
  // The 22 bytes are 2 for valid bits, 4 for the mask and 16 for the identifier. With the 16 basic
  // bytes and this field they make 40.
  put_u16(p, 22);    // extension size
  put_u16(p, bits);  // valid bits
  put_u32(p, 0);     // channel mask
  put_u16(p, sub_format);
  // The rest of the KSDATAFORMAT_SUBTYPE identifier.
  const uint8_t guid_tail[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                               0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  p.insert(p.end(), std::begin(guid_tail), std::end(guid_tail));
  return p;
}

Bytes pcm16_wav(std::span<const int16_t> interleaved, uint16_t channels, uint32_t sample_rate) {
  Bytes data;
  for (const int16_t s : interleaved) put_u16(data, static_cast<uint16_t>(s));
  return riff_wave({{"fmt ", fmt_payload(1, channels, sample_rate, 16)}, {"data", data}});
}

Bytes float_wav(std::span<const float> interleaved, uint16_t channels, uint32_t sample_rate) {
  Bytes data;
  for (const float s : interleaved) {
    uint32_t bits;
    // Copying the bits keeps the value exact, and put_u32 then fixes the byte order whatever the
    // host uses.
    std::memcpy(&bits, &s, sizeof bits);
    put_u32(data, bits);
  }
  return riff_wave({{"fmt ", fmt_payload(3, channels, sample_rate, 32)}, {"data", data}});
}

Bytes constant_wav(size_t length, int16_t value, uint32_t sample_rate) {
  const std::vector<int16_t> samples(length, value);
  return pcm16_wav(samples, 1, sample_rate);
}

Bytes sounds_dat(const std::vector<NamedBlob>& entries, uint64_t seed,
                 std::optional<uint32_t> count, const Bytes& tail) {
  Bytes body;
  put_u32(body, count.value_or(static_cast<uint32_t>(entries.size())));
  for (const NamedBlob& entry : entries) {
    put_u16(body, static_cast<uint16_t>(entry.name.size()));
    body.insert(body.end(), entry.name.begin(), entry.name.end());
    put_u32(body, static_cast<uint32_t>(entry.data.size()));
    body.insert(body.end(), entry.data.begin(), entry.data.end());
  }
  body.insert(body.end(), tail.begin(), tail.end());
  // Scrambling covers the count, the entries and the tail. The magic is put in front afterwards
  // and stays as it is.
  scramble_sounds(body, seed);
  Bytes file(SOUNDS_MAGIC.size() + body.size());
  std::copy(SOUNDS_MAGIC.begin(), SOUNDS_MAGIC.end(), file.begin());
  std::copy(body.begin(), body.end(), file.begin() + SOUNDS_MAGIC.size());
  return file;
}

SharedVariant make_variant(std::vector<float> samples, uint32_t sample_rate) {
  return std::make_shared<const SoundVariant>(SoundVariant{std::move(samples), sample_rate});
}

SharedVariant constant_variant(size_t length, float value, uint32_t sample_rate) {
  return make_variant(std::vector<float>(length, value), sample_rate);
}

}  // namespace tinbrawl
