/*
 * Feeds decode_wav() small WAV files built in memory and checks the rate and mono samples it
 * returns, or that it refuses. The helpers below encode sample values as the payload of a "data"
 * chunk, and the shared fixtures add the "fmt " payload and the RIFF frame, so a case can spoil
 * one field and keep the rest valid. Integer samples are divided by a power of two, which lets the
 * expected floats be compared exactly.
 */
#include "sound/wav.h"

#include <gtest/gtest.h>

#include "sound_fixtures.h"

namespace tinbrawl {
namespace {

Bytes u8_data(std::initializer_list<uint8_t> values) {
  return Bytes(values);
}

// Writes the low three bytes of each value, lowest first; the top byte only repeats the sign.
// -4194304 is 0xFFC00000 and becomes 00 00 C0. Values must fit in 24 bits.
Bytes s24_data(std::initializer_list<int32_t> values) {
  Bytes data;
  for (const int32_t v : values) {
    const auto u = static_cast<uint32_t>(v);
    data.push_back(static_cast<uint8_t>(u));
    data.push_back(static_cast<uint8_t>(u >> 8));
    data.push_back(static_cast<uint8_t>(u >> 16));
  }
  return data;
}

Bytes s16_data(std::initializer_list<int16_t> values) {
  Bytes data;
  // The cast keeps the two's complement bits: -32768 becomes 0x8000.
  for (const int16_t v : values) put_u16(data, static_cast<uint16_t>(v));
  return data;
}

Bytes f32_data(std::initializer_list<float> values) {
  const Bytes file = float_wav(std::vector<float>(values), 1, 8000);
  // 44 is the 12-byte RIFF header, 8 + 16 bytes of "fmt " and the 8-byte "data" header. It holds
  // only while float_wav() writes exactly those chunks.
  return Bytes(file.begin() + 44, file.end());  // the payload of its "data" chunk
}

TEST(WavDecoding, ConvertsEachSampleFormatToFloat) {
  struct Case {
    const char* name;
    Bytes fmt;
    Bytes data;
    std::vector<float> expected;
  };
  // The divisors are 128, 32768 and 8388608, so the lowest value is exactly -1 and the highest
  // falls one step short of 1. For 8 bits, 64 gives (64 - 128) / 128 = -0.5. Floats outside -1 to
  // 1 must come through without clamping.
  const Case cases[] = {
      {"8-bit is unsigned around 128",
       fmt_payload(1, 1, 8000, 8),
       u8_data({0, 128, 255, 64}),
       {-1.0f, 0.0f, 127.0f / 128.0f, -0.5f}},
      {"16-bit",
       fmt_payload(1, 1, 8000, 16),
       s16_data({-32768, 0, 32767, 16384}),
       {-1.0f, 0.0f, 32767.0f / 32768.0f, 0.5f}},
      {"24-bit",
       fmt_payload(1, 1, 8000, 24),
       s24_data({-8388608, 0, 8388607, -4194304}),
       {-1.0f, 0.0f, 8388607.0f / 8388608.0f, -0.5f}},
      {"32-bit float is taken as it is",
       fmt_payload(3, 1, 8000, 32),
       f32_data({-1.5f, 0.25f, 2.0f}),
       {-1.5f, 0.25f, 2.0f}},
      {"extensible PCM", extensible_fmt_payload(1, 8000, 16, 1), s16_data({16384}), {0.5f}},
      {"extensible float", extensible_fmt_payload(1, 8000, 32, 3), f32_data({0.75f}), {0.75f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<SoundVariant> v =
        decode_wav(riff_wave({{"fmt ", c.fmt}, {"data", c.data}}));
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->sample_rate, 8000u);
    EXPECT_EQ(v->samples, c.expected);
  }
}

TEST(WavDecoding, AveragesTheChannelsOfEachFrame) {
  // The first frame is (0.5 + 0) / 2 = 0.25. In the last, two equal samples of 8192 / 32768
  // average to the same 0.25.
  const std::vector<int16_t> stereo = {16384, 0, -32768, 32767, 8192, 8192};
  const std::optional<SoundVariant> v = decode_wav(pcm16_wav(stereo, 2, 44100));
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->samples, (std::vector<float>{0.25f, (-1.0f + 32767.0f / 32768.0f) / 2.0f, 0.25f}));

  // Seven bytes at three channels of one byte each make two whole frames and one byte over.
  const Bytes three = riff_wave(
      {{"fmt ", fmt_payload(1, 3, 8000, 8)}, {"data", u8_data({0, 128, 255, 128, 128, 128, 7})}});
  const std::optional<SoundVariant> t = decode_wav(three);
  ASSERT_TRUE(t.has_value());
  // The partial last frame (one byte) is dropped.
  EXPECT_EQ(t->samples, (std::vector<float>{(-1.0f + 0.0f + 127.0f / 128.0f) / 3.0f, 0.0f}));
}

// Taken literally, zero channels would make a frame of zero bytes and a division by zero when
// averaging. Read as mono, 16384 gives 0.5.
TEST(WavDecoding, ZeroChannelsCountAsOne) {
  const std::optional<SoundVariant> v =
      decode_wav(riff_wave({{"fmt ", fmt_payload(1, 0, 8000, 16)}, {"data", s16_data({16384})}}));
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->samples, std::vector<float>{0.5f});
}

TEST(WavDecoding, SkipsChunksItDoesNotKnowAndHonoursThePadByte) {
  const Bytes list = {'I', 'N', 'F', 'O', 'I', 'S', 'F', 'T', 4, 0, 0, 0, 's', 'o', 'x', 0};
  // Three bytes are an odd size, so riff_wave() adds a pad byte after them unless told otherwise.
  const Bytes odd = {1, 2, 3};
  const Bytes with_chunks = riff_wave({{"fmt ", fmt_payload(1, 1, 48000, 24)},
                                       {"LIST", list},
                                       {"junk", odd},
                                       {"data", s24_data({4194304})}});
  const std::optional<SoundVariant> v = decode_wav(with_chunks);
  ASSERT_TRUE(v.has_value());
  // 4194304 / 8388608 is 0.5, which also shows that the 24-bit data was read from its proper
  // start.
  EXPECT_EQ(v->samples, std::vector<float>{0.5f});

  // Without the pad byte the walk lands one byte early and never finds "data".
  const Bytes unpadded = riff_wave(
      {{"fmt ", fmt_payload(1, 1, 48000, 24)}, {"junk", odd}, {"data", s24_data({4194304})}},
      OddChunks::Unpadded);
  EXPECT_FALSE(decode_wav(unpadded).has_value());
}

TEST(WavDecoding, ALaterFmtChunkOverridesAnEarlierOne) {
  // Under the first header the single data byte would not fill one 4-byte float frame. Under the
  // second it is (192 - 128) / 128 = 0.5.
  const std::optional<SoundVariant> v = decode_wav(riff_wave({{"fmt ", fmt_payload(3, 1, 8000, 32)},
                                                              {"fmt ", fmt_payload(1, 1, 22050, 8)},
                                                              {"data", u8_data({192})}}));
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->sample_rate, 22050u);
  EXPECT_EQ(v->samples, std::vector<float>{0.5f});
}

TEST(WavDecoding, OnlyTheFirstDataChunkIsRead) {
  // The chunks after the first "data" would change the channel count and add silent samples if
  // they were read. The single 0.5 shows that neither happens.
  const std::optional<SoundVariant> v = decode_wav(riff_wave({{"fmt ", fmt_payload(1, 1, 8000, 8)},
                                                              {"data", u8_data({192})},
                                                              {"fmt ", fmt_payload(1, 2, 8000, 8)},
                                                              {"data", u8_data({0, 0, 0, 0})}}));
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->samples, std::vector<float>{0.5f});
}

TEST(WavDecoding, AShortDataChunkGivesAnEmptyVariant) {
  // A frame takes 4 bytes here and only 3 are present. This is a valid sound of length zero that
  // keeps its rate, unlike a file with no "data" chunk, which is refused.
  const std::optional<SoundVariant> v =
      decode_wav(riff_wave({{"fmt ", fmt_payload(1, 2, 8000, 16)}, {"data", {1, 2, 3}}}));
  ASSERT_TRUE(v.has_value());
  EXPECT_TRUE(v->samples.empty());
  EXPECT_EQ(v->sample_rate, 8000u);
}

TEST(WavDecoding, ADataSizePastTheEndIsCutAtTheEnd) {
  // The header announces 0xFFFFFFF0 bytes but only 4 follow. Both samples that are there must be
  // kept.
  const std::optional<SoundVariant> v = decode_wav(riff_wave(
      {{"fmt ", fmt_payload(1, 1, 8000, 16)}, {"data", s16_data({16384, -16384}), 0xFFFFFFF0u}}));
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->samples, (std::vector<float>{0.5f, -0.5f}));
}

TEST(WavDecoding, RejectsWhatItCannotDecode) {
  const Bytes good_data = s16_data({1, 2});
  Bytes short_fmt = fmt_payload(1, 1, 8000, 16);
  // One byte less than the 16 that the basic format fields take.
  short_fmt.resize(15);
  Bytes not_riff = pcm16_wav(std::vector<int16_t>{1}, 1, 8000);
  not_riff[0] = 'X';
  Bytes not_wave = pcm16_wav(std::vector<int16_t>{1}, 1, 8000);
  // Index 11 is the last letter of "WAVE"; index 0 above is the first of "RIFF".
  not_wave[11] = 'X';
  struct Case {
    const char* name;
    Bytes file;
  };
  // Width and tag are judged together: 32 bits are refused as integers though accepted as float,
  // and 16 bits the other way round. The last case has no samples to convert, yet its format must
  // still be refused, so the format check cannot wait for the first frame.
  const Case cases[] = {
      {"fewer than 20 bytes", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
      {"no RIFF", not_riff},
      {"no WAVE", not_wave},
      {"data before fmt", riff_wave({{"data", good_data}, {"fmt ", fmt_payload(1, 1, 8000, 16)}})},
      {"fmt shorter than 16 bytes", riff_wave({{"fmt ", short_fmt}, {"data", good_data}})},
      {"no data chunk", riff_wave({{"fmt ", fmt_payload(1, 1, 8000, 16)}})},
      {"sample rate 0", riff_wave({{"fmt ", fmt_payload(1, 1, 0, 16)}, {"data", good_data}})},
      {"4 bits", riff_wave({{"fmt ", fmt_payload(1, 1, 8000, 4)}, {"data", good_data}})},
      {"32-bit PCM", riff_wave({{"fmt ", fmt_payload(1, 1, 8000, 32)}, {"data", good_data}})},
      {"20-bit PCM", riff_wave({{"fmt ", fmt_payload(1, 1, 8000, 20)}, {"data", good_data}})},
      {"64-bit float", riff_wave({{"fmt ", fmt_payload(3, 1, 8000, 64)}, {"data", good_data}})},
      {"16-bit float", riff_wave({{"fmt ", fmt_payload(3, 1, 8000, 16)}, {"data", good_data}})},
      {"ADPCM", riff_wave({{"fmt ", fmt_payload(2, 1, 8000, 16)}, {"data", good_data}})},
      {"extensible without a sub-format",
       riff_wave({{"fmt ", fmt_payload(0xFFFE, 1, 8000, 16)}, {"data", good_data}})},
      {"unsupported format with no frames",
       riff_wave({{"fmt ", fmt_payload(2, 1, 8000, 16)}, {"data", {}}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(decode_wav(c.file).has_value());
  }
}

TEST(WavDecoding, StopsWalkingWhenNoWholeChunkHeaderRemains) {
  Bytes file = riff_wave({{"fmt ", fmt_payload(1, 1, 8000, 16)}});
  // Seven bytes, one short of a chunk header. The name already reads "data", so a walk that looked
  // at the name alone would take it for a chunk.
  const Bytes partial_header = {'d', 'a', 't', 'a', 2, 0, 0};
  file.insert(file.end(), partial_header.begin(), partial_header.end());
  EXPECT_FALSE(decode_wav(file).has_value());
  // A chunk size that jumps past the end ends the walk as well.
  EXPECT_FALSE(decode_wav(riff_wave({{"fmt ", fmt_payload(1, 1, 8000, 16)},
                                     {"junk", {1, 2}, 0xFFFFFFFFu},
                                     {"data", s16_data({5})}}))
                   .has_value());
}

}  // namespace
}  // namespace tinbrawl
