#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sound/audio_output.h"
#include "sound/binaural.h"
#include "sound/limiter.h"
#include "sound/mixer_runs.h"
#include "sound/sound_variant.h"

namespace tinbrawl {

inline constexpr size_t MAX_ONE_SHOTS = 32;

// A loop fades in when it starts and out when it stops, so that neither is a step in the output.
// One-shots are always steady.
enum class Fade : uint8_t { Steady, In, Out };

struct Voice {
  // Present for a continuous sound that is still wanted; absent for a one-shot, and for a loop
  // that has stopped and is fading out.
  std::optional<std::string> key;
  std::string_view group;  // points at the name held by the group table
  SharedVariant variant;
  double position = 0.0;  // in samples of the variant; negative while a delayed one-shot waits
  double step = 1.0;      // samples of the variant per output frame
  float volume = 0.0f;
  float target_volume = 0.0f;
  float pan = 0.0f;
  float target_pan = 0.0f;
  // Where the caller placed the sound, for headphones; the pan places it otherwise. The renderer
  // is made with the voice by the window thread.
  std::optional<SoundOffset> offset;
  BinauralHandle binaural;

  // While fading, each frame that sounds moves `fade_level` one step towards `fade_length` (in)
  // or 0 (out), and the voice is heard at volume * fade_level / fade_length. Steady voices are
  // heard at their volume alone; a loop that has faded out is finished.
  Fade fade = Fade::Steady;
  uint32_t fade_level = 0;
  uint32_t fade_length = 0;

  // Wraps at its end rather than stopping there.
  bool loops() const { return key.has_value() || fade == Fade::Out; }
  bool finished() const;
};

// What the window thread and the audio callback share. The window thread waits for `lock`; the
// callback only tries it. `master` is read by the callback once per buffer, without the lock.
struct MixerShared {
  std::mutex lock;
  std::vector<Voice> voices;  // under `lock`, in the order they were added
  std::atomic<float> master{1.0f};
  std::atomic<Headphones> headphones{Headphones::Off};  // also read once per buffer
};

// Adds the voices into `left` and `right` (of the same frame count) and advances them. The caller
// holds the lock. Touches no memory but the voices', the buffers' and the stack's. With headphones
// on, the placed voices are rendered from their offsets.
void mix_voices(std::span<Voice> voices, float master, std::span<float> left,
                std::span<float> right, const MixKernel& kernel = best_mix_kernel(),
                Headphones headphones = Headphones::Off);
// The same for an interleaved buffer (left, right; its frame count is size / 2).
void mix_voices(std::span<Voice> voices, float master, std::span<float> stereo,
                const MixKernel& kernel = best_mix_kernel(),
                Headphones headphones = Headphones::Off);

// Removes the one-shots that have played to their end and the stopped loops that have faded out,
// keeping the order of the rest. Those with a renderer stay for the window thread to free; the
// others have no key, so nothing is freed but moved-from voices.
void remove_finished_voices(std::vector<Voice>& voices);

// The audio callback: mixes the shared voice list into each device buffer and limits it. Never
// allocates and never blocks on the window thread: it only tries the lock, again and again for a
// short while, and when the window thread still holds it that buffer is silent.
class MixerCallback final : public AudioCallback {
 public:
  // Frames mixed per pass; a longer device buffer is mixed in several passes under one lock.
  static constexpr size_t FRAMES_PER_PASS = 4096;
  // The window thread holds the lock for microseconds at a time, so a buffer that found it held
  // keeps trying for this long rather than going silent at once (a click the player hears). A
  // small part of any device buffer.
  static constexpr std::chrono::microseconds LOCK_PATIENCE{2000};

  // The kernel is the processor's best; the benchmark sets each one it can run.
  MixerCallback(std::shared_ptr<MixerShared> shared, uint16_t channels, uint32_t rate = 48000,
                std::chrono::microseconds patience = LOCK_PATIENCE,
                const MixKernel& kernel = best_mix_kernel());

  void fill(std::span<float> samples) override;
  void fill(std::span<int16_t> samples) override;

 private:
  template <typename Sample>
  void fill_device(std::span<Sample> samples);

  std::shared_ptr<MixerShared> shared_;
  uint16_t channels_;
  const MixKernel& kernel_;
  std::chrono::microseconds patience_;
  Headphones headphones_ = Headphones::Off;  // as the last buffer mixed them
  PeakLimiter limiter_;
  // FRAMES_PER_PASS frames of each side, allocated once.
  std::vector<float> left_;
  std::vector<float> right_;
};

}  // namespace tinbrawl
