// Reads arbitrary bytes as the player's keys file, from memory and from disk, where they are
// written and read back through the program's own safe writer and bounded reader.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "files/files.h"
#include "fuzz_folder.h"
#include "saves/key_map_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tinbrawl;
  static const FuzzFolder folder("keys");
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const KeyMap keys = parse_key_map(bytes);
  // Whatever the file said: no key serves two actions, and each key may serve its action.
  for (size_t i = 0; i < KEY_ACTION_COUNT; ++i) {
    const auto action = static_cast<KeyAction>(i);
    const PlayerKey& key = keys.key_of(action);
    if (refusal_of(action, {.key = key.key, .shift = key.shift}))
      __builtin_trap();
    for (size_t j = 0; j < i; ++j)
      if (keys.key_of(static_cast<KeyAction>(j)) == key)
        __builtin_trap();
  }
  // What was read is written and read back the same.
  if (parse_key_map(key_map_text(keys)) != keys)
    __builtin_trap();

  const std::filesystem::path file = folder.path / KEYS_FILE_NAME;
  if (replace_file(file, bytes) != WriteResult::Written || load_key_map(folder.path) != keys)
    __builtin_trap();
  if (save_key_map(keys, folder.path) != WriteResult::Written ||
      read_file(file, KEYS_READ_LIMIT) != with_crlf(key_map_text(keys)) ||
      load_key_map(folder.path) != keys)
    __builtin_trap();
  return 0;
}
