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

bool opened_from_running_game(const App& app, bool from_game) {
  return from_game && app.game.has_value();
}

void flip_beep(App& app, bool& beep) {
  app.play(beep ? "targeting_off" : "targeting_on", 0.8);
  beep = !beep;
}

}  // namespace

std::vector<SettingsItem> settings_items(const App& app, bool from_game) {
  std::vector<SettingsItem> items;
  if (opened_from_running_game(app, from_game)) {
    items.push_back(SettingsItem::BeepThisGame);
  } else {
    items.push_back(SettingsItem::BeepEasy);
    items.push_back(SettingsItem::BeepOthers);
  }
  items.push_back(SettingsItem::Volume);
  items.push_back(SettingsItem::Headphones);
  items.push_back(SettingsItem::ExtraSpeech);
  if (!app.on_zonix) {
    items.push_back(SettingsItem::CheckAtStart);
    items.push_back(SettingsItem::CheckNow);
  }
  return items;
}

std::string settings_text(const App& app, SettingsItem item) {
  const Settings& s = app.settings;
  switch (item) {
    case SettingsItem::BeepThisGame: {
      const bool on = app.game ? beep_setting_for(s, app.game->difficulty) : s.targeting_beep;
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
  }
  return {};
}

void settings_enter(App& app) {
  const auto& menu = std::get<screen::SettingsMenu>(app.screen);
  const std::vector<SettingsItem> items = settings_items(app, menu.from_game);
  if (menu.index >= items.size())
    return;
  if (items[menu.index] != SettingsItem::CheckNow) {
    settings_change(app, Change::Raise);
    return;
  }
  app.play("menu_select", 0.7);
  if (app.website == WebsiteSetting::None) {
    app.say(std::string(update_texts::WITHOUT_WEBSITE), true);
    return;
  }
  // The answer is spoken when the worker reports back; the cursor stays.
  app.say("Checking for a new version.", true);
  app.requests.push_back(AppRequest::AskedUpdateCheck);
}

void settings_change(App& app, Change change) {
  const auto& menu = std::get<screen::SettingsMenu>(app.screen);
  const std::vector<SettingsItem> items = settings_items(app, menu.from_game);
  if (menu.index >= items.size())
    return;
  Settings& s = app.settings;
  switch (items[menu.index]) {
    case SettingsItem::BeepThisGame:
      flip_beep(app, app.game ? beep_setting_for(s, app.game->difficulty) : s.targeting_beep);
      break;
    case SettingsItem::BeepEasy:
      flip_beep(app, s.targeting_beep_easy);
      break;
    case SettingsItem::BeepOthers:
      flip_beep(app, s.targeting_beep);
      break;
    case SettingsItem::Volume:
      s.volume =
          stepped_volume(s.volume, change == Change::Raise ? VolumeStep::Up : VolumeStep::Down);
      app.play("volume", 0.8);
      break;
    case SettingsItem::Headphones:
      s.headphones = !s.headphones;
      app.play("menu_select", 0.7);
      break;
    case SettingsItem::ExtraSpeech:
      s.extra_speech = !s.extra_speech;
      app.play("menu_select", 0.7);
      break;
    case SettingsItem::CheckAtStart:
      s.check_for_updates = !s.check_for_updates;
      app.play("menu_select", 0.7);
      break;
    case SettingsItem::CheckNow:
      return;
  }
  copy_settings_into_game(app);
  write_settings(app);
  speak_menu(app, std::nullopt, true);
}

void back_to_pause_menu(App& app) {
  app.play("menu_back", 0.7);
  app.screen = screen::Playing{};
  copy_settings_into_game(app);
  Game& game = *app.game;
  game.settings_requested = false;
  game.state = game_state::Paused{false, PAUSE_SETTINGS_ROW};
  app.say("Paused. " + pause_row_line(game), true);
}

}  // namespace tinbrawl
