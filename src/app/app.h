#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/message_history.h"
#include "front/front_end.h"
#include "game/key.h"
#include "sound/sound_sink.h"
#include "speech/speech_sink.h"
#include "update/manual.h"
#include "update/messages.h"

namespace tinbrawl {

// Whether a key-down is a fresh press or the keyboard's own repeat of a held key.
enum class KeyPress : uint8_t { Fresh, AutoRepeat };

// What reaches the program from outside, one at a time and in order: keys, the focus, the 20 ms
// timer and the update workers' messages.
namespace input {
struct KeyDown {
  Key key;
  KeyModifiers modifiers = {};
  KeyPress press = KeyPress::Fresh;
};
struct KeyUp {
  Key key;
};
struct FocusLost {};
// The timer: the physical state of the polled keys at this tick.
struct Tick {
  HeldKeys physically_down = {};
};
struct Worker {
  WorkerMessage message;
};
}  // namespace input

using Input =
    std::variant<input::KeyDown, input::KeyUp, input::FocusLost, input::Tick, input::Worker>;

// Whether the window is to be destroyed now, after a tick.
enum class WindowFate : uint8_t { Stays, Destroy };

struct AppSetup {
  std::filesystem::path saves_folder;  // "My saves"
  bool on_zonix = false;
  uint64_t seed = 0;  // the program-wide seed
  double now = 0.0;   // the monotonic clock at creation, in seconds
  // Hides the slots' backups; none leaves the attributes as they are.
  FileAttributes* file_attributes = nullptr;
  // A release names its website; a build without one never checks for new versions.
  WebsiteSetting website = WebsiteSetting::Given;
  // Why no sound can be heard, said once after the greeting.
  SoundSilence sound_silence = SoundSilence::None;
  // The settings file as it was read at start-up; none reads it from the saves folder.
  std::optional<Settings> settings = std::nullopt;
};

// The whole program: the front end, and what the window and the per-frame services keep. Owned
// by the window thread; every member is called on it. Time comes in from the caller (the
// window's monotonic clock, or the simulator's virtual one), so nothing here reads a clock.
struct App {
  // Creating the App speaks the greeting and may ask for the automatic update check; run the
  // per-frame services once afterwards to hand that on.
  App(const AppSetup& setup, SpeechSink& speech_sink, SoundSink& sound_sink,
      WorkerLauncher& worker_launcher);

  FrontEnd front;
  double last_tick = 0.0;
  bool box_up = false;
  std::optional<double> close_at;  // when the window is to be destroyed
  std::deque<std::string> box_queue;
  std::optional<std::filesystem::path> pending_restart;  // program to start once the window is gone
  bool manual_requested = false;
  // Every message handed to the speech router, for the player to hear again.
  MessageHistory history;

  SpeechSink* speech;
  SoundSink* sound;
  WorkerLauncher* workers;

  // The one way in: every key, focus change, tick and worker message goes through here, in the
  // order it came, so that what records or replays play sits here alone. A key is ignored while
  // a message box is up; keyboard repeats reach menus only for Up and Down and the history's
  // steps; the per-frame services run after every key, focus change and tick.
  WindowFate input(const Input& event, double now);

  // The window's messages in their own words, each one input.
  void key_pressed(Key key, KeyModifiers modifiers, KeyPress press, double now);
  void key_released(Key key, double now);
  // The window lost its focus: the held keys go, the pause menu opens when the player asked for
  // that (not for the program's own message box), and the services run.
  void focus_lost(double now);
  void worker_message(const WorkerMessage& message, double now);
  // The whole timer tick: the workers' messages (none while a box is up), then the tick.
  WindowFate timer_tick(double now, const HeldKeys& physically_down, const WorkerInbox& inbox);

  // Hands speech, sounds and requests on; run after every tick and every key.
  void services(double now);
  // Focus lost or a message box coming up: the game lets go of every held key.
  void release_held_keys();
  // The one way the program's messages reach the router, so that the history keeps them all.
  void hand_to_speech(std::string_view text, Interrupt interrupt);

  // The next message box to show, marking a box as up and releasing held keys; none while a
  // box is up or nothing waits. Call box_closed when it is dismissed.
  std::optional<std::string> next_box();
  void box_closed(double now);
  // True once for every time the manual was asked for.
  bool take_manual_request();
  // When the manual was asked for: has it opened, says how that went and runs the services.
  // Call it after every window message, with the App not borrowed by anything else.
  void answer_manual_request(ManualOpener& manual, double now);

 private:
  void key_down(const input::KeyDown& key);
  void tick(const input::Tick& tick, double now);
  void hand_on_outputs(double now);
  void act_on_requests(double now);
  void speak_what_requests_said();
  void hand_on_loops();
};

}  // namespace tinbrawl
