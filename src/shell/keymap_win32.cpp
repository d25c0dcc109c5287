/*
 * Turns Windows virtual keys and key messages into the game's keys, and reads modifiers and held
 * keys through a state query the caller passes in. A message is matched by its virtual key first
 * and by its scan code only when that gives nothing. The poll for watched keys goes the other way:
 * it walks the virtual keys, maps each one and asks for the state of those that match.
 */
#include "shell/keymap_win32.h"

#include <windows.h>

#include <array>

namespace tinbrawl {
namespace {

constexpr std::array<KeyMapping<uint32_t>, 19> FIXED_KEYS = {{
    {VK_UP, KeyCode::Up},
    {VK_DOWN, KeyCode::Down},
    {VK_LEFT, KeyCode::Left},
    {VK_RIGHT, KeyCode::Right},
    {VK_SPACE, KeyCode::Space},
    {VK_CONTROL, KeyCode::Control},
    {VK_LCONTROL, KeyCode::Control},
    {VK_RCONTROL, KeyCode::Control},
    {VK_TAB, KeyCode::Tab},
    {VK_RETURN, KeyCode::Enter},
    {VK_ESCAPE, KeyCode::Escape},
    {VK_PRIOR, KeyCode::PageUp},
    {VK_NEXT, KeyCode::PageDown},
    {VK_HOME, KeyCode::Home},
    {VK_END, KeyCode::End},
    {VK_F1, KeyCode::F1},
    {VK_F2, KeyCode::F2},
    // The keys that type "," and "." on every layout.
    {VK_OEM_COMMA, KeyCode::Comma},
    {VK_OEM_PERIOD, KeyCode::Period},
}};

constexpr int64_t PREVIOUSLY_DOWN = int64_t{1} << 30;
constexpr int64_t EXTENDED_KEY = int64_t{1} << 24;
constexpr int64_t ENGLISH_COMMA_PLACE = 0x33;
constexpr int64_t ENGLISH_PERIOD_PLACE = 0x34;

// Only the high bit counts: a Caps Lock that is on but not pressed reads 0x0001 and is not down.
bool down(int16_t state) {
  return (static_cast<uint16_t>(state) & 0x8000u) != 0;
}

}  // namespace

std::optional<Key> map_virtual_key(uint32_t virtual_key) {
  if (const std::optional<Key> fixed = mapped_key<uint32_t>(FIXED_KEYS, virtual_key))
    return fixed;
  // Top-row digits and the number pad's: the digit is the code's low 4 bits in both ranges.
  if ((virtual_key >= '0' && virtual_key <= '9') ||
      (virtual_key >= VK_NUMPAD0 && virtual_key <= VK_NUMPAD9))
    return Key::of_digit(static_cast<uint8_t>(virtual_key & 0x0F));
  // Letter codes are the capitals whether or not Shift is held, and the game's letters are lower
  // case: 0x51, 'Q', becomes 'q'.
  if (virtual_key >= 'A' && virtual_key <= 'Z')
    return Key::of_letter(static_cast<char>(virtual_key - 'A' + 'a'));
  return std::nullopt;
}

std::optional<Key> map_key_message(uint32_t virtual_key, int64_t lparam) {
  if (const std::optional<Key> by_symbol = map_virtual_key(virtual_key))
    return by_symbol;
  // Bits 16 to 23 hold the scan code, bit 24 marks an extended key (none of these is one).
  if ((lparam & EXTENDED_KEY) != 0)
    return std::nullopt;
  // An lParam of 0x00330001 gives 0x33 here, the comma's place; the low 16 bits are the repeat
  // count.
  switch ((lparam >> 16) & 0xFF) {
    case ENGLISH_COMMA_PLACE:
      return Key::of(KeyCode::Comma);
    case ENGLISH_PERIOD_PLACE:
      return Key::of(KeyCode::Period);
    default:
      return std::nullopt;
  }
}

KeyPress key_press_of(int64_t lparam) {
  return (lparam & PREVIOUSLY_DOWN) != 0 ? KeyPress::AutoRepeat : KeyPress::Fresh;
}

KeyModifiers modifiers_from(const KeyStateQuery& key_state) {
  return {down(key_state(VK_SHIFT)), down(key_state(VK_CONTROL))};
}

HeldKeys held_keys_from(const KeyStateQuery& async_key_state) {
  return {down(async_key_state(VK_UP)), down(async_key_state(VK_DOWN)),
          down(async_key_state(VK_LEFT)), down(async_key_state(VK_RIGHT)),
          down(async_key_state(VK_CONTROL))};
}

HeldKeys held_keys_from(const KeyStateQuery& async_key_state, const std::array<Key, 5>& watched) {
  HeldKeys held{};
  for (uint32_t virtual_key = 1; virtual_key < 256; ++virtual_key) {
    const std::optional<Key> key = map_virtual_key(virtual_key);
    if (!key)
      continue;
    // The state is asked only for a watched key not yet found down. Control maps from three
    // virtual keys, and the first one down settles it.
    for (size_t i = 0; i < watched.size(); ++i)
      if (!held[i] && watched[i] == *key && down(async_key_state(static_cast<int>(virtual_key))))
        held[i] = true;
  }
  return held;
}

}  // namespace tinbrawl
