#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "front/front_end.h"
#include "sound/sound_sink.h"

// The front end: spoken menus, the screens that start and end a game, settings and the shop.
// Everything here runs on the window thread and works on the front end's state.
namespace tinbrawl {

// The program's name and version, the first words the player hears: "Tinbrawl, Beta 0.3.".
std::string greeting();

inline constexpr std::string_view MAIN_MENU_TITLE = "Main menu.";

// What the App does once it is created: the power-on sound, the greeting with the first main
// menu line, and the automatic update check when the settings allow it.
void greet(FrontEnd& front);
// When no sound can be heard: one sentence, queued, that says why and what to do.
void say_why_silent(FrontEnd& front, SoundSilence silence);

// Every key-down. On the playing screen the key goes to the game (or its pause menu).
void front_key_down(FrontEnd& front, Key key, KeyModifiers modifiers);
// A key-up: only the game on the playing screen sees it.
void front_key_up(FrontEnd& front, Key key);
// Releases arrows and Control that went up without a key-up reaching the game.
void front_poll_held_keys(FrontEnd& front, const HeldKeys& physically_down);
// Focus lost or a message box coming up: the game lets go of every held key.
void front_release_held_keys(FrontEnd& front);

// The window lost its focus: with the setting on, a game in play opens its pause menu, so that
// a player who leaves to read something comes back to where they were.
void front_focus_lost(FrontEnd& front);

// The loops the screen shown asks for this frame: the room's in play (and under the key help
// opened there), the selected sound's in "Learn the sounds", none elsewhere.
std::vector<LoopRequest> front_loops(const FrontEnd& front);

// One tick of the front end: the game while one of its screens is shown, time passing on the
// screens that act by themselves (the sounds of "Learn the sounds", and every 10 seconds of a
// download the request that its progress be said), then the front end's step.
void front_advance(FrontEnd& front, double dt);

// The front end's step after each tick, after each key on the playing screen and after Next
// level: it acts on what the game asks for (the end of a practice, game over, the shop, the
// end of the game) while the playing screen is shown.
void front_tick(FrontEnd& front, GameRequest request);

// "Downloading, 40 percent.": the whole percent of the announced size received so far.
std::string download_progress_sentence(const DownloadProgress& progress);

// A worker's answer: what the menus offer, what is said, and after an installed update the
// request that the window close and the new program start.
void front_worker_message(FrontEnd& front, const WorkerMessage& message);

// The texts of the current screen's menu, built from the current state every time.
std::vector<std::string> screen_items(const FrontEnd& front);

// Speaks the current item as "{item}, {position} of {count}", after the title when one is
// given; the cursor is clamped to the list first. Nothing is said for an empty list.
void speak_menu(FrontEnd& front, std::optional<std::string_view> title, Interrupt interrupt);

// Goes to the main menu on its first item and speaks it with its title, not interrupting: the
// way back after a game ends or an update fails.
void back_to_main_menu(FrontEnd& front);

}  // namespace tinbrawl
