#include "shell/shell_win32.h"

#include <windows.h>

#include <objbase.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "app/app.h"
#include "saves/file_attributes_win32.h"
#include "shell/app_slot.h"
#include "shell/keymap_win32.h"
#include "shell/shell_constants.h"
#include "shell/single_instance_win32.h"
#include "shell/start_up.h"
#include "sound/output_wasapi.h"
#include "sound/sound_engine.h"
#include "speech/outlet_uia.h"
#include "speech/outlets_win32.h"
#include "speech/speech.h"
#include "speech/steady_clock.h"
#include "text/wide.h"
#include "things/volume.h"
#include "update/platform.h"
#include "update/update_services.h"
#include "update/website.h"

namespace tinbrawl {
namespace {

namespace fs = std::filesystem;

constexpr UINT_PTR TICK_TIMER = 1;
constexpr UINT TICK_MS = 20;
constexpr const wchar_t* WINDOW_CLASS = L"TinbrawlWindow";
constexpr const wchar_t* TITLE = L"Tinbrawl";

// GetKeyState follows the messages this thread has taken from its queue, so Shift and Control
// match the key message being handled, even if they have been let go since.
int16_t key_state(int virtual_key) {
  return ::GetKeyState(virtual_key);
}

int16_t async_key_state(int virtual_key) {
  return ::GetAsyncKeyState(virtual_key);
}

class WindowsShell;
// The window procedure's way to the shell; the window thread is the only one with a window.
thread_local WindowsShell* the_shell = nullptr;

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

class WindowsShell {
 public:
  explicit WindowsShell(const StartUp& start)
      : updates_(start.updates),
        speech_(
            windows_speech_outlets(updates_.game_folder(), built_in_speech_files(), &uia_window_),
            clock_),
        engine_(updates_.game_folder(), master_volume(start.settings.volume),
                make_wasapi_output()) {
    make_app(app_, start,
             AppParts{.speech = speech_,
                      .sound = engine_,
                      .silence = engine_.silence(),
                      .now = clock_.now_seconds(),
                      .process_id = ::GetCurrentProcessId(),
                      .file_attributes = &attributes_});
    slot_.put(&*app_);
  }
  WindowsShell(const WindowsShell&) = delete;
  WindowsShell& operator=(const WindowsShell&) = delete;
  ~WindowsShell() {
    slot_.put(nullptr);
    the_shell = nullptr;
  }

  int run() {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = window_procedure;
    window_class.hInstance = instance;
    // The program's own icon, resource 1 of tinbrawl.rc.in, for the title bar and the taskbar.
    window_class.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
    // A resource number, the same for both kinds of text.
    window_class.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    window_class.lpszClassName = WINDOW_CLASS;
    ::RegisterClassW(&window_class);
    the_shell = this;

    const HWND window =
        ::CreateWindowExW(0, WINDOW_CLASS, TITLE, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                          WINDOW_WIDTH, WINDOW_HEIGHT, nullptr, nullptr, instance, nullptr);
    if (!window)
      return 0;
    ::ShowWindow(window, SW_SHOW);
    ::SetTimer(window, TICK_TIMER, TICK_MS, nullptr);
    if (AppSlot::Borrow app = slot_.borrow())
      app->services(clock_.now_seconds());
    after_message(window);

    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    return 0;
  }

  // The new program of a finished update, to start after the message loop.
  const std::optional<fs::path>& restart() const { return restart_; }

  LRESULT handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
      case WM_CREATE:
        // From here on the window answers UI Automation, before anything is said.
        uia_window_.attach(window);
        break;
      case WM_GETOBJECT:
        if (const std::optional<LRESULT> answer =
                uia_window_.answer_get_object(window, wparam, lparam))
          return *answer;
        break;
      case WM_TIMER:
        if (wparam != TICK_TIMER)
          break;
        tick(window);
        return 0;
      case WM_KEYDOWN:
      case WM_KEYUP:
        if (!key(window, message, wparam, lparam))
          break;
        return 0;
      case WM_CHAR:
        // Typed letters are keys here; swallowing them keeps the system from beeping.
        return 0;
      case WM_KILLFOCUS:
        if (AppSlot::Borrow app = slot_.borrow())
          app->focus_lost(clock_.now_seconds());
        return 0;
      case WM_CLOSE:
        ::DestroyWindow(window);
        return 0;
      case WM_DESTROY:
        speech_.flush();
        uia_window_.detach();
        // Started once the message loop has ended and the single-instance mutex is let go.
        if (AppSlot::Borrow app = slot_.borrow())
          restart_ = app->pending_restart;
        ::PostQuitMessage(0);
        return 0;
      default:
        break;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
  }

 private:
  void tick(HWND window) {
    bool close_now = false;
    {
      AppSlot::Borrow app = slot_.borrow();
      if (!app)
        return;
      close_now = app->timer_tick(clock_.now_seconds(), held_keys_from(async_key_state),
                                  updates_.inbox()) == WindowFate::Destroy;
    }
    // Outside the borrow: destroying the window sends WM_DESTROY, which needs the App.
    if (close_now) {
      ::DestroyWindow(window);
      return;
    }
    after_message(window);
  }

  // False for a key the game leaves to the system.
  bool key(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    const std::optional<Key> logical =
        map_key_message(static_cast<uint32_t>(wparam), static_cast<int64_t>(lparam));
    if (!logical)
      return false;
    const KeyModifiers modifiers = modifiers_from(key_state);
    {
      AppSlot::Borrow app = slot_.borrow();
      if (!app)
        return true;
      const double now = clock_.now_seconds();
      if (message == WM_KEYDOWN)
        app->key_pressed(*logical, modifiers, key_press_of(static_cast<int64_t>(lparam)), now);
      else
        app->key_released(*logical, now);
    }
    after_message(window);
    return true;
  }

  // After every message, with the App lent to no one: the waiting message boxes, then the
  // manual. A box pumps messages while it is up, so the App is never held across it.
  void after_message(HWND window) {
    // Each round borrows the App twice: once to move one text out into a local, and again, after
    // the box has closed, to report it. Messages that arrive while the box is up come back through
    // handle and can borrow the App in between.
    while (true) {
      std::optional<std::string> text;
      if (AppSlot::Borrow app = slot_.borrow())
        text = app->next_box();
      // Empty both when no box waits and when the App could not be borrowed.
      if (!text)
        break;
      ::MessageBoxW(window, wide(*text).c_str(), TITLE, MB_ICONINFORMATION);
      ::SetForegroundWindow(window);
      if (AppSlot::Borrow app = slot_.borrow())
        app->box_closed(clock_.now_seconds());
    }
    open_manual_if_asked();
  }

  void open_manual_if_asked() {
    bool asked = false;
    if (AppSlot::Borrow app = slot_.borrow())
      asked = app->take_manual_request();
    if (!asked)
      return;
    // The shell's "open" may pump messages: it runs with the App lent to no one.
    std::string answer = updates_.show_manual();
    if (AppSlot::Borrow app = slot_.borrow()) {
      app->front.say(std::move(answer), Interrupt::Yes);
      app->services(clock_.now_seconds());
    }
  }

  UpdateServices& updates_;
  SteadyClock clock_;
  // Before the router, which speaks through it, and after it when they go.
  UiaWindow uia_window_;
  Speech speech_;
  SoundEngine engine_;
  Win32FileAttributes attributes_;
  std::optional<App> app_;
  AppSlot slot_;
  std::optional<fs::path> restart_;
};

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!the_shell)
    return ::DefWindowProcW(window, message, wparam, lparam);
  return the_shell->handle(window, message, wparam, lparam);
}

class WindowsPlatform final : public ShellPlatform {
 public:
  bool claim_single_instance() override {
    // Kept open for the life of the process; without one at all the game simply starts.
    InstanceAttempt attempt =
        try_single_instance(SINGLE_INSTANCE_MUTEX_NAME, SINGLE_INSTANCE_TRIES, BETWEEN_TRIES);
    if (attempt.outcome == InstanceOutcome::OtherCopyRunning)
      return false;
    mutex_ = std::move(attempt.mutex);
    return true;
  }

  void say_alone(std::string_view text) override {
    std::shared_ptr<UpdatePlatform> platform = make_system_update_platform();
    std::optional<fs::path> folder;
    if (const std::optional<fs::path> program = platform->own_program_path();
        program && program->has_parent_path())
      folder = program->parent_path();
    SteadyClock clock;
    Speech speech(windows_speech_outlets(folder), clock);
    speech.say(text, Interrupt::Yes);
    speech.flush();
    std::this_thread::sleep_for(ALREADY_RUNNING_PAUSE);
  }

  std::optional<std::string> why_no_window() override { return std::nullopt; }

  std::optional<fs::path> run_window(const StartUp& start) override {
    WindowsShell shell(start);
    (void)shell.run();
    return shell.restart();
  }

  void release_single_instance() override { mutex_ = SingleInstanceMutex(); }

 private:
  SingleInstanceMutex mutex_;
};

}  // namespace

int run_windows_shell() {
  // The SAPI voice and the audio device are COM objects used from this thread.
  (void)::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  WindowsPlatform platform;
  return run_program(platform, make_system_update_platform(),
                     {.website = TINBRAWL_WEBSITE, .update_folder = TINBRAWL_UPDATE_FOLDER});
}

}  // namespace tinbrawl
