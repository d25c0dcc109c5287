#pragma once

#include <SDL2/SDL_keyboard.h>

#include <array>
#include <optional>

#include "game/key.h"
#include "shell/key_map.h"

namespace tinbrawl {

// The logical key for an SDL key, or none for keys the game does not use. With Num Lock on the
// number pad gives digits; with it off its keys move and page, as they do on Windows.
std::optional<Key> map_sdl_key(SDL_Keycode key, Uint16 modifiers);

// Which of the game's symbol keys the keyboard layout types without a modifier. On a French
// layout "." needs Shift and the digits do too, so Period and Shift+Period could not be pressed.
struct LayoutSymbols {
  bool comma = true;
  bool period = true;
  bool digits = true;
};

// The layout in use, as SDL has it now (it follows a layout switched while the game runs).
LayoutSymbols layout_symbols();

// As above, and a symbol the layout types only with a modifier answers to the key in its place
// on an English keyboard instead: "." to the key right of "," and left of "/", the digits to the
// top row. Keys whose symbol the game knows are matched by the symbol first.
std::optional<Key> map_sdl_key(SDL_Keycode key, SDL_Scancode position, Uint16 modifiers,
                               const LayoutSymbols& layout);

KeyModifiers modifiers_of(Uint16 modifiers);

// The physical state of Up, Down, Left, Right and Control, in the poll's order.
HeldKeys polled_key_state(const Uint8* keyboard_state, Uint16 modifiers);

// The physical state of the keys the poll watches (the player's keys for walking north, south,
// west, east and attacking), each down when any key that maps to it as its key events do is
// down. `key_at` is the layout's key at a place (SDL_GetKeyFromScancode). Watching Up, Down, Left,
// Right and Control gives what the poll above gives.
using KeyAtPlace = SDL_Keycode (*)(SDL_Scancode);
HeldKeys polled_key_state(const Uint8* keyboard_state, Uint16 modifiers,
                          const std::array<Key, 5>& watched, KeyAtPlace key_at,
                          const LayoutSymbols& layout);

}  // namespace tinbrawl
