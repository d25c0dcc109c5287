#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "things/enums.h"

namespace tinbrawl {

// Each screen with a menu carries its own cursor. The cursor may point past the end of a list
// that shrank since it was set: moving and speaking clamp it first, Enter on it does nothing.
// Where a screen that the main menu and the pause menu both open was opened from: Escape goes
// back there.
enum class OpenedFrom : uint8_t { MainMenu, PauseMenu };

namespace screen {
struct MainMenu {
  uint32_t index = 0;
};
struct PickComputer {
  uint32_t index = 0;
};
struct PickDifficulty {
  Computer computer = Computer::Amd;
  uint32_t index = 1;
};
struct SettingsMenu {
  OpenedFrom opened_from = OpenedFrom::MainMenu;
  uint32_t index = 0;
};
// What a slot list shows: read from the disk when the list is first spoken after it opens, and
// kept while it stays open, so that moving along it reads nothing. Whatever writes the slots
// while the list stays open drops it.
struct SlotLines {
  mutable std::shared_ptr<const std::vector<std::string>> lines;
};
struct LoadGame {
  uint32_t index = 0;
  SlotLines slots = {};
};
struct LoadYourSave {
  uint32_t index = 0;
};
struct Playing {};
struct Shop {
  uint32_t index = 0;
};
struct SaveSlot {
  uint32_t index = 0;
  SlotLines slots = {};
};
struct ConfirmOverwrite {
  uint32_t slot = 1;  // 1 to 4
  uint32_t index = 0;
};
struct Downloading {
  double seconds = 0.0;  // since the download started
  double next_report_seconds = 10.0;
};
struct Closing {};
// The menu of sound groups, or the entries of one group; the selected entry sounds.
struct LearnSounds {
  OpenedFrom opened_from = OpenedFrom::MainMenu;
  std::optional<uint32_t> group = std::nullopt;  // none: the list of groups
  uint32_t index = 0;
  double seconds = 0.0;  // since the selected entry began to sound
  uint32_t replays = 0;  // Enter on the entry: a loop starts again from its beginning
};
// The keys of the screen it was opened on, which the front end keeps to return to.
struct KeyHelp {
  uint32_t index = 0;
};
}  // namespace screen

using Screen =
    std::variant<screen::MainMenu, screen::PickComputer, screen::PickDifficulty,
                 screen::SettingsMenu, screen::LoadGame, screen::LoadYourSave, screen::Playing,
                 screen::Shop, screen::SaveSlot, screen::ConfirmOverwrite, screen::Downloading,
                 screen::Closing, screen::LearnSounds, screen::KeyHelp>;

template <typename S>
constexpr bool showing(const Screen& s) {
  return std::holds_alternative<S>(s);
}

// The playing screen and the three shop screens: the game is updated while one is shown.
constexpr bool game_runs_on(const Screen& s) {
  return showing<screen::Playing>(s) || showing<screen::Shop>(s) || showing<screen::SaveSlot>(s) ||
         showing<screen::ConfirmOverwrite>(s);
}

// The cursor of a screen with a menu; none for Playing, Downloading and Closing.
constexpr uint32_t* cursor_of(Screen& s) {
  return std::visit(
      [](auto& alternative) -> uint32_t* {
        if constexpr (requires { alternative.index; })
          return &alternative.index;
        else
          return nullptr;
      },
      s);
}

constexpr const uint32_t* cursor_of(const Screen& s) {
  return std::visit(
      [](const auto& alternative) -> const uint32_t* {
        if constexpr (requires { alternative.index; })
          return &alternative.index;
        else
          return nullptr;
      },
      s);
}

}  // namespace tinbrawl
