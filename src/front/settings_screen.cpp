/*
 * Lists the settings that fit where the screen was opened, words them, and applies Enter, Left and
 * Right to the one at the cursor. The list is built again for each key, and the cursor is a
 * position in it. Enter goes through settings_change like the arrow keys, except on the update
 * check, which changes no setting and asks the outside world instead. Edits are made inside
 * change_settings, and the menu line is spoken after them.
 */
#include "front/settings_screen.h"

#include "front/front.h"
#include "front/pause_menu.h"
#include "game/wording.h"
#include "things/volume.h"

namespace tinbrawl {

namespace {

std::string_view on_off(bool on) {
  return on ? "on" : "off";
}

// Both are needed: without a held game there is no difficulty to pick one beep setting by, so the
// two general beep items are listed instead.
bool opened_from_running_game(const FrontEnd& front, OpenedFrom opened_from) {
  return opened_from == OpenedFrom::PauseMenu && front.has_game();
}

// The cue tells the new state, so it is chosen from the old value before the flip: a beep that is
// on plays TargetingOff. The reference must lead into the settings being edited, or the flip would
// be lost.
void flip_beep(ScreenContext& context, bool& beep) {
  context.play(beep ? Cue::TargetingOff : Cue::TargetingOn);
  beep = !beep;
}

}  // namespace

// The enum's values are not positions. Opened from the main menu on Zonix, the list is BeepEasy,
// BeepOthers, Volume, Headphones, ExtraSpeech, PauseWhenLeft, so PauseWhenLeft stands at 5 though
// its value is 8.
std::vector<SettingsItem> settings_items(const FrontEnd& front, OpenedFrom opened_from) {
  std::vector<SettingsItem> items;
  if (opened_from_running_game(front, opened_from)) {
    items.push_back(SettingsItem::BeepThisGame);
  } else {
    items.push_back(SettingsItem::BeepEasy);
    items.push_back(SettingsItem::BeepOthers);
  }
  items.push_back(SettingsItem::Volume);
  items.push_back(SettingsItem::Headphones);
  items.push_back(SettingsItem::ExtraSpeech);
  if (!front.on_zonix) {
    items.push_back(SettingsItem::CheckAtStart);
    items.push_back(SettingsItem::CheckNow);
  }
  // Last, so that every item a player knows keeps its place.
  items.push_back(SettingsItem::PauseWhenLeft);
  return items;
}

std::string settings_text(const FrontEnd& front, SettingsItem item) {
  const Settings& s = front.settings();
  switch (item) {
    case SettingsItem::BeepThisGame: {
      // Falls back to the general setting without a game, the same one settings_change flips then,
      // so the words and the change agree.
      const bool on =
          front.game() ? beep_setting_for(s, front.game()->difficulty) : s.targeting_beep;
      return fill("Targeting beep: {}", on_off(on));
    }
    case SettingsItem::BeepEasy:
      return fill("Targeting beep on Easy: {}", on_off(s.targeting_beep_easy));
    case SettingsItem::BeepOthers:
      return fill("Targeting beep on Normal, Hard and Insane: {}", on_off(s.targeting_beep));
    case SettingsItem::Volume:
      return fill("Game sound volume: {} of {}", std::to_string(s.volume),
                  std::to_string(MOST_VOLUME));
    case SettingsItem::Headphones:
      return fill("Headphone mode: {}", on_off(s.headphones));
    case SettingsItem::ExtraSpeech:
      return fill("Speech for extra messages: {}", on_off(s.extra_speech));
    case SettingsItem::CheckAtStart:
      return fill("Check for new versions when the game starts: {}", on_off(s.check_for_updates));
    case SettingsItem::CheckNow:
      return "Check for a new version now";
    case SettingsItem::PauseWhenLeft:
      return fill("Pause when the game is left: {}", on_off(s.pause_when_left));
  }
  return {};
}

void settings_enter(const screen::SettingsMenu& menu, ScreenContext& context) {
  const std::vector<SettingsItem> items = settings_items(context.front(), menu.opened_from);
  if (menu.index >= items.size())
    return;
  // Enter counts as Raise, so on the volume it does the same as a step up, and on a switch it
  // flips it.
  if (items[menu.index] != SettingsItem::CheckNow) {
    settings_change(menu, context, Change::Raise);
    return;
  }
  context.play(Cue::MenuSelect);
  // With no website set there is nothing to ask, so no request is queued and the player hears why.
  if (context.front().website == WebsiteSetting::None) {
    context.say(std::string(update_texts::WITHOUT_WEBSITE), Interrupt::Yes);
    return;
  }
  // The answer is spoken when the worker reports back; the cursor stays.
  context.say("Checking for a new version.", Interrupt::Yes);
  context.ask(AppRequest::AskedUpdateCheck);
}

void settings_change(const screen::SettingsMenu& menu, ScreenContext& context, Change change) {
  const std::vector<SettingsItem> items = settings_items(context.front(), menu.opened_from);
  if (menu.index >= items.size())
    return;
  const SettingsItem item = items[menu.index];
  // Left and Right do nothing on the update check, not even a sound; only Enter starts it.
  if (item == SettingsItem::CheckNow)
    return;
  context.change_settings([&](Settings& s) {
    switch (item) {
      case SettingsItem::BeepThisGame:
        // The setting that is flipped depends on the running game's difficulty, so the change also
        // holds for later games that use the same setting.
        flip_beep(context, context.game() ? beep_setting_for(s, context.game()->difficulty)
                                          : s.targeting_beep);
        break;
      case SettingsItem::BeepEasy:
        flip_beep(context, s.targeting_beep_easy);
        break;
      case SettingsItem::BeepOthers:
        flip_beep(context, s.targeting_beep);
        break;
      case SettingsItem::Volume:
        s.volume =
            stepped_volume(s.volume, change == Change::Raise ? VolumeStep::Up : VolumeStep::Down);
        context.play(Cue::Volume);
        break;
      case SettingsItem::Headphones:
        s.headphones = !s.headphones;
        context.play(Cue::MenuSelect);
        break;
      case SettingsItem::ExtraSpeech:
        s.extra_speech = !s.extra_speech;
        context.play(Cue::MenuSelect);
        break;
      case SettingsItem::CheckAtStart:
        s.check_for_updates = !s.check_for_updates;
        context.play(Cue::MenuSelect);
        break;
      case SettingsItem::PauseWhenLeft:
        s.pause_when_left = !s.pause_when_left;
        context.play(Cue::MenuSelect);
        break;
      // Turned away before the edit begins; listed so that the switch names each item.
      case SettingsItem::CheckNow:
        break;
    }
  });
  // Spoken after the edit, so that the line can give the new value, and without a title, since the
  // screen has not changed.
  context.speak_menu(std::nullopt, Interrupt::Yes);
}

// Needs a held game, which it uses unchecked. The pause menu has no screen of its own: it is the
// Playing screen with the game in its Paused state, so both are set before the row is spoken.
void back_to_pause_menu(ScreenContext& context) {
  context.play(Cue::MenuBack);
  context.show(screen::Playing{});
  Game& game = *context.game();
  game.show_pause_row(game_state::Paused{false, PAUSE_SETTINGS_ROW});
  context.say("Paused. " + pause_row_line(game), Interrupt::Yes);
}

}  // namespace tinbrawl
