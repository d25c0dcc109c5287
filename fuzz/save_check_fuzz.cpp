// Checks and loads arbitrary bytes as a save file. The first byte chooses the input's shape. Its
// bit 0 clear: the rest is the whole file; set: the rest is a body to seal and the visible body
// beside it (split at the first zero byte), so that the fuzzer reaches past the seal into the
// parser, the edit detection and the strike rules. Bit 2 also runs the slot loader on disk
// (slower), with a backup beside the file when bit 1 is set.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

#include "saves/seal.h"
#include "saves/slots.h"

namespace {

using namespace tinbrawl;

class NoAttributes final : public FileAttributes {
 public:
  void set_normal(const std::filesystem::path&) override {}
  void set_hidden(const std::filesystem::path&) override {}
};

// One saves folder for the whole run, removed at exit.
struct Folder {
  Folder()
      : path(std::filesystem::temp_directory_path() /
             ("tinbrawl-save-fuzz-" + std::to_string(std::random_device{}()))) {
    std::filesystem::create_directories(path);
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

void write_raw(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void check_invariants(const SealCheck& check) {
  const auto* valid = std::get_if<seal_check::Valid>(&check);
  if (!valid)
    return;
  if (valid->strikes > MOST_STRIKES || (!valid->edited && !valid->messages.empty()))
    __builtin_trap();
  // What was sealed reads back the same from the text the program would write for it.
  if (parse_body(body_text(valid->data, valid->strikes)) != valid->data)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Folder folder;
  if (size == 0)
    return 0;
  const bool sealed_mode = (data[0] & 1) != 0;
  const bool backup_too = (data[0] & 2) != 0;
  const bool on_disk = (data[0] & 4) != 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::string file;
  std::string backup;
  if (sealed_mode) {
    const size_t zero = rest.find('\0');
    const std::string_view sealed = rest.substr(0, zero);
    const std::string_view visible =
        zero == std::string_view::npos ? sealed : rest.substr(zero + 1);
    file = std::string(SAVE_HEADER) + "\n" + std::string(visible);
    if (file.back() != '\n')
      file += '\n';
    file += std::string(SEAL_PREFIX) + seal(sealed) + "\n";
    backup = file_text(sealed);
  } else {
    file = std::string(rest);
    backup = file;
  }
  check_invariants(check_text(file));
  if (!on_disk)
    return 0;

  // The whole load path, on disk.
  const std::filesystem::path main_path = slot_file(folder.path, 1);
  const std::filesystem::path backup_path = backup_file(folder.path, 1);
  write_raw(main_path, file);
  std::error_code ignored;
  if (backup_too)
    write_raw(backup_path, backup);
  else
    std::filesystem::remove(backup_path, ignored);
  NoAttributes attributes;
  (void)summarize_slot(folder.path, 1);
  const LoadResult result = load_slot(folder.path, 1, attributes);
  const auto* loaded = std::get_if<load_result::Loaded>(&result);
  if ((loaded && loaded->message) || std::holds_alternative<load_result::LockedNow>(result)) {
    // A strike rewrote the slot: both files now hold an untouched save.
    for (const auto& path : {main_path, backup_path}) {
      const SealCheck check = check_file(path);
      const auto* valid = std::get_if<seal_check::Valid>(&check);
      if (!valid || valid->edited)
        __builtin_trap();
    }
  }
  return 0;
}
