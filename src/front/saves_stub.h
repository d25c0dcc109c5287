#pragma once

// TEMPORARY: stands in for the slot queries of src/saves until that folder is merged into this
// tree; then this header is deleted and the real one is included instead.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace tinbrawl {

inline constexpr uint32_t SLOT_COUNT = 5;

// A slot has a save exactly when its visible file exists.
inline bool has_save(std::string_view saves_folder, uint32_t slot) {
  std::error_code error;
  const std::filesystem::path file =
      std::filesystem::path(saves_folder) / ("Slot " + std::to_string(slot) + ".txt");
  return std::filesystem::exists(file, error) && !error;
}

inline bool any_save(std::string_view saves_folder) {
  for (uint32_t slot = 1; slot <= SLOT_COUNT; ++slot)
    if (has_save(saves_folder, slot))
      return true;
  return false;
}

}  // namespace tinbrawl
