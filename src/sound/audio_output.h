#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace tinbrawl {

enum class SampleFormat : uint8_t { Float32, Int16, Other };

// What the default output device asks for by default.
struct OutputConfig {
  uint32_t sample_rate = 0;
  uint16_t channels = 0;
  SampleFormat format = SampleFormat::Other;
};

// Fills one device buffer of interleaved samples. Called on the audio layer's own thread, one
// call at a time; it must not allocate or wait.
class AudioCallback {
 public:
  virtual ~AudioCallback() = default;
  virtual void fill(std::span<float> samples) = 0;
  virtual void fill(std::span<int16_t> samples) = 0;
};

// An output stream on the system's default output device. Destroying it stops the stream; once
// the destructor has returned the callback is never called again.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // The default device's default configuration, or nothing when there is no device or it cannot
  // tell.
  virtual std::optional<OutputConfig> open_default_device() = 0;
  // Builds and starts a stream in the configuration that open_default_device returned, fed by
  // `callback`. False when the stream cannot be built or started.
  virtual bool start(std::unique_ptr<AudioCallback> callback) = 0;
};

// No device at all: a silent engine.
class NullOutput final : public AudioOutput {
 public:
  std::optional<OutputConfig> open_default_device() override { return std::nullopt; }
  bool start(std::unique_ptr<AudioCallback>) override { return false; }
};

// A device that plays nothing by itself: each render call runs the callback once for a buffer of
// the given number of frames, on the calling thread, and returns what it wrote. For tests and
// for runs without a sound card.
class CaptureOutput final : public AudioOutput {
 public:
  // Without a device configuration it behaves like a missing device.
  explicit CaptureOutput(std::optional<OutputConfig> device) : device_(device) {}

  std::optional<OutputConfig> open_default_device() override { return device_; }
  bool start(std::unique_ptr<AudioCallback> callback) override;

  bool started() const { return callback_ != nullptr; }
  // One device buffer of interleaved samples, written by the callback (left silent when the
  // stream was never started). These allocate nothing themselves.
  void render(std::span<float> samples);
  void render(std::span<int16_t> samples);
  // The same for a new buffer of `frames` frames.
  std::vector<float> render_float(size_t frames);
  std::vector<int16_t> render_int16(size_t frames);

 private:
  std::optional<OutputConfig> device_;
  std::unique_ptr<AudioCallback> callback_;
};

}  // namespace tinbrawl
