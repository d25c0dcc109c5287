#include "sound/mixer.h"

#include <algorithm>
#include <cmath>

namespace tinbrawl {
namespace {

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

void mix_voices(std::span<Voice> voices, float master, std::span<float> stereo) {
  const size_t frames = stereo.size() / 2;
  float* out = stereo.data();
  for (Voice& voice : voices) {
    const std::vector<float>& samples = voice.variant->samples;
    const size_t length = samples.size();
    if (length == 0)
      continue;
    const auto end = static_cast<double>(length);
    const bool looping = voice.key.has_value();
    const float* data = samples.data();
    // What follows the last sample: itself again for a one-shot, the first one for a loop.
    const float after_last = looping ? data[0] : data[length - 1];

    size_t f = 0;
    while (f < frames) {
      if (voice.position < 0.0) {  // a delayed one-shot still waiting
        voice.position += voice.step;
        ++f;
        continue;
      }
      // Written as "not below the end" so that a NaN position also stops or wraps.
      if (!(voice.position < end)) {
        if (!looping)
          break;
        // The same as subtracting the length once, and still inside the samples when one step
        // spans more than the whole variant.
        voice.position = std::fmod(voice.position, end);
        if (!(voice.position >= 0.0 && voice.position < end))
          voice.position = 0.0;
      }

      const float volume = voice.volume + (voice.target_volume - voice.volume) * GLIDE_PER_FRAME;
      const float pan = voice.pan + (voice.target_pan - voice.pan) * GLIDE_PER_FRAME;
      const bool gliding = volume != voice.volume || pan != voice.pan;
      voice.volume = volume;
      voice.pan = pan;
      const float left_gain = std::min(1.0f, 1.0f - pan);
      const float right_gain = std::min(1.0f, 1.0f + pan);

      // Once a glide step changes nothing, no later one will: the frames up to the end of the
      // samples or of the buffer are mixed with fixed gains, giving the same values as one by one.
      double position = voice.position;
      const double step = voice.step;
      const size_t last = gliding ? f + 1 : frames;
      do {
        const auto i = static_cast<size_t>(position);
        const float a = data[i];
        const float b = i + 1 < length ? data[i + 1] : after_last;
        const float x = a + (b - a) * static_cast<float>(position - static_cast<double>(i));
        const float y = x * volume * master;
        out[2 * f] += y * left_gain;
        out[2 * f + 1] += y * right_gain;
        position += step;
        ++f;
      } while (f < last && position < end);
      voice.position = position;
    }
  }
}

void remove_finished_one_shots(std::vector<Voice>& voices) {
  size_t kept = 0;
  for (size_t i = 0; i < voices.size(); ++i) {
    Voice& voice = voices[i];
    const auto end = static_cast<double>(voice.variant->samples.size());
    // An empty one-shot is done at once, even while its delay runs: it would never advance.
    const bool finished = !voice.key && (end == 0.0 || !(voice.position < end));
    if (finished)
      continue;
    if (kept != i)
      voices[kept] = std::move(voice);
    ++kept;
  }
  // Only moved-from voices and finished one-shots are dropped: no key text is freed here.
  voices.erase(voices.begin() + static_cast<std::ptrdiff_t>(kept), voices.end());
}

MixerCallback::MixerCallback(std::shared_ptr<MixerShared> shared, uint16_t channels)
    : shared_(std::move(shared)), channels_(channels), scratch_(2 * FRAMES_PER_PASS) {}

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

  std::unique_lock<std::mutex> guard(shared_->lock, std::try_to_lock);
  // The window thread is editing the voices: this buffer stays silent.
  if (!guard.owns_lock())
    return;

  for (size_t done = 0; done < frames;) {
    const size_t count = std::min(FRAMES_PER_PASS, frames - done);
    const std::span<float> stereo(scratch_.data(), 2 * count);
    std::fill(stereo.begin(), stereo.end(), 0.0f);
    mix_voices(shared_->voices, master, stereo);
    remove_finished_one_shots(shared_->voices);

    Sample* out = samples.data() + done * channels;
    for (size_t f = 0; f < count; ++f, out += channels) {
      out[0] = device_sample<Sample>(clamp_unit(stereo[2 * f]));
      if (channels >= 2)
        out[1] = device_sample<Sample>(clamp_unit(stereo[2 * f + 1]));
    }
    done += count;
  }
}

}  // namespace tinbrawl
