#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "saves/save_data.h"

namespace tinbrawl {

// The constants a seal is made with. The program's own come from the build settings and never
// leave src/saves; tests and tools pass their own.
struct SealKey {
  std::array<uint8_t, 32> key;
  std::array<char, 6> nonce_label;
  std::array<char, 22> stream_label;
};

inline constexpr std::string_view SAVE_HEADER = "Tinbrawl save";
inline constexpr std::string_view SEAL_PREFIX = "seal=";
inline constexpr size_t NONCE_BYTES = 12;
inline constexpr size_t TAG_BYTES = 16;

namespace seal_check {
struct NotFound {};
// Read, but the seal is missing, malformed or wrong, or the sealed body is no save.
struct Unusable {};
struct Valid {
  SaveData data;                      // what was really saved
  std::vector<std::string> messages;  // one for each protected value edited by hand
  bool edited = false;                // the visible body differs from the sealed one
  uint8_t strikes = 0;                // 0 to 3
};
}  // namespace seal_check

using SealCheck = std::variant<seal_check::NotFound, seal_check::Unusable, seal_check::Valid>;

// The seal string of a body: hex nonce, "-", the hex enciphered body, "-", the hex tag. The same
// body always gives the same seal.
[[nodiscard]] std::string seal(std::string_view body, const SealKey& key);
[[nodiscard]] std::string seal(std::string_view body);

// The whole text of a save file: the header line, the body, the seal line (line feeds only; the
// safe writer turns them into CR LF).
[[nodiscard]] std::string file_text(std::string_view body, const SealKey& key);
[[nodiscard]] std::string file_text(std::string_view body);

// Checks the bytes of a save file against its seal.
[[nodiscard]] SealCheck check_text(std::string_view file_bytes, const SealKey& key);
[[nodiscard]] SealCheck check_text(std::string_view file_bytes);

// Any other sealed text file of the program: its header line, the body, the seal line.
[[nodiscard]] std::string sealed_file_text(std::string_view header, std::string_view body,
                                           const SealKey& key);
[[nodiscard]] std::string sealed_file_text(std::string_view header, std::string_view body);

// What a sealed text file holds: the body its seal vouches for, and whether the lines beside the
// seal differ from it (blank lines and line endings aside), that is whether it was edited.
struct OpenedSeal {
  std::string body;
  std::string visible_body;  // the lines beside the seal, each ended by a line feed
  bool edited = false;
};

// None when the seal is missing, malformed or wrong, or the sealed body is not UTF-8.
[[nodiscard]] std::optional<OpenedSeal> open_sealed_text(std::string_view file_bytes,
                                                         std::string_view header,
                                                         const SealKey& key);
[[nodiscard]] std::optional<OpenedSeal> open_sealed_text(std::string_view file_bytes,
                                                         std::string_view header);

// Reads and checks one save file; NotFound when it cannot be read.
[[nodiscard]] SealCheck check_file(const std::filesystem::path& path);

}  // namespace tinbrawl
