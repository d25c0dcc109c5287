#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "game/key.h"

// Every screen's keys are one table of bindings: the key handling looks a key up in it, and the
// key help reads the same rows aloud, so what is said and what is done cannot drift apart.
namespace tinbrawl {

// Which modifiers a binding asks for. A table is searched in order, so a row for Shift comes
// before the row for the same key with Any.
enum class Modifiers : uint8_t { Any, Shift, Ctrl, NoCtrl, ShiftNoCtrl };

// The modifier keys held with a key.
struct HeldModifiers {
  bool shift = false;
  bool ctrl = false;
};

struct KeyChord {
  KeyCode code = KeyCode::Space;
  char letter = 0;  // for Letter
  Modifiers modifiers = Modifiers::Any;

  // Digit rows take every digit; the action reads which one.
  [[nodiscard]] constexpr bool matches(Key key, HeldModifiers held) const {
    if (key.code != code || (code == KeyCode::Letter && key.letter != letter))
      return false;
    switch (modifiers) {
      case Modifiers::Any:
        return true;
      case Modifiers::Shift:
        return held.shift;
      case Modifiers::Ctrl:
        return held.ctrl;
      case Modifiers::NoCtrl:
        return !held.ctrl;
      case Modifiers::ShiftNoCtrl:
        return held.shift && !held.ctrl;
    }
    return false;
  }
};

template <typename Action>
struct KeyBinding {
  KeyChord chord;
  Action action;
  std::string_view description;  // "what it does", as the key help says it
};

// The first row that takes the key, or none.
template <typename Action>
[[nodiscard]] constexpr const KeyBinding<Action>* find_binding(
    std::span<const KeyBinding<Action>> table, Key key, HeldModifiers held) {
  for (const KeyBinding<Action>& row : table)
    if (row.chord.matches(key, held))
      return &row;
  return nullptr;
}

// The key as a player names it: "Shift+R", "Page Up", "a digit".
[[nodiscard]] std::string key_name(const KeyChord& chord);

// One line of the key help: "{key}: {what it does}".
template <typename Action>
[[nodiscard]] std::string key_help_line(const KeyBinding<Action>& row) {
  return key_name(row.chord) + ": " + std::string(row.description);
}

}  // namespace tinbrawl
