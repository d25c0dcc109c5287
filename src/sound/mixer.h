#pragma once

#include <atomic>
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
#include "sound/mixer_runs.h"
#include "sound/sound_variant.h"

namespace tinbrawl {

inline constexpr size_t MAX_ONE_SHOTS = 32;

struct Voice {
  std::optional<std::string> key;  // present for a continuous sound, absent for a one-shot
  std::string_view group;          // points at the name held by the group table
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

// A one-shot that has played to its end.
bool finished_one_shot(const Voice& voice);
// Removes the one-shots that have played to their end, keeping the order of the rest. Those with
// a renderer stay for the window thread to free.
void remove_finished_one_shots(std::vector<Voice>& voices);

// The audio callback: mixes the shared voice list into each device buffer. Never allocates and
// never waits: when the window thread holds the lock, that buffer is silent.
class MixerCallback final : public AudioCallback {
 public:
  // Frames mixed per pass; a longer device buffer is mixed in several passes under one lock.
  static constexpr size_t FRAMES_PER_PASS = 4096;

  MixerCallback(std::shared_ptr<MixerShared> shared, uint16_t channels);

  void fill(std::span<float> samples) override;
  void fill(std::span<int16_t> samples) override;

 private:
  template <typename Sample>
  void fill_device(std::span<Sample> samples);

  std::shared_ptr<MixerShared> shared_;
  uint16_t channels_;
  const MixKernel& kernel_;
  Headphones headphones_ = Headphones::Off;  // as the last buffer mixed them
  // FRAMES_PER_PASS frames of each side, allocated once.
  std::vector<float> left_;
  std::vector<float> right_;
};

}  // namespace tinbrawl
