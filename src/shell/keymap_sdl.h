#pragma once

#include <SDL2/SDL_keyboard.h>

#include <optional>

#include "game/key.h"
#include "shell/key_map.h"

namespace tinbrawl {

// The logical key for an SDL key, or none for keys the game does not use. With Num Lock on the
// number pad gives digits; with it off its keys move and page, as they do on Windows.
std::optional<Key> map_sdl_key(SDL_Keycode key, Uint16 modifiers);

KeyModifiers modifiers_of(Uint16 modifiers);

// The physical state of Up, Down, Left, Right and Control, in the poll's order.
HeldKeys polled_key_state(const Uint8* keyboard_state, Uint16 modifiers);

}  // namespace tinbrawl
