#include "game/key_bindings.h"

#include <array>

namespace tinbrawl {

namespace {

// By KeyCode; a letter is named by itself.
constexpr std::array<std::string_view, 19> KEY_NAMES = {
    "Up",  "Down",  "Left",   "Right",   "Space",     "Control", "0 to 9",
    "Tab", "Enter", "Escape", "Page Up", "Page Down", "Home",    "End",
    "F1",  "F2",    "",       "Comma",   "Period",
};

}  // namespace

std::string key_name(const KeyChord& chord) {
  std::string name;
  if (chord.modifiers == Modifiers::Shift || chord.modifiers == Modifiers::ShiftNoCtrl)
    name = "Shift+";
  else if (chord.modifiers == Modifiers::Ctrl)
    name = "Control+";
  if (chord.code == KeyCode::Letter)
    name += static_cast<char>(chord.letter - 'a' + 'A');
  else
    name += KEY_NAMES[static_cast<size_t>(chord.code)];
  return name;
}

}  // namespace tinbrawl
