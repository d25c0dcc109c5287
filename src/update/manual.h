#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "update/file_system.h"

namespace tinbrawl {

inline constexpr std::string_view MANUAL_FILE_NAME = "manual.html";

// The player's manual as compiled into the program.
std::string_view built_in_manual();

// Makes sure "manual.html" in the game folder is the built-in copy, writing it through
// "manual.html.new" when it is missing or differs. Returns the path of a usable manual: the
// current one, or an older one when it could not be replaced; none when there is no file.
[[nodiscard]] std::optional<std::filesystem::path> ensure_manual(
    const std::filesystem::path& game_folder, FileSystem& files,
    std::string_view built_in = built_in_manual());

enum class [[nodiscard]] ManualOutcome : uint8_t{Missing, Opening, NotOpened};

// What the player hears; `website` is the game's web page address, empty when the build has none.
std::string manual_message(ManualOutcome outcome, std::string_view website);

// What the App asks for when the player wants the manual: the file put back if needed and opened,
// and the sentence that says how it went. Window thread only.
class ManualOpener {
 public:
  virtual ~ManualOpener() = default;
  virtual std::string show_manual() = 0;
};

}  // namespace tinbrawl
