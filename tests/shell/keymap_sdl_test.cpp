/*
 * Checks how SDL's key events and its keyboard state become the game's own keys. map_sdl_key turns
 * a keycode and modifiers, and in its longer form also a scancode and LayoutSymbols, into a Key or
 * nullopt. polled_key_state tells which of five keys are held: the short form watches a fixed set,
 * and the long form is given the keys, the layout and a function from scancode to keycode. The
 * tests pass english_key_at or french_key_at as that function and fill the state array themselves,
 * so the keyboard of the machine plays no part.
 */
#include "shell/keymap_sdl.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include <vector>

namespace tinbrawl {
namespace {

TEST(SdlKeyMap, EveryGameKey) {
  // Shift and Caps Lock do not change which key is meant: "z" under Caps Lock is still the letter
  // z. Both Control keys give one key, as do both Enter keys. Num Lock decides for the number pad,
  // where 4 is a digit with it and Left without it, while 5 and 0 mean nothing without it.
  const struct {
    SDL_Keycode sdl;
    Uint16 modifiers;
    std::optional<Key> key;
  } cases[] = {
      {SDLK_UP, 0, Key::of(KeyCode::Up)},
      {SDLK_DOWN, 0, Key::of(KeyCode::Down)},
      {SDLK_LEFT, KMOD_SHIFT, Key::of(KeyCode::Left)},
      {SDLK_RIGHT, 0, Key::of(KeyCode::Right)},
      {SDLK_SPACE, 0, Key::of(KeyCode::Space)},
      {SDLK_LCTRL, KMOD_LCTRL, Key::of(KeyCode::Control)},
      {SDLK_RCTRL, KMOD_RCTRL, Key::of(KeyCode::Control)},
      {SDLK_TAB, 0, Key::of(KeyCode::Tab)},
      {SDLK_RETURN, 0, Key::of(KeyCode::Enter)},
      {SDLK_KP_ENTER, 0, Key::of(KeyCode::Enter)},
      {SDLK_ESCAPE, 0, Key::of(KeyCode::Escape)},
      {SDLK_PAGEUP, 0, Key::of(KeyCode::PageUp)},
      {SDLK_PAGEDOWN, 0, Key::of(KeyCode::PageDown)},
      {SDLK_HOME, 0, Key::of(KeyCode::Home)},
      {SDLK_END, 0, Key::of(KeyCode::End)},
      {SDLK_F1, 0, Key::of(KeyCode::F1)},
      {SDLK_F2, 0, Key::of(KeyCode::F2)},
      {SDLK_COMMA, 0, Key::of(KeyCode::Comma)},
      {SDLK_COMMA, KMOD_LSHIFT, Key::of(KeyCode::Comma)},
      {SDLK_PERIOD, 0, Key::of(KeyCode::Period)},
      {SDLK_PERIOD, KMOD_RSHIFT, Key::of(KeyCode::Period)},
      {SDLK_0, 0, Key::of_digit(0)},
      {SDLK_7, KMOD_SHIFT, Key::of_digit(7)},
      {SDLK_a, 0, Key::of_letter('a')},
      {SDLK_z, KMOD_CAPS, Key::of_letter('z')},
      // Num Lock on: the number pad types digits, like the top row.
      {SDLK_KP_0, KMOD_NUM, Key::of_digit(0)},
      {SDLK_KP_4, KMOD_NUM, Key::of_digit(4)},
      {SDLK_KP_9, KMOD_NUM, Key::of_digit(9)},
      // Num Lock off: it moves.
      {SDLK_KP_8, 0, Key::of(KeyCode::Up)},
      {SDLK_KP_2, 0, Key::of(KeyCode::Down)},
      {SDLK_KP_4, 0, Key::of(KeyCode::Left)},
      {SDLK_KP_6, 0, Key::of(KeyCode::Right)},
      {SDLK_KP_7, 0, Key::of(KeyCode::Home)},
      {SDLK_KP_1, 0, Key::of(KeyCode::End)},
      {SDLK_KP_9, 0, Key::of(KeyCode::PageUp)},
      {SDLK_KP_3, 0, Key::of(KeyCode::PageDown)},
      {SDLK_KP_5, 0, std::nullopt},
      {SDLK_KP_0, 0, std::nullopt},
      {SDLK_F3, 0, std::nullopt},
      {SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
      {SDLK_LALT, 0, std::nullopt},
      {SDLK_BACKSPACE, 0, std::nullopt},
      {SDLK_SEMICOLON, 0, std::nullopt},
      {SDLK_SLASH, 0, std::nullopt},
      {SDLK_MINUS, 0, std::nullopt},
      {SDLK_KP_PERIOD, KMOD_NUM, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(map_sdl_key(c.sdl, c.modifiers), c.key) << SDL_GetKeyName(c.sdl);
  }
}

TEST(SdlKeyMap, SymbolsThatNeedAModifierAnswerToTheirEnglishPlace) {
  // The defaults describe a layout that has comma, period and digits on keys of their own, so no
  // place needs to stand in for a symbol.
  constexpr LayoutSymbols ENGLISH{};
  // French: "," on the key where English has M, ";" then ":" where English has "," and ".", the
  // digits only with Shift.
  constexpr LayoutSymbols FRENCH{.comma = true, .period = false, .digits = false};
  // A layout with neither symbol on a key of its own.
  constexpr LayoutSymbols NEITHER{.comma = false, .period = false, .digits = true};
  // The keycode is tried first, and the place counts only for a symbol whose flag is false. On the
  // French layout ":" at the English period gives Period, but ";" at the English comma gives
  // nothing, since comma is true there and has its own key.
  const struct {
    SDL_Keycode sdl;
    SDL_Scancode position;
    LayoutSymbols layout;
    std::optional<Key> key;
  } cases[] = {
      {SDLK_COMMA, SDL_SCANCODE_COMMA, ENGLISH, Key::of(KeyCode::Comma)},
      {SDLK_PERIOD, SDL_SCANCODE_PERIOD, ENGLISH, Key::of(KeyCode::Period)},
      // English keeps its other keys at those places to themselves.
      {SDLK_SEMICOLON, SDL_SCANCODE_COMMA, ENGLISH, std::nullopt},
      {SDLK_COLON, SDL_SCANCODE_PERIOD, ENGLISH, std::nullopt},
      {SDLK_AMPERSAND, SDL_SCANCODE_1, ENGLISH, std::nullopt},
      {SDLK_COMMA, SDL_SCANCODE_M, FRENCH, Key::of(KeyCode::Comma)},
      {SDLK_SEMICOLON, SDL_SCANCODE_COMMA, FRENCH, std::nullopt},
      {SDLK_COLON, SDL_SCANCODE_PERIOD, FRENCH, Key::of(KeyCode::Period)},
      {SDLK_EXCLAIM, SDL_SCANCODE_SLASH, FRENCH, std::nullopt},
      {SDLK_m, SDL_SCANCODE_SEMICOLON, FRENCH, Key::of_letter('m')},
      {SDLK_AMPERSAND, SDL_SCANCODE_1, FRENCH, Key::of_digit(1)},
      {0xE9 /* é */, SDL_SCANCODE_2, FRENCH, Key::of_digit(2)},
      {0xE0 /* à */, SDL_SCANCODE_0, FRENCH, Key::of_digit(0)},
      {SDLK_1, SDL_SCANCODE_1, FRENCH, Key::of_digit(1)},
      {SDLK_RIGHTPAREN, SDL_SCANCODE_MINUS, FRENCH, std::nullopt},
      // The symbol wins over the place: a letter at the English "." stays a letter.
      {SDLK_a, SDL_SCANCODE_PERIOD, NEITHER, Key::of_letter('a')},
      {0xF6 /* ö */, SDL_SCANCODE_COMMA, NEITHER, Key::of(KeyCode::Comma)},
      {0xE7 /* ç */, SDL_SCANCODE_PERIOD, NEITHER, Key::of(KeyCode::Period)},
      {SDLK_AMPERSAND, SDL_SCANCODE_1, NEITHER, std::nullopt},
      // The number pad is no top row.
      {SDLK_KP_1, SDL_SCANCODE_KP_1, FRENCH, Key::of(KeyCode::End)},
  };
  for (const auto& c : cases) {
    // Shift must make no difference to any row. Num Lock is off in both rounds, which is why the
    // pad's 1 is End.
    for (const Uint16 modifiers : {Uint16{0}, Uint16{KMOD_LSHIFT}})
      EXPECT_EQ(map_sdl_key(c.sdl, c.position, modifiers, c.layout), c.key)
          << SDL_GetScancodeName(c.position) << " " << c.sdl << " " << modifiers;
  }
}

TEST(SdlKeyMap, ModifiersReadEitherSide) {
  // SDL has a separate bit for the left and the right key, and either one is enough.
  EXPECT_TRUE(modifiers_of(KMOD_RSHIFT).shift);
  EXPECT_FALSE(modifiers_of(KMOD_RSHIFT).ctrl);
  EXPECT_TRUE(modifiers_of(KMOD_LCTRL | KMOD_NUM).ctrl);
  EXPECT_FALSE(modifiers_of(KMOD_NUM | KMOD_CAPS).shift);
}

TEST(SdlKeyMap, PollSeesArrowsControlAndThePadWithoutNumLock) {
  // One byte per scancode, nonzero while the key is held, in the form that SDL_GetKeyboardState
  // returns.
  std::vector<Uint8> state(SDL_NUM_SCANCODES, 0);
  state[SDL_SCANCODE_RIGHT] = 1;
  state[SDL_SCANCODE_RCTRL] = 1;
  state[SDL_SCANCODE_KP_8] = 1;
  // The answers stand for Up, Down, Left, Right and Control. The pad's 8 counts as Up here, and in
  // the next check Num Lock turns it into a digit, so Up goes false while the real Right arrow
  // stays.
  EXPECT_EQ(polled_key_state(state.data(), 0),
            (std::array<bool, 5>{true, false, false, true, true}));
  EXPECT_EQ(polled_key_state(state.data(), KMOD_NUM),
            (std::array<bool, 5>{false, false, false, true, true}));
}

// An English keyboard's key at each place, as SDL would have it.
SDL_Keycode english_key_at(SDL_Scancode place) {
  // Letters run in the same order as scancodes and as keycodes, so the distance from A carries
  // over: place C is 2 further and gives SDLK_a + 2, the letter c.
  if (place >= SDL_SCANCODE_A && place <= SDL_SCANCODE_Z)
    return SDLK_a + (place - SDL_SCANCODE_A);
  if (place >= SDL_SCANCODE_1 && place <= SDL_SCANCODE_9)
    return SDLK_1 + (place - SDL_SCANCODE_1);
  // Zero needs its own case because its scancode follows 9, while its keycode comes before 1.
  switch (place) {
    case SDL_SCANCODE_0:
      return SDLK_0;
    case SDL_SCANCODE_SPACE:
      return SDLK_SPACE;
    case SDL_SCANCODE_RETURN:
      return SDLK_RETURN;
    case SDL_SCANCODE_TAB:
      return SDLK_TAB;
    case SDL_SCANCODE_ESCAPE:
      return SDLK_ESCAPE;
    case SDL_SCANCODE_COMMA:
      return SDLK_COMMA;
    case SDL_SCANCODE_PERIOD:
      return SDLK_PERIOD;
    case SDL_SCANCODE_SEMICOLON:
      return SDLK_SEMICOLON;
    default:
      // SDL derives the keycode of keys without a character, such as arrows, Control and the
      // number pad, from the scancode itself.
      return SDL_SCANCODE_TO_KEYCODE(place);
  }
}

// A French keyboard: A and Q, Z and W change places, M sits where English has ";".
SDL_Keycode french_key_at(SDL_Scancode place) {
  // Places not listed answer as on the English keyboard, the digits from 2 on included, so a test
  // that watches those needs more cases here.
  switch (place) {
    case SDL_SCANCODE_Q:
      return SDLK_a;
    case SDL_SCANCODE_A:
      return SDLK_q;
    case SDL_SCANCODE_W:
      return SDLK_z;
    case SDL_SCANCODE_Z:
      return SDLK_w;
    case SDL_SCANCODE_SEMICOLON:
      return SDLK_m;
    case SDL_SCANCODE_M:
      return SDLK_COMMA;
    case SDL_SCANCODE_COMMA:
      return SDLK_SEMICOLON;
    case SDL_SCANCODE_PERIOD:
      return SDLK_COLON;
    case SDL_SCANCODE_1:
      return SDLK_AMPERSAND;
    default:
      return english_key_at(place);
  }
}

// Results are compared by position, so this order has to match the one in which the fixed poll
// answers.
constexpr std::array<Key, 5> TODAYS_POLLED_KEYS = {Key::of(KeyCode::Up), Key::of(KeyCode::Down),
                                                   Key::of(KeyCode::Left), Key::of(KeyCode::Right),
                                                   Key::of(KeyCode::Control)};

TEST(SdlKeyMap, ThePollOfTodaysKeysSeesWhatTheFixedPollSees) {
  std::vector<SDL_Scancode> places;
  for (int p = SDL_SCANCODE_A; p < SDL_SCANCODE_APP1; ++p)
    places.push_back(static_cast<SDL_Scancode>(p));
  // Num Lock is tried both ways because it decides whether the pad's keys count as arrows.
  for (const Uint16 modifiers : {Uint16{0}, Uint16{KMOD_NUM}, Uint16{KMOD_NUM | KMOD_LSHIFT}}) {
    for (const SDL_Scancode place : places) {
      // A new state for each place, so that keys from earlier rounds do not count as held.
      std::vector<Uint8> state(SDL_NUM_SCANCODES, 0);
      state[place] = 1;
      state[SDL_SCANCODE_RCTRL] = place == SDL_SCANCODE_KP_2;  // and one pair held together
      // The long form, given today's keys and an English keyboard, must agree with the short one
      // for each place and modifier.
      EXPECT_EQ(polled_key_state(state.data(), modifiers, TODAYS_POLLED_KEYS, english_key_at,
                                 LayoutSymbols{}),
                polled_key_state(state.data(), modifiers))
          << SDL_GetScancodeName(place) << " " << modifiers;
    }
  }
}

TEST(SdlKeyMap, ThePollFollowsThePlayersKeysOnTheLayoutInUse) {
  // The answers come in this order, so index 0 tells of z and index 4 of the digit 1.
  const std::array<Key, 5> watched = {Key::of_letter('z'), Key::of_letter('s'), Key::of_letter('q'),
                                      Key::of(KeyCode::Period), Key::of_digit(1)};
  constexpr LayoutSymbols FRENCH{.comma = true, .period = false, .digits = false};
  // One held place and the five answers expected for it under each layout.
  struct Case {
    SDL_Scancode place;
    HeldKeys english;
    HeldKeys french;
  };
  // Letters follow the layout: the place of W types z in French and sets index 0, while the place
  // of Z types w, which nobody watches. Period and 1 are found by place in French, as ":" and "&"
  // are typed there. Up and Control are not watched here, so holding them sets nothing.
  const Case cases[] = {
      {SDL_SCANCODE_Z, {true, false, false, false, false}, {false, false, false, false, false}},
      {SDL_SCANCODE_W, {false, false, false, false, false}, {true, false, false, false, false}},
      {SDL_SCANCODE_A, {false, false, false, false, false}, {false, false, true, false, false}},
      {SDL_SCANCODE_PERIOD, {false, false, false, true, false}, {false, false, false, true, false}},
      {SDL_SCANCODE_1, {false, false, false, false, true}, {false, false, false, false, true}},
      {SDL_SCANCODE_UP, {false, false, false, false, false}, {false, false, false, false, false}},
      {SDL_SCANCODE_LCTRL,
       {false, false, false, false, false},
       {false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    std::vector<Uint8> state(SDL_NUM_SCANCODES, 0);
    state[c.place] = 1;
    // Both polls read the same state, so a different answer can come only from the keycode
    // function and the layout.
    EXPECT_EQ(polled_key_state(state.data(), 0, watched, english_key_at, LayoutSymbols{}),
              c.english)
        << SDL_GetScancodeName(c.place);
    EXPECT_EQ(polled_key_state(state.data(), 0, watched, french_key_at, FRENCH), c.french)
        << SDL_GetScancodeName(c.place);
  }
}

}  // namespace
}  // namespace tinbrawl
