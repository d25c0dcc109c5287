#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "things/sound_placement.h"

namespace tinbrawl {

// One placed voice's state for headphones, rendered by BinauralBatch from the voice's offset: a
// spherical head (time and level differences between the ears, the far ear shadowed more at high
// frequencies) and the ear's colouring of direction (duller from behind, a notch that rises as
// the source goes up).
//
// The model is our own, after Brown and Duda's structural model of the head: Woodworth's delay
// around a sphere of radius 8.75 cm and a one-pole, one-zero head shadow whose high-frequency gain
// follows the angle from each ear's axis. Measured responses would sound more natural to some
// listeners, but the only ones packaged for the systems we build on belong to other projects
// under licences we would rather not embed, and a model costs a few multiplications a sample
// where a measured response costs a long convolution. The front-back and elevation cues are
// simple spectral ones in the ranges measured heads show: a high shelf above about 2.5 kHz cut by
// up to 10 dB for a source right behind and raised by up to 4 dB for one overhead, and a pinna
// notch at about 7 kHz for a level source that rises to 11 kHz and fades as the source climbs.
//
// All state is fixed in size; nothing is allocated after construction. When the offset changes,
// every parameter glides towards its new value at the mixer's glide rate, the delays frame by
// frame, so that a moving source neither clicks nor zips. The head shadow is applied before the
// delay (they commute while the source holds still, and nearly so while it glides), so that all
// the filtering of several voices runs side by side in BinauralBatch and each ear's delay reads a
// plain line of samples.
class BinauralRenderer {
 public:
  // The most frames rendered at a time, and the samples each ear keeps from one render to the
  // next: enough for the longest delay at rates beyond 192 kHz.
  static constexpr size_t BLOCK = 256;
  static constexpr size_t HISTORY = 224;

  explicit BinauralRenderer(uint32_t rate);

  // The next render starts at its offset's parameters, from silence.
  void reset();

  // The interaural delay in seconds for a source at `offset`: positive when the right ear hears
  // it first.
  static double interaural_delay(const SoundOffset& offset);

 private:
  friend class BinauralBatch;
  friend struct BinauralLanes;

  // What a direction asks for; glided as a whole.
  struct Cues {
    std::array<float, 2> delay{};   // in frames, left and right
    std::array<float, 2> shadow{};  // high-frequency gain of the head shadow, left and right
    float shelf = 1.0f;             // gain above the shelf's corner
    float notch_g = 0.0f;           // the notch filter's frequency term
    float notch_k = 1.0f;           // and damping
    float notch_m = 0.0f;           // and how much of its band is added (negative: cut)
  };

  Cues cues_for(const SoundOffset& offset) const;
  // Moves the targets to `offset`'s (the first time, the current cues too).
  void aim(const SoundOffset& offset);
  void glide_cues(size_t frames);
  // Keeps the newest samples of each ear's line at its start, after `frames` new ones.
  void shift_lines(size_t frames);

  double rate_;
  // The head shadow's fixed pole and its zero's terms: b0 = c0 + c1 * gain, b1 = c0 - c1 * gain.
  float shadow_pole_;
  float shadow_c0_;
  float shadow_c1_;
  float shelf_pole_;  // one-pole low-pass that splits off the shelf's band
  float most_notch_frequency_;
  float sub_block_glide_;  // how far the cues move towards their targets in a sub-block
  size_t kept_;            // samples of history that the longest delay at this rate reads

  bool primed_ = false;
  SoundOffset offset_;  // the offset `target_` was worked out for
  Cues target_;
  Cues current_;

  float shelf_low_ = 0.0f;
  float notch_state_[2] = {};
  float shadow_in_[2] = {};  // left, right
  float shadow_out_[2] = {};
  // Each ear's filtered samples: the history, then the frames of the render in progress.
  std::array<std::array<float, HISTORY + BLOCK>, 2> lines_{};
};

// Renders up to LANES placed voices of one block side by side: the caller writes each voice's
// mono signal into the buffer that `next` gives, then `add`s it; `render` mixes them all.
class BinauralBatch {
 public:
  static constexpr size_t LANES = 8;

  // At most BinauralRenderer::BLOCK frames.
  explicit BinauralBatch(size_t frames);

  // The next voice's mono buffer, zeroed, of the batch's frame count.
  std::span<float> next();
  // The voice whose signal is in the buffer `next` gave. True when the batch is full.
  bool add(BinauralRenderer& renderer, const SoundOffset& offset);
  // Adds every voice of the batch into `left` and `right`, and empties it.
  void render(float* left, float* right);

 private:
  friend struct BinauralLanes;

  size_t frames_;
  size_t count_ = 0;
  BinauralRenderer* renderers_[LANES] = {};
  alignas(32) float mono_[LANES][BinauralRenderer::BLOCK];
};

// A voice's renderer, made on the window thread with the voice. Moving it never allocates or
// frees, so the audio thread may move voices around; a copy is a deep one, for the window thread.
class BinauralHandle {
 public:
  BinauralHandle() = default;
  explicit BinauralHandle(uint32_t rate) : renderer_(std::make_unique<BinauralRenderer>(rate)) {}
  BinauralHandle(const BinauralHandle& other)
      : renderer_(other.renderer_ ? std::make_unique<BinauralRenderer>(*other.renderer_)
                                  : nullptr) {}
  BinauralHandle& operator=(const BinauralHandle& other) {
    if (this != &other)
      *this = BinauralHandle(other);
    return *this;
  }
  BinauralHandle(BinauralHandle&&) noexcept = default;
  BinauralHandle& operator=(BinauralHandle&&) noexcept = default;
  ~BinauralHandle() = default;

  explicit operator bool() const { return renderer_ != nullptr; }
  BinauralRenderer& operator*() const { return *renderer_; }
  BinauralRenderer* operator->() const { return renderer_.get(); }

 private:
  std::unique_ptr<BinauralRenderer> renderer_;
};

}  // namespace tinbrawl
