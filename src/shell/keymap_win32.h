#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "app/app.h"
#include "game/key.h"
#include "shell/key_map.h"

namespace tinbrawl {

// The logical key of a virtual-key code, or none for keys the game leaves to the system. The
// number pad gives digits with Num Lock on; with it off Windows already sends it as arrows and
// paging keys.
std::optional<Key> map_virtual_key(uint32_t virtual_key);

// The logical key of a key message: by its virtual key, or else by where the key sits. A
// layout's VK_OEM_COMMA and VK_OEM_PERIOD are the keys that carry "," and "." (with or without
// a modifier); the keys in the English places of "," and "." (scan codes 0x33 and 0x34) answer
// as Comma and Period as well when their own symbol is one the game does not use, as on Linux, so
// that the same physical keys serve on every layout.
std::optional<Key> map_key_message(uint32_t virtual_key, int64_t lparam);

// Bit 30 of a key message's lParam: set when the key was already down, that is a keyboard
// auto-repeat.
KeyPress key_press_of(int64_t lparam);

// A key's state as GetKeyState or GetAsyncKeyState report it; the high bit means "down".
using KeyStateQuery = std::function<int16_t(int virtual_key)>;

// Shift and Control as the thread's key state has them when the message is handled.
KeyModifiers modifiers_from(const KeyStateQuery& key_state);

// Up, Down, Left, Right and Control as the keyboard has them right now, for the held-key poll.
HeldKeys held_keys_from(const KeyStateQuery& async_key_state);

// The keys the poll watches (the player's keys for walking north, south, west, east and
// attacking) as the keyboard has them: each down when any virtual key that maps to it is.
HeldKeys held_keys_from(const KeyStateQuery& async_key_state, const std::array<Key, 5>& watched);

}  // namespace tinbrawl
