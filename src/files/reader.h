#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tinbrawl {

inline constexpr uint64_t KIBIBYTE = 1024;
inline constexpr uint64_t MEBIBYTE = 1024 * KIBIBYTE;

// How many bytes the program reads of each file at most. A file over its limit counts as one that
// cannot be read, with whatever that means for the file (defaults, an empty slot, no sounds, a
// copy to write again).
// - SETTINGS_READ_LIMIT, "Settings.txt": about 120 bytes as written.
// - SAVE_READ_LIMIT, "Slot n.txt" and "Slot n backup.dat": about 3 KB as written.
// - KEYS_READ_LIMIT, "Keys.txt": about 1 KB as written.
// - RECORDS_READ_LIMIT, "Records.txt": about 1 KB as written, with its seal.
// - SOUNDS_READ_LIMIT, "sounds.dat": packs ship at about 22 MB, the full-size benchmark pack is
//   about 90 MB.
// - GAME_FOLDER_READ_LIMIT, what the updater and the manual read through their file system:
//   sounds.dat is the largest file of the game folder.
// - comparison_read_limit, a file compared with a built-in copy (the speech libraries and their
//   licences): a longer file cannot equal the copy.
// The text limits leave a hundred times the written size for a player's own edits and still cost
// nothing to read and check; the sound limit leaves room for a pack three times the full-size one
// while keeping the decoded samples (twice the pack's size) within what a player's machine holds.
inline constexpr uint64_t SETTINGS_READ_LIMIT = 256 * KIBIBYTE;
inline constexpr uint64_t SAVE_READ_LIMIT = 256 * KIBIBYTE;
inline constexpr uint64_t KEYS_READ_LIMIT = 256 * KIBIBYTE;
inline constexpr uint64_t RECORDS_READ_LIMIT = 256 * KIBIBYTE;
inline constexpr uint64_t SOUNDS_READ_LIMIT = 256 * MEBIBYTE;
inline constexpr uint64_t GAME_FOLDER_READ_LIMIT = SOUNDS_READ_LIMIT;

constexpr uint64_t comparison_read_limit(size_t built_in_size) {
  return built_in_size;
}

// The whole file as bytes, or none when it is missing, cannot be read, is anything but a regular
// file (a folder, a FIFO, a socket, a device, whether named directly or through a link) or holds
// more than `limit` bytes. The size is checked before reading and again while reading, since a
// file can grow meanwhile. Never waits: a FIFO without a writer is refused at once.
[[nodiscard]] std::optional<std::string> read_file(const std::filesystem::path& path,
                                                   uint64_t limit);

}  // namespace tinbrawl
