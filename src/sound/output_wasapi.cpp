#include "sound/output_wasapi.h"

// Defines the GUIDs of the audio headers here instead of taking them from a library.
#include <initguid.h>
// The audio headers need the COM declarations before them.
#include <windows.h>

#include <audioclient.h>
#include <mmdeviceapi.h>
#include <mmreg.h>
#include <objbase.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>

#include "files/problem_report.h"
#include "threads/start_thread.h"

namespace tinbrawl {
namespace {

// An extensible format's subformat is the plain format tag in the first field of this GUID.
constexpr GUID SUBFORMAT_BASE = {
    0x00000000, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
// How long the feeding thread sleeps at most before it looks whether it is to stop.
constexpr DWORD WAKE_UP_MS = 200;

// Reports why there is no sound; false, so that a failing step can return it.
bool no_sound(std::string_view step, HRESULT result) {
  char code[32];
  std::snprintf(code, sizeof code, "error 0x%08lX", static_cast<unsigned long>(result));
  report_problem(std::string("no sound: ") + std::string(step), code);
  return false;
}

template <typename T>
void release(T*& object) {
  if (object)
    object->Release();
  object = nullptr;
}

class WasapiOutput final : public AudioOutput {
 public:
  ~WasapiOutput() override {
    // The thread is gone before the client stops and the callback goes: after this the callback
    // is never called again.
    stop_ = true;
    if (wake_up_)
      ::SetEvent(wake_up_);
    if (feeder_.joinable())
      feeder_.join();
    if (client_ && started_)
      client_->Stop();
    release(render_);
    release(client_);
    release(device_);
    if (mix_)
      ::CoTaskMemFree(mix_);
    if (wake_up_)
      ::CloseHandle(wake_up_);
  }

  std::optional<OutputConfig> open_default_device() override {
    IMMDeviceEnumerator* devices = nullptr;
    HRESULT result =
        ::CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_ALL, IID_IMMDeviceEnumerator,
                           reinterpret_cast<void**>(&devices));
    if (FAILED(result)) {
      no_sound("the audio devices cannot be listed", result);
      return std::nullopt;
    }
    result = devices->GetDefaultAudioEndpoint(eRender, eConsole, &device_);
    release(devices);
    if (FAILED(result) || !device_) {
      no_sound("there is no default audio output device", result);
      return std::nullopt;
    }
    result = device_->Activate(IID_IAudioClient, CLSCTX_ALL, nullptr,
                               reinterpret_cast<void**>(&client_));
    if (FAILED(result) || !client_) {
      no_sound("the audio device cannot be opened", result);
      return std::nullopt;
    }
    result = client_->GetMixFormat(&mix_);
    if (FAILED(result) || !mix_) {
      no_sound("the audio device gave no format", result);
      return std::nullopt;
    }
    format_ = mix_sample_format(*mix_);
    if (format_ == SampleFormat::Other)
      report_problem("no sound: the audio device takes neither 32-bit float nor 16-bit samples");
    return OutputConfig{static_cast<uint32_t>(mix_->nSamplesPerSec), mix_->nChannels, format_};
  }

  bool start(std::unique_ptr<AudioCallback> callback) override {
    if (!client_ || !mix_ || !callback || format_ == SampleFormat::Other)
      return false;
    wake_up_ = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!wake_up_)
      return no_sound("no event for the audio stream", HRESULT_FROM_WIN32(::GetLastError()));
    // Shared mode in the mix format, so the audio engine converts nothing; a zero duration asks
    // for the engine's default buffer.
    HRESULT result = client_->Initialize(AUDCLNT_SHAREMODE_SHARED,
                                         AUDCLNT_STREAMFLAGS_EVENTCALLBACK, 0, 0, mix_, nullptr);
    if (FAILED(result))
      return no_sound("the audio stream cannot be set up", result);
    result = client_->SetEventHandle(wake_up_);
    if (SUCCEEDED(result))
      result = client_->GetBufferSize(&frames_);
    if (SUCCEEDED(result))
      result = client_->GetService(IID_IAudioRenderClient, reinterpret_cast<void**>(&render_));
    if (FAILED(result))
      return no_sound("the audio stream cannot be set up", result);
    callback_ = std::move(callback);
    channels_ = mix_->nChannels;
    std::optional<std::thread> feeder = start_thread([this] { feed(); });
    if (!feeder) {
      report_problem("no sound: the audio thread cannot be started");
      return false;
    }
    feeder_ = std::move(*feeder);
    result = client_->Start();
    if (FAILED(result))
      return no_sound("the audio stream cannot be started",
                      result);  // the destructor stops the thread
    started_ = true;
    return true;
  }

 private:
  void feed() {
    // The audio interfaces may be used from any apartment; this thread joins the free one.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    while (!stop_) {
      ::WaitForSingleObject(wake_up_, WAKE_UP_MS);
      if (stop_)
        break;
      fill_free_space();
    }
    if (SUCCEEDED(com))
      ::CoUninitialize();
  }

  void fill_free_space() {
    UINT32 padding = 0;
    if (FAILED(client_->GetCurrentPadding(&padding)) || padding >= frames_)
      return;
    const UINT32 free_frames = frames_ - padding;
    BYTE* data = nullptr;
    if (FAILED(render_->GetBuffer(free_frames, &data)) || !data)
      return;
    const size_t samples = static_cast<size_t>(free_frames) * channels_;
    if (format_ == SampleFormat::Float32) {
      callback_->fill(std::span<float>(reinterpret_cast<float*>(data), samples));
    } else {
      callback_->fill(std::span<int16_t>(reinterpret_cast<int16_t*>(data), samples));
    }
    render_->ReleaseBuffer(free_frames, 0);
  }

  IMMDevice* device_ = nullptr;
  IAudioClient* client_ = nullptr;
  IAudioRenderClient* render_ = nullptr;
  WAVEFORMATEX* mix_ = nullptr;
  SampleFormat format_ = SampleFormat::Other;
  HANDLE wake_up_ = nullptr;
  UINT32 frames_ = 0;
  size_t channels_ = 0;
  bool started_ = false;
  std::unique_ptr<AudioCallback> callback_;  // set before the thread starts, used only on it
  std::atomic<bool> stop_{false};
  std::thread feeder_;
};

}  // namespace

SampleFormat mix_sample_format(const WAVEFORMATEX& format) {
  WORD tag = format.wFormatTag;
  WORD bits = format.wBitsPerSample;
  if (tag == WAVE_FORMAT_EXTENSIBLE) {
    if (format.cbSize < sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX))
      return SampleFormat::Other;
    const auto& extensible = reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(format);
    GUID base = extensible.SubFormat;
    base.Data1 = 0;
    if (std::memcmp(&base, &SUBFORMAT_BASE, sizeof base) != 0 ||
        extensible.SubFormat.Data1 > 0xFFFF)
      return SampleFormat::Other;
    tag = static_cast<WORD>(extensible.SubFormat.Data1);
    // Samples that use fewer bits than their container are not the plain formats.
    if (extensible.Samples.wValidBitsPerSample != 0 &&
        extensible.Samples.wValidBitsPerSample != bits)
      return SampleFormat::Other;
  }
  if (tag == WAVE_FORMAT_IEEE_FLOAT && bits == 32)
    return SampleFormat::Float32;
  if (tag == WAVE_FORMAT_PCM && bits == 16)
    return SampleFormat::Int16;
  return SampleFormat::Other;
}

std::unique_ptr<AudioOutput> make_wasapi_output() {
  return std::make_unique<WasapiOutput>();
}

}  // namespace tinbrawl
