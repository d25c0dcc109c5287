#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "sound/load_workers.h"

namespace tinbrawl {

// sounds.dat: the magic, then a scrambled body holding a count and that many named WAV files.
inline constexpr std::string_view SOUNDS_FILE_NAME = "sounds.dat";
inline constexpr std::string_view SOUNDS_MAGIC = "TBSND001";
inline constexpr uint32_t MAX_SOUND_ENTRIES = 10000;

// Both views point into the file buffer that read_sound_entries was given.
struct SoundEntry {
  std::string_view name;
  std::span<const uint8_t> data;
};

// Unscrambles the body of `file` in place and lists its entries in file order. A damaged
// container (no magic, too many entries, a name that is not UTF-8, an entry running past the
// end) gives no entries at all.
std::vector<SoundEntry> read_sound_entries(std::span<uint8_t> file, uint64_t seed,
                                           unsigned workers = AUTOMATIC_WORKERS);

// An entry named "{group}_{n}.wav".
struct EntryName {
  std::string_view group;
  uint32_t number = 0;
};

// The group and number of an entry name, or nothing when the name does not have that form.
std::optional<EntryName> parse_entry_name(std::string_view name);

}  // namespace tinbrawl
