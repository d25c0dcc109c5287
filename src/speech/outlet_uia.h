#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string_view>

#include "speech/outlets.h"

namespace tinbrawl {

// The library that holds UI Automation's calls: the system's, or a copy beside the program.
inline constexpr const wchar_t* UIA_CORE_LIBRARY = L"UIAutomationCore.dll";

// The game window's UI Automation side: a provider of its own for the window, through which
// sentences are raised as notifications. The shell owns it, makes it before the speech router
// (which reaches it through make_uia_outlet's outlet) and keeps it until the router is gone;
// it hands over its window when the window exists and takes it back when the window goes.
// Window thread only, with COM initialised as a single-threaded apartment.
class UiaWindow {
 public:
  // Looks up UI Automation's calls in `library`, from the program's folder or the system's only.
  // Where the notification call is missing (Wine 8, Windows before 10 version 1709) there is
  // nothing to notify through.
  explicit UiaWindow(const wchar_t* library = UIA_CORE_LIBRARY);
  ~UiaWindow();
  UiaWindow(const UiaWindow&) = delete;
  UiaWindow& operator=(const UiaWindow&) = delete;

  bool can_notify() const;
  void attach(HWND window);
  // The answer to WM_GETOBJECT for UI Automation's root object; nullopt for any other
  // WM_GETOBJECT, which the window leaves to the system.
  std::optional<LRESULT> answer_get_object(HWND window, WPARAM wparam, LPARAM lparam);
  // Before the window is destroyed: the provider lets it go, and the system forgets it.
  void detach();
  // False without a window, or when the call failed.
  bool notify(std::string_view text, Interrupt interrupt);

  struct Calls;
  class Provider;

 private:
  std::unique_ptr<Calls> calls_;
  Provider* provider_ = nullptr;  // one reference, held while a window is attached
  HWND window_ = nullptr;
};

// The notification outlet over `window`, which must outlive it; none when the system cannot
// raise notifications. It speaks while SPI_GETSCREENREADER says a screen reader is running.
std::unique_ptr<NotificationOutlet> make_uia_outlet(UiaWindow& window);

}  // namespace tinbrawl
