#include "sound/mixer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <thread>

namespace tinbrawl {

// Taken one frame at a time, the mixing rules make every frame wait for the position and the
// glide of the frame before, which keeps the processor from working on several frames at once.
// The mixer gives the same bits faster by finding runs of frames that do not depend on each other:
//
// - While a double stays in one binade [2^e, 2^(e+1)) it is a multiple of one unit, and adding the
//   step rounds to the same multiple of that unit every time; only a tie can make the first
//   increment differ, since it rounds to even. So once two increments in a row agree, the position
//   j frames later is exactly base + j * increment, every product and sum being exact. The frames
//   of such a run can be computed in any order, several at a time by the vector kernels of
//   mixer_runs.cpp.
// - A run also ends before the last sample, whose neighbour depends on the kind of voice, and at
//   the end of the buffer. The frames between runs follow the rules one by one.
// - Only the window thread moves the targets, under the lock, so a voice whose glide step changes
//   nothing stays settled for the whole buffer and its gains are worked out once. The glide of a
//   moving voice is a chain in which each frame waits for the one before; it is worked out a block
//   of frames ahead, for several loops side by side so that their chains overlap.
// - Each voice starts a new stream of reads in every block; the samples of the voice after next
//   are fetched into the cache while this one is mixed.
// - The voices are mixed into separate left and right buffers, which keeps the vector code free of
//   shuffles; the device layout is written once at the end.
namespace {

constexpr uint64_t EXPONENT_BITS = 0x7ff0000000000000u;
constexpr uint64_t EXPONENT_ONE = uint64_t{1} << 52;
// Sample indexes inside a run are 32-bit, which the vector conversions from double need.
constexpr size_t MAX_RUN_SAMPLES = size_t{1} << 31;
// Frames that the interleaved mix_voices mixes at a time through buffers on the stack.
constexpr size_t INTERLEAVED_BLOCK = 256;

uint64_t exponent_of(double x) {
  return std::bit_cast<uint64_t>(x) & EXPONENT_BITS;
}

// The power of two above a positive normal number.
double binade_end(double x) {
  return std::bit_cast<double>(exponent_of(x) + EXPONENT_ONE);
}

// The gains of a voice whose glide has settled.
struct SettledGains {
  float volume;
  float left;
  float right;

  float volume_at(size_t) const { return volume; }
  float left_at(size_t) const { return left; }
  float right_at(size_t) const { return right; }
  RunGains from(size_t) const { return {false, &volume, nullptr, left, right}; }
};

// The volumes and pans of a gliding voice, one per frame of a block.
struct GlidingGains {
  const float* volume;
  const float* pan;

  float volume_at(size_t k) const { return volume[k]; }
  float left_at(size_t k) const { return left_gain(pan[k]); }
  float right_at(size_t k) const { return right_gain(pan[k]); }
  RunGains from(size_t k) const { return {true, volume + k, pan + k, 0.0f, 0.0f}; }
};

bool glide_changes(const Voice& voice) {
  return voice.volume + (voice.target_volume - voice.volume) * GLIDE_PER_FRAME != voice.volume ||
         voice.pan + (voice.target_pan - voice.pan) * GLIDE_PER_FRAME != voice.pan;
}

// A steady gliding loop that sounds in every frame of the block, so that its glide does not
// depend on its position. A NaN position is left to the rules, which start the loop again.
bool glides_throughout(const Voice& voice) {
  return voice.key && voice.fade == Fade::Steady && !voice.variant->samples.empty() &&
         voice.position >= 0.0 && voice.step > 0.0 && glide_changes(voice);
}

// The volumes and pans of up to GLIDE_LANES such loops over the frames of one block, worked out
// side by side.
class GlideBatch {
 public:
  void clear() { lanes_ = 0; }

  // The voice at `first` and the next ones that glide throughout, up to the lane count.
  void fill(std::span<const Voice> voices, size_t first, size_t frames, const MixKernel& kernel) {
    lanes_ = 0;
    for (size_t n = first; n < voices.size() && lanes_ < GLIDE_LANES; ++n) {
      if (n == first || glides_throughout(voices[n]))
        members_[lanes_++] = n;
    }
    // Lanes up to the next multiple of eight repeat the first voice, for the kernels that work
    // eight at a time; they are never read.
    const size_t filled = std::min(GLIDE_LANES, (lanes_ + 7) / 8 * 8);
    for (size_t lane = 0; lane < filled; ++lane) {
      const Voice& voice = voices[members_[lane < lanes_ ? lane : 0]];
      glides_.volume[lane] = voice.volume;
      glides_.pan[lane] = voice.pan;
      glides_.target_volume[lane] = voice.target_volume;
      glides_.target_pan[lane] = voice.target_pan;
    }
    kernel.glide(glides_, lanes_, frames);
  }

  // The lane of the voice at `n`, if it is in the batch.
  std::optional<size_t> lane_of(size_t n) const {
    for (size_t lane = 0; lane < lanes_; ++lane) {
      if (members_[lane] == n)
        return lane;
    }
    return std::nullopt;
  }

  const float* volumes(size_t lane) const { return glides_.volumes[lane]; }
  const float* pans(size_t lane) const { return glides_.pans[lane]; }

 private:
  size_t members_[GLIDE_LANES] = {};
  size_t lanes_ = 0;
  GlideLanes glides_;
};

// How many frames from `base` on stay below `limit`, at most `most`. The division is only a guess
// within a frame or so; the comparisons settle it exactly as each frame would see it.
size_t run_length(double base, double increment, double limit, size_t most) {
  const double guess = (limit - base) / increment;  // infinite for a step too small to move
  size_t count = guess < static_cast<double>(most) ? static_cast<size_t>(guess) : most;
  while (count < most && base + static_cast<double>(count) * increment < limit) ++count;
  while (count > 0 && !(base + static_cast<double>(count - 1) * increment < limit)) --count;
  return count;
}

// One voice through one buffer. The state lives in members while mixing, copied back at the end,
// so that the compiler need not fear that writing the buffers changes it.
class VoiceMixer {
 public:
  // At most GLIDE_BLOCK frames.
  VoiceMixer(Voice& voice, const MixKernel& kernel, float master, std::span<float> left,
             std::span<float> right)
      : voice_(voice),
        run_(kernel.run),
        data_(voice.variant->samples.data()),
        length_(voice.variant->samples.size()),
        end_(static_cast<double>(length_)),
        last_sample_(end_ - 1.0),
        // What follows the last sample: itself again for a one-shot, the first one for a loop.
        after_last_(voice.loops() ? data_[0] : data_[length_ - 1]),
        looping_(voice.loops()),
        step_(voice.step),
        runs_(length_ >= 2 && length_ <= MAX_RUN_SAMPLES && step_ > 0.0 &&
              step_ < std::numeric_limits<double>::infinity()),
        master_(master),
        left_(left.data()),
        right_(right.data()),
        frames_(std::min(left.size(), right.size())),
        position_(voice.position),
        volume_(voice.volume),
        pan_(voice.pan),
        fade_(voice.fade),
        fade_level_(voice.fade_level) {}

  // Mixes the frames by the rules.
  void mix() {
    mix_from(0);
    store();
  }

  // Mixes the frames with the glide that `batch` worked out for this voice in `lane`.
  void mix_gliding(const GlideBatch& batch, size_t lane) {
    const float* volumes = batch.volumes(lane);
    const float* pans = batch.pans(lane);
    const size_t end = sound(0, frames_, GlidingGains{volumes, pans}, 0);
    if (end > 0) {
      volume_ = volumes[end - 1];
      pan_ = pans[end - 1];
    }
    mix_from(end);  // nothing is left, unless the voice stopped sounding after all
    store();
  }

 private:
  void mix_from(size_t f) {
    while (f < frames_) {
      if (position_ < 0.0) {  // a delayed one-shot still waiting
        do {
          position_ += step_;
          ++f;
        } while (f < frames_ && position_ < 0.0);
        continue;
      }
      if (!ensure_inside())
        break;
      if (fade_ != Fade::Steady) {
        f = fade(f);
        continue;
      }
      const float next_volume = volume_ + (voice_.target_volume - volume_) * GLIDE_PER_FRAME;
      const float next_pan = pan_ + (voice_.target_pan - pan_) * GLIDE_PER_FRAME;
      if (next_volume == volume_ && next_pan == pan_) {
        f = sound(f, frames_, SettledGains{volume_, left_gain(pan_), right_gain(pan_)}, 0);
      } else {
        f = glide(f);
      }
    }
  }

  void store() {
    voice_.position = position_;
    voice_.volume = volume_;
    voice_.pan = pan_;
    voice_.fade = fade_;
    voice_.fade_level = fade_level_;
  }

  // Brings the position inside the samples; false when a one-shot has reached its end.
  bool ensure_inside() {
    // Written as "not below the end" so that a NaN position also stops or wraps.
    if (position_ < end_)
      return true;
    if (!looping_)
      return false;
    // The same as subtracting the length once, and still inside the samples when one step spans
    // more than the whole variant.
    position_ = std::fmod(position_, end_);
    if (!(position_ >= 0.0 && position_ < end_))
      position_ = 0.0;
    return true;
  }

  // Frames from `f` on with the glide of this voice alone worked out ahead for all of them. The
  // voice sounds in every frame from `f` until it ends or the frames do.
  size_t glide(size_t f) {
    const size_t count = frames_ - f;
    float volumes[GLIDE_BLOCK];
    float pans[GLIDE_BLOCK];
    float volume = volume_;
    float pan = pan_;
    const float target_volume = voice_.target_volume;
    const float target_pan = voice_.target_pan;
    for (size_t k = 0; k < count; ++k) {
      volume += (target_volume - volume) * GLIDE_PER_FRAME;
      pan += (target_pan - pan) * GLIDE_PER_FRAME;
      volumes[k] = volume;
      pans[k] = pan;
    }
    const size_t end = sound(f, frames_, GlidingGains{volumes, pans}, f);
    // The glide moved only in the frames that sounded.
    if (end > f) {
      volume_ = volumes[end - f - 1];
      pan_ = pans[end - f - 1];
    }
    return end;
  }

  // Frames from `f` on while the voice fades, with its glide and its fade worked out ahead for
  // them. Returns the frame where the fade went steady, or the end when it has faded out.
  size_t fade(size_t f) {
    const uint32_t length = voice_.fade_length;
    if (fade_ == Fade::In && fade_level_ >= length) {
      fade_ = Fade::Steady;
      return f;
    }
    if (fade_ == Fade::Out && (fade_level_ == 0 || length == 0))
      return frames_;  // faded out: silent for good
    const bool in = fade_ == Fade::In;
    const size_t count = std::min<size_t>(frames_ - f, in ? length - fade_level_ : fade_level_);
    float glided[GLIDE_BLOCK];
    float volumes[GLIDE_BLOCK];
    float pans[GLIDE_BLOCK];
    float volume = volume_;
    float pan = pan_;
    uint32_t level = fade_level_;
    const float target_volume = voice_.target_volume;
    const float target_pan = voice_.target_pan;
    for (size_t k = 0; k < count; ++k) {
      volume += (target_volume - volume) * GLIDE_PER_FRAME;
      pan += (target_pan - pan) * GLIDE_PER_FRAME;
      level = in ? level + 1 : level - 1;
      glided[k] = volume;
      volumes[k] = volume * (static_cast<float>(level) / static_cast<float>(length));
      pans[k] = pan;
    }
    const size_t end = sound(f, f + count, GlidingGains{volumes, pans}, f);
    const auto sounded = static_cast<uint32_t>(end - f);
    if (sounded > 0) {
      volume_ = glided[sounded - 1];
      pan_ = pans[sounded - 1];
      fade_level_ = in ? fade_level_ + sounded : fade_level_ - sounded;
    }
    if (in && fade_level_ == length)
      fade_ = Fade::Steady;
    return end;
  }

  // Mixes frames from `f` while the voice sounds, up to `stop`, with the gains of frame f at
  // `first_gain`. Returns the frame where it stopped: `stop`, or earlier when a one-shot reached
  // its end or the position went below zero.
  template <typename Gains>
  size_t sound(size_t f, size_t stop, const Gains& gains, size_t first_gain) {
    while (f < stop) {
      if (position_ < 0.0 || !ensure_inside())
        return f;
      const size_t count = run_from_here(stop - f);
      if (count == 0) {
        mix_frame(gains.volume_at(f - first_gain), gains.left_at(f - first_gain),
                  gains.right_at(f - first_gain), f);
        position_ += step_;
        ++f;
        continue;
      }
      const double increment = (position_ + step_) - position_;
      run_(data_, length_, position_, increment, count, gains.from(f - first_gain), master_,
           left_ + f, right_ + f);
      position_ = (position_ + static_cast<double>(count - 1) * increment) + step_;
      f += count;
    }
    return f;
  }

  // How many of the next frames, at most `most`, form a run that starts at the position; 0 when
  // this frame must follow the rules alone.
  size_t run_from_here(size_t most) const {
    const double base = position_;
    if (!runs_ || !(base >= std::numeric_limits<double>::min() && base < last_sample_))
      return 0;
    const double next = base + step_;
    if (exponent_of(next) != exponent_of(base))
      return 0;
    const double increment = next - base;
    // The first increment can differ after a tie that rounded to even; the run starts one frame
    // later then.
    if ((next + step_) - next != increment)
      return 0;
    return run_length(base, increment, std::min(binade_end(base), last_sample_), most);
  }

  // One frame by the rules, at a position inside the samples.
  void mix_frame(float volume, float left, float right, size_t f) {
    const auto i = static_cast<size_t>(position_);
    const float a = data_[i];
    const float b = i + 1 < length_ ? data_[i + 1] : after_last_;
    const float x = a + (b - a) * static_cast<float>(position_ - static_cast<double>(i));
    const float y = x * volume * master_;
    left_[f] += y * left;
    right_[f] += y * right;
  }

  Voice& voice_;
  RunKernel run_;
  const float* data_;
  size_t length_;
  double end_;
  double last_sample_;
  float after_last_;
  bool looping_;
  double step_;
  bool runs_;
  float master_;
  float* left_;
  float* right_;
  size_t frames_;
  double position_;
  float volume_;
  float pan_;
  Fade fade_;
  uint32_t fade_level_;
};

// Asks the processor to fetch the samples that `voice` will read in the next `frames` frames while
// the voices before it are mixed: every voice starts a new stream of reads in each block, and
// waiting for its first cache lines would otherwise cost about as much as mixing them.
void prefetch_block(const Voice& voice, size_t frames) {
  const Samples& samples = voice.variant->samples;
  const double position = voice.position;
  if (!(position >= 0.0 && position < static_cast<double>(samples.size())))
    return;
  constexpr size_t FLOATS_PER_LINE = 64 / sizeof(float);
  // A voice pitched far up skips through its samples; fetching its whole span would cost more
  // than it saves.
  constexpr double MOST_SAMPLES = 48.0 * FLOATS_PER_LINE;
  const auto first = static_cast<size_t>(position);
  const double span = std::min(static_cast<double>(frames) * voice.step + 2.0, MOST_SAMPLES);
  const size_t last = span < static_cast<double>(samples.size() - first)
                          ? first + static_cast<size_t>(span)
                          : samples.size() - 1;
  for (size_t i = first; i <= last; i += FLOATS_PER_LINE) __builtin_prefetch(samples.data() + i);
  __builtin_prefetch(samples.data() + last);
}

// A placed voice for headphones: mixed as usual into one channel, at the centre, for `batch` to
// render from its offset. Its pan is left as it was, for when headphones are off again. True
// when the batch is full.
bool mix_placed(Voice& voice, const MixKernel& kernel, float master, BinauralBatch& batch) {
  const std::span<float> mono = batch.next();
  float unused[GLIDE_BLOCK] = {};
  const float pan = voice.pan;
  const float target_pan = voice.target_pan;
  voice.pan = voice.target_pan = 0.0f;
  VoiceMixer(voice, kernel, master, mono, std::span<float>(unused, mono.size())).mix();
  voice.pan = pan;
  voice.target_pan = target_pan;
  return batch.add(*voice.binaural, *voice.offset);
}

// Written so that a NaN also ends up inside the range, never reaching an integer conversion.
float clamp_unit(float value) {
  return std::max(-1.0f, std::min(1.0f, value));
}

template <typename Sample>
Sample device_sample(float value);

template <>
float device_sample<float>(float value) {
  return value;
}

template <>
int16_t device_sample<int16_t>(float value) {
  // The value is already within -1..1, so the product fits and truncates toward zero.
  return static_cast<int16_t>(value * 32767.0f);
}

}  // namespace

void mix_voices(std::span<Voice> voices, float master, std::span<float> left,
                std::span<float> right, const MixKernel& kernel, Headphones headphones) {
  const size_t frames = std::min(left.size(), right.size());
  GlideBatch batch;
  for (size_t done = 0; done < frames; done += GLIDE_BLOCK) {
    const size_t count = std::min(GLIDE_BLOCK, frames - done);
    const std::span<float> block_left = left.subspan(done, count);
    const std::span<float> block_right = right.subspan(done, count);
    batch.clear();
    BinauralBatch placed(count);
    for (size_t n = 0; n < voices.size(); ++n) {
      Voice& voice = voices[n];
      // Two voices ahead: one was not early enough.
      if (n + 2 < voices.size())
        prefetch_block(voices[n + 2], count);
      if (voice.variant->samples.empty() || voice.finished())
        continue;
      if (headphones == Headphones::On && voice.offset && voice.binaural) {
        if (mix_placed(voice, kernel, master, placed))
          placed.render(block_left.data(), block_right.data());
        continue;
      }
      VoiceMixer mixer(voice, kernel, master, block_left, block_right);
      std::optional<size_t> lane = batch.lane_of(n);
      if (!lane && glides_throughout(voice)) {
        batch.fill(voices, n, count, kernel);
        lane = 0;
      }
      if (lane) {
        mixer.mix_gliding(batch, *lane);
      } else {
        mixer.mix();
      }
    }
    placed.render(block_left.data(), block_right.data());
  }
}

void mix_voices(std::span<Voice> voices, float master, std::span<float> stereo,
                const MixKernel& kernel, Headphones headphones) {
  float left[INTERLEAVED_BLOCK];
  float right[INTERLEAVED_BLOCK];
  const size_t frames = stereo.size() / 2;
  for (size_t done = 0; done < frames; done += INTERLEAVED_BLOCK) {
    const size_t count = std::min(INTERLEAVED_BLOCK, frames - done);
    float* frame = stereo.data() + 2 * done;
    for (size_t f = 0; f < count; ++f) {
      left[f] = frame[2 * f];
      right[f] = frame[2 * f + 1];
    }
    mix_voices(voices, master, std::span<float>(left, count), std::span<float>(right, count),
               kernel, headphones);
    for (size_t f = 0; f < count; ++f) {
      frame[2 * f] = left[f];
      frame[2 * f + 1] = right[f];
    }
  }
}

bool Voice::finished() const {
  if (key)
    return false;
  const auto end = static_cast<double>(variant->samples.size());
  // An empty voice is done at once, even while a one-shot's delay runs: it would never advance.
  if (end == 0.0)
    return true;
  if (fade == Fade::Out)
    return fade_level == 0 || fade_length == 0;
  return !(position < end);
}

void remove_finished_voices(std::vector<Voice>& voices) {
  size_t kept = 0;
  for (size_t i = 0; i < voices.size(); ++i) {
    Voice& voice = voices[i];
    if (voice.finished() && !voice.binaural)
      continue;
    if (kept != i)
      voices[kept] = std::move(voice);
    ++kept;
  }
  // Only moved-from voices and finished keyless ones without a renderer are dropped: no key text
  // or renderer is freed here.
  voices.erase(voices.begin() + static_cast<std::ptrdiff_t>(kept), voices.end());
}

MixerCallback::MixerCallback(std::shared_ptr<MixerShared> shared, uint16_t channels, uint32_t rate,
                             std::chrono::microseconds patience, const MixKernel& kernel)
    : shared_(std::move(shared)),
      channels_(channels),
      kernel_(kernel),
      patience_(patience),
      limiter_(rate),
      left_(FRAMES_PER_PASS),
      right_(FRAMES_PER_PASS) {}

void MixerCallback::fill(std::span<float> samples) {
  fill_device(samples);
}

void MixerCallback::fill(std::span<int16_t> samples) {
  fill_device(samples);
}

template <typename Sample>
void MixerCallback::fill_device(std::span<Sample> samples) {
  std::fill(samples.begin(), samples.end(), Sample{});
  const size_t channels = std::max<size_t>(channels_, 1);
  const size_t frames = samples.size() / channels;
  const float master = shared_->master.load(std::memory_order_relaxed);
  const Headphones headphones = shared_->headphones.load(std::memory_order_relaxed);

  std::unique_lock<std::mutex> guard(shared_->lock, std::try_to_lock);
  if (!guard.owns_lock()) {
    // The window thread is editing the voices: it lets go within microseconds unless the system
    // has paused it, and then this buffer stays silent.
    const auto give_up = std::chrono::steady_clock::now() + patience_;
    do {
      std::this_thread::yield();
    } while (!guard.try_lock() && std::chrono::steady_clock::now() < give_up);
    if (!guard.owns_lock())
      return;
  }
  // Renderers left alone while headphones were off start again from where their voices are.
  if (headphones != headphones_) {
    for (Voice& voice : shared_->voices) {
      if (voice.binaural)
        voice.binaural->reset();
    }
    headphones_ = headphones;
  }

  for (size_t done = 0; done < frames;) {
    const size_t count = std::min(FRAMES_PER_PASS, frames - done);
    const std::span<float> left(left_.data(), count);
    const std::span<float> right(right_.data(), count);
    std::fill(left.begin(), left.end(), 0.0f);
    std::fill(right.begin(), right.end(), 0.0f);
    mix_voices(shared_->voices, master, left, right, kernel_, headphones);
    remove_finished_voices(shared_->voices);
    // A mono device hears the left side alone, so only that side is limited.
    limiter_.apply(left, channels == 1 ? std::span<float>() : right);

    Sample* out = samples.data() + done * channels;
    if (channels == 1) {
      for (size_t f = 0; f < count; ++f) out[f] = device_sample<Sample>(clamp_unit(left[f]));
    } else if (channels == 2) {
      for (size_t f = 0; f < count; ++f) {
        out[2 * f] = device_sample<Sample>(clamp_unit(left[f]));
        out[2 * f + 1] = device_sample<Sample>(clamp_unit(right[f]));
      }
    } else {
      for (size_t f = 0; f < count; ++f, out += channels) {
        out[0] = device_sample<Sample>(clamp_unit(left[f]));
        out[1] = device_sample<Sample>(clamp_unit(right[f]));
      }
    }
    done += count;
  }
}

}  // namespace tinbrawl
