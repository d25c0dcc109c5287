#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "main/app.h"

// The settings screen, opened from the main menu or from the pause menu of a running game.
namespace tinbrawl {

enum class SettingsItem : uint8_t {
  BeepThisGame = 0,
  BeepEasy = 1,
  BeepOthers = 2,
  Volume = 3,
  ExtraSpeech = 4,
  CheckAtStart = 5,
  CheckNow = 6,
  Headphones = 7,
};

// In menu order, for the settings screen opened from a game or not.
std::vector<SettingsItem> settings_items(const App& app, bool from_game);
std::string settings_text(const App& app, SettingsItem item);

void settings_enter(App& app);
// Left and Right change the item at the cursor; only the volume knows which way.
enum class Change : uint8_t { Lower, Raise };
void settings_change(App& app, Change change);

// Escape on a settings screen opened from the pause menu: back there, on its Settings row.
void back_to_pause_menu(App& app);

}  // namespace tinbrawl
