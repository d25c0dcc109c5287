// Defines the GUIDs and property keys of the audio headers here instead of taking them from a
// library.
#include <initguid.h>
// The audio headers need the COM declarations before them.
#include <windows.h>

#include <audioclient.h>
#include <functiondiscoverykeys_devpkey.h>
#include <mmdeviceapi.h>
#include <mmreg.h>
#include <objbase.h>

#include <cstdio>
#include <string>

#include "sound/output_wasapi.h"
#include "sound_e2e_output.h"

namespace tinbrawl {
namespace {

// The output needs COM on the thread that makes it: the player's main thread joins an apartment
// once and keeps it until the program ends.
void join_apartment() {
  // The static initialiser runs once per process, so only the first thread to get here joins an
  // apartment.
  static const HRESULT joined = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  (void)joined;
}

// Accepts null and leaves the pointer null, so cleanup can name every interface however far the
// calls got.
template <typename T>
void release(T*& object) {
  if (object)
    object->Release();
  object = nullptr;
}

std::string narrow(const wchar_t* text) {
  std::string out;
  // Null text gives an empty string. Each UTF-16 unit outside ASCII becomes one '?', so a
  // surrogate pair gives two.
  for (; text && *text; ++text) out += *text < 128 ? static_cast<char>(*text) : '?';
  return out;
}

std::string subformat_name(const WAVEFORMATEX& format) {
  WORD tag = format.wFormatTag;
  // The extensible struct adds 22 bytes to WAVEFORMATEX; with fewer, SubFormat is not there to
  // read. For the standard sub-formats, Data1 of the GUID holds the plain format tag.
  if (tag == WAVE_FORMAT_EXTENSIBLE && format.cbSize >= 22)
    tag = static_cast<WORD>(reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(format).SubFormat.Data1);
  if (tag == WAVE_FORMAT_IEEE_FLOAT)
    return "float";
  if (tag == WAVE_FORMAT_PCM)
    return "pcm";
  return "tag " + std::to_string(tag);
}

}  // namespace

std::unique_ptr<AudioOutput> make_platform_output() {
  join_apartment();
  return make_wasapi_output();
}

// Builds the text in steps, each added only when its COM calls succeed, so a failure leaves the
// shorter description made so far. Control always reaches the releases at the end.
std::string describe_default_device() {
  join_apartment();
  IMMDeviceEnumerator* devices = nullptr;
  IMMDevice* device = nullptr;
  IPropertyStore* properties = nullptr;
  IAudioClient* client = nullptr;
  WAVEFORMATEX* mix = nullptr;
  std::string out = "WASAPI: no default render endpoint";
  if (SUCCEEDED(::CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_ALL,
                                   IID_IMMDeviceEnumerator, reinterpret_cast<void**>(&devices))) &&
      SUCCEEDED(devices->GetDefaultAudioEndpoint(eRender, eConsole, &device))) {
    out = "WASAPI default render endpoint";
    // Starts out empty, so that clearing it is valid even when the property store did not open and
    // GetValue never ran.
    PROPVARIANT name;
    ::PropVariantInit(&name);
    if (SUCCEEDED(device->OpenPropertyStore(STGM_READ, &properties)) &&
        SUCCEEDED(properties->GetValue(PKEY_Device_FriendlyName, &name)) && name.vt == VT_LPWSTR)
      out += " \"" + narrow(name.pwszVal) + "\"";
    ::PropVariantClear(&name);
    REFERENCE_TIME default_period = 0;
    REFERENCE_TIME minimum_period = 0;
    // The && chain stops at the first failure, so client and mix are set before they are used.
    if (SUCCEEDED(device->Activate(IID_IAudioClient, CLSCTX_ALL, nullptr,
                                   reinterpret_cast<void**>(&client))) &&
        SUCCEEDED(client->GetMixFormat(&mix)) &&
        SUCCEEDED(client->GetDevicePeriod(&default_period, &minimum_period))) {
      char line[200];
      // The channel mask exists only in the extensible struct; a plain format is logged with mask
      // 0.
      const DWORD mask = mix->wFormatTag == WAVE_FORMAT_EXTENSIBLE && mix->cbSize >= 22
                             ? reinterpret_cast<WAVEFORMATEXTENSIBLE*>(mix)->dwChannelMask
                             : 0;
      // Periods are counted in units of 100 ns.
      std::snprintf(
          line, sizeof line,
          ": mix format %s%s %u bits, %u channels (mask 0x%lx), %lu Hz; period %.1f ms "
          "(minimum %.1f ms)",
          mix->wFormatTag == WAVE_FORMAT_EXTENSIBLE ? "extensible " : "",
          subformat_name(*mix).c_str(), mix->wBitsPerSample, mix->nChannels,
          static_cast<unsigned long>(mask), static_cast<unsigned long>(mix->nSamplesPerSec),
          static_cast<double>(default_period) / 1e4, static_cast<double>(minimum_period) / 1e4);
      // Periods were divided by 1e4 to get milliseconds: 100000 units print as 10.0 ms.
      out += line;
    }
  }
  // GetMixFormat allocates the format with the COM task allocator and leaves the caller to free
  // it.
  if (mix)
    ::CoTaskMemFree(mix);
  release(client);
  release(properties);
  release(device);
  release(devices);
  return out;
}

}  // namespace tinbrawl
