#pragma once

#include <array>
#include <cstdint>

#include "things/enums.h"

namespace tinbrawl {

// A logical key, after the shell has mapped the platform's key code.
enum class KeyCode : uint8_t {
  Up,
  Down,
  Left,
  Right,
  Space,
  Control,
  Digit,
  Tab,
  Enter,
  Escape,
  PageUp,
  PageDown,
  Home,
  End,
  F1,
  F2,  // the keys of the screen, as a list
  Letter,
  // The message history's keys: previous and next, with Shift the first and the last.
  Comma,
  Period,
};
inline constexpr size_t KEY_CODE_COUNT = count_through(KeyCode::Period);

struct Key {
  KeyCode code = KeyCode::Space;
  uint8_t digit = 0;  // 0 to 9, for Digit
  char letter = 0;    // 'a' to 'z', for Letter

  static constexpr Key of(KeyCode code) { return Key{code, 0, 0}; }
  static constexpr Key of_digit(uint8_t d) { return Key{KeyCode::Digit, d, 0}; }
  static constexpr Key of_letter(char c) { return Key{KeyCode::Letter, 0, c}; }
  friend constexpr bool operator==(const Key&, const Key&) = default;
};

// Shift and Control as they were down when a key went down.
struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
};

// The physical state of Up, Down, Left, Right and Control, in the held-key poll's order.
using HeldKeys = std::array<bool, 5>;

}  // namespace tinbrawl
