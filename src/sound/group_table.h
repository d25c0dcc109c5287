#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "sound/load_workers.h"
#include "sound/sound_variant.h"

namespace tinbrawl {

// The group table from the bytes of a sounds.dat (unscrambled in place, so the caller's buffer
// is changed) and the alias lines of a catalogue text. A damaged file gives an empty table; a
// recording that does not decode is left out of its group. The same table whatever the number of
// worker threads.
[[nodiscard]] GroupTable build_group_table(std::span<uint8_t> sounds_file,
                                           std::string_view catalogue, uint64_t seed,
                                           unsigned workers = AUTOMATIC_WORKERS);

// Makes each alias group of the catalogue a copy of its target's list, in catalogue order,
// replacing a group of that name. Aliases to missing groups are ignored.
void apply_aliases(GroupTable& table, std::string_view catalogue);

// The table from "sounds.dat" in the game folder, with the aliases of the built-in catalogue and
// this build's scrambler seed. A missing or unreadable file gives an empty table.
[[nodiscard]] GroupTable load_group_table(const std::filesystem::path& game_folder);

}  // namespace tinbrawl
