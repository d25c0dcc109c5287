#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "front/front_end.h"
#include "game/game.h"
#include "game/locators.h"
#include "things/loop_request.h"

// "Learn the sounds": every sound the game plays, in groups, each said by what it means.
namespace tinbrawl {

// How an entry sounds while it is selected.
enum class LearnPlay : uint8_t {
  Once,        // a one-shot, centred
  Loop,        // a loop, centred, for as long as the entry is selected
  Locator,     // a locator one step ahead, placed as in a room
  WalkAround,  // a locator walked once around the player: left, ahead, right, behind, up high
};

struct LearnEntry {
  std::string_view group;
  std::string_view text;
  LearnPlay play = LearnPlay::Once;  // a locator's entry is Locator and also walks around
  LocatorSource source = LocatorSource::Thing;  // Locator and WalkAround
  double volume = 0.9;                          // Once and Loop
};

struct LearnGroup {
  std::string_view title;
  std::span<const LearnEntry> entries;
};

// The groups of the menu, in order; every sound group of the game is in one of them.
std::span<const LearnGroup> learn_groups();

// One line of a group's list: an entry, and how it sounds there. Each locator entry gives two
// lines, one step ahead and going around the player.
struct LearnLine {
  const LearnEntry* entry;
  LearnPlay play;
};
std::vector<LearnLine> learn_lines(uint32_t group);
// "Dot matrix printer: it attacks"; a locator's line says where it is placed.
std::string learn_line_text(const LearnLine& line);

// The walk around the player, one stop a second, as offsets in cells.
struct WalkStop {
  double dx;
  double dy;
  Height height;
};
inline constexpr double WALK_STOP_SECONDS = 1.0;
inline constexpr std::array<WalkStop, 5> WALK_AROUND = {{
    {.dx = -3, .dy = 0, .height = Height::Floor},
    {.dx = 0, .dy = 3, .height = Height::Floor},
    {.dx = 3, .dy = 0, .height = Height::Floor},
    {.dx = 0, .dy = -3, .height = Height::Floor},
    {.dx = 0, .dy = 3, .height = Height::UpHigh},
}};

inline constexpr std::string_view LEARN_TITLE = "Learn the sounds.";

// Opens the menu of groups: from the main menu, or from the pause menu of a running game.
void open_learn_sounds(FrontEnd& front, OpenedFrom opened_from);
void learn_sounds_enter(FrontEnd& front);
void learn_sounds_escape(FrontEnd& front);
// After the cursor moved: the entry under it starts sounding.
void learn_sounds_moved(FrontEnd& front);
// Time passing on the screen: the walk around goes on.
void learn_sounds_advance(FrontEnd& front, double dt);
// The texts of the current list: the groups, or the entries of the open group.
std::vector<std::string> learn_sounds_items(const screen::LearnSounds& learn);
// The loop the selected entry asks for this frame, if any.
std::vector<LoopRequest> learn_sounds_loops(const screen::LearnSounds& learn);

}  // namespace tinbrawl
