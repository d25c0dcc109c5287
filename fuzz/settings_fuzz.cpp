// Reads arbitrary bytes as the settings file, from memory and from disk, where they are written
// and read back through the program's own safe writer and bounded reader.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "files/files.h"
#include "fuzz_folder.h"
#include "saves/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tinbrawl;
  static const FuzzFolder folder("settings");
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const Settings settings = parse_settings(bytes);
  if (settings.volume > MOST_VOLUME)
    __builtin_trap();
  // Whatever was read, writing it and reading it back gives the same settings.
  if (parse_settings(settings_text(settings)) != settings)
    __builtin_trap();

  // The raw bytes as a file of their own, put in place as every file of the program is.
  const std::filesystem::path file = folder.path / SETTINGS_FILE_NAME;
  if (replace_file(file, bytes) != WriteResult::Written ||
      read_file(file, SETTINGS_READ_LIMIT) != bytes || load_settings(folder.path) != settings)
    __builtin_trap();
  // The settings as the program saves them: line feeds become CR LF, and they read back equal.
  if (save_settings(settings, folder.path) != WriteResult::Written ||
      read_file(file, SETTINGS_READ_LIMIT) != with_crlf(settings_text(settings)) ||
      load_settings(folder.path) != settings)
    __builtin_trap();
  // The bytes once more as a text: exactly they, line feeds as CR LF, land on the disk.
  if (write_file(file, bytes) != WriteResult::Written ||
      read_file(file, SETTINGS_READ_LIMIT) != with_crlf(bytes))
    __builtin_trap();
  // Whatever the file held, a leftover ".new" is never there afterwards.
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(file.string() + ".new", error)))
    __builtin_trap();
  return 0;
}
