// Reads arbitrary bytes as the player's keys file, from memory and from disk, where they are
// written and read back through the program's own safe writer and bounded reader.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include "files/files.h"
#include "saves/key_map_file.h"

namespace {

std::filesystem::path in_memory_if_possible() {
  std::error_code error;
  if (std::filesystem::is_directory("/dev/shm", error))
    return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

// One folder for the whole run, removed at exit.
struct Folder {
  Folder()
      : path(in_memory_if_possible() /
             ("tinbrawl-keys-fuzz-" + std::to_string(std::random_device{}()))) {
    std::filesystem::create_directories(path);
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tinbrawl;
  static const Folder folder;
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
