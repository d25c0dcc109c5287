#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "front/screen.h"
#include "game/game.h"
#include "main/key.h"
#include "main/message_history.h"
#include "main/output_event.h"
#include "main/services.h"
#include "rng/rng.h"
#include "saves/file_attributes.h"
#include "saves/settings.h"
#include "update/messages.h"
#include "update/version.h"

namespace tinbrawl {

// What the front end asks of the outside world; the per-frame services act on them in order.
// The values are fixed: an update check carries its value as its kind.
enum class AppRequest : uint8_t {
  AutomaticUpdateCheck = 0,
  AskedUpdateCheck = 1,
  OpenManual = 2,
  StartDownload = 4,
  CloseWindow = 5,
};

// Whether a key-down is a fresh press or the keyboard's own repeat of a held key.
enum class KeyPress : uint8_t { Fresh, AutoRepeat };

// The physical state of Up, Down, Left, Right and Control, in the held-key poll's order.
using HeldKeys = std::array<bool, 5>;

// Yields the worker messages waiting on the channel, one per call, none once it is empty.
using WorkerInbox = std::function<std::optional<WorkerMessage>()>;

struct AppSetup {
  std::filesystem::path saves_folder;  // "My saves"
  bool on_zonix = false;
  uint64_t seed = 0;  // the program-wide seed
  double now = 0.0;   // the monotonic clock at creation, in seconds
  // Hides the slots' backups; none leaves the attributes as they are.
  FileAttributes* file_attributes = nullptr;
  // A release names its website; a build without one never checks for new versions.
  WebsiteSetting website = WebsiteSetting::Given;
};

// The whole program's state. Owned by the window thread; every member is called on it. Time
// comes in from the caller (the window's monotonic clock, or the simulator's virtual one), so
// nothing here reads a clock.
struct App {
  // Creating the App speaks the greeting and may ask for the automatic update check; run the
  // per-frame services once afterwards to hand that on.
  App(const AppSetup& setup, SpeechSink& speech_sink, SoundSink& sound_sink,
      WorkerLauncher& worker_launcher);

  // Front end
  Screen screen = screen::MainMenu{};
  std::optional<Game> game;
  Settings settings;
  std::optional<std::string> update_version;  // the name the Update item shows
  std::optional<UpdateInfo> update_info;      // what the download fetches
  bool on_zonix = false;
  WebsiteSetting website = WebsiteSetting::Given;
  bool quit_signal = false;  // the game asked to be dropped
  Rng rng{0};
  std::filesystem::path saves_folder;

  // Shell
  double last_tick = 0.0;
  bool box_up = false;
  std::optional<double> close_at;  // when the window is to be destroyed
  std::vector<OutputEvent> outputs;
  std::vector<AppRequest> requests;
  std::deque<std::string> box_queue;
  std::optional<std::filesystem::path> pending_restart;  // program to start once the window is gone
  bool manual_requested = false;
  // Every message handed to the speech router, for the player to hear again.
  MessageHistory history;

  SpeechSink* speech;
  SoundSink* sound;
  WorkerLauncher* workers;
  FileAttributes* file_attributes;  // never null

  // Output helpers of the front end: centred sounds at pitch 1 without delay; speech that is
  // never an extra message.
  void say(std::string text, bool interrupt);
  void play(std::string_view group, double volume);

  // A key-down as the front end sees it; on the playing screen it goes on to the game. The
  // history keys never reach either: on every screen they only speak a message again.
  void key_down(Key key, bool shift, bool ctrl);
  // A key-up: only the game on the playing screen sees it.
  void key_up(Key key);
  // One step of the program: the game while it runs, its outputs, the front end's own step.
  void tick(double dt);
  // Hands speech, sounds and requests on; run after every tick and every key.
  void services(double now);
  // One message from an update worker.
  void worker_message(const WorkerMessage& message, double now);
  // Releases arrows and Control that went up without a key-up reaching the game.
  void poll_held_keys(const HeldKeys& physically_down);
  // Focus lost or a message box coming up: the game lets go of every held key.
  void release_held_keys();
  // Moves the game's outputs into the App's list in order; a game-over signal becomes
  // `quit_signal` instead.
  void take_game_outputs();
  // The one way the program's messages reach the router, so that the history keeps them all.
  void hand_to_speech(std::string_view text, bool interrupt);

  // What the window procedure does with a key message: ignored while a box is up, keyboard
  // repeats only for Up and Down on menus and for the history's steps, then the per-frame
  // services.
  void key_pressed(Key key, bool shift, bool ctrl, KeyPress press, double now);
  void key_released(Key key, double now);
  // The whole timer tick. Returns true when the window is to be destroyed now.
  bool timer_tick(double now, const HeldKeys& physically_down, const WorkerInbox& inbox);
  // The next message box to show, marking a box as up and releasing held keys; none while a
  // box is up or nothing waits. Call box_closed when it is dismissed.
  std::optional<std::string> next_box();
  void box_closed(double now);
  // True once for every time the manual was asked for.
  bool take_manual_request();
};

}  // namespace tinbrawl
