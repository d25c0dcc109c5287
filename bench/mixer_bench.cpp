// The mixer callback against OpenAL Soft's loopback device, on the same voices: 32 one-shots and
// 64 loops at varied pitches and pans, rendered as 48 kHz stereo float in 256-frame buffers. One
// iteration is one second of audio. Each side has a still scene and a moving one, in which every
// loop is given a new place each 20 ms, as in play. The headphone mode is compared with OpenAL
// Soft's HRTF rendering of the same voices, each placed in the direction its pan gives.

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sound/mixer.h"
#include "sound/sound_engine.h"
#include "sound_bench_ratios.h"

namespace tinbrawl {
namespace {

constexpr uint32_t RATE = 48000;
constexpr size_t BUFFER_FRAMES = 256;
constexpr int ONE_SHOTS = 32;
constexpr int LOOPS = 64;
constexpr size_t FRAMES_PER_TICK = RATE / 50;

struct VoicePlan {
  std::string group;
  float pan;
  float volume;
  float pitch;
};

// Decoded-looking recordings at 44.1 kHz: one-shots of 3 s (they last the whole second even at
// the highest pitch) and loops of 0.5 to 2 s.
struct Scene {
  GroupTable groups;
  std::vector<VoicePlan> one_shots;
  std::vector<VoicePlan> loops;

  Scene() {
    uint32_t noise = 12345;
    const auto recording = [&noise](double seconds) {
      std::vector<float> samples(static_cast<size_t>(seconds * 44100));
      for (float& s : samples) {
        noise = noise * 1664525u + 1013904223u;
        s = static_cast<float>(noise >> 8) / 16777216.0f - 0.5f;
      }
      return std::make_shared<const SoundVariant>(SoundVariant{std::move(samples), 44100});
    };
    for (int g = 0; g < 8; ++g) groups["shot " + std::to_string(g)] = {recording(3.0)};
    for (int g = 0; g < 16; ++g) groups["loop " + std::to_string(g)] = {recording(0.5 + 0.1 * g)};
    for (int i = 0; i < ONE_SHOTS; ++i) {
      one_shots.push_back({"shot " + std::to_string(i % 8), static_cast<float>(i % 9) / 4.0f - 1.0f,
                           0.3f, 0.7f + 0.02f * static_cast<float>(i)});
    }
    for (int i = 0; i < LOOPS; ++i) {
      loops.push_back({"loop " + std::to_string(i % 16), static_cast<float>(i % 7) / 3.0f - 1.0f,
                       0.2f, 0.8f + 0.008f * static_cast<float>(i)});
    }
  }
};

const Scene& scene() {
  static const Scene s;
  return s;
}

// A pan as a direction on the horizontal plane, a few cells away: the pan's side to the right and
// the rest ahead, as the OpenAL sources below are placed.
SoundOffset offset_of(float pan) {
  return {3.0f * pan, 3.0f * std::sqrt(std::max(0.0f, 1.0f - pan * pan)), 0.0f};
}

// Our engine on the scene's voices, rendering into a capture output. Building and dropping the
// engine is left out of the timing, as OpenAL's setup is.
class TinbrawlRig {
 public:
  explicit TinbrawlRig(const Scene& s, Headphones mode = Headphones::Off)
      : scene_(s), mode_(mode), buffer_(2 * BUFFER_FRAMES) {
    for (size_t i = 0; i < s.loops.size(); ++i) {
      const VoicePlan& v = s.loops[i];
      requests_.push_back({"source " + std::to_string(i), v.group, v.pan, v.volume, v.pitch});
      offsets_.emplace_back(offset_of(v.pan));
    }
  }

  void start() {
    engine_.reset();
    auto output = std::make_unique<CaptureOutput>(OutputConfig{RATE, 2, SampleFormat::Float32});
    capture_ = output.get();
    engine_.emplace(scene_.groups, 0.8f, std::move(output));
    if (mode_ == Headphones::Off) {
      for (const VoicePlan& v : scene_.one_shots)
        engine_->play({.group = v.group, .pan = v.pan, .volume = v.volume, .pitch = v.pitch});
      engine_->set_continuous(requests_);
      return;
    }
    engine_->set_headphones(mode_);
    for (const VoicePlan& v : scene_.one_shots)
      engine_->play({.group = v.group,
                     .pan = v.pan,
                     .volume = v.volume,
                     .pitch = v.pitch,
                     .offset = offset_of(v.pan)});
    engine_->set_continuous(requests_, offsets_);
  }

  // The next frame's requests: every loop moves to the other side and changes its volume.
  void move_loops() {
    for (size_t i = 0; i < requests_.size(); ++i) {
      LoopRequest& r = requests_[i];
      move(r.pan, r.volume);
      offsets_[i] = offset_of(r.pan);
    }
    if (mode_ == Headphones::Off) {
      engine_->set_continuous(requests_);
    } else {
      engine_->set_continuous(requests_, offsets_);
    }
  }

  static void move(float& pan, float& volume) {
    pan = -pan * 0.9f;
    volume = 0.3f - volume;
  }

  void render() { capture_->render(std::span<float>(buffer_)); }
  const float* buffer() const { return buffer_.data(); }
  size_t voices() const { return engine_->voices().size(); }
  void stop() { engine_.reset(); }

 private:
  const Scene& scene_;
  Headphones mode_;
  std::vector<LoopRequest> requests_;
  std::vector<std::optional<SoundOffset>> offsets_;
  std::vector<float> buffer_;
  std::optional<SoundEngine> engine_;
  CaptureOutput* capture_ = nullptr;
};

void count_realtime(benchmark::State& state, double playing) {
  state.counters["voices"] = ONE_SHOTS + LOOPS;
  state.counters["playing"] = playing;
  state.counters["x_realtime"] =
      benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_TinbrawlMixer(benchmark::State& state, Headphones mode) {
  TinbrawlRig rig(scene(), mode);
  for (auto _ : state) {
    state.PauseTiming();
    rig.start();
    state.ResumeTiming();
    for (size_t frames = 0; frames < RATE; frames += BUFFER_FRAMES) rig.render();
    benchmark::DoNotOptimize(rig.buffer());
  }
  count_realtime(state, static_cast<double>(rig.voices()));
  rig.stop();
}

// The same voices while every loop moves, as the locators do while the player walks: each 20 ms
// frame asks for new pans and volumes, so the loops glide all the time.
void BM_TinbrawlMixerGliding(benchmark::State& state, Headphones mode) {
  TinbrawlRig rig(scene(), mode);
  for (auto _ : state) {
    state.PauseTiming();
    rig.start();
    state.ResumeTiming();
    for (size_t frames = 0; frames < RATE; frames += BUFFER_FRAMES) {
      if (frames % FRAMES_PER_TICK < BUFFER_FRAMES) {
        state.PauseTiming();
        rig.move_loops();
        state.ResumeTiming();
      }
      rig.render();
    }
    benchmark::DoNotOptimize(rig.buffer());
  }
  count_realtime(state, static_cast<double>(rig.voices()));
  rig.stop();
}

enum class Motion : uint8_t { Still, Moving };
enum class Hrtf : uint8_t { Off, On };

void run_openal_loopback(benchmark::State& state, Motion motion, Hrtf hrtf) {
  const Scene& s = scene();
  ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
  if (device == nullptr ||
      !alcIsRenderFormatSupportedSOFT(device, RATE, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    state.SkipWithError("OpenAL Soft has no float stereo loopback device");
    return;
  }
  // Debian's libopenal-data ships the default HRTF set for 44.1 and 48 kHz.
  const ALCint attributes[] = {ALC_FREQUENCY,
                               static_cast<ALCint>(RATE),
                               ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_HRTF_SOFT,
                               hrtf == Hrtf::On ? ALC_TRUE : ALC_FALSE,
                               ALC_MONO_SOURCES,
                               ONE_SHOTS + LOOPS,
                               0};
  ALCcontext* context = alcCreateContext(device, attributes);
  alcMakeContextCurrent(context);
  alDistanceModel(AL_NONE);
  ALCint hrtf_state = ALC_FALSE;
  alcGetIntegerv(device, ALC_HRTF_SOFT, 1, &hrtf_state);
  if ((hrtf_state == ALC_TRUE) != (hrtf == Hrtf::On)) {
    state.SkipWithError("OpenAL Soft did not turn its HRTF mode as asked (libopenal-data?)");
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    return;
  }

  // The same linear interpolation as ours, where the library offers a choice.
  ALint linear = -1;
  if (alIsExtensionPresent("AL_SOFT_source_resampler")) {
    const ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
    for (ALint i = 0; i < count; ++i) {
      if (std::strcmp(alGetStringiSOFT(AL_RESAMPLER_NAME_SOFT, i), "Linear") == 0)
        linear = i;
    }
  }

  std::vector<ALuint> buffers;
  std::vector<std::string> names;
  for (const auto& [name, variants] : s.groups) {
    ALuint b = 0;
    alGenBuffers(1, &b);
    const SoundVariant& v = *variants.front();
    alBufferData(b, AL_FORMAT_MONO_FLOAT32, v.samples.data(),
                 static_cast<ALsizei>(v.samples.size() * sizeof(float)),
                 static_cast<ALsizei>(v.sample_rate));
    buffers.push_back(b);
    names.push_back(name);
  }
  const auto buffer_of = [&](const std::string& group) {
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == group)
        return buffers[i];
    }
    return ALuint{0};
  };
  std::vector<ALuint> sources(ONE_SHOTS + LOOPS);
  alGenSources(static_cast<ALsizei>(sources.size()), sources.data());
  // A pan as a direction on the listener's horizontal plane.
  const auto aim = [](ALuint source, const VoicePlan& v) {
    alSource3f(source, AL_POSITION, v.pan, 0.0f, -std::sqrt(1.0f - v.pan * v.pan));
    alSourcef(source, AL_GAIN, v.volume);
  };
  const auto place = [&](ALuint source, const VoicePlan& v, bool looping) {
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer_of(v.group)));
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    aim(source, v);
    alSourcef(source, AL_PITCH, v.pitch);
    alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    if (linear >= 0)
      alSourcei(source, AL_SOURCE_RESAMPLER_SOFT, linear);
  };
  for (int i = 0; i < ONE_SHOTS; ++i) place(sources[i], s.one_shots[i], false);
  for (int i = 0; i < LOOPS; ++i) place(sources[ONE_SHOTS + i], s.loops[i], true);
  if (alGetError() != AL_NO_ERROR) {
    state.SkipWithError("OpenAL could not set up the sources");
    return;
  }

  std::vector<float> out(2 * BUFFER_FRAMES);
  std::vector<VoicePlan> loops;
  for (auto _ : state) {
    state.PauseTiming();
    loops = s.loops;
    for (int i = 0; i < LOOPS; ++i) aim(sources[ONE_SHOTS + i], loops[i]);
    alSourceRewindv(static_cast<ALsizei>(sources.size()), sources.data());
    alSourcePlayv(static_cast<ALsizei>(sources.size()), sources.data());
    state.ResumeTiming();
    for (size_t frames = 0; frames < RATE; frames += BUFFER_FRAMES) {
      // The same moves as our loops make, once each 20 ms; the library works out the new
      // placements when it next renders, which is timed.
      if (motion == Motion::Moving && frames % FRAMES_PER_TICK < BUFFER_FRAMES) {
        state.PauseTiming();
        for (int i = 0; i < LOOPS; ++i) {
          TinbrawlRig::move(loops[i].pan, loops[i].volume);
          aim(sources[ONE_SHOTS + i], loops[i]);
        }
        state.ResumeTiming();
      }
      alcRenderSamplesSOFT(device, out.data(), BUFFER_FRAMES);
    }
    benchmark::DoNotOptimize(out.data());
  }
  if (alGetError() != AL_NO_ERROR) {
    state.SkipWithError("OpenAL could not move the sources");
    return;
  }
  // Every source still sounds at the end of the second, as every voice of ours does.
  int playing = 0;
  for (const ALuint source : sources) {
    ALint source_state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &source_state);
    playing += source_state == AL_PLAYING ? 1 : 0;
  }
  count_realtime(state, playing);
  state.counters["linear_resampler"] = linear >= 0 ? 1 : 0;
  state.counters["hrtf"] = hrtf_state == ALC_TRUE ? 1 : 0;

  alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
  alDeleteBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  alcCloseDevice(device);
}

void BM_OpenAlSoftLoopback(benchmark::State& state) {
  run_openal_loopback(state, Motion::Still, Hrtf::Off);
}

void BM_OpenAlSoftLoopbackMoving(benchmark::State& state) {
  run_openal_loopback(state, Motion::Moving, Hrtf::Off);
}

void BM_OpenAlSoftHrtf(benchmark::State& state) {
  run_openal_loopback(state, Motion::Still, Hrtf::On);
}

void BM_OpenAlSoftHrtfMoving(benchmark::State& state) {
  run_openal_loopback(state, Motion::Moving, Hrtf::On);
}

// The voices the engine makes for the still scene.
std::vector<Voice> scene_voices() {
  const Scene& s = scene();
  SoundEngine engine(s.groups, 0.8f, std::make_unique<NullOutput>());
  for (const VoicePlan& v : s.one_shots)
    engine.play({.group = v.group, .pan = v.pan, .volume = v.volume, .pitch = v.pitch});
  std::vector<LoopRequest> requests;
  for (size_t i = 0; i < s.loops.size(); ++i) {
    const VoicePlan& v = s.loops[i];
    requests.push_back({"source " + std::to_string(i), v.group, v.pan, v.volume, v.pitch});
  }
  engine.set_continuous(requests);
  return engine.voices();
}

// The mixing loops alone, by each kernel this processor can run, on the scene's voices: shows
// what a processor without the newest instructions gets. Only a part of a render: no lock, no
// limiter, no device buffer, so it is no match for OpenAL Soft's whole render.
void BM_MixKernel(benchmark::State& state, const MixKernel* kernel) {
  const std::vector<Voice> start = scene_voices();
  std::vector<Voice> voices;
  std::vector<float> left(BUFFER_FRAMES);
  std::vector<float> right(BUFFER_FRAMES);
  for (auto _ : state) {
    state.PauseTiming();
    voices = start;
    state.ResumeTiming();
    for (size_t frames = 0; frames < RATE; frames += BUFFER_FRAMES) {
      std::fill(left.begin(), left.end(), 0.0f);
      std::fill(right.begin(), right.end(), 0.0f);
      mix_voices(voices, 0.8f, left, right, *kernel);
      remove_finished_voices(voices);
      benchmark::DoNotOptimize(left.data());
      benchmark::DoNotOptimize(right.data());
    }
  }
  count_realtime(state, static_cast<double>(voices.size()));
}

// The audio callback's whole render (the lock, the mixing, the peak limiter and the interleaved
// device buffer) with each kernel this processor can run, on the scene's voices: the same work
// BM_TinbrawlMixer times with the best kernel, and what OpenAL Soft's render does.
void BM_TinbrawlRender(benchmark::State& state, const MixKernel* kernel) {
  const std::vector<Voice> start = scene_voices();
  auto shared = std::make_shared<MixerShared>();
  shared->master = 0.8f;
  std::optional<MixerCallback> callback;
  std::vector<float> buffer(2 * BUFFER_FRAMES);
  for (auto _ : state) {
    state.PauseTiming();
    shared->voices = start;
    callback.emplace(shared, 2, RATE, MixerCallback::LOCK_PATIENCE, *kernel);
    state.ResumeTiming();
    for (size_t frames = 0; frames < RATE; frames += BUFFER_FRAMES) {
      callback->fill(std::span<float>(buffer));
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  count_realtime(state, static_cast<double>(shared->voices.size()));
}

// The window thread's side: one frame's loop list of 64 sources that all keep playing, as in a
// busy room. The lock is held for only part of this.
void BM_SetContinuous(benchmark::State& state) {
  const Scene& s = scene();
  SoundEngine engine(s.groups, 1.0f, std::make_unique<NullOutput>());
  std::vector<LoopRequest> requests;
  for (size_t i = 0; i < s.loops.size(); ++i) {
    const VoicePlan& v = s.loops[i];
    requests.push_back({"thing " + std::to_string(i), v.group, v.pan, v.volume, v.pitch});
  }
  for (auto _ : state) {
    requests[0].pan = -requests[0].pan;
    engine.set_continuous(requests);
  }
}

BENCHMARK_CAPTURE(BM_TinbrawlMixer, speakers, Headphones::Off)
    ->Name("BM_TinbrawlMixer")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TinbrawlMixerGliding, speakers, Headphones::Off)
    ->Name("BM_TinbrawlMixerGliding")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAlSoftLoopback)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAlSoftLoopbackMoving)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TinbrawlMixer, headphones, Headphones::On)
    ->Name("BM_TinbrawlHeadphones")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TinbrawlMixerGliding, headphones, Headphones::On)
    ->Name("BM_TinbrawlHeadphonesGliding")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAlSoftHrtf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAlSoftHrtfMoving)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetContinuous)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tinbrawl

int main(int argc, char** argv) {
  using tinbrawl::Ratio;
  std::vector<Ratio> ratios = {
      {"BM_TinbrawlMixer", "BM_OpenAlSoftLoopback", "like for like: whole render, still voices"},
      {"BM_TinbrawlMixerGliding", "BM_OpenAlSoftLoopbackMoving",
       "like for like: whole render, every loop moving each 20 ms, as in play"},
      {"BM_TinbrawlHeadphones", "BM_OpenAlSoftHrtf",
       "like for like: whole render, still voices, our headphone mode against their HRTF"},
      {"BM_TinbrawlHeadphonesGliding", "BM_OpenAlSoftHrtfMoving",
       "like for like: whole render, moving voices, our headphone mode against their HRTF"},
      {"BM_TinbrawlMixerGliding", "BM_OpenAlSoftLoopback",
       "not like for like: ours moving against theirs still"},
      {"BM_OpenAlSoftLoopback", "BM_OpenAlSoftLoopbackMoving",
       "theirs alone: what moving costs OpenAL Soft"}};
  for (const tinbrawl::MixKernel& kernel : tinbrawl::usable_mix_kernels()) {
    const std::string render = "BM_TinbrawlRender/" + std::string(kernel.name);
    benchmark::RegisterBenchmark(render.c_str(), tinbrawl::BM_TinbrawlRender, &kernel)
        ->Unit(benchmark::kMillisecond);
    ratios.push_back({render, "BM_OpenAlSoftLoopback",
                      "like for like: whole render with the " + std::string(kernel.name) +
                          " kernel, still voices"});
  }
  for (const tinbrawl::MixKernel& kernel : tinbrawl::usable_mix_kernels()) {
    const std::string name = "BM_MixKernel/" + std::string(kernel.name);
    benchmark::RegisterBenchmark(name.c_str(), tinbrawl::BM_MixKernel, &kernel)
        ->Unit(benchmark::kMillisecond);
    ratios.push_back({name, "BM_OpenAlSoftLoopback",
                      "NOT like for like: our " + std::string(kernel.name) +
                          " mixing loops alone (no lock, limiter or device buffer) against "
                          "their whole render"});
  }
  return tinbrawl::run_with_ratios(argc, argv, ratios);
}
