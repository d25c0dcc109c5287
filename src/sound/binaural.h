#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace tinbrawl {

// Where a sound comes from, in cells from the listener: x to the east (the right ear), y to the
// north (ahead), z up.
struct SoundOffset {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  friend bool operator==(const SoundOffset&, const SoundOffset&) = default;
};

// Whether placed sounds are rendered for headphones or panned as for speakers.
enum class Headphones : uint8_t { Off, On };

// Renders one mono voice for headphones from its offset: a spherical head (time and level
// differences between the ears, the far ear shadowed more at high frequencies) and the ear's
// colouring of direction (duller from behind, a notch that rises as the source goes up).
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
// frame, so that a moving source neither clicks nor zips.
class BinauralRenderer {
 public:
  // A power of two, long enough for the largest delay at rates beyond 192 kHz.
  static constexpr size_t DELAY_LENGTH = 256;

  explicit BinauralRenderer(uint32_t rate);

  // The next render starts at its offset's parameters, from silence.
  void reset();

  // Renders `mono` (already at its volume) from `offset` and adds it into `left` and `right`,
  // which hold at least as many frames.
  void render(const SoundOffset& offset, std::span<const float> mono, float* left, float* right);

  // The interaural delay in seconds for a source at `offset`: positive when the right ear hears
  // it first.
  static double interaural_delay(const SoundOffset& offset);

 private:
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
  void glide_cues(size_t frames);
  void flush_denormals();

  double rate_;
  // The head shadow's fixed pole and its zero's terms: b0 = c0 + c1 * gain, b1 = c0 - c1 * gain.
  float shadow_pole_;
  float shadow_c0_;
  float shadow_c1_;
  float shelf_pole_;  // one-pole low-pass that splits off the shelf's band
  float most_notch_frequency_;
  float sub_block_glide_;  // how far the cues move towards their targets in a sub-block

  bool primed_ = false;
  SoundOffset offset_;  // the offset `target_` was worked out for
  Cues target_;
  Cues current_;

  std::array<float, DELAY_LENGTH> delay_line_{};
  uint32_t written_ = 0;  // count of samples written, wrapping
  float shelf_low_ = 0.0f;
  float notch_state_[2] = {};
  float shadow_in_[2] = {};
  float shadow_out_[2] = {};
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
