#include "front/main_menu.h"

#include <algorithm>

#include "front/front.h"
#include "front/slots.h"
#include "game/wording.h"
#include "update/messages.h"

namespace tinbrawl {

std::vector<MainMenuItem> main_menu_items(const App& app) {
  std::vector<MainMenuItem> items{MainMenuItem::NewGame};
  if (any_slot_saved(app))
    items.push_back(MainMenuItem::LoadGame);
  items.push_back(MainMenuItem::Settings);
  if (!app.on_zonix)
    items.push_back(MainMenuItem::ReadManual);
  if (!app.on_zonix && app.update_version)
    items.push_back(MainMenuItem::Update);
  items.push_back(MainMenuItem::Quit);
  return items;
}

std::string main_menu_text(const App& app, MainMenuItem item) {
  switch (item) {
    case MainMenuItem::NewGame:
      return "New game";
    case MainMenuItem::LoadGame:
      return "Load game";
    case MainMenuItem::Settings:
      return "Settings";
    case MainMenuItem::ReadManual:
      return "Read the manual";
    case MainMenuItem::Update:
      return fill("Update to {}", app.update_version.value_or(""));
    case MainMenuItem::Quit:
      return "Quit";
  }
  return {};
}

std::optional<uint32_t> main_menu_position(const App& app, MainMenuItem item) {
  const std::vector<MainMenuItem> items = main_menu_items(app);
  const auto found = std::find(items.begin(), items.end(), item);
  if (found == items.end())
    return std::nullopt;
  return static_cast<uint32_t>(found - items.begin());
}

void change_main_menu(App& app, const std::function<void()>& change) {
  auto* menu = std::get_if<screen::MainMenu>(&app.screen);
  if (!menu) {
    change();
    return;
  }
  const std::vector<MainMenuItem> before = main_menu_items(app);
  change();
  if (before.empty())
    return;
  const std::vector<MainMenuItem> after = main_menu_items(app);
  // The item under the cursor, or the nearest before it that is still listed.
  for (size_t at = std::min<size_t>(menu->index, before.size() - 1) + 1; at-- > 0;) {
    const auto found = std::find(after.begin(), after.end(), before[at]);
    if (found != after.end()) {
      menu->index = static_cast<uint32_t>(found - after.begin());
      return;
    }
  }
  menu->index = 0;
}

void forget_update(App& app) {
  app.update_info.reset();
  app.update_version.reset();
}

bool update_still_offered_after(std::string_view failure) {
  // Nothing to reach, a download cut on its way, a full or locked folder: worth another try. A
  // cut download is what "try again later" speaks of; a package the website lists with another
  // digest is found again by the next check.
  return failure == update_texts::NO_WEBSITE || failure == update_texts::NOT_WHOLE ||
         failure == update_texts::NOT_SAVED || failure == update_texts::NOT_REPLACED ||
         failure == update_texts::NOT_IN_PLACE;
}

void main_menu_enter(App& app) {
  const std::vector<MainMenuItem> items = main_menu_items(app);
  const uint32_t index = std::get<screen::MainMenu>(app.screen).index;
  if (index >= items.size())
    return;
  app.play("menu_select", 0.7);
  switch (items[index]) {
    case MainMenuItem::NewGame:
      app.screen = screen::PickComputer{0};
      speak_menu(app, "Pick your computer.", true);
      break;
    case MainMenuItem::LoadGame:
      app.screen = screen::LoadGame{0};
      speak_menu(app, "Load game.", true);
      break;
    case MainMenuItem::Settings:
      app.screen = screen::SettingsMenu{false, 0};
      speak_menu(app, "Settings.", true);
      break;
    case MainMenuItem::ReadManual:
      // The manual's handler speaks what happened.
      app.requests.push_back(AppRequest::OpenManual);
      break;
    case MainMenuItem::Update:
      app.screen = screen::Downloading{};
      app.say("Downloading the update. This can take a few minutes.", true);
      app.requests.push_back(AppRequest::StartDownload);
      break;
    case MainMenuItem::Quit:
      // Nothing is saved on the way out.
      app.screen = screen::Closing{};
      app.play("quit", 0.9);
      app.requests.push_back(AppRequest::CloseWindow);
      break;
  }
}

void pick_computer_enter(App& app) {
  const uint32_t index = std::get<screen::PickComputer>(app.screen).index;
  if (index >= COMPUTER_CHOICES.size())
    return;
  const auto computer = static_cast<Computer>(index);
  app.play(COMPUTER_CHOICES[index].pick_sound, 0.9);
  // Normal is offered first.
  app.screen = screen::PickDifficulty{computer, 1};
  speak_menu(app, "Pick how hard it is.", false);
}

void pick_difficulty_enter(App& app) {
  const auto& pick = std::get<screen::PickDifficulty>(app.screen);
  if (pick.index >= DIFFICULTY_CHOICES.size())
    return;
  start_new_game(app, pick.computer, static_cast<Difficulty>(pick.index));
}

void start_new_game(App& app, Computer computer, Difficulty difficulty) {
  app.play("pick_difficulty", 0.9);
  const uint64_t seed = app.rng.next_u64();
  Game game = new_game(computer, difficulty, seed);
  game.saves_folder = app.saves_folder;
  app.game = std::move(game);
  copy_settings_into_game(app);
  app.screen = screen::Playing{};
  app.take_game_outputs();
}

}  // namespace tinbrawl
