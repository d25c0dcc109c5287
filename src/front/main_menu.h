#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "front/front_end.h"
#include "front/screen.h"
#include "front/screen_context.h"
#include "things/enums.h"
#include "things/sound_cues.h"

// The screens that start a game: the main menu, the computer and difficulty lists.
namespace tinbrawl {

enum class MainMenuItem : uint8_t {
  NewGame = 0,
  LoadGame = 1,
  Settings = 2,
  ReadManual = 3,
  Update = 4,
  Quit = 5,
  Practice = 6,
  LearnSounds = 7,
};

// In menu order; Quit is always last. Learn the sounds and Practice come after the manual, so that
// the items before them keep their places and an offered update is still the one just before Quit.
std::vector<MainMenuItem> main_menu_items(const FrontEnd& front);
std::string main_menu_text(const FrontEnd& front, MainMenuItem item);
// Where an item stands in the current list, if it is there.
std::optional<uint32_t> main_menu_position(const FrontEnd& front, MainMenuItem item);

// Changes what the main menu may list (the remembered update) and keeps its cursor on the item it
// was on; when that item goes, on the one before it, so that Enter never lands on Quit unasked.
void change_main_menu(FrontEnd& front, const std::function<void()>& change);

// Forgets the update the main menu offers.
void forget_update(FrontEnd& front);

struct ComputerChoice {
  std::string_view text;
  Cue pick_sound;
};

// Indexed by Computer.
inline constexpr std::array<ComputerChoice, COMPUTER_COUNT> COMPUTER_CHOICES = {{
    {"AMD: strongest hits and a cheap shop, but it has to watch the heat", Cue::PickAmd},
    {"Intel: fastest and easiest, but it costs more", Cue::PickIntel},
    {"Apple: hardest to kill, but fewer shop choices", Cue::PickApple},
}};

// Indexed by Difficulty.
inline constexpr std::array<std::string_view, DIFFICULTY_COUNT> DIFFICULTY_CHOICES = {
    "Easy: very easy, but not too easy",
    "Normal: what a normal game would be. A fair fight",
    "Hard: rather hard",
    "Insane: you'll be calling for your mommy",
};

void main_menu_enter(FrontEnd& front);
void pick_computer_enter(const screen::PickComputer& menu, ScreenContext& context);
void pick_difficulty_enter(FrontEnd& front);

// Enter on the difficulty list: a new game replaces any old one and play starts.
void start_new_game(FrontEnd& front, Computer computer, Difficulty difficulty);

// The practice room, begun from the main menu, replacing any game; it ends back on the main menu
// on its own item, when the lessons are done or the player leaves with Escape.
void start_practice(FrontEnd& front);
enum class PracticeEnd : uint8_t { Finished, Left };
void end_practice(FrontEnd& front, PracticeEnd how);

}  // namespace tinbrawl
