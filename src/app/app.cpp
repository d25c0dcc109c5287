/*
 * Carries events from the window to the front end, and what that queues in answer to speech,
 * sound, workers and the window. Keys, lost focus, worker messages and ticks meet in input();
 * services() then empties the queues in a fixed order. Worker messages alone skip it and rely on
 * the tick that timer_tick sends after them. From next_box until box_closed a box is up and keys
 * and ticks go no further, so the caller must pair those calls. Closing is a deadline in close_at,
 * acted on only by a tick.
 */
#include "app/app.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "front/front.h"
#include "front/key_help.h"
#include "text/white_space.h"
#include "things/volume.h"

namespace tinbrawl {

namespace {

// A stall, or a clock that jumps, never moves the game by more than this at once.
constexpr double LONGEST_TICK_SECONDS = 0.1;
// Quitting leaves time for the last words; a finished update a little more.
constexpr double CLOSE_DELAY_SECONDS = 1.5;
constexpr double RESTART_DELAY_SECONDS = 3.0;

// Gives nothing both for an unbound key and for one bound to another global action, so key_down
// passes either on to the front end.
std::optional<HistoryStep> history_step_of(Key key, bool shift) {
  const GlobalBinding* row = find_binding<GlobalAction>(GLOBAL_KEYS, key, {.shift = shift});
  if (!row)
    return std::nullopt;
  switch (row->action) {
    case GlobalAction::HistoryFirst:
      return HistoryStep::First;
    case GlobalAction::HistoryPrevious:
      return HistoryStep::Previous;
    case GlobalAction::HistoryLast:
      return HistoryStep::Last;
    case GlobalAction::HistoryNext:
      return HistoryStep::Next;
    default:
      return std::nullopt;
  }
}

// False for whatever is not speech, so sounds and cheat reports pass even with extra speech
// switched off.
bool is_extra(const OutputEvent& event) {
  const auto* speak = std::get_if<Speak>(&event);
  return speak && speak->extra;
}

}  // namespace

// The sinks and the launcher are kept as pointers and must outlive the App. No services run here:
// what the greeting queues goes out with the first event that runs them.
App::App(const AppSetup& setup, SpeechSink& speech_sink, SoundSink& sound_sink,
         WorkerLauncher& worker_launcher)
    : front(FrontEndSetup{.saves_folder = setup.saves_folder,
                          .on_zonix = setup.on_zonix,
                          .seed = setup.seed,
                          .file_attributes = setup.file_attributes,
                          .website = setup.website,
                          .settings = setup.settings}),
      last_tick(setup.now),
      speech(&speech_sink),
      sound(&sound_sink),
      workers(&worker_launcher) {
  greet(front);
  say_why_silent(front, setup.sound_silence);
}

WindowFate App::input(const Input& event, double now) {
  return std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, input::KeyDown>) {
          if (box_up)
            return WindowFate::Stays;
          // Holding an arrow scrolls a menu, and holding a history key without Shift steps
          // through the messages; nothing else repeats, and play has its own repetition.
          const std::optional<HistoryStep> step = history_step_of(e.key, e.modifiers.shift);
          // A held Up therefore repeats in a menu but not in play, and a held Enter repeats
          // nowhere. A repeat that is not delivered still runs the services.
          const bool delivered = e.press == KeyPress::Fresh ||
                                 ((e.key.code == KeyCode::Up || e.key.code == KeyCode::Down) &&
                                  !showing<screen::Playing>(front.screen())) ||
                                 step == HistoryStep::Previous || step == HistoryStep::Next;
          if (delivered)
            key_down(e);
          services(now);
        } else if constexpr (std::is_same_v<E, input::KeyUp>) {
          if (box_up)
            return WindowFate::Stays;
          front_key_up(front, e.key);
          services(now);
        } else if constexpr (std::is_same_v<E, input::FocusLost>) {
          // Done even under a box, since the key-up may go to another window and never arrive
          // here.
          release_held_keys();
          if (!box_up)
            front_focus_lost(front);
          services(now);
        } else if constexpr (std::is_same_v<E, input::Tick>) {
          if (box_up) {
            // Time spent in a message box never reaches the game.
            last_tick = now;
            return WindowFate::Stays;
          }
          tick(e, now);
          // Checked after the services, and not at all while a box is up: a deadline that passes
          // meanwhile takes effect on the first tick after the box closes.
          return close_at && now >= *close_at ? WindowFate::Destroy : WindowFate::Stays;
        } else {
          front_worker_message(front, e.message);
        }
        return WindowFate::Stays;
      },
      event);
}

// The fate can be dropped here and in the next three methods: only a tick ever answers Destroy.
void App::key_pressed(Key key, KeyModifiers modifiers, KeyPress press, double now) {
  (void)input(input::KeyDown{.key = key, .modifiers = modifiers, .press = press}, now);
}

void App::key_released(Key key, double now) {
  (void)input(input::KeyUp{.key = key}, now);
}

void App::focus_lost(double now) {
  (void)input(input::FocusLost{}, now);
}

void App::worker_message(const WorkerMessage& message, double now) {
  (void)input(input::Worker{.message = message}, now);
}

// The messages go in before the tick, so the front end advances knowing them and the tick's
// services hand on what they caused. An empty inbox function is allowed.
WindowFate App::timer_tick(double now, const HeldKeys& physically_down, const WorkerInbox& inbox) {
  // While a box is up the messages wait in the channel.
  if (!box_up && inbox)
    while (std::optional<WorkerMessage> message = inbox()) worker_message(*message, now);
  return input(input::Tick{.physically_down = physically_down}, now);
}

void App::key_down(const input::KeyDown& key) {
  // History keys end here and never reach the front end. Speaking through hand_to_speech instead
  // would add the reviewed message to the history again as a new one.
  if (const std::optional<HistoryStep> step = history_step_of(key.key, key.modifiers.shift)) {
    // Straight to the router, past the history. Every key and tick ends with the services, so
    // nothing waits in the queue that should have been spoken first.
    speech->say(history.review(*step), Interrupt::Yes);
    return;
  }
  front_key_down(front, key.key, key.modifiers);
}

void App::tick(const input::Tick& tick, double now) {
  // From 10.0 to 10.05 the game moves 0.05 s; from 10.0 to 15.0 it moves 0.1 s, and the other 4.9
  // s are lost, not caught up, because last_tick takes the full step.
  const double dt = std::min(now - last_tick, LONGEST_TICK_SECONDS);
  last_tick = now;
  front_poll_held_keys(front, tick.physically_down);
  front_advance(front, dt);
  services(now);
}

void App::hand_to_speech(std::string_view text, Interrupt interrupt) {
  // The router drops blank texts; the history keeps only what could be heard.
  if (!is_blank(text))
    history.add(text);
  speech->say(text, interrupt);
}

void App::services(double now) {
  // The settings go first, so a sound queued by the very event that changed the volume already
  // plays at the new one.
  sound->set_master_volume(master_volume(front.settings().volume));
  sound->set_headphones(front.settings().headphones ? Headphones::On : Headphones::Off);
  hand_on_outputs(now);
  act_on_requests(now);
  // Requests may call front.say after the outputs were emptied; without this second round their
  // words would wait for the next event. The loops follow because a request can also change the
  // screen.
  speak_what_requests_said();
  hand_on_loops();
  speech->flush();
}

void App::hand_on_outputs(double now) {
  for (const OutputEvent& event : front.take_outputs()) {
    if (is_extra(event) && !front.settings().extra_speech)
      continue;
    std::visit(
        [&](const auto& e) {
          using E = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<E, Speak>) {
            hand_to_speech(e.text, e.interrupt);
          } else if constexpr (std::is_same_v<E, PlaySound>) {
            // Only the pan is clamped, so -1.3 goes out as -1.0; the other values pass as they
            // are.
            sound->play({.group = e.group,
                         .pan = static_cast<float>(std::clamp(e.pan, -1.0, 1.0)),
                         .volume = static_cast<float>(e.volume),
                         .pitch = static_cast<float>(e.pitch),
                         .delay_seconds = static_cast<float>(e.delay_seconds),
                         .offset = e.offset});
          } else if constexpr (std::is_same_v<E, CheatReport>) {
            // On Zonix the report is only spoken and no box is queued. The return leaves the
            // lambda for this one event; the loop goes on with the next.
            if (front.on_zonix) {
              hand_to_speech(e.text, Interrupt::No);
              return;
            }
            // A screen reader reads the box itself; the system voice would not.
            if (speech->last_outlet_was_system_voice())
              hand_to_speech(e.text, Interrupt::No);
            box_queue.push_back(e.text);
          } else if constexpr (std::is_same_v<E, CloseSoon>) {
            close_at = now + CLOSE_DELAY_SECONDS;
          }
        },
        event);
  }
}

void App::act_on_requests(double now) {
  for (const AppRequest request : front.take_requests()) {
    switch (request) {
      case AppRequest::AutomaticUpdateCheck:
        workers->start_update_check(CheckKind::Automatic);
        break;
      case AppRequest::AskedUpdateCheck:
        workers->start_update_check(CheckKind::Asked);
        break;
      case AppRequest::StartDownload:
        // Without a description no download starts, so the downloading screen has to be left here
        // or the player would stay on it with nothing coming.
        if (front.update_info) {
          workers->start_download(*front.update_info);
        } else {
          front.say(std::string(update_texts::NO_WEBSITE), Interrupt::Yes);
          if (showing<screen::Downloading>(front.screen()))
            back_to_main_menu(front);
        }
        break;
      case AppRequest::StopDownload:
        workers->stop_download();
        break;
      case AppRequest::SayDownloadProgress:
        // The player may have left the screen since asking, and there may be no progress to tell;
        // either way nothing is said.
        if (const std::optional<DownloadProgress> progress = workers->download_progress();
            progress && showing<screen::Downloading>(front.screen()))
          front.say(download_progress_sentence(*progress), Interrupt::No);
        break;
      case AppRequest::CloseWindow:
        close_at = now + CLOSE_DELAY_SECONDS;
        break;
      case AppRequest::RestartIntoUpdate:
        // Nothing restarts here; the program is only noted. Asked at 20.0, the window goes at the
        // first tick from 23.0 on. Requests come after outputs, so this replaces a CloseSoon
        // deadline from the same round.
        pending_restart = front.installed_program;
        close_at = now + RESTART_DELAY_SECONDS;
        break;
      case AppRequest::OpenManual:
        // Only a flag, so several requests before answer_manual_request open the manual once.
        if (!front.on_zonix)
          manual_requested = true;
        break;
    }
  }
}

void App::speak_what_requests_said() {
  // Only speech can have come from the requests.
  for (const OutputEvent& event : front.take_outputs())
    if (const auto* speak = std::get_if<Speak>(&event);
        speak && (!speak->extra || front.settings().extra_speech))
      hand_to_speech(speak->text, speak->interrupt);
}

void App::hand_on_loops() {
  // The pause menu still hears the room.
  sound->set_continuous(front_loops(front));
}

void App::release_held_keys() {
  front_release_held_keys(front);
}

// Hands out one box at a time, oldest first, and counts it as up from this moment, before the
// caller has shown it.
std::optional<std::string> App::next_box() {
  if (box_up || box_queue.empty())
    return std::nullopt;
  box_up = true;
  // Key-ups are dropped while the box is up, so a key held now would otherwise still count as held
  // after it.
  release_held_keys();
  std::string text = std::move(box_queue.front());
  box_queue.pop_front();
  return text;
}

void App::box_closed(double now) {
  box_up = false;
  // Ticks may not have come during the box; without this the next one would count that time, up to
  // the cap.
  last_tick = now;
}

bool App::take_manual_request() {
  return std::exchange(manual_requested, false);
}

void App::answer_manual_request(ManualOpener& manual, double now) {
  if (!take_manual_request())
    return;
  front.say(manual.show_manual(), Interrupt::Yes);
  // Speaks the answer now instead of at the next tick.
  services(now);
}

}  // namespace tinbrawl
