#include "sound/audio_output.h"

namespace tinbrawl {

bool CaptureOutput::start(std::unique_ptr<AudioCallback> callback) {
  if (!device_ || !callback) return false;
  callback_ = std::move(callback);
  return true;
}

std::vector<float> CaptureOutput::render_float(size_t frames) {
  if (!callback_) return {};
  std::vector<float> samples(frames * device_->channels);
  callback_->fill(std::span<float>(samples));
  return samples;
}

std::vector<int16_t> CaptureOutput::render_int16(size_t frames) {
  if (!callback_) return {};
  std::vector<int16_t> samples(frames * device_->channels);
  callback_->fill(std::span<int16_t>(samples));
  return samples;
}

}  // namespace tinbrawl
