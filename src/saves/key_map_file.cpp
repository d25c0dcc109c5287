#include "saves/key_map_file.h"

#include <array>

#include "files/reader.h"
#include "text/ascii.h"
#include "text/split.h"
#include "text/white_space.h"

namespace tinbrawl {

namespace {

constexpr std::string_view HEADER = "Tinbrawl keys";
constexpr std::string_view SHIFT = "Shift+";

// By KeyCode, as the simulator's scripts name them; digits and letters name themselves.
constexpr std::array<std::string_view, 19> KEY_WORDS = {
    "Up",     "Down",     "Left", "Right", "Space", "Control", "", "Tab",   "Enter",  "Escape",
    "PageUp", "PageDown", "Home", "End",   "F1",    "F2",      "", "Comma", "Period",
};
static_assert(KEY_WORDS.size() == static_cast<size_t>(KeyCode::Period) + 1);

std::optional<Key> parse_plain_key(std::string_view word) {
  if (word.size() == 1 && word[0] >= '0' && word[0] <= '9')
    return Key::of_digit(static_cast<uint8_t>(word[0] - '0'));
  if (word.size() == 1) {
    const char lower = ascii_lower(word)[0];
    if (lower >= 'a' && lower <= 'z')
      return Key::of_letter(lower);
  }
  for (size_t i = 0; i < KEY_WORDS.size(); ++i)
    if (!KEY_WORDS[i].empty() && equals_ignoring_ascii_case(word, KEY_WORDS[i]))
      return Key::of(static_cast<KeyCode>(i));
  return std::nullopt;
}

std::optional<KeyAction> action_named(std::string_view name) {
  for (const KeyActionInfo& row : KEY_ACTIONS)
    if (row.name == name)
      return row.action;
  return std::nullopt;
}

}  // namespace

std::string key_word(const PlayerKey& key) {
  std::string word = key.shift ? std::string(SHIFT) : std::string();
  switch (key.key.code) {
    case KeyCode::Digit:
      word += static_cast<char>('0' + key.key.digit);
      break;
    case KeyCode::Letter:
      word += static_cast<char>(key.key.letter - 'a' + 'A');
      break;
    default:
      word += KEY_WORDS[static_cast<size_t>(key.key.code)];
      break;
  }
  return word;
}

std::optional<PlayerKey> parse_key_word(std::string_view word) {
  PlayerKey key;
  if (word.size() > SHIFT.size() &&
      equals_ignoring_ascii_case(word.substr(0, SHIFT.size()), SHIFT)) {
    key.shift = true;
    word.remove_prefix(SHIFT.size());
  }
  const std::optional<Key> plain = parse_plain_key(trim(word));
  if (!plain)
    return std::nullopt;
  key.key = *plain;
  return key;
}

std::string key_map_text(const KeyMap& keys) {
  std::string text(HEADER);
  text += '\n';
  for (const KeyActionInfo& row : KEY_ACTIONS) {
    text += row.name;
    text += '=';
    text += key_word(keys.key_of(row.action));
    text += '\n';
  }
  return text;
}

KeyMap parse_key_map(std::string_view bytes) {
  // The last line for an action wins, as it would on the Keys screen.
  std::array<std::optional<PlayerKey>, KEY_ACTION_COUNT> found;
  // Editors may start a file they saved as UTF-8 with a byte order mark.
  constexpr std::string_view BOM = "\xEF\xBB\xBF";
  if (bytes.starts_with(BOM))
    bytes.remove_prefix(BOM.size());
  for (const std::string_view line : split_lines(bytes)) {
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
      continue;
    const std::optional<KeyAction> action = action_named(trim(line.substr(0, equals)));
    const std::optional<PlayerKey> key = parse_key_word(trim(line.substr(equals + 1)));
    if (action && key)
      found[static_cast<size_t>(*action)] = key;
  }
  // A whole file as the game writes it is taken as it stands.
  std::array<PlayerKey, KEY_ACTION_COUNT> whole{};
  size_t present = 0;
  for (size_t i = 0; i < found.size(); ++i)
    if (found[i]) {
      whole[i] = *found[i];
      ++present;
    }
  if (present == found.size())
    if (const std::optional<KeyMap> exact = KeyMap::of(whole))
      return *exact;
  // Otherwise each line is chosen in turn as on the Keys screen, so that a key taken twice is
  // swapped and no key ever serves two actions; a refused key leaves its action where it was. A
  // second round gives a line refused only for the order of the lines its chance.
  KeyMap keys;
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < found.size(); ++i)
      if (found[i])
        (void)keys.assign(static_cast<KeyAction>(i),
                          {.key = found[i]->key, .shift = found[i]->shift});
  return keys;
}

KeyMap load_key_map(const std::filesystem::path& saves_folder) {
  const std::optional<std::string> bytes =
      read_file(saves_folder / KEYS_FILE_NAME, KEYS_READ_LIMIT);
  return bytes ? parse_key_map(*bytes) : KeyMap{};
}

WriteResult save_key_map(const KeyMap& keys, const std::filesystem::path& saves_folder) {
  return write_file(saves_folder / KEYS_FILE_NAME, key_map_text(keys));
}

}  // namespace tinbrawl
