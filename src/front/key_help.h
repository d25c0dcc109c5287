#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "front/front_end.h"
#include "game/key_bindings.h"

// The keys of every screen outside play, as tables that the key handling and the key help (F2)
// both read; play's own are the game's table.
namespace tinbrawl {

enum class MenuAction : uint8_t {
  Previous,
  Next,
  First,
  Last,
  Choose,
  Back,
  Lower,
  Raise,
  VolumeUp,
  VolumeDown,
  GameCommand,  // a letter command of play, also offered in the shop
  ShopReplay,
  ShopSave,
};

using MenuBinding = KeyBinding<MenuAction>;

// The keys that mean the same on every screen; the message history's are handled by the App.
enum class GlobalAction : uint8_t {
  Manual,
  KeyHelp,
  HistoryFirst,
  HistoryPrevious,
  HistoryLast,
  HistoryNext,
};

using GlobalBinding = KeyBinding<GlobalAction>;

inline constexpr auto GLOBAL_KEYS = std::to_array<GlobalBinding>({
    {{.code = KeyCode::F1}, GlobalAction::Manual, "open the manual in your browser"},
    {{.code = KeyCode::F2}, GlobalAction::KeyHelp, "hear the keys of this screen"},
    {{.code = KeyCode::Comma, .modifiers = Modifiers::Shift},
     GlobalAction::HistoryFirst,
     "hear the first message again"},
    {{.code = KeyCode::Comma}, GlobalAction::HistoryPrevious, "hear the message before again"},
    {{.code = KeyCode::Period, .modifiers = Modifiers::Shift},
     GlobalAction::HistoryLast,
     "hear the last message again"},
    {{.code = KeyCode::Period}, GlobalAction::HistoryNext, "hear the next message again"},
});

// The keys of a menu screen (every screen but play, where the game's table or the pause menu's
// holds them); empty on the screens that take no keys.
std::span<const MenuBinding> menu_keys(const Screen& screen);

// The keys of the pause menu.
std::span<const MenuBinding> pause_menu_keys();

// What the key help says for the screen it was opened on: the way out first, then one
// "key: what it does" line for each key of that screen, then the keys of every screen.
std::vector<std::string> key_help_lines(const FrontEnd& front, const Screen& of);

// F2: the list of the keys of the screen shown; in play the game stands still meanwhile.
void open_key_help(FrontEnd& front);
// Escape on the list: back to exactly where the player was.
void close_key_help(FrontEnd& front);

}  // namespace tinbrawl
