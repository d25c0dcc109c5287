/*
 * Plays sound through an SDL audio device that pulls samples by callback. Opening picks a
 * configuration, preferably the default device's own, and returns what was obtained, so the caller
 * can build its AudioCallback for that rate, channel count and sample format. Starting then hands
 * the callback over and unpauses the device, after which SDL asks for one buffer at a time and the
 * request is passed on in the obtained format. Opening has to come first, since starting without a
 * device is refused.
 */
#include "sound/output_sdl.h"

#include <SDL.h>

#include <cstring>

#include "files/problem_report.h"

namespace tinbrawl {
namespace {

constexpr double BUFFER_SECONDS = 0.01;

// The SYS formats are those in the machine's own byte order, so samples in the opposite order
// count as Other.
SampleFormat sample_format(SDL_AudioFormat format) {
  if (format == AUDIO_F32SYS)
    return SampleFormat::Float32;
  if (format == AUDIO_S16SYS)
    return SampleFormat::Int16;
  return SampleFormat::Other;
}

class SdlOutput final : public AudioOutput {
 public:
  ~SdlOutput() override {
    // Closing waits for a running callback to return; after it the callback is never called.
    if (device_ != 0)
      SDL_CloseAudioDevice(device_);
    if (initialised_)
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  std::optional<OutputConfig> open_default_device() override {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      report_problem("no sound: SDL could not start its audio", SDL_GetError());
      return std::nullopt;
    }
    // Set only after SDL has started its audio, so that the destructor's quit pairs with a
    // successful init even when opening the device fails later.
    initialised_ = true;

    SDL_AudioSpec wanted{};
    int allowed_changes = 0;
    if (std::optional<SDL_AudioSpec> preferred = default_device_spec()) {
      if (sample_format(preferred->format) == SampleFormat::Other) {
        report_problem("no sound: the audio device takes neither 32-bit float nor 16-bit samples");
        // Returned with no device opened: device_ stays 0, so a later start() gives false.
        return OutputConfig{static_cast<uint32_t>(preferred->freq), preferred->channels,
                            SampleFormat::Other};
      }
      wanted = *preferred;
    } else {
      // Drivers that cannot name their default device's configuration (dummy, plain ALSA): let
      // the driver choose the rate and channels, and take float samples.
      wanted.freq = 48000;
      wanted.channels = 2;
      wanted.format = AUDIO_F32SYS;
      allowed_changes = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE;
    }
    wanted.samples = sdl_buffer_frames(static_cast<uint32_t>(wanted.freq));
    wanted.callback = &SdlOutput::run_callback;
    wanted.userdata = this;

    SDL_AudioSpec obtained{};
    // Changes not allowed here are converted by SDL. The format is never among the allowed ones,
    // so the callback gets the format asked for. The device opens paused.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, allowed_changes);
    if (device_ == 0) {
      report_problem("no sound: SDL could not open the audio device", SDL_GetError());
      return std::nullopt;
    }
    format_ = sample_format(obtained.format);
    if (obtained.freq <= 0) {
      report_problem("no sound: the audio device gave no sample rate");
      return std::nullopt;
    }
    return OutputConfig{static_cast<uint32_t>(obtained.freq), obtained.channels, format_};
  }

  bool start(std::unique_ptr<AudioCallback> callback) override {
    if (device_ == 0 || !callback || format_ == SampleFormat::Other)
      return false;
    // The lock keeps run_callback from running while the pointer is replaced.
    SDL_LockAudioDevice(device_);
    callback_ = std::move(callback);
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 0);
    if (SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_PLAYING) {
      report_problem("no sound: SDL could not start the audio device", SDL_GetError());
      return false;
    }
    return true;
  }

 private:
  static std::optional<SDL_AudioSpec> default_device_spec() {
#if SDL_VERSION_ATLEAST(2, 24, 0)
    char* name = nullptr;
    SDL_AudioSpec spec{};
    if (SDL_GetDefaultAudioInfo(&name, &spec, 0) == 0) {
      SDL_free(name);
      if (spec.freq > 0 && spec.channels > 0)
        return spec;
    }
#endif
    return std::nullopt;
  }

  // SDL calls this from its audio thread. The length is in bytes: 4096 bytes are 1024 floats or
  // 2048 16-bit samples, counted over all channels together.
  static void SDLCALL run_callback(void* userdata, Uint8* stream, int length) {
    auto* self = static_cast<SdlOutput*>(userdata);
    const auto bytes = static_cast<size_t>(length);
    if (!self->callback_) {
      std::memset(stream, 0, bytes);
      return;
    }
    if (self->format_ == SampleFormat::Float32) {
      self->callback_->fill(std::span<float>(reinterpret_cast<float*>(stream), bytes / 4));
    } else {
      self->callback_->fill(std::span<int16_t>(reinterpret_cast<int16_t*>(stream), bytes / 2));
    }
  }

  bool initialised_ = false;
  SDL_AudioDeviceID device_ = 0;
  SampleFormat format_ = SampleFormat::Other;
  std::unique_ptr<AudioCallback> callback_;  // set once, under the device lock, before playing
};

}  // namespace

// Doubles from 64 up to the first power of two that lasts at least BUFFER_SECONDS: 48000 Hz wants
// 480 frames and gets 512. The cap of 8192 keeps the result within 16 bits.
uint16_t sdl_buffer_frames(uint32_t sample_rate) {
  const double wanted = static_cast<double>(sample_rate) * BUFFER_SECONDS;
  uint32_t frames = 64;
  while (frames < wanted && frames < 8192) frames *= 2;
  return static_cast<uint16_t>(frames);
}

std::unique_ptr<AudioOutput> make_sdl_output() {
  return std::make_unique<SdlOutput>();
}

}  // namespace tinbrawl
