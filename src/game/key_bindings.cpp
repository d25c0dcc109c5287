/*
 * Builds the spoken name of a key chord by putting a modifier prefix before a name looked up by
 * key code.
 */
#include "game/key_bindings.h"

#include <array>

namespace tinbrawl {

namespace {

// By KeyCode; a letter is named by itself.
constexpr std::array<NameRow<KeyCode>, KEY_CODE_COUNT> KEY_NAME_ROWS = {{
    {KeyCode::Up, "Up"},         {KeyCode::Down, "Down"},      {KeyCode::Left, "Left"},
    {KeyCode::Right, "Right"},   {KeyCode::Space, "Space"},    {KeyCode::Control, "Control"},
    {KeyCode::Digit, "0 to 9"},  {KeyCode::Tab, "Tab"},        {KeyCode::Enter, "Enter"},
    {KeyCode::Escape, "Escape"}, {KeyCode::PageUp, "Page Up"}, {KeyCode::PageDown, "Page Down"},
    {KeyCode::Home, "Home"},     {KeyCode::End, "End"},        {KeyCode::F1, "F1"},
    {KeyCode::F2, "F2"},         {KeyCode::Letter, ""},        {KeyCode::Comma, "Comma"},
    {KeyCode::Period, "Period"},
}};
// Names are looked up by position, so a row out of order would name the wrong key; here it stops
// the build instead.
static_assert(rows_in_order(KEY_NAME_ROWS, &NameRow<KeyCode>::key));
constexpr std::array<std::string_view, KEY_CODE_COUNT> KEY_NAMES = names_of(KEY_NAME_ROWS);

}  // namespace

std::string key_name(const KeyChord& chord) {
  std::string name;
  // Any and NoCtrl add no prefix, and ShiftNoCtrl reads the same as Shift.
  if (chord.modifiers == Modifiers::Shift || chord.modifiers == Modifiers::ShiftNoCtrl)
    name = "Shift+";
  else if (chord.modifiers == Modifiers::Ctrl)
    name = "Control+";
  // Letters are held in lower case: 'r' - 'a' + 'A' gives 'R'.
  if (chord.code == KeyCode::Letter)
    name += static_cast<char>(chord.letter - 'a' + 'A');
  else
    name += KEY_NAMES[static_cast<size_t>(chord.code)];
  return name;
}

}  // namespace tinbrawl
