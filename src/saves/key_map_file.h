#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "files/safe_writer.h"
#include "game/player_key_map.h"

namespace tinbrawl {

// The player's keys, kept in "Keys.txt" in the saves folder: one "name=key" line per action, the
// key as "Shift+R", "PageUp", "7" or "Comma".
inline constexpr std::string_view KEYS_FILE_NAME = "Keys.txt";

// The key as the file writes it, and back; none for a word that names no key.
[[nodiscard]] std::string key_word(const PlayerKey& key);
[[nodiscard]] std::optional<PlayerKey> parse_key_word(std::string_view word);

// The file's text, lines ended by line feeds.
[[nodiscard]] std::string key_map_text(const KeyMap& keys);

// Reads the file as the player may have left it: every line that names an action and a key it may
// take gives that action the key, as choosing it on the Keys screen would; everything else keeps
// its default.
[[nodiscard]] KeyMap parse_key_map(std::string_view bytes);

// The keys of the saves folder; today's keys when there is no readable file.
[[nodiscard]] KeyMap load_key_map(const std::filesystem::path& saves_folder);

// Writes the file through the safe writer; a failed write leaves the old file.
[[nodiscard]] WriteResult save_key_map(const KeyMap& keys,
                                       const std::filesystem::path& saves_folder);

}  // namespace tinbrawl
