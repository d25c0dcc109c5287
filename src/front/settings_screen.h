#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "front/front_end.h"
#include "front/screen.h"
#include "front/screen_context.h"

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
  PauseWhenLeft = 8,
};

// In menu order, for the settings screen opened from a game or not.
std::vector<SettingsItem> settings_items(const FrontEnd& front, OpenedFrom opened_from);
std::string settings_text(const FrontEnd& front, SettingsItem item);

void settings_enter(const screen::SettingsMenu& menu, ScreenContext& context);
// Left and Right change the item at the cursor; only the volume knows which way.
enum class Change : uint8_t { Lower, Raise };
void settings_change(const screen::SettingsMenu& menu, ScreenContext& context, Change change);

// Escape on a settings screen opened from the pause menu: back there, on its Settings row.
void back_to_pause_menu(ScreenContext& context);

}  // namespace tinbrawl
