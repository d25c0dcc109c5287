/*
 * Turns SDL key codes, scan codes and modifier masks into the game's keys, for key events and for
 * the held-key poll alike. A key is tried by its symbol first: the fixed table, then digits,
 * letters and the number pad. Only when that gives nothing does its place on the keyboard count.
 * The poll for watched keys sends every pressed scan code through the same lookup as a key event.
 * No state is kept between calls.
 */
#include "shell/keymap_sdl.h"

#include <SDL2/SDL_keycode.h>

#include <array>

namespace tinbrawl {
namespace {

constexpr std::array<KeyMapping<SDL_Keycode>, 19> FIXED_KEYS = {{
    {SDLK_UP, KeyCode::Up},
    {SDLK_DOWN, KeyCode::Down},
    {SDLK_LEFT, KeyCode::Left},
    {SDLK_RIGHT, KeyCode::Right},
    {SDLK_SPACE, KeyCode::Space},
    {SDLK_LCTRL, KeyCode::Control},
    {SDLK_RCTRL, KeyCode::Control},
    {SDLK_TAB, KeyCode::Tab},
    {SDLK_RETURN, KeyCode::Enter},
    {SDLK_KP_ENTER, KeyCode::Enter},
    {SDLK_ESCAPE, KeyCode::Escape},
    {SDLK_PAGEUP, KeyCode::PageUp},
    {SDLK_PAGEDOWN, KeyCode::PageDown},
    {SDLK_HOME, KeyCode::Home},
    {SDLK_END, KeyCode::End},
    {SDLK_F1, KeyCode::F1},
    {SDLK_F2, KeyCode::F2},
    {SDLK_COMMA, KeyCode::Comma},
    {SDLK_PERIOD, KeyCode::Period},
}};

// Number-pad keys 1 to 9 and 0 without Num Lock; 5 does nothing there.
constexpr std::array<std::optional<KeyCode>, 10> KEYPAD_WITHOUT_NUM_LOCK = {
    std::nullopt, KeyCode::End,   KeyCode::Down, KeyCode::PageDown, KeyCode::Left,
    std::nullopt, KeyCode::Right, KeyCode::Home, KeyCode::Up,       KeyCode::PageUp};

std::optional<int> keypad_digit(SDL_Keycode key) {
  if (key == SDLK_KP_0)
    return 0;
  // SDL numbers the pad 1 to 9 and then 0, so 0 is tested apart: SDLK_KP_7 is 6 after SDLK_KP_1
  // and gives 6 + 1 = 7.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
    return static_cast<int>(key - SDLK_KP_1) + 1;
  return std::nullopt;
}

}  // namespace

std::optional<Key> map_sdl_key(SDL_Keycode key, Uint16 modifiers) {
  if (const std::optional<Key> fixed = mapped_key<SDL_Keycode>(FIXED_KEYS, key))
    return fixed;
  if (key >= SDLK_0 && key <= SDLK_9)
    return Key::of_digit(static_cast<uint8_t>(key - SDLK_0));
  if (key >= SDLK_a && key <= SDLK_z)
    return Key::of_letter(static_cast<char>(key));
  if (const auto digit = keypad_digit(key)) {
    if (modifiers & KMOD_NUM)
      return Key::of_digit(static_cast<uint8_t>(*digit));
    // Pad 5 has an empty entry here and so ends as no key.
    if (const auto code = KEYPAD_WITHOUT_NUM_LOCK[static_cast<size_t>(*digit)])
      return Key::of(*code);
  }
  return std::nullopt;
}

LayoutSymbols layout_symbols() {
  // SDL's key codes are the symbols typed without a modifier, so a symbol with no scan code needs
  // one or is missing from the layout. The 1 key speaks for the whole digit row.
  const auto typed = [](SDL_Keycode key) {
    return SDL_GetScancodeFromKey(key) != SDL_SCANCODE_UNKNOWN;
  };
  return {.comma = typed(SDLK_COMMA), .period = typed(SDLK_PERIOD), .digits = typed(SDLK_1)};
}

// In the digit row the distance from SDL_SCANCODE_1 gives the digit: SDL_SCANCODE_0 is 9 further
// on, and (9 + 1) % 10 = 0.
std::optional<Key> map_sdl_key(SDL_Keycode key, SDL_Scancode position, Uint16 modifiers,
                               const LayoutSymbols& layout) {
  if (const std::optional<Key> by_symbol = map_sdl_key(key, modifiers))
    return by_symbol;
  if (position == SDL_SCANCODE_COMMA && !layout.comma)
    return Key::of(KeyCode::Comma);
  if (position == SDL_SCANCODE_PERIOD && !layout.period)
    return Key::of(KeyCode::Period);
  // SDL's top row runs 1 to 9, then 0.
  if (position >= SDL_SCANCODE_1 && position <= SDL_SCANCODE_0 && !layout.digits)
    return Key::of_digit(static_cast<uint8_t>((position - SDL_SCANCODE_1 + 1) % 10));
  return std::nullopt;
}

KeyModifiers modifiers_of(Uint16 modifiers) {
  return {(modifiers & KMOD_SHIFT) != 0, (modifiers & KMOD_CTRL) != 0};
}

HeldKeys polled_key_state(const Uint8* state, Uint16 modifiers) {
  // With Num Lock on the pad's keys are digits, so they must not walk.
  const bool pad = (modifiers & KMOD_NUM) == 0;
  return {
      state[SDL_SCANCODE_UP] || (pad && state[SDL_SCANCODE_KP_8]),
      state[SDL_SCANCODE_DOWN] || (pad && state[SDL_SCANCODE_KP_2]),
      state[SDL_SCANCODE_LEFT] || (pad && state[SDL_SCANCODE_KP_4]),
      state[SDL_SCANCODE_RIGHT] || (pad && state[SDL_SCANCODE_KP_6]),
      state[SDL_SCANCODE_LCTRL] || state[SDL_SCANCODE_RCTRL],
  };
}

HeldKeys polled_key_state(const Uint8* state, Uint16 modifiers, const std::array<Key, 5>& watched,
                          KeyAtPlace key_at, const LayoutSymbols& layout) {
  HeldKeys held{};
  for (int place = SDL_SCANCODE_UNKNOWN + 1; place < SDL_NUM_SCANCODES; ++place) {
    if (!state[place])
      continue;
    const auto scancode = static_cast<SDL_Scancode>(place);
    const std::optional<Key> key = map_sdl_key(key_at(scancode), scancode, modifiers, layout);
    if (!key)
      continue;
    // No break after a match: a key watched in two places sets both. Several scan codes may also
    // set one entry, as the left and right Control do.
    for (size_t i = 0; i < watched.size(); ++i)
      if (watched[i] == *key)
        held[i] = true;
  }
  return held;
}

}  // namespace tinbrawl
