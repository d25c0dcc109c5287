#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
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
};

// The whole program's state: the front end's, and what the window and the per-frame services
// keep. Owned by the window thread; every member is called on it. Time comes in from the caller
// (the window's monotonic clock, or the simulator's virtual one), so nothing here reads a clock.
struct App : FrontEnd {
  // Creating the App speaks the greeting and may ask for the automatic update check; run the
  // per-frame services once afterwards to hand that on.
  App(const AppSetup& setup, SpeechSink& speech_sink, SoundSink& sound_sink,
      WorkerLauncher& worker_launcher);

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
  // The window lost its focus: the held keys go, the pause menu opens when the player asked for
  // that (not for the program's own message box), and the services run.
  void focus_lost(double now);
  // The one way the program's messages reach the router, so that the history keeps them all.
  void hand_to_speech(std::string_view text, Interrupt interrupt);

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
  // When the manual was asked for: has it opened, says how that went and runs the services.
  // Call it after every window message, with the App not borrowed by anything else.
  void answer_manual_request(ManualOpener& manual, double now);

 private:
  void hand_on_outputs(double now);
  void act_on_requests(double now);
  void speak_what_requests_said();
  void hand_on_loops();
};

}  // namespace tinbrawl
