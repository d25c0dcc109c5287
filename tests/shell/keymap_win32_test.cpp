#include "shell/keymap_win32.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

namespace tinbrawl {
namespace {

std::string describe(const std::optional<Key>& key) {
  if (!key)
    return "none";
  switch (key->code) {
    case KeyCode::Digit:
      return "digit " + std::to_string(key->digit);
    case KeyCode::Letter:
      return std::string("letter ") + key->letter;
    default:
      return "code " + std::to_string(static_cast<int>(key->code));
  }
}

// The virtual-key codes as numbers, so the table is checked against Windows' values themselves.
TEST(MapVirtualKey, EveryHandledKeyAndItsNeighbours) {
  struct Case {
    uint32_t virtual_key;
    std::optional<Key> key;
  };
  const Case cases[] = {
      {38, Key::of(KeyCode::Up)},
      {40, Key::of(KeyCode::Down)},
      {37, Key::of(KeyCode::Left)},
      {39, Key::of(KeyCode::Right)},
      {32, Key::of(KeyCode::Space)},
      {17, Key::of(KeyCode::Control)},
      {162, Key::of(KeyCode::Control)},
      {163, Key::of(KeyCode::Control)},
      {9, Key::of(KeyCode::Tab)},
      {13, Key::of(KeyCode::Enter)},
      {27, Key::of(KeyCode::Escape)},
      {33, Key::of(KeyCode::PageUp)},
      {34, Key::of(KeyCode::PageDown)},
      {36, Key::of(KeyCode::Home)},
      {35, Key::of(KeyCode::End)},
      {112, Key::of(KeyCode::F1)},
      {113, Key::of(KeyCode::F2)},
      {188, Key::of(KeyCode::Comma)},
      {190, Key::of(KeyCode::Period)},
      {48, Key::of_digit(0)},
      {57, Key::of_digit(9)},
      {96, Key::of_digit(0)},
      {101, Key::of_digit(5)},
      {105, Key::of_digit(9)},
      {65, Key::of_letter('a')},
      {77, Key::of_letter('m')},
      {90, Key::of_letter('z')},
      // Neighbours and keys the game leaves to the system.
      {47, std::nullopt},   // no key
      {58, std::nullopt},   // no key
      {64, std::nullopt},   // no key
      {91, std::nullopt},   // left Windows key
      {95, std::nullopt},   // sleep
      {106, std::nullopt},  // number-pad multiply
      {110, std::nullopt},  // number-pad decimal
      {114, std::nullopt},  // F3
      {16, std::nullopt},   // Shift
      {18, std::nullopt},   // Alt
      {160, std::nullopt},  // left Shift
      {164, std::nullopt},  // left Alt
      {8, std::nullopt},    // Backspace
      {45, std::nullopt},   // Insert
      {46, std::nullopt},   // Delete
      {187, std::nullopt},  // "=" and "+"
      {189, std::nullopt},  // "-"
      {191, std::nullopt},  // "/"
      {186, std::nullopt},  // ";"
      {97 + 256, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(describe(map_virtual_key(c.virtual_key)), describe(c.key)) << c.virtual_key;
}

TEST(MapKeyMessage, TheEnglishPlacesOfCommaAndPeriodServeOnEveryLayout) {
  const auto lparam = [](int64_t scan_code, int64_t extended = 0) {
    return 1 | scan_code << 16 | extended << 24;
  };
  struct Case {
    uint32_t virtual_key;
    int64_t lparam;
    std::optional<Key> key;
  };
  const Case cases[] = {
      // English and German: the symbols' own keys.
      {188, lparam(0x33), Key::of(KeyCode::Comma)},
      {190, lparam(0x34), Key::of(KeyCode::Period)},
      // French: "," where English has M, ";" and "." on VK_OEM_PERIOD where English has ",", and
      // ":" (VK_OEM_2) where English has ".".
      {188, lparam(0x32), Key::of(KeyCode::Comma)},
      {190, lparam(0x33), Key::of(KeyCode::Period)},
      {191, lparam(0x34), Key::of(KeyCode::Period)},
      {223, lparam(0x35), std::nullopt},  // "!" (VK_OEM_8)
      // A layout with other symbols in those places.
      {186, lparam(0x33), Key::of(KeyCode::Comma)},
      {222, lparam(0x34), Key::of(KeyCode::Period)},
      // A key the game knows keeps its meaning wherever it sits; others keep none.
      {65, lparam(0x34), Key::of_letter('a')},
      {191, lparam(0x35), std::nullopt},
      {186, lparam(0x27), std::nullopt},
      {191, lparam(0x34, 1), std::nullopt},  // an extended key with the same scan code
      {111, lparam(0x35, 1), std::nullopt},  // number-pad divide
  };
  for (const Case& c : cases)
    EXPECT_EQ(describe(map_key_message(c.virtual_key, c.lparam)), describe(c.key))
        << c.virtual_key << " at " << (c.lparam >> 16);
}

TEST(KeyPressOf, Bit30MarksTheKeyboardsRepeat) {
  EXPECT_EQ(key_press_of(0x00000001), KeyPress::Fresh);           // repeat count 1
  EXPECT_EQ(key_press_of(0x00480001), KeyPress::Fresh);           // scan code, not repeated
  EXPECT_EQ(key_press_of(0x40000001), KeyPress::AutoRepeat);      // previous state down
  EXPECT_EQ(key_press_of(0x41480001), KeyPress::AutoRepeat);      // extended key, repeated
  EXPECT_EQ(key_press_of(0x3FFFFFFF), KeyPress::Fresh);           // every other bit
  EXPECT_EQ(key_press_of(int64_t{-1}), KeyPress::AutoRepeat);     // sign-extended lParam
  EXPECT_EQ(key_press_of(int64_t{0x80000000}), KeyPress::Fresh);  // transition bit alone
}

TEST(Modifiers, TheHighBitOfShiftAndControl) {
  std::map<int, int16_t> state = {{16, 0}, {17, 0}};
  const KeyStateQuery query = [&](int key) { return state[key]; };
  EXPECT_FALSE(modifiers_from(query).shift);
  state[16] = static_cast<int16_t>(0x8000);
  state[17] = 1;  // toggled, not down
  EXPECT_TRUE(modifiers_from(query).shift);
  EXPECT_FALSE(modifiers_from(query).ctrl);
  state[17] = static_cast<int16_t>(0xFF81);
  EXPECT_TRUE(modifiers_from(query).ctrl);
}

TEST(HeldKeysFrom, UpDownLeftRightControlInThePollsOrder) {
  std::map<int, int16_t> state;
  const KeyStateQuery query = [&](int key) { return state[key]; };
  EXPECT_EQ(held_keys_from(query), (HeldKeys{false, false, false, false, false}));
  state[40] = static_cast<int16_t>(0x8000);  // Down
  state[17] = static_cast<int16_t>(0x8001);  // Control
  state[37] = 1;                             // Left: pressed since the last call, not down now
  EXPECT_EQ(held_keys_from(query), (HeldKeys{false, true, false, false, true}));
  state = {{38, -32768}, {39, -1}};
  EXPECT_EQ(held_keys_from(query), (HeldKeys{true, false, false, true, false}));
}

TEST(HeldKeysFrom, ThePollOfTodaysKeysSeesWhatTheFixedPollSees) {
  const std::array<Key, 5> todays = {Key::of(KeyCode::Up), Key::of(KeyCode::Down),
                                     Key::of(KeyCode::Left), Key::of(KeyCode::Right),
                                     Key::of(KeyCode::Control)};
  for (int down_key = 0; down_key < 256; ++down_key) {
    // Windows reports Control down with either of its sides.
    const bool control = down_key == 17 || down_key == 162 || down_key == 163;
    const KeyStateQuery query = [&](int key) {
      return static_cast<int16_t>(key == down_key || (control && key == 17) ? 0x8000 : 0);
    };
    EXPECT_EQ(held_keys_from(query, todays), held_keys_from(query)) << down_key;
  }
}

TEST(HeldKeysFrom, ThePollFollowsThePlayersKeys) {
  const std::array<Key, 5> watched = {Key::of_letter('w'), Key::of_letter('s'), Key::of_digit(5),
                                      Key::of(KeyCode::Period), Key::of(KeyCode::Space)};
  struct Case {
    int down;
    HeldKeys held;
  };
  const Case cases[] = {
      {87, {true, false, false, false, false}},   // W
      {83, {false, true, false, false, false}},   // S
      {53, {false, false, true, false, false}},   // 5 on the top row
      {101, {false, false, true, false, false}},  // 5 on the number pad
      {190, {false, false, false, true, false}},  // VK_OEM_PERIOD
      {32, {false, false, false, false, true}},   // Space
      {38, {false, false, false, false, false}},  // Up is nobody's now
      {17, {false, false, false, false, false}},  // Control neither
  };
  for (const Case& c : cases) {
    const KeyStateQuery query = [&](int key) {
      return static_cast<int16_t>(key == c.down ? 0x8000 : 0);
    };
    EXPECT_EQ(held_keys_from(query, watched), c.held) << c.down;
  }
}

}  // namespace
}  // namespace tinbrawl
