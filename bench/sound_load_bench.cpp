// Loading a full-size sounds.dat (200 groups, 600 recordings of 0.3 to 3 s, 16-bit 44.1 kHz mono,
// about 90 MB) against libsndfile decoding the same WAV data from memory.

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cstring>
#include <string>
#include <vector>

#include "sound/group_table.h"
#include "sound/scrambler.h"
#include "sound/sounds_file.h"
#include "sound/wav.h"
#include "sound_bench_ratios.h"

namespace tinbrawl {
namespace {

using Bytes = std::vector<uint8_t>;

void put_u16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put_u32(Bytes& b, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) b.push_back(static_cast<uint8_t>(v >> shift));
}

Bytes synthetic_wav(size_t frames, uint32_t& noise) {
  Bytes w = {'R', 'I', 'F', 'F'};
  put_u32(w, static_cast<uint32_t>(36 + 2 * frames));
  for (const char c : std::string("WAVEfmt ")) w.push_back(static_cast<uint8_t>(c));
  put_u32(w, 16);
  put_u16(w, 1);
  put_u16(w, 1);
  put_u32(w, 44100);
  put_u32(w, 88200);
  put_u16(w, 2);
  put_u16(w, 16);
  for (const char c : std::string("data")) w.push_back(static_cast<uint8_t>(c));
  put_u32(w, static_cast<uint32_t>(2 * frames));
  for (size_t i = 0; i < frames; ++i) {
    noise = noise * 1664525u + 1013904223u;
    put_u16(w, noise >> 16);
  }
  return w;
}

struct Pack {
  std::vector<Bytes> wavs;
  Bytes file;
  size_t wav_bytes = 0;

  Pack() {
    uint32_t noise = 99;
    Bytes body;
    put_u32(body, 600);
    for (int g = 0; g < 200; ++g) {
      for (int n = 1; n <= 3; ++n) {
        noise = noise * 1664525u + 1013904223u;
        const double seconds = 0.3 + 2.7 * static_cast<double>(noise >> 8) / 16777216.0;
        wavs.push_back(synthetic_wav(static_cast<size_t>(seconds * 44100), noise));
        const std::string name = "group_" + std::to_string(g) + "_" + std::to_string(n) + ".wav";
        put_u16(body, static_cast<uint32_t>(name.size()));
        body.insert(body.end(), name.begin(), name.end());
        put_u32(body, static_cast<uint32_t>(wavs.back().size()));
        body.insert(body.end(), wavs.back().begin(), wavs.back().end());
        wav_bytes += wavs.back().size();
      }
    }
    scramble_sounds(body, sounds_seed());
    file.assign(SOUNDS_MAGIC.begin(), SOUNDS_MAGIC.end());
    file.insert(file.end(), body.begin(), body.end());
  }
};

const Pack& pack() {
  static const Pack p;
  return p;
}

// The argument is the number of threads (0: as many as the loader takes).
void BM_LoadSoundsDat(benchmark::State& state) {
  const Pack& p = pack();
  const auto workers = static_cast<unsigned>(state.range(0));
  Bytes copy;
  size_t groups = 0;
  for (auto _ : state) {
    state.PauseTiming();
    copy = p.file;  // the loader unscrambles its buffer in place
    state.ResumeTiming();
    GroupTable table = build_group_table(copy, "", sounds_seed(), workers);
    // Giving the memory back belongs to the end of the game, not to its start.
    state.PauseTiming();
    groups = table.size();
    table = {};
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.file.size()));
  state.counters["groups"] = static_cast<double>(groups);
  state.counters["megabytes"] = static_cast<double>(p.file.size()) / 1e6;
}

// The part of loading that libsndfile has no counterpart for: one xorshift step per byte. The
// argument is the number of threads (0: as many as the loader takes).
void BM_Unscramble(benchmark::State& state) {
  const Pack& p = pack();
  Bytes copy = p.file;
  const auto workers = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    scramble_sounds(std::span<uint8_t>(copy).subspan(SOUNDS_MAGIC.size()), sounds_seed(), workers);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.file.size()));
}

// The same bytes on one thread by each kernel this processor can run, and by the plain chain the
// format describes, one step and one byte at a time: what working in words gains.
void BM_UnscrambleWith(benchmark::State& state, const ScrambleKernel* kernel) {
  const Pack& p = pack();
  Bytes copy = p.file;
  for (auto _ : state) {
    scramble_sounds(std::span<uint8_t>(copy).subspan(SOUNDS_MAGIC.size()), sounds_seed(), 1,
                    *kernel);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.file.size()));
}

void BM_UnscrambleByteAtATime(benchmark::State& state) {
  const Pack& p = pack();
  Bytes copy = p.file;
  for (auto _ : state) {
    uint64_t x = sounds_seed();
    for (size_t i = SOUNDS_MAGIC.size(); i < copy.size(); ++i) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      copy[i] ^= static_cast<uint8_t>(x >> 24);
    }
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.file.size()));
}

void BM_DecodeWav(benchmark::State& state) {
  const Pack& p = pack();
  for (auto _ : state) {
    for (const Bytes& wav : p.wavs) {
      std::optional<SoundVariant> v = decode_wav(wav);
      benchmark::DoNotOptimize(v);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.wav_bytes));
}

struct MemoryReader {
  const Bytes* bytes;
  sf_count_t position = 0;

  static sf_count_t length(void* self) {
    return static_cast<sf_count_t>(static_cast<MemoryReader*>(self)->bytes->size());
  }
  static sf_count_t seek(sf_count_t offset, int whence, void* self) {
    auto* r = static_cast<MemoryReader*>(self);
    const sf_count_t base = whence == SEEK_SET   ? 0
                            : whence == SEEK_CUR ? r->position
                                                 : static_cast<sf_count_t>(r->bytes->size());
    r->position = base + offset;
    return r->position;
  }
  static sf_count_t read(void* out, sf_count_t count, void* self) {
    auto* r = static_cast<MemoryReader*>(self);
    const auto size = static_cast<sf_count_t>(r->bytes->size());
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - r->position));
    std::memcpy(out, r->bytes->data() + r->position, static_cast<size_t>(n));
    r->position += n;
    return n;
  }
  static sf_count_t write(const void*, sf_count_t, void*) { return 0; }
  static sf_count_t tell(void* self) { return static_cast<MemoryReader*>(self)->position; }
};

// The same work as decode_wav: open the bytes, read every frame as float into a new array.
void BM_LibsndfileDecode(benchmark::State& state) {
  const Pack& p = pack();
  SF_VIRTUAL_IO io{MemoryReader::length, MemoryReader::seek, MemoryReader::read,
                   MemoryReader::write, MemoryReader::tell};
  for (auto _ : state) {
    for (const Bytes& wav : p.wavs) {
      MemoryReader reader{&wav};
      SF_INFO info{};
      SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &reader);
      if (sf == nullptr) {
        state.SkipWithError("libsndfile could not open a recording");
        return;
      }
      std::vector<float> samples(static_cast<size_t>(info.frames));
      sf_readf_float(sf, samples.data(), info.frames);
      sf_close(sf);
      benchmark::DoNotOptimize(samples.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.wav_bytes));
}

// Threads share the loading, so the time that counts is the time on the clock.
// What a loader built on libsndfile would do with the same recordings once unscrambled: decode
// every one and keep them all, so that it too pays for the new memory the samples fill.
void BM_LibsndfileLoad(benchmark::State& state) {
  const Pack& p = pack();
  SF_VIRTUAL_IO io{MemoryReader::length, MemoryReader::seek, MemoryReader::read,
                   MemoryReader::write, MemoryReader::tell};
  std::vector<std::vector<float>> kept(p.wavs.size());
  for (auto _ : state) {
    for (size_t i = 0; i < p.wavs.size(); ++i) {
      MemoryReader reader{&p.wavs[i]};
      SF_INFO info{};
      SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &reader);
      if (sf == nullptr) {
        state.SkipWithError("libsndfile could not open a recording");
        return;
      }
      kept[i].resize(static_cast<size_t>(info.frames));
      sf_readf_float(sf, kept[i].data(), info.frames);
      sf_close(sf);
    }
    state.PauseTiming();
    for (std::vector<float>& samples : kept) std::vector<float>().swap(samples);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.wav_bytes));
}

BENCHMARK(BM_LoadSoundsDat)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Unscramble)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_UnscrambleByteAtATime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeWav)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibsndfileDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibsndfileLoad)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tinbrawl

int main(int argc, char** argv) {
  using tinbrawl::Ratio;
  // Ours has more to do than theirs: the body is scrambled and the entries sit in a container.
  const std::string whole_load = "the whole load, ours also unscrambling and reading the container";
  std::vector<Ratio> ratios = {
      {"BM_DecodeWav", "BM_LibsndfileDecode", "like for like: decoding alone, into memory reused"},
      {"BM_LoadSoundsDat/1/real_time", "BM_LibsndfileLoad", "one thread each: " + whole_load},
      {"BM_LoadSoundsDat/2/real_time", "BM_LibsndfileLoad",
       "ours on 2 threads, theirs on 1: " + whole_load},
      {"BM_LoadSoundsDat/4/real_time", "BM_LibsndfileLoad",
       "ours on 4 threads, theirs on 1: " + whole_load},
      {"BM_LoadSoundsDat/0/real_time", "BM_LibsndfileLoad",
       "ours on its own threads, theirs on 1: " + whole_load},
      {"BM_LoadSoundsDat/0/real_time", "BM_LibsndfileDecode",
       "not like for like: our whole load against their decoding alone into reused memory"}};
  for (const tinbrawl::ScrambleKernel& kernel : tinbrawl::usable_scramble_kernels()) {
    const std::string name = "BM_UnscrambleWith/" + std::string(kernel.name);
    benchmark::RegisterBenchmark(name.c_str(), tinbrawl::BM_UnscrambleWith, &kernel)
        ->Unit(benchmark::kMillisecond);
    ratios.push_back({name, "BM_UnscrambleByteAtATime",
                      "like for like: the same bytes on one thread, " + std::string(kernel.name) +
                          " words against the chain byte by byte"});
  }
  return tinbrawl::run_with_ratios(argc, argv, ratios);
}
