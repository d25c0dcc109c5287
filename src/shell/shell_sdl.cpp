#include "shell/shell_sdl.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "app/app.h"
#include "saves/file_attributes_linux.h"
#include "shell/keymap_sdl.h"
#include "shell/shell_constants.h"
#include "shell/single_instance_linux.h"
#include "shell/start_up.h"
#include "sound/output_sdl.h"
#include "sound/sound_engine.h"
#include "speech/outlets_linux.h"
#include "speech/speech.h"
#include "speech/steady_clock.h"
#include "things/volume.h"
#include "update/platform.h"
#include "update/update_services.h"
#include "update/website.h"

namespace tinbrawl {
namespace {

namespace fs = std::filesystem;

constexpr double TICK_SECONDS = 0.02;
constexpr const char* TITLE = "Tinbrawl";
constexpr int DISPLAY_TRIES = 5;
constexpr auto BETWEEN_DISPLAY_TRIES = std::chrono::milliseconds(400);

double monotonic_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class LinuxShell {
 public:
  explicit LinuxShell(const StartUp& start)
      : updates_(start.updates),
        speech_(linux_speech_outlets(clock_), clock_),
        engine_(updates_.game_folder(), master_volume(start.settings.volume), make_sdl_output()) {
    make_app(app_, start,
             AppParts{.speech = speech_,
                      .sound = engine_,
                      .silence = engine_.silence(),
                      .now = monotonic_seconds(),
                      .process_id = static_cast<uint64_t>(::getpid()),
                      .file_attributes = &attributes_});
  }

  // Returns the program a finished update starts once the window is gone.
  std::optional<fs::path> run() {
    window_ = SDL_CreateWindow(TITLE, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               WINDOW_WIDTH, WINDOW_HEIGHT, SDL_WINDOW_SHOWN);
    if (!window_)
      return std::nullopt;
    // Typed letters are keys here, not text.
    SDL_StopTextInput();
    app_->services(monotonic_seconds());
    after_message();

    double next_tick = monotonic_seconds() + TICK_SECONDS;
    while (!destroyed_) {
      const double now = monotonic_seconds();
      // Rounded up: a wait cut short of the tick would leave the last fraction of a millisecond
      // to be spent polling the display in a tight loop.
      const int wait_ms = std::max(0, static_cast<int>(std::ceil((next_tick - now) * 1000.0)));
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, wait_ms))
        handle(event);
      if (destroyed_)
        break;
      const double after = monotonic_seconds();
      if (after >= next_tick) {
        tick(after);
        // A stall is not caught up tick by tick; the App caps the next step instead.
        next_tick = std::max(next_tick + TICK_SECONDS, after);
      }
    }
    destroy();
    return app_->pending_restart;
  }

 private:
  void handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const Uint16 modifiers = static_cast<Uint16>(SDL_GetModState());
        const std::optional<Key> key = map_sdl_key(event.key.keysym.sym, event.key.keysym.scancode,
                                                   modifiers, layout_symbols());
        if (!key)
          return;
        const double now = monotonic_seconds();
        if (event.type == SDL_KEYDOWN) {
          const KeyModifiers held = modifiers_of(modifiers);
          app_->key_pressed(*key, held, event.key.repeat ? KeyPress::AutoRepeat : KeyPress::Fresh,
                            now);
        } else {
          app_->key_released(*key, now);
        }
        after_message();
        return;
      }
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          app_->focus_lost(monotonic_seconds());
          after_message();
        }
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
          destroyed_ = true;
        return;
      case SDL_QUIT:
        destroyed_ = true;
        return;
      default:
        return;
    }
  }

  void tick(double now) {
    const HeldKeys held =
        polled_key_state(SDL_GetKeyboardState(nullptr), static_cast<Uint16>(SDL_GetModState()));
    if (app_->timer_tick(now, held, updates_.inbox()) == WindowFate::Destroy)
      destroyed_ = true;
    after_message();
  }

  // After every message, with the App not in the middle of anything: the waiting message boxes
  // (also spoken, since not every Linux screen reader reads a box) and the manual.
  void after_message() {
    while (std::optional<std::string> text = app_->next_box()) {
      // Through the App, so that the history keeps it as well.
      app_->hand_to_speech(*text, Interrupt::Yes);
      speech_.flush();
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, TITLE, text->c_str(), window_);
      SDL_RaiseWindow(window_);
      // Keys pressed while the box was up belong to the box, never to the game.
      SDL_PumpEvents();
      SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
      app_->box_closed(monotonic_seconds());
    }
    app_->answer_manual_request(updates_, monotonic_seconds());
  }

  void destroy() {
    speech_.flush();
    if (window_)
      SDL_DestroyWindow(window_);
    window_ = nullptr;
  }

  UpdateServices& updates_;
  SteadyClock clock_;
  Speech speech_;
  SoundEngine engine_;
  LinuxFileAttributes attributes_;
  std::optional<App> app_;
  SDL_Window* window_ = nullptr;
  bool destroyed_ = false;
};

// Without a display SDL falls back to a window nobody can reach. A display that is busy (a copy
// that restarts after an update while the old one lets go, on a loaded machine) may refuse the
// first connection, so while a display is named a failed start is tried again before giving up.
std::optional<std::string> open_video() {
  const bool display_named =
      std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
  std::string why;
  for (int attempt = 0; attempt < DISPLAY_TRIES; ++attempt) {
    if (attempt > 0) {
      if (!display_named)
        break;
      std::this_thread::sleep_for(BETWEEN_DISPLAY_TRIES);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      why = SDL_GetError();
      continue;
    }
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if (driver != "offscreen" && driver != "dummy")
      return std::nullopt;
    why = "only SDL's offscreen video driver is there";
    SDL_Quit();
  }
  return why;
}

class LinuxPlatform final : public ShellPlatform {
 public:
  LinuxPlatform(const LinuxPlatform&) = delete;
  LinuxPlatform& operator=(const LinuxPlatform&) = delete;
  LinuxPlatform() = default;
  ~LinuxPlatform() override {
    if (video_)
      SDL_Quit();
  }

  bool claim_single_instance() override {
    LockAttempt attempt =
        try_single_instance(single_instance_lock_path(), SINGLE_INSTANCE_TRIES, BETWEEN_TRIES);
    if (attempt.outcome == LockOutcome::OtherCopyRunning)
      return false;
    lock_ = std::move(attempt.lock);
    return true;
  }

  void say_alone(std::string_view text) override {
    SteadyClock clock;
    Speech speech(linux_speech_outlets(clock), clock);
    speech.say(text, Interrupt::Yes);
    speech.flush();
    std::this_thread::sleep_for(ALREADY_RUNNING_PAUSE);
  }

  std::optional<std::string> why_no_window() override {
    std::optional<std::string> why = open_video();
    video_ = !why;
    return why;
  }

  std::optional<fs::path> run_window(const StartUp& start) override {
    LinuxShell shell(start);
    return shell.run();
  }

  void release_single_instance() override {
    if (lock_)
      lock_->release();
  }

 private:
  std::optional<SingleInstanceLock> lock_;
  bool video_ = false;
};

}  // namespace

int run_linux_shell() {
  LinuxPlatform platform;
  return run_program(platform, make_system_update_platform(),
                     {.website = TINBRAWL_WEBSITE, .update_folder = TINBRAWL_UPDATE_FOLDER});
}

}  // namespace tinbrawl
