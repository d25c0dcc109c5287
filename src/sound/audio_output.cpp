/*
 * Implements the capture device, which hands each requested buffer to the stored callback and
 * fills it with silence while there is none.
 */
#include "sound/audio_output.h"

#include <algorithm>

namespace tinbrawl {

// The callback is owned from here on; a refused one is destroyed with the parameter, and a later
// successful start replaces the earlier callback.
bool CaptureOutput::start(std::unique_ptr<AudioCallback> callback) {
  if (!device_ || !callback)
    return false;
  callback_ = std::move(callback);
  return true;
}

void CaptureOutput::render(std::span<float> samples) {
  if (callback_) {
    callback_->fill(samples);
  } else {
    std::fill(samples.begin(), samples.end(), 0.0f);
  }
}

void CaptureOutput::render(std::span<int16_t> samples) {
  if (callback_) {
    callback_->fill(samples);
  } else {
    std::fill(samples.begin(), samples.end(), int16_t{0});
  }
}

std::vector<float> CaptureOutput::render_float(size_t frames) {
  // 480 frames on two channels make 960 samples; without a device the buffer is empty.
  std::vector<float> samples(frames * (device_ ? device_->channels : 0));
  render(std::span<float>(samples));
  return samples;
}

std::vector<int16_t> CaptureOutput::render_int16(size_t frames) {
  std::vector<int16_t> samples(frames * (device_ ? device_->channels : 0));
  render(std::span<int16_t>(samples));
  return samples;
}

}  // namespace tinbrawl
