// Reads arbitrary bytes as the settings file, from memory and from disk.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include "saves/settings.h"

namespace {

// One folder for the whole run, removed at exit.
struct Folder {
  Folder()
      : path(std::filesystem::temp_directory_path() /
             ("tinbrawl-settings-fuzz-" + std::to_string(std::random_device{}()))) {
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

  const Settings settings = parse_settings(bytes);
  if (settings.volume > MOST_VOLUME)
    __builtin_trap();
  // Whatever was read, writing it and reading it back gives the same settings.
  if (parse_settings(settings_text(settings)) != settings)
    __builtin_trap();

  {
    std::ofstream out(folder.path / SETTINGS_FILE_NAME, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  if (load_settings(folder.path) != settings)
    __builtin_trap();
  return 0;
}
