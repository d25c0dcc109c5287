#include "saves/key_map_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "files/reader.h"
#include "temp_folder.h"

namespace tinbrawl {
namespace {

KeyMap remapped() {
  KeyMap keys;
  (void)keys.assign(KeyAction::Attack, {.key = Key::of(KeyCode::Space)});  // swaps with jump
  (void)keys.assign(KeyAction::Radar, {.key = Key::of_letter('q'), .shift = true});
  (void)keys.assign(KeyAction::Jump, {.key = Key::of(KeyCode::Period)});  // history next: Control
  (void)keys.assign(KeyAction::WalkNorth, {.key = Key::of_digit(8)});     // weapon 8: Up
  return keys;
}

TEST(KeyWords, EveryKindOfKeyReadsBack) {
  const PlayerKey keys[] = {
      {.key = Key::of(KeyCode::PageUp)},  {.key = Key::of(KeyCode::Comma), .shift = true},
      {.key = Key::of_digit(0)},          {.key = Key::of_letter('z'), .shift = true},
      {.key = Key::of(KeyCode::Control)}, {.key = Key::of(KeyCode::Period)},
  };
  for (const PlayerKey& key : keys) EXPECT_EQ(parse_key_word(key_word(key)), key) << key_word(key);
  EXPECT_EQ(key_word({.key = Key::of_letter('r'), .shift = true}), "Shift+R");
  EXPECT_EQ(key_word({.key = Key::of(KeyCode::PageDown)}), "PageDown");
  // Written by hand: any letter case, spaces around the key.
  EXPECT_EQ(parse_key_word("shift+ r"), (PlayerKey{.key = Key::of_letter('r'), .shift = true}));
  EXPECT_EQ(parse_key_word("pageup"), (PlayerKey{.key = Key::of(KeyCode::PageUp)}));
  using namespace std::string_view_literals;
  for (const std::string_view bad : {""sv, "Shift+"sv, "Shift"sv, "AB"sv, "10"sv, "Alt+X"sv,
                                     "Letter"sv, "é"sv, "Digit"sv, "Shift+Shift+A"sv, "A\0"sv})
    EXPECT_FALSE(parse_key_word(bad)) << bad;
}

TEST(KeysFile, WrittenAndReadBackGivesTheSameKeys) {
  for (const KeyMap& keys : {KeyMap{}, remapped()}) {
    EXPECT_EQ(parse_key_map(key_map_text(keys)), keys);
    const TempFolder folder;
    ASSERT_EQ(save_key_map(keys, folder.path()), WriteResult::Written);
    EXPECT_EQ(load_key_map(folder.path()), keys);
    const std::string on_disk = read_bytes(folder / KEYS_FILE_NAME);
    EXPECT_TRUE(on_disk.starts_with("Tinbrawl keys\r\nwalk_north="));
  }
  const std::string text = key_map_text(remapped());
  EXPECT_NE(text.find("\nattack=Space\n"), std::string::npos);
  EXPECT_NE(text.find("\nradar=Shift+Q\n"), std::string::npos);
  EXPECT_NE(text.find("\nhistory_next=Control\n"), std::string::npos);
}

TEST(KeysFile, ADamagedFileKeepsTheDefaultsOfWhatItCannotRead) {
  struct Case {
    std::string_view text;
    KeyAction action;
    PlayerKey expected;
  };
  const Case cases[] = {
      // A line alone moves its action; the action that had the key gets the old one.
      {"attack=S\n", KeyAction::Attack, {.key = Key::of_letter('s')}},
      {"attack=Space\n", KeyAction::Jump, {.key = Key::of(KeyCode::Control)}},
      // Unreadable keys, unknown actions, refused keys: defaults.
      {"attack=Hyper\n", KeyAction::Attack, {.key = Key::of(KeyCode::Control)}},
      {"Attack=S\nattack\n=S\n", KeyAction::Attack, {.key = Key::of(KeyCode::Control)}},
      {"attack=Escape\n", KeyAction::Attack, {.key = Key::of(KeyCode::Control)}},
      {"radar=F1\nhealth=Shift+F2\n", KeyAction::Radar, {.key = Key::of_letter('r')}},
      {"history_previous=Up\n", KeyAction::HistoryPrevious, {.key = Key::of(KeyCode::Comma)}},
      {"history_previous=Up\n", KeyAction::WalkNorth, {.key = Key::of(KeyCode::Up)}},
      // The later of two lines for one action wins; two actions asking for one key swap.
      {"attack=S\nattack=Q\n", KeyAction::Attack, {.key = Key::of_letter('q')}},
      {"attack=S\njump=S\n", KeyAction::Attack, {.key = Key::of(KeyCode::Space)}},
      {"attack=S\njump=S\n", KeyAction::Jump, {.key = Key::of_letter('s')}},
      // Spaces, CR LF, no header, a byte order mark on the first line.
      {" attack = Shift+S \r\n", KeyAction::Attack, {.key = Key::of_letter('s'), .shift = true}},
      {"\xEF\xBB\xBF"
       "attack=S\n",
       KeyAction::Attack,
       {.key = Key::of_letter('s')}},
      {"\xFF\xFE\nattack=S", KeyAction::Attack, {.key = Key::of_letter('s')}},
  };
  for (const Case& c : cases) {
    const KeyMap keys = parse_key_map(c.text);
    EXPECT_EQ(keys.key_of(c.action), c.expected) << c.text;
    // Whatever the file said, no key serves two actions.
    for (const KeyActionInfo& a : KEY_ACTIONS)
      for (const KeyActionInfo& b : KEY_ACTIONS)
        if (a.action != b.action) {
          EXPECT_NE(keys.key_of(a.action), keys.key_of(b.action)) << c.text;
        }
  }
}

TEST(KeysFile, AFileOfOtherThingsOrNoneGivesTodaysKeys) {
  const TempFolder folder;
  EXPECT_EQ(load_key_map(folder.path()), KeyMap{});
  std::filesystem::create_directories(folder / KEYS_FILE_NAME);  // a folder where the file goes
  EXPECT_EQ(load_key_map(folder.path()), KeyMap{});
  std::filesystem::remove(folder / KEYS_FILE_NAME);
  {
    std::ofstream out(folder / KEYS_FILE_NAME, std::ios::binary);
    out << std::string(KEYS_READ_LIMIT + 1, 'x');
  }
  EXPECT_EQ(load_key_map(folder.path()), KeyMap{});
}

TEST(KeysFile, AWholeFileIsTakenAsItStandsWhateverItsOrder) {
  // Walk north on Comma needs history on Space first: a file in another order still reads.
  KeyMap keys;
  ASSERT_TRUE(std::holds_alternative<KeyAssigned>(
      keys.assign(KeyAction::Jump, {.key = Key::of(KeyCode::Comma)})));
  ASSERT_TRUE(std::holds_alternative<KeyAssigned>(
      keys.assign(KeyAction::WalkNorth, {.key = Key::of(KeyCode::Comma)})));
  std::string reversed = "Tinbrawl keys\n";
  for (size_t i = KEY_ACTIONS.size(); i-- > 0;)
    reversed += std::string(KEY_ACTIONS[i].name) + "=" +
                key_word(keys.key_of(KEY_ACTIONS[i].action)) + "\n";
  EXPECT_EQ(parse_key_map(reversed), keys);
  EXPECT_EQ(parse_key_map(key_map_text(keys)), keys);
}

}  // namespace
}  // namespace tinbrawl
