// A stand-in for UIAutomationCore.dll with the calls the game looks up, each logged to "uia
// calls.txt" beside it; notifications are logged with the name the game's provider gives.
// Wine keeps each process's copy of the system parameters to itself, so while this library is
// loaded it also carries changes of the stored screen-reader flag (made by another process, as
// a screen reader starting or closing makes them on Windows) into the process that loaded it.

#include <windows.h>

#include <oleauto.h>
#include <uiautomationcore.h>

#include <string>

#include "fake_speech_library.h"

using tinbrawl::fake_speech::log_line;
using tinbrawl::fake_speech::utf8_of;

namespace {

constexpr const wchar_t* LOG = L"uia calls.txt";
constexpr long ROOT_OBJECT_ID = -25;
constexpr PROPERTYID NAME_PROPERTY = 30005;
// What UiaReturnRawElementProvider hands back, for the window to return.
constexpr LRESULT PROVIDER_ANSWER = 0x7E57;

std::string kind_name(int kind) {
  constexpr const char* names[] = {"item-added", "item-removed", "action-completed",
                                   "action-aborted", "other"};
  return kind >= 0 && kind < 5 ? names[kind] : "kind " + std::to_string(kind);
}

std::string processing_name(int processing) {
  constexpr const char* names[] = {"important-all", "important-most-recent", "all", "most-recent",
                                   "current-then-most-recent"};
  return processing >= 0 && processing < 5 ? names[processing]
                                           : "processing " + std::to_string(processing);
}

std::string provider_name(IRawElementProviderSimple* provider) {
  VARIANT name;
  ::VariantInit(&name);
  if (FAILED(provider->GetPropertyValue(NAME_PROPERTY, &name)) || name.vt != VT_BSTR)
    return "no name";
  std::string text = utf8_of(name.bstrVal);
  ::VariantClear(&name);
  return text;
}

// The stored flag as the system keeps it between processes.
int stored_screen_reader_flag() {
  wchar_t value[8] = {};
  DWORD size = sizeof value;
  if (::RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Accessibility\\Blind Access", L"On",
                     RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
    return -1;
  return value[0] == L'1' ? 1 : 0;
}

DWORD WINAPI carry_screen_reader_flag(void*) {
  int seen = stored_screen_reader_flag();
  while (true) {
    ::Sleep(50);
    const int now = stored_screen_reader_flag();
    if (now == seen || now < 0)
      continue;
    seen = now;
    ::SystemParametersInfoW(SPI_SETSCREENREADER, now, nullptr, 0);
  }
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) {
    // Runs once the loader lets go; the process ends it.
    if (HANDLE thread = ::CreateThread(nullptr, 0, carry_screen_reader_flag, nullptr, 0, nullptr))
      ::CloseHandle(thread);
  }
  return TRUE;
}

__declspec(dllexport) LRESULT WINAPI
    UiaReturnRawElementProvider(HWND window, WPARAM wparam, LPARAM lparam,
                                IRawElementProviderSimple* provider) {
  if (provider == nullptr) {
    log_line(LOG, std::string("UiaReturnRawElementProvider release") +
                      (window != nullptr && wparam == 0 && lparam == 0 ? "" : " (odd arguments)"));
    return 0;
  }
  const bool root = static_cast<long>(lparam) == ROOT_OBJECT_ID;
  // As the real core does, it asks the provider for the window's own host provider.
  IRawElementProviderSimple* host = nullptr;
  const HRESULT hosted = provider->get_HostRawElementProvider(&host);
  if (host != nullptr)
    host->Release();
  log_line(LOG, std::string("UiaReturnRawElementProvider ") + (root ? "root " : "other ") +
                    provider_name(provider) + (SUCCEEDED(hosted) ? "" : " (no host)"));
  return PROVIDER_ANSWER;
}

__declspec(dllexport) HRESULT WINAPI
    UiaHostProviderFromHwnd(HWND window, IRawElementProviderSimple** host) {
  log_line(LOG, window != nullptr ? "UiaHostProviderFromHwnd" : "UiaHostProviderFromHwnd null");
  *host = nullptr;
  return window != nullptr ? S_OK : E_INVALIDARG;
}

__declspec(dllexport) HRESULT WINAPI
    UiaRaiseNotificationEvent(IRawElementProviderSimple* provider, int kind, int processing,
                              BSTR text, BSTR activity) {
  if (provider == nullptr)
    return E_INVALIDARG;
  log_line(LOG, "UiaRaiseNotificationEvent " + provider_name(provider) + " " + kind_name(kind) +
                    " " + processing_name(processing) + " [" + utf8_of(activity ? activity : L"") +
                    "] " + utf8_of(text ? text : L""));
  return S_OK;
}

__declspec(dllexport) HRESULT WINAPI UiaDisconnectProvider(IRawElementProviderSimple* provider) {
  log_line(LOG, provider != nullptr ? "UiaDisconnectProvider" : "UiaDisconnectProvider null");
  return S_OK;
}
}
