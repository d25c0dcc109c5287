#pragma once

// TEMPORARY: stands in for the settings record of src/saves until that folder is merged into
// this tree; then this header is deleted and the real one is included instead.

#include <cstdint>
#include <string_view>

namespace tinbrawl {

struct Settings {
  bool targeting_beep = false;
  bool targeting_beep_easy = true;
  uint32_t volume = 8;
  bool extra_speech = true;
  bool check_for_updates = true;
};

// TEMPORARY: the real loader reads "Settings.txt"; until it arrives every run starts from the
// defaults.
inline Settings load_settings(std::string_view /*saves_folder*/) {
  return Settings{};
}

// TEMPORARY: the real writer goes through the safe writer; until it arrives nothing is written
// and the failure is ignored, as a failed write is.
inline bool save_settings(const Settings& /*settings*/, std::string_view /*saves_folder*/) {
  return false;
}

}  // namespace tinbrawl
