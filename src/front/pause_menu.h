#pragma once

#include <cstdint>
#include <string>

#include "game/game.h"
#include "game/key.h"

// The pause menu lives in the game's Paused state (Escape in play opens it): its rows, and the
// quit confirmation.
namespace tinbrawl {

inline constexpr uint32_t PAUSE_GO_ON_ROW = 0;
inline constexpr uint32_t PAUSE_SETTINGS_ROW = 1;
inline constexpr uint32_t PAUSE_LEARN_ROW = 2;
inline constexpr uint32_t PAUSE_QUIT_ROW = 3;

// What the front end is to do for a key of the pause menu: open a screen, or drop the game
// (nothing is saved).
enum class PauseRequest : uint8_t { None, OpenSettings, LearnSounds, QuitGame };

// A key while the game is paused. Every key without a use here is ignored, the volume keys too.
[[nodiscard]] PauseRequest pause_menu_key(Game& game, Key key);

// "{row}, {position} of {count}" for the selected row of the pause menu or its confirmation.
std::string pause_row_line(const Game& game);

}  // namespace tinbrawl
