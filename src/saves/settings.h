#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "files/safe_writer.h"
#include "things/volume.h"

namespace tinbrawl {

// The player's settings, kept from one run to the next in "Settings.txt" in the saves folder.
struct Settings {
  bool targeting_beep = false;  // on Normal, Hard and Insane
  bool targeting_beep_easy = true;
  uint32_t volume = 8;  // 0 to MOST_VOLUME
  bool extra_speech = true;
  bool check_for_updates = true;
  bool headphones = false;       // placed sounds rendered for headphones
  bool pause_when_left = false;  // losing the window's focus in play opens the pause menu

  friend bool operator==(const Settings&, const Settings&) = default;
};

inline constexpr std::string_view SETTINGS_FILE_NAME = "Settings.txt";

// The file's text, lines ended by line feeds.
[[nodiscard]] std::string settings_text(const Settings& settings);

// Reads the file's bytes as the player may have left them: anything that does not read keeps
// its default, and text that is not UTF-8 gives the defaults.
[[nodiscard]] Settings parse_settings(std::string_view bytes);

// The settings of the saves folder; the defaults when there is no readable file.
[[nodiscard]] Settings load_settings(const std::filesystem::path& saves_folder);

// Writes the file through the safe writer. A failed write changes nothing on disk; the caller
// keeps the values in memory.
[[nodiscard]] WriteResult save_settings(const Settings& settings,
                                        const std::filesystem::path& saves_folder);

}  // namespace tinbrawl
