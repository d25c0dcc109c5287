// Decodes WAV files written by outside tools (sox, libsndfile) and compares every sample with what
// libsndfile reads from the same bytes.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "sound/wav.h"
#include "sound_fixtures.h"

namespace tinbrawl {
namespace {

// A libsndfile virtual file over a byte buffer, for reading and writing in memory.
struct MemoryFile {
  Bytes bytes;
  // Shared by reading, writing and seeking, as in an ordinary file.
  sf_count_t position = 0;

  // In these callbacks self is the MemoryFile whose address was given to sf_open_virtual().
  static sf_count_t length(void* self) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(self)->bytes.size());
  }
  static sf_count_t seek(sf_count_t offset, int whence, void* self) {
    auto* f = static_cast<MemoryFile*>(self);
    const sf_count_t base = whence == SEEK_SET   ? 0
                            : whence == SEEK_CUR ? f->position
                                                 : static_cast<sf_count_t>(f->bytes.size());
    // A target before the start becomes 0. A target past the end is kept: read() then returns 0
    // and write() enlarges the buffer.
    f->position = std::max<sf_count_t>(0, base + offset);
    return f->position;
  }
  static sf_count_t read(void* out, sf_count_t count, void* self) {
    auto* f = static_cast<MemoryFile*>(self);
    const auto size = static_cast<sf_count_t>(f->bytes.size());
    // With 10 bytes, position 8 and count 4, this gives 2. Past the end the difference is negative
    // and becomes 0.
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - f->position));
    std::memcpy(out, f->bytes.data() + f->position, static_cast<size_t>(n));
    f->position += n;
    return n;
  }
  static sf_count_t write(const void* in, sf_count_t count, void* self) {
    auto* f = static_cast<MemoryFile*>(self);
    const auto end = static_cast<size_t>(f->position + count);
    // The buffer only grows. Writing over earlier bytes, such as a header whose sizes are filled
    // in later, must not cut off what follows.
    if (f->bytes.size() < end)
      f->bytes.resize(end);
    std::memcpy(f->bytes.data() + f->position, in, static_cast<size_t>(count));
    f->position += count;
    return count;
  }
  static sf_count_t tell(void* self) { return static_cast<MemoryFile*>(self)->position; }

  // The order is fixed by SF_VIRTUAL_IO: length, seek, read, write, tell.
  static SF_VIRTUAL_IO io() { return SF_VIRTUAL_IO{length, seek, read, write, tell}; }
};

struct Reference {
  uint32_t sample_rate = 0;
  std::vector<float> mono;
};

// What libsndfile reads, averaged to mono the same way (sum divided by the channel count).
std::optional<Reference> read_with_sndfile(const Bytes& bytes) {
  // libsndfile keeps the address of this object, so it must live until sf_close().
  MemoryFile file{bytes};
  SF_VIRTUAL_IO io = MemoryFile::io();
  // For reading, libsndfile expects the format field to be zero before the open.
  SF_INFO info{};
  SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
  if (sf == nullptr)
    return std::nullopt;
  // libsndfile delivers the channels interleaved, so frame f starts at f * channels.
  std::vector<float> frames(static_cast<size_t>(info.frames * info.channels));
  const sf_count_t read = sf_readf_float(sf, frames.data(), info.frames);
  sf_close(sf);
  Reference ref;
  ref.sample_rate = static_cast<uint32_t>(info.samplerate);
  // Counts to the frames actually read, which can be fewer than the header announced.
  for (sf_count_t f = 0; f < read; ++f) {
    float sum = 0.0f;
    for (int c = 0; c < info.channels; ++c)
      sum += frames[static_cast<size_t>(f * info.channels + c)];
    ref.mono.push_back(sum / static_cast<float>(info.channels));
  }
  return ref;
}

// A failed ASSERT leaves only this function; the calling test goes on with its next case.
void expect_same_as_sndfile(const Bytes& bytes) {
  const std::optional<Reference> reference = read_with_sndfile(bytes);
  // Without a handle, sf_strerror() tells why the last open failed.
  ASSERT_TRUE(reference.has_value()) << sf_strerror(nullptr);
  // Keeps the comparison from passing on a file with next to no samples.
  ASSERT_GT(reference->mono.size(), 100u);
  const std::optional<SoundVariant> decoded = decode_wav(bytes);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->sample_rate, reference->sample_rate);
  ASSERT_EQ(decoded->samples.size(), reference->mono.size());
  float peak = 0.0f;
  for (size_t i = 0; i < decoded->samples.size(); ++i) {
    // One 16-bit step is 1/32768, about 3e-5, so an error of a single step fails. For 24-bit files
    // the tolerance spans about eight steps.
    ASSERT_NEAR(decoded->samples[i], reference->mono[i], 1e-6f) << "sample " << i;
    peak = std::max(peak, std::abs(decoded->samples[i]));
  }
  EXPECT_GT(peak, 0.3f);  // the fixture really holds a signal
}

// A file that cannot be opened gives empty bytes.
Bytes read_fixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(TINBRAWL_WAV_FIXTURES) / name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads little-endian; the caller must make sure that four bytes exist at the offset.
uint32_t u32_at(const Bytes& b, size_t offset) {
  return static_cast<uint32_t>(b[offset]) | (static_cast<uint32_t>(b[offset + 1]) << 8) |
         (static_cast<uint32_t>(b[offset + 2]) << 16) |
         (static_cast<uint32_t>(b[offset + 3]) << 24);
}

// Puts an extra chunk right after "fmt " (which sox writes first) and fixes the RIFF size.
Bytes with_chunk_after_fmt(Bytes file, const std::string& id, const Bytes& payload) {
  EXPECT_EQ(std::string(file.begin() + 12, file.begin() + 16), "fmt ");
  // The "fmt " payload starts at 20, after the 12-byte RIFF header and the 8-byte chunk header,
  // and its size is stored at 16. A 16-byte payload therefore puts the new chunk at 36.
  const size_t after_fmt = 20 + u32_at(file, 16);
  Bytes chunk(id.begin(), id.end());
  put_u32(chunk, static_cast<uint32_t>(payload.size()));
  chunk.insert(chunk.end(), payload.begin(), payload.end());
  // The pad byte is not counted in the chunk's own size field, which is already written.
  if (payload.size() % 2 == 1)
    chunk.push_back(0);
  file.insert(file.begin() + static_cast<std::ptrdiff_t>(after_fmt), chunk.begin(), chunk.end());
  Bytes size;
  // The RIFF size leaves out the first 8 bytes, which are the "RIFF" mark and the size itself.
  put_u32(size, static_cast<uint32_t>(file.size() - 8));
  std::copy(size.begin(), size.end(), file.begin() + 4);
  return file;
}

uint16_t format_tag(const Bytes& file) {
  return static_cast<uint16_t>(file[20] | (file[21] << 8));
}

TEST(WavReference, SoxFilesInEveryFormatDecodeAsLibsndfileReadsThem) {
  struct Case {
    const char* file;
    uint16_t tag;
  };
  // Tag 1 is integer PCM, 3 is IEEE float and 0xFFFE is the extensible header. The two 24-bit
  // files differ in their tag, so both ways of announcing that width are decoded.
  const Case cases[] = {
      {"u8_mono.wav", 1},       {"s16_mono.wav", 1},       {"s16_stereo.wav", 1},
      {"s24_mono.wav", 0xFFFE}, {"s24_stereo_pcm.wav", 1}, {"f32_mono.wav", 3},
      {"f32_stereo.wav", 3},    {"u8_odd_length.wav", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Bytes file = read_fixture(c.file);
    ASSERT_GT(file.size(), 44u);
    EXPECT_EQ(format_tag(file), c.tag);
    expect_same_as_sndfile(file);
  }
}

TEST(WavReference, OddLengthDataIsFollowedByItsPadByte) {
  const Bytes file = read_fixture("u8_odd_length.wav");
  // Counts back from the end over one pad byte, 221 data bytes and the 4-byte size. Without the
  // pad this would start one byte early and not read 221.
  const uint32_t data_size = u32_at(file, file.size() - 1 - 221 - 4);
  EXPECT_EQ(data_size, 221u);
}

TEST(WavReference, A24BitFileWithAListChunkBeforeItsDataDecodes) {
  // 16 bytes: the list type, then one entry with its own size of 4. An even payload gets no pad.
  const Bytes info = {'I', 'N', 'F', 'O', 'I', 'S', 'F', 'T', 4, 0, 0, 0, 's', 'o', 'x', 0};
  for (const char* name : {"s24_mono.wav", "s24_stereo_pcm.wav"}) {
    SCOPED_TRACE(name);
    expect_same_as_sndfile(with_chunk_after_fmt(read_fixture(name), "LIST", info));
  }
}

TEST(WavReference, AChunkOfOddSizeBeforeTheDataIsSkippedWithItsPad) {
  // 17 bytes, because the inner text takes 5. The helper adds the pad, and a decoder that ignored
  // it would look for the next chunk one byte early.
  const Bytes odd_info = {'I', 'N', 'F', 'O', 'I', 'C', 'M', 'T', 5,
                          0,   0,   0,   'o', 'd', 'd', '!', 0};
  ASSERT_EQ(odd_info.size() % 2, 1u);
  expect_same_as_sndfile(with_chunk_after_fmt(read_fixture("s16_stereo.wav"), "LIST", odd_info));
}

TEST(WavReference, ExtensibleFloatWrittenByLibsndfileDecodes) {
  MemoryFile file;
  SF_VIRTUAL_IO io = MemoryFile::io();
  SF_INFO info{};
  info.samplerate = 32000;
  info.channels = 2;
  info.format = SF_FORMAT_WAVEX | SF_FORMAT_FLOAT;
  SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &file);
  ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
  std::vector<float> frames;
  for (int i = 0; i < 800; ++i) {
    // The channels differ in level and pitch, so dropping one would change the mono mix.
    frames.push_back(0.9f * std::sin(static_cast<float>(i) * 0.05f));
    frames.push_back(0.5f * std::cos(static_cast<float>(i) * 0.03f));
  }
  ASSERT_EQ(sf_writef_float(sf, frames.data(), 800), 800);
  // Closing completes the header, so the bytes may be inspected only after this.
  sf_close(sf);

  ASSERT_EQ(format_tag(file.bytes), 0xFFFE);
  // The sub-format starts 24 bytes into the payload, after the 16 basic bytes, the extension size,
  // the valid bits and the channel mask. Its first two bytes thus need at least 26.
  ASSERT_GE(u32_at(file.bytes, 16), 26u);
  EXPECT_EQ(file.bytes[20 + 24], 3);  // the sub-format identifier starts with 3: IEEE float
  expect_same_as_sndfile(file.bytes);
}

}  // namespace
}  // namespace tinbrawl
