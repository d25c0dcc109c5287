// Two halves of the end-to-end test that sound_e2e.sh (SDL2 on Linux) and sound_e2e_wine.sh
// (WASAPI under Wine) run against a private PulseAudio server:
//   sound_e2e_player play                      plays the test sequence on the default device
//   sound_e2e_player check FILE CHANNELS RATE  checks a recording of it (raw float32, interleaved)
// The sequence: a one-shot at pan -1, at 0 and at 1, then a loop requested every 20 ms for 1.2 s,
// then a second of silence.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <numbers>
#include <string>
#include <thread>

#include "sound/sound_engine.h"
#include "sound_e2e_output.h"
#include "sound_fixtures.h"

namespace tinbrawl {
namespace {

constexpr double TONE_SECONDS = 0.3;
constexpr double LOOP_SECONDS = 1.2;
constexpr double GAP_SECONDS = 0.45;
// Long against the slack of the loop's span below, so that a loop that never stops shows.
constexpr double LOOP_TAIL_SECONDS = 1.0;

std::vector<float> sine(double hertz, double seconds, uint32_t rate) {
  std::vector<float> samples(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = 0.5f * static_cast<float>(
                            std::sin(2 * std::numbers::pi * hertz * static_cast<double>(i) / rate));
  }
  return samples;
}

// How the output's thread calls the callback: how often, and the fewest and most samples it
// asked for at once (the first call of a stream usually fills the whole device buffer).
struct Fills {
  std::atomic<uint64_t> calls{0};
  std::atomic<size_t> fewest{SIZE_MAX};
  std::atomic<size_t> most{0};
};

// Passes every fill on to the engine's callback and counts it.
class CountedCallback final : public AudioCallback {
 public:
  CountedCallback(std::unique_ptr<AudioCallback> inner, Fills* fills)
      : inner_(std::move(inner)), fills_(fills) {}
  void fill(std::span<float> samples) override {
    count(samples.size());
    inner_->fill(samples);
  }
  void fill(std::span<int16_t> samples) override {
    count(samples.size());
    inner_->fill(samples);
  }

 private:
  void count(size_t samples) {
    // Only this thread writes the counts; the main thread reads them.
    fills_->calls.fetch_add(1, std::memory_order_relaxed);
    if (samples < fills_->fewest.load(std::memory_order_relaxed))
      fills_->fewest.store(samples, std::memory_order_relaxed);
    if (samples > fills_->most.load(std::memory_order_relaxed))
      fills_->most.store(samples, std::memory_order_relaxed);
  }
  std::unique_ptr<AudioCallback> inner_;
  Fills* fills_;
};

// Passes everything on, keeps the configuration the device asked for and counts the fills.
class ConfigRecorder final : public AudioOutput {
 public:
  ConfigRecorder(std::unique_ptr<AudioOutput> inner, std::optional<OutputConfig>* seen,
                 Fills* fills)
      : inner_(std::move(inner)), seen_(seen), fills_(fills) {}
  std::optional<OutputConfig> open_default_device() override {
    *seen_ = inner_->open_default_device();
    return *seen_;
  }
  bool start(std::unique_ptr<AudioCallback> callback) override {
    return inner_->start(std::make_unique<CountedCallback>(std::move(callback), fills_));
  }

 private:
  std::unique_ptr<AudioOutput> inner_;
  std::optional<OutputConfig>* seen_;
  Fills* fills_;
};

void sleep_seconds(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

int play() {
  GroupTable groups;
  groups["tone"] = {make_variant(sine(660, TONE_SECONDS, 44100), 44100)};
  // 45 whole periods, so the loop joins up without a click.
  groups["hum"] = {make_variant(sine(450, 0.1, 44100), 44100)};
  std::optional<OutputConfig> config;
  Fills fills;
  SoundEngine engine(std::move(groups), 1.0f,
                     std::make_unique<ConfigRecorder>(make_platform_output(), &config, &fills));
  std::cerr << describe_default_device() << std::endl;
  if (!engine.has_stream() || !config) {
    std::cerr << "the engine has no output stream\n";
    return 3;
  }
  std::cout << "rate=" << config->sample_rate << " channels=" << config->channels
            << " format=" << (config->format == SampleFormat::Float32 ? "float32" : "int16")
            << std::endl;

  // A sound server may take a moment to start pulling from a new stream; the sequence starts
  // once a silent one-shot has been played out by the callback.
  engine.play({.group = "tone", .volume = 0.0f});
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!engine.voices().empty() && std::chrono::steady_clock::now() < give_up)
    sleep_seconds(0.01);
  if (!engine.voices().empty()) {
    std::cerr << "the output stream never ran the callback\n";
    return 4;
  }

  sleep_seconds(0.3);
  for (const float pan : {-1.0f, 0.0f, 1.0f}) {
    engine.play({.group = "tone", .pan = pan, .volume = 0.8f});
    sleep_seconds(TONE_SECONDS + GAP_SECONDS);
  }
  const std::vector<LoopRequest> loop = {{"hum source", "hum", 0, 0.8f, 1}};
  const auto stop_at =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(LOOP_SECONDS);
  while (std::chrono::steady_clock::now() < stop_at) {
    engine.set_continuous(loop);
    sleep_seconds(0.02);
  }
  engine.set_continuous({});
  sleep_seconds(LOOP_TAIL_SECONDS);
  const double samples_per_ms = config->sample_rate / 1000.0 * config->channels;
  std::fprintf(stderr, "callback: %llu fills of %.1f to %.1f ms\n",
               static_cast<unsigned long long>(fills.calls.load()),
               static_cast<double>(fills.fewest.load()) / samples_per_ms,
               static_cast<double>(fills.most.load()) / samples_per_ms);
  return 0;
}

double window_seconds(size_t windows) {
  return static_cast<double>(windows) / 100.0;
}

struct Burst {
  size_t first_window = 0;
  size_t windows = 0;
  size_t sounding_windows = 0;
  double energy[2] = {0, 0};
};

int check(const std::string& path, size_t channels, size_t rate) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  const size_t frames = samples.size() / channels;
  const size_t window = rate / 100;  // 10 ms
  const size_t windows = frames / window;
  std::printf("recorded %.2f s, %zu channels at %zu Hz\n",
              static_cast<double>(frames) / static_cast<double>(rate), channels, rate);

  // Bursts of sound, split by pauses of 200 ms or more (the sequence leaves 450 ms). A shorter
  // pause inside a burst is a dropout: the sound server ran dry on a busy machine, or the callback
  // found the lock taken. A dropout delays the rest of a one-shot but loses none of it; a loop
  // loses the time it lasts, for the loop ends when it is no longer asked for.
  std::vector<Burst> bursts;
  double extra_channel_peak = 0.0;
  size_t quiet_run = 0;
  for (size_t w = 0; w < windows; ++w) {
    double energy[2] = {0, 0};
    for (size_t f = w * window; f < (w + 1) * window; ++f) {
      for (size_t c = 0; c < channels; ++c) {
        const double s = samples[f * channels + c];
        if (c < 2) {
          energy[c] += s * s;
        } else {
          extra_channel_peak = std::max(extra_channel_peak, std::abs(s));
        }
      }
    }
    const double rms = std::sqrt(std::max(energy[0], energy[1]) / static_cast<double>(window));
    if (rms > 0.05) {
      if (bursts.empty() || quiet_run >= 20) {
        bursts.push_back(Burst{w, 0, 0, {0, 0}});
      } else if (quiet_run > 0) {
        std::printf("dropout of %zu0 ms at %.2f s\n", quiet_run, window_seconds(w - quiet_run));
      }
      Burst& b = bursts.back();
      b.windows = w - b.first_window + 1;
      ++b.sounding_windows;
      b.energy[0] += energy[0];
      b.energy[1] += energy[1];
      quiet_run = 0;
    } else {
      ++quiet_run;
    }
  }
  for (const Burst& b : bursts) {
    // Levels over the sounding windows: a full-scale sine is -3 dBFS, the tones here -11 dBFS.
    const double sounding_samples = static_cast<double>(b.sounding_windows * window);
    std::printf(
        "burst at %.2f s for %.2f s (%.2f s sounding), energy left %.1f right %.1f, level left "
        "%.1f dBFS right %.1f dBFS\n",
        window_seconds(b.first_window), window_seconds(b.windows),
        window_seconds(b.sounding_windows), b.energy[0], b.energy[1],
        10 * std::log10(b.energy[0] / sounding_samples),
        10 * std::log10(b.energy[1] / sounding_samples));
  }

  bool ok = true;
  const auto fail = [&ok](const std::string& why) {
    std::printf("FAIL: %s\n", why.c_str());
    ok = false;
  };
  // A mono device hears only the left channel, so the sound panned fully right is silent there.
  struct Expected {
    double seconds;
    double left_share;  // of the burst's energy
  };
  std::vector<Expected> expected;
  if (channels == 1) {
    expected = {{TONE_SECONDS, 1.0}, {TONE_SECONDS, 1.0}, {LOOP_SECONDS, 1.0}};
  } else {
    expected = {{TONE_SECONDS, 1.0}, {TONE_SECONDS, 0.5}, {TONE_SECONDS, 0.0}, {LOOP_SECONDS, 0.5}};
  }
  if (bursts.size() != expected.size()) {
    fail("expected " + std::to_string(expected.size()) + " bursts of sound, heard " +
         std::to_string(bursts.size()));
  } else {
    for (size_t i = 0; i < bursts.size(); ++i) {
      const std::string burst = "burst " + std::to_string(i + 1);
      // From its first sounding window to its last: as long as the sound was asked for, give or
      // take the device buffers at either end, and stretched by dropouts on a busy machine. A
      // loop that went on to the end of the sequence would last a second longer.
      const double span = window_seconds(bursts[i].windows);
      if (span < expected[i].seconds - 0.1 || span > expected[i].seconds + 0.3) {
        fail(burst + " lasts " + std::to_string(span) + " s");
      }
      // Its energy, in seconds of the full signal on the louder side, whose mean square is
      // (amplitude 0.5 times volume 0.8) squared, halved for a sine. A sound server that runs
      // dry on a busy machine drops some (and the dropouts above show where); more than asked
      // for means the sound went on or was doubled.
      const double loudest = std::max(bursts[i].energy[0], bursts[i].energy[1]);
      const double heard = loudest / (0.08 * static_cast<double>(rate));
      if (heard < 0.7 * expected[i].seconds || heard > expected[i].seconds + 0.05) {
        fail(burst + " carries " + std::to_string(heard) + " s of sound");
      }
      const double total = bursts[i].energy[0] + bursts[i].energy[1];
      const double left_share = channels == 1 ? 1.0 : bursts[i].energy[0] / total;
      if (std::abs(left_share - expected[i].left_share) > 0.02) {
        fail(burst + " has " + std::to_string(left_share) + " of its energy on the left");
      }
    }
    // The loop stops when it is no longer requested: silence until the end of the recording,
    // for the player waits a second before it ends and the recorder goes on after it.
    const Burst& loop = bursts.back();
    const double after = window_seconds(windows - loop.first_window - loop.windows);
    if (after < LOOP_TAIL_SECONDS - 0.2)
      fail("only " + std::to_string(after) + " s of silence recorded after the loop");
  }
  if (extra_channel_peak != 0.0) {
    fail("channels after the first two carry sound, peak " + std::to_string(extra_channel_peak));
  }
  std::printf(ok ? "PASS\n" : "FAILED\n");
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace tinbrawl

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "play" && argc == 2)
    return tinbrawl::play();
  if (mode == "check" && argc == 5) {
    return tinbrawl::check(argv[2], std::stoul(argv[3]), std::stoul(argv[4]));
  }
  std::cerr << "usage: sound_e2e_player play | check FILE CHANNELS RATE\n";
  return 2;
}
