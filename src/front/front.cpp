#include "front/front.h"

#include <algorithm>
#include <array>

#include "front/main_menu.h"
#include "front/pause_menu.h"
#include "front/settings_screen.h"
#include "front/shop.h"
#include "front/slots.h"
#include "game/flow.h"
#include "game/sentences.h"
#include "game/wording.h"
#include "things/volume.h"
#include "update/version.h"

namespace tinbrawl {

namespace {

constexpr std::array<std::string_view, 2> YES_NO = {"Yes", "No"};
constexpr std::array<std::string_view, 2> CONFIRM_OVERWRITE = {"Yes, save here", "No, go back"};
constexpr uint32_t YES = 0;
constexpr uint32_t NO = 1;

template <typename Texts>
std::vector<std::string> texts_of(const Texts& texts) {
  return std::vector<std::string>(texts.begin(), texts.end());
}

std::vector<std::string> items_of(const App& app, const screen::MainMenu&) {
  std::vector<std::string> texts;
  for (const MainMenuItem item : main_menu_items(app)) texts.push_back(main_menu_text(app, item));
  return texts;
}

std::vector<std::string> items_of(const App&, const screen::PickComputer&) {
  std::vector<std::string> texts;
  for (const ComputerChoice& choice : COMPUTER_CHOICES) texts.emplace_back(choice.text);
  return texts;
}

std::vector<std::string> items_of(const App&, const screen::PickDifficulty&) {
  return texts_of(DIFFICULTY_CHOICES);
}

std::vector<std::string> items_of(const App& app, const screen::SettingsMenu& menu) {
  std::vector<std::string> texts;
  for (const SettingsItem item : settings_items(app, menu.from_game))
    texts.push_back(settings_text(app, item));
  return texts;
}

std::vector<std::string> items_of(const App& app, const screen::LoadGame& list) {
  return slot_lines(app, list.slots, LOAD_SLOTS);
}

std::vector<std::string> items_of(const App&, const screen::LoadYourSave&) {
  return texts_of(YES_NO);
}

std::vector<std::string> items_of(const App& app, const screen::Shop&) {
  std::vector<std::string> texts;
  if (!app.game)
    return texts;
  for (const ShopEntry entry : shop_entries(*app.game))
    texts.push_back(shop_entry_text(*app.game, entry));
  return texts;
}

std::vector<std::string> items_of(const App& app, const screen::SaveSlot& list) {
  return slot_lines(app, list.slots, BOUGHT_SLOTS);
}

std::vector<std::string> items_of(const App&, const screen::ConfirmOverwrite&) {
  return texts_of(CONFIRM_OVERWRITE);
}

// The screens without a menu.
template <typename S>
std::vector<std::string> items_of(const App&, const S&) {
  return {};
}

void move_cursor(App& app, KeyCode code) {
  const std::vector<std::string> items = screen_items(app);
  uint32_t* cursor = cursor_of(app.screen);
  if (items.empty() || !cursor)
    return;
  const auto count = static_cast<uint32_t>(items.size());
  const uint32_t at = std::min(*cursor, count - 1);
  switch (code) {
    case KeyCode::Up:
      *cursor = (at + count - 1) % count;
      break;
    case KeyCode::Down:
      *cursor = (at + 1) % count;
      break;
    case KeyCode::Home:
      *cursor = 0;
      break;
    default:
      *cursor = count - 1;
      break;
  }
  app.play("menu_move", 0.7);
  speak_menu(app, std::nullopt, true);
}

void change_volume(App& app, KeyCode code) {
  uint32_t& volume = app.settings.volume;
  volume = stepped_volume(volume, code == KeyCode::PageUp ? VolumeStep::Up : VolumeStep::Down);
  write_settings(app);
  app.play("volume", 0.8);
  app.say(volume_sentence(volume), true);
}

void main_menu_on(App& app, MainMenuItem item) {
  app.screen = screen::MainMenu{main_menu_position(app, item).value_or(0)};
  speak_menu(app, MAIN_MENU_TITLE, true);
}

void load_your_save_enter(App& app) {
  const uint32_t index = std::get<screen::LoadYourSave>(app.screen).index;
  if (index == YES) {
    app.play("menu_select", 0.7);
    app.screen = screen::LoadGame{0};
    speak_menu(app, "Load game.", true);
  } else if (index == NO) {
    app.play("menu_back", 0.7);
    app.screen = screen::MainMenu{0};
    speak_menu(app, MAIN_MENU_TITLE, true);
  }
}

void back_to_slot_list(App& app, uint32_t slot) {
  app.play("menu_back", 0.7);
  app.screen = screen::SaveSlot{slot - 1};
  speak_menu(app, "Save in which slot?", true);
}

void confirm_overwrite_enter(App& app) {
  const auto confirm = std::get<screen::ConfirmOverwrite>(app.screen);
  if (confirm.index == YES)
    buy_save(app, confirm.slot);
  else if (confirm.index == NO)
    back_to_slot_list(app, confirm.slot);
}

void enter_key(App& app) {
  switch (number_of(app.screen)) {
    case ScreenNumber::MainMenu:
      main_menu_enter(app);
      break;
    case ScreenNumber::PickComputer:
      pick_computer_enter(app);
      break;
    case ScreenNumber::PickDifficulty:
      pick_difficulty_enter(app);
      break;
    case ScreenNumber::SettingsMenu:
      settings_enter(app);
      break;
    case ScreenNumber::LoadGame:
      load_slot_enter(app);
      break;
    case ScreenNumber::LoadYourSave:
      load_your_save_enter(app);
      break;
    case ScreenNumber::Shop:
      shop_enter(app);
      break;
    case ScreenNumber::SaveSlot:
      save_slot_enter(app);
      break;
    case ScreenNumber::ConfirmOverwrite:
      confirm_overwrite_enter(app);
      break;
    default:
      break;
  }
}

void escape_key(App& app) {
  switch (number_of(app.screen)) {
    case ScreenNumber::MainMenu: {
      // Lands on Quit without quitting.
      const std::vector<std::string> items = screen_items(app);
      std::get<screen::MainMenu>(app.screen).index = static_cast<uint32_t>(items.size() - 1);
      app.play("menu_move", 0.7);
      speak_menu(app, std::nullopt, true);
      break;
    }
    case ScreenNumber::PickComputer:
      app.play("menu_back", 0.7);
      main_menu_on(app, MainMenuItem::NewGame);
      break;
    case ScreenNumber::PickDifficulty: {
      const Computer computer = std::get<screen::PickDifficulty>(app.screen).computer;
      app.play("menu_back", 0.7);
      app.screen = screen::PickComputer{static_cast<uint32_t>(index_of(computer))};
      speak_menu(app, "Pick your computer.", true);
      break;
    }
    case ScreenNumber::SettingsMenu:
      if (std::get<screen::SettingsMenu>(app.screen).from_game && app.game) {
        back_to_pause_menu(app);
      } else {
        app.play("menu_back", 0.7);
        main_menu_on(app, MainMenuItem::Settings);
      }
      break;
    case ScreenNumber::LoadGame:
    case ScreenNumber::LoadYourSave:
      app.play("menu_back", 0.7);
      main_menu_on(app, MainMenuItem::LoadGame);
      break;
    case ScreenNumber::Shop:
      next_level_from_shop(app);
      break;
    case ScreenNumber::SaveSlot:
      app.play("menu_back", 0.7);
      app.screen = screen::Shop{
          app.game ? shop_position(*app.game, ShopEntryKind::SaveGame).value_or(0) : 0};
      speak_menu(app, std::nullopt, true);
      break;
    case ScreenNumber::ConfirmOverwrite:
      back_to_slot_list(app, std::get<screen::ConfirmOverwrite>(app.screen).slot);
      break;
    default:
      break;
  }
}

// A key on the playing screen: the game gets it, the pause menu when the game is paused. The
// game's copies of the volume and the beep are made to agree with the settings first, and
// whatever the key changed in them is kept in the settings afterwards.
void play_key(App& app, Key key, bool shift) {
  if (app.game) {
    Game& game = *app.game;
    copy_settings_into_game(app);
    const uint32_t volume_before = game.volume;
    const bool beep_before = game.beep_on;
    if (std::holds_alternative<game_state::Paused>(game.state))
      pause_menu_key(game, key);
    else
      game.key_down(key, shift);
    if (game.volume != volume_before || game.beep_on != beep_before) {
      app.settings.volume = game.volume;
      beep_setting_for(app.settings, game.difficulty) = game.beep_on;
      write_settings(app);
    }
    app.take_game_outputs();
  }
  front_tick(app);
}

void check_result(App& app, const CheckResult& result) {
  const bool asked = result.kind == CheckKind::Asked;
  if (std::holds_alternative<check_outcome::NoNewerVersion>(result.outcome)) {
    // An update found earlier is no longer listed by the website.
    change_main_menu(app, [&app] { forget_update(app); });
    if (asked)
      app.say("You have the newest version.", true);
  } else if (const auto* newer = std::get_if<check_outcome::NewerVersion>(&result.outcome)) {
    change_main_menu(app, [&app, newer] {
      app.update_info = newer->info;
      app.update_version = version_name(newer->info.version);
    });
    app.say(fill("A new version is out: {}. To get it, pick Update to {} in the main menu.",
                 *app.update_version, *app.update_version),
            false);
  } else if (const auto* failure = std::get_if<check_outcome::Failure>(&result.outcome)) {
    // A failed automatic check at start-up is never spoken.
    if (!asked)
      return;
    app.say(failure->text, true);
    if (showing<screen::Downloading>(app.screen))
      back_to_main_menu(app);
  }
}

void install_finished(App& app, const InstallFinished& finished) {
  if (std::holds_alternative<install_outcome::Restart>(finished.outcome)) {
    app.screen = screen::Closing{};
    app.say("The update is in place. Tinbrawl starts again now.", true);
  } else if (const auto* failure = std::get_if<install_outcome::Failure>(&finished.outcome)) {
    if (!update_still_offered_after(failure->text))
      change_main_menu(app, [&app] { forget_update(app); });
    app.say(failure->text, true);
    if (showing<screen::Downloading>(app.screen))
      back_to_main_menu(app);
  }
}

}  // namespace

std::vector<std::string> screen_items(const App& app) {
  return std::visit([&app](const auto& s) { return items_of(app, s); }, app.screen);
}

void speak_menu(App& app, std::optional<std::string_view> title, bool interrupt) {
  const std::vector<std::string> items = screen_items(app);
  uint32_t* cursor = cursor_of(app.screen);
  if (items.empty() || !cursor)
    return;
  const auto count = static_cast<uint32_t>(items.size());
  *cursor = std::min(*cursor, count - 1);
  std::string line = menu_line(items[*cursor], *cursor + 1, count);
  if (title)
    line = fill("{} {}", *title, line);
  app.say(std::move(line), interrupt);
}

std::string greeting() {
  return fill("Tinbrawl, {}.", running_version_name());
}

void greet(App& app) {
  app.play("power_on", 0.9);
  speak_menu(app, fill("{} {}", greeting(), MAIN_MENU_TITLE), false);
  if (!app.on_zonix && app.website == WebsiteSetting::Given && app.settings.check_for_updates)
    app.requests.push_back(AppRequest::AutomaticUpdateCheck);
}

void back_to_main_menu(App& app) {
  app.screen = screen::MainMenu{0};
  speak_menu(app, MAIN_MENU_TITLE, false);
}

bool& beep_setting_for(Settings& settings, Difficulty difficulty) {
  return difficulty == Difficulty::Easy ? settings.targeting_beep_easy : settings.targeting_beep;
}

bool beep_setting_for(const Settings& settings, Difficulty difficulty) {
  return difficulty == Difficulty::Easy ? settings.targeting_beep_easy : settings.targeting_beep;
}

void copy_settings_into_game(App& app) {
  if (!app.game)
    return;
  app.game->beep_on = beep_setting_for(app.settings, app.game->difficulty);
  app.game->volume = app.settings.volume;
}

void write_settings(const App& app) {
  // A setting whose write failed stays in effect for this run; nothing is said.
  (void)save_settings(app.settings, app.saves_folder);
}

void front_key_down(App& app, Key key, bool shift, bool ctrl) {
  if (key.code == KeyCode::F1) {
    if (!app.on_zonix)
      app.requests.push_back(AppRequest::OpenManual);
    return;
  }
  if (showing<screen::Downloading>(app.screen) || showing<screen::Closing>(app.screen))
    return;
  if (showing<screen::Playing>(app.screen)) {
    play_key(app, key, shift);
    return;
  }
  switch (key.code) {
    case KeyCode::Up:
    case KeyCode::Down:
    case KeyCode::Home:
    case KeyCode::End:
      move_cursor(app, key.code);
      break;
    case KeyCode::Left:
    case KeyCode::Right:
      if (showing<screen::SettingsMenu>(app.screen))
        settings_change(app, key.code == KeyCode::Left ? Change::Lower : Change::Raise);
      break;
    case KeyCode::Enter:
      enter_key(app);
      break;
    case KeyCode::Escape:
      escape_key(app);
      break;
    case KeyCode::PageUp:
    case KeyCode::PageDown:
      change_volume(app, key.code);
      break;
    case KeyCode::Letter:
      if (showing<screen::Shop>(app.screen))
        shop_letter(app, key.letter, shift, ctrl);
      break;
    default:
      break;
  }
}

void front_tick(App& app) {
  if (!showing<screen::Playing>(app.screen))
    return;
  if (app.quit_signal) {
    app.quit_signal = false;
    app.game.reset();
    back_to_main_menu(app);
    return;
  }
  if (!app.game)
    return;
  Game& game = *app.game;
  if (game.settings_requested) {
    // The flag stays set until the player is back in the pause menu; this step does not run
    // meanwhile, as the screen is no longer the playing one.
    app.screen = screen::SettingsMenu{true, 0};
    app.play("menu_select", 0.7);
    speak_menu(app, "Settings.", true);
    return;
  }
  if (std::holds_alternative<game_state::GameOver>(game.state)) {
    app.game.reset();
    if (any_slot_saved(app)) {
      app.screen = screen::LoadYourSave{0};
      speak_menu(app, "Load your save?", false);
    } else {
      back_to_main_menu(app);
    }
  } else if (std::holds_alternative<game_state::LevelDone>(game.state) && game.ready_for_shop) {
    enter_shop(app, ShopVisit::AfterLevel);
  } else if (std::holds_alternative<game_state::Won>(game.state)) {
    app.game.reset();
    back_to_main_menu(app);
  }
}

void front_worker_message(App& app, const WorkerMessage& message) {
  if (const auto* result = std::get_if<CheckResult>(&message))
    check_result(app, *result);
  else if (const auto* finished = std::get_if<InstallFinished>(&message))
    install_finished(app, *finished);
}

}  // namespace tinbrawl
