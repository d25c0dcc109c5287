/*
 * Presents a window to UI Automation as a single named element and raises notification events on
 * it that carry the text to be spoken. The constructor resolves the system calls at run time;
 * without the required ones calls_ stays null and the other methods do nothing. attach makes the
 * Provider for a window, answer_get_object hands it out when UI Automation asks, notify raises
 * events on it, and detach withdraws it. UiaOutlet only forwards to a UiaWindow that it does not
 * own.
 */
#include "speech/outlet_uia.h"

#include <oleauto.h>
#include <uiautomationcore.h>

#include <string>

#include "files/problem_report.h"
#include "speech/library_entry.h"
#include "text/nul_bytes.h"
#include "text/wide.h"

namespace tinbrawl {
namespace {

// From UIAutomationCoreApi.h of Windows 10 version 1709, which MinGW-w64's headers predate.
enum UiaNotificationKind : int { NotificationKindOther = 4 };
enum UiaNotificationProcessing : int { ProcessingAll = 2, ProcessingMostRecent = 3 };
constexpr PROPERTYID NAME_PROPERTY = 30005;
// What WM_GETOBJECT's lParam holds when UI Automation asks for the window's provider.
constexpr long ROOT_OBJECT_ID = -25;
// The literal does not fit a signed 32-bit value; the cast makes it negative, which is what FAILED
// tests for.
constexpr HRESULT ELEMENT_NOT_AVAILABLE = static_cast<HRESULT>(0x80040201);
// Notifications of one activity replace each other under "most recent".
constexpr const wchar_t* ACTIVITY = L"Tinbrawl speech";
constexpr const wchar_t* WINDOW_NAME = L"Tinbrawl";

using ReturnRawElementProvider = LRESULT(WINAPI*)(HWND, WPARAM, LPARAM, IRawElementProviderSimple*);
using HostProviderFromHwnd = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);
using RaiseNotificationEvent = HRESULT(WINAPI*)(IRawElementProviderSimple*, int, int, BSTR, BSTR);
using DisconnectProvider = HRESULT(WINAPI*)(IRawElementProviderSimple*);

}  // namespace

// Entry points found in the loaded library. The constructor stores them in calls_ only when the
// first three are there, so those need no check once calls_ is set; disconnect_provider does.
struct UiaWindow::Calls {
  ReturnRawElementProvider return_raw_element_provider = nullptr;
  HostProviderFromHwnd host_provider_from_hwnd = nullptr;
  RaiseNotificationEvent raise_notification_event = nullptr;
  DisconnectProvider disconnect_provider = nullptr;  // optional
};

// The window's element: its name, and the window's own host provider for everything else.
// Reference-counted by COM: clients may hold it after the window is gone, so it then answers
// that the element is no longer available.
class UiaWindow::Provider final : public IRawElementProviderSimple {
 public:
  Provider(HWND window, HostProviderFromHwnd host) : window_(window), host_(host) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr)
      return E_POINTER;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IRawElementProviderSimple)) {
      *object = static_cast<IRawElementProviderSimple*>(this);
      // The caller receives a reference of its own and must release it.
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(::InterlockedIncrement(&references_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because the object, and references_ with it, may be gone by the
    // return.
    const LONG left = ::InterlockedDecrement(&references_);
    if (left == 0)
      delete this;
    return static_cast<ULONG>(left);
  }

  HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override {
    if (options == nullptr)
      return E_POINTER;
    // Calls come back on the window thread, which owns this object.
    *options = static_cast<ProviderOptions>(ProviderOptions_ServerSideProvider |
                                            ProviderOptions_UseComThreading);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID /*pattern*/, IUnknown** found) override {
    if (found == nullptr)
      return E_POINTER;
    *found = nullptr;
    // Null together with S_OK says that the element does not support the pattern; it is not an
    // error.
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override {
    if (value == nullptr)
      return E_POINTER;
    ::VariantInit(value);
    if (window_ == nullptr)
      return ELEMENT_NOT_AVAILABLE;
    if (property == NAME_PROPERTY) {
      value->bstrVal = ::SysAllocString(WINDOW_NAME);
      // If the allocation fails the value stays empty, so a client never gets a string variant
      // from here holding null. Other properties are left empty too, with S_OK.
      value->vt = value->bstrVal != nullptr ? VT_BSTR : VT_EMPTY;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override {
    if (host == nullptr)
      return E_POINTER;
    *host = nullptr;
    if (window_ == nullptr)
      return ELEMENT_NOT_AVAILABLE;
    return host_(window_, host);
  }

  // From here on the name and host queries answer ELEMENT_NOT_AVAILABLE, and the old window handle
  // is no longer used.
  void window_gone() { window_ = nullptr; }

 private:
  // Private, so that the object can only be destroyed through Release.
  ~Provider() = default;

  // The first reference belongs to UiaWindow::provider_ and is given back in detach.
  LONG references_ = 1;
  HWND window_;
  HostProviderFromHwnd host_;
};

UiaWindow::UiaWindow(const wchar_t* library) {
  // Never from the current folder or the path: only a copy beside the program or the system's.
  const HMODULE module = ::LoadLibraryExW(
      library, nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) {
    report_problem("no UI Automation: cannot load its library", last_error_text());
    return;
  }
  Calls calls{
      .return_raw_element_provider =
          entry_point<ReturnRawElementProvider>(module, "UiaReturnRawElementProvider"),
      .host_provider_from_hwnd =
          entry_point<HostProviderFromHwnd>(module, "UiaHostProviderFromHwnd"),
      .raise_notification_event =
          entry_point<RaiseNotificationEvent>(module, "UiaRaiseNotificationEvent"),
      .disconnect_provider = entry_point<DisconnectProvider>(module, "UiaDisconnectProvider"),
  };
  // A missing UiaDisconnectProvider is accepted here; detach then skips that call.
  if (!calls.return_raw_element_provider || !calls.host_provider_from_hwnd ||
      !calls.raise_notification_event) {
    report_problem("no UI Automation notifications: the system lacks the calls");
    return;
  }
  calls_ = std::make_unique<Calls>(calls);
}

UiaWindow::~UiaWindow() {
  detach();
}

bool UiaWindow::can_notify() const {
  return calls_ != nullptr;
}

// Attaching again first withdraws the provider of the earlier window. A null window changes
// nothing, so the earlier one stays attached.
void UiaWindow::attach(HWND window) {
  if (!calls_ || window == nullptr)
    return;
  detach();
  window_ = window;
  provider_ = new Provider(window, calls_->host_provider_from_hwnd);
}

// The cast to long keeps the low 32 bits, so the id matches whether or not lParam was
// sign-extended: 0xFFFFFFE7 and -25 both compare equal to ROOT_OBJECT_ID. An empty result means
// the message was not answered here.
std::optional<LRESULT> UiaWindow::answer_get_object(HWND window, WPARAM wparam, LPARAM lparam) {
  if (!calls_ || provider_ == nullptr || window != window_ ||
      static_cast<long>(lparam) != ROOT_OBJECT_ID)
    return std::nullopt;
  return calls_->return_raw_element_provider(window, wparam, lparam, provider_);
}

// May be called repeatedly: without a provider it returns at once, so the destructor can follow an
// earlier detach. calls_ needs no check, since attach makes a provider only when it is set.
void UiaWindow::detach() {
  if (provider_ == nullptr)
    return;
  // The system drops what it holds for the window; clients that still hold the provider find
  // the element gone.
  calls_->return_raw_element_provider(window_, 0, 0, nullptr);
  if (calls_->disconnect_provider)
    (void)calls_->disconnect_provider(provider_);
  // Must come before Release, which may delete the provider if no client holds it. If one does,
  // the provider lives on and has to know that its window is gone.
  provider_->window_gone();
  provider_->Release();
  provider_ = nullptr;
  window_ = nullptr;
}

// True means that the event was raised, not that a screen reader read it out. False when no window
// is attached, a string cannot be allocated or the call fails.
bool UiaWindow::notify(std::string_view text, Interrupt interrupt) {
  if (!calls_ || provider_ == nullptr)
    return false;
  const std::wstring wide_text = wide(without_nul_bytes(text));
  BSTR said = ::SysAllocStringLen(wide_text.data(), static_cast<UINT>(wide_text.size()));
  BSTR activity = ::SysAllocString(ACTIVITY);
  // Stands as the result when either allocation fails and the event is skipped. Both strings are
  // freed in every case, as SysFreeString accepts null.
  HRESULT result = E_OUTOFMEMORY;
  if (said != nullptr && activity != nullptr) {
    result = calls_->raise_notification_event(
        provider_, NotificationKindOther,
        interrupt == Interrupt::Yes ? ProcessingMostRecent : ProcessingAll, said, activity);
  }
  ::SysFreeString(said);
  ::SysFreeString(activity);
  return SUCCEEDED(result);
}

namespace {

class UiaOutlet final : public NotificationOutlet {
 public:
  explicit UiaOutlet(UiaWindow& window) : window_(window) {}

  bool screen_reader_running() override {
    BOOL running = FALSE;
    // Reads the system-wide flag that screen readers set. If the query itself fails, none counts
    // as running.
    return ::SystemParametersInfoW(SPI_GETSCREENREADER, 0, &running, 0) != FALSE &&
           running != FALSE;
  }

  bool notify(std::string_view text, Interrupt interrupt) override {
    return window_.notify(text, interrupt);
  }

 private:
  // Borrowed: the window must outlive the outlet.
  UiaWindow& window_;
};

}  // namespace

// Null when the notification calls could not be resolved. A window need not be attached yet; until
// one is, notify returns false.
std::unique_ptr<NotificationOutlet> make_uia_outlet(UiaWindow& window) {
  if (!window.can_notify())
    return nullptr;
  return std::make_unique<UiaOutlet>(window);
}

}  // namespace tinbrawl
