/*
 * Builds the main menu from what the front end holds at that moment and carries out Enter on it
 * and on the two lists that lead to a new game. The menu is not stored: Enter, the position search
 * and the cursor repair each build it again, so a cursor has a meaning only against the list of
 * that moment. A new game passes through the computer list and the difficulty list to
 * start_new_game, the screens carrying the choice along. Practice skips both lists and comes back
 * to the main menu through end_practice.
 */
#include "front/main_menu.h"

#include <algorithm>

#include "front/front.h"
#include "front/learn_sounds.h"
#include "front/slot_menus.h"
#include "game/practice.h"
#include "game/wording.h"
#include "update/messages.h"

namespace tinbrawl {

// Positions shift with the state of the front end: Settings stands at 1 without a save and at 2
// with one. The enum's values do not follow this order either, so a cursor has to be looked up in
// this list and never cast to MainMenuItem.
std::vector<MainMenuItem> main_menu_items(const FrontEnd& front) {
  std::vector<MainMenuItem> items{MainMenuItem::NewGame};
  if (any_slot_saved(front))
    items.push_back(MainMenuItem::LoadGame);
  items.push_back(MainMenuItem::Settings);
  if (!front.on_zonix)
    items.push_back(MainMenuItem::ReadManual);
  // After the items of old and before the update, which is offered last, next to Quit: the
  // sounds first, then the room to practise them in.
  items.push_back(MainMenuItem::LearnSounds);
  items.push_back(MainMenuItem::Practice);
  if (!front.on_zonix && front.update_version)
    items.push_back(MainMenuItem::Update);
  items.push_back(MainMenuItem::Quit);
  return items;
}

std::string main_menu_text(const FrontEnd& front, MainMenuItem item) {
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
      // The item is listed only while update_version is set; the empty fallback keeps the call
      // valid without one.
      return fill("Update to {}", front.update_version.value_or(""));
    case MainMenuItem::Practice:
      return "Practice";
    case MainMenuItem::Quit:
      return "Quit";
    case MainMenuItem::LearnSounds:
      return "Learn the sounds";
  }
  return {};
}

std::optional<uint32_t> main_menu_position(const FrontEnd& front, MainMenuItem item) {
  const std::vector<MainMenuItem> items = main_menu_items(front);
  const auto found = std::find(items.begin(), items.end(), item);
  if (found == items.end())
    return std::nullopt;
  return static_cast<uint32_t>(found - items.begin());
}

// Compares the lists before and after the change. With a save and an update, Update stands at 6
// and Quit at 7. When the update goes, the search does not find Update, steps back to Practice and
// finds it at 5, while an untouched cursor of 6 would now be on Quit.
void change_main_menu(FrontEnd& front, const std::function<void()>& change) {
  // The key help keeps the main menu it was opened on to return to.
  auto* menu = front.shown_if<screen::MainMenu>();
  if (!menu && front.before_key_help)
    menu = std::get_if<screen::MainMenu>(&*front.before_key_help);
  if (!menu) {
    change();
    return;
  }
  // Taken before change runs, because it is built from the very state that change alters.
  const std::vector<MainMenuItem> before = main_menu_items(front);
  change();
  if (before.empty())
    return;
  const std::vector<MainMenuItem> after = main_menu_items(front);
  // The item under the cursor, or the nearest before it that is still listed.
  for (size_t at = std::min<size_t>(menu->index, before.size() - 1) + 1; at-- > 0;) {
    const auto found = std::find(after.begin(), after.end(), before[at]);
    if (found != after.end()) {
      menu->index = static_cast<uint32_t>(found - after.begin());
      return;
    }
  }
  // No item from the cursor back to the top is still listed.
  menu->index = 0;
}

// This can shorten the main menu, so it belongs inside change_main_menu while that menu is shown
// or kept behind the key help.
void forget_update(FrontEnd& front) {
  front.update_info.reset();
  front.update_version.reset();
}

void main_menu_enter(FrontEnd& front) {
  const std::vector<MainMenuItem> items = main_menu_items(front);
  const uint32_t index = front.shown<screen::MainMenu>().index;
  // Checked before the cue, so Enter on a cursor past the end makes no sound.
  if (index >= items.size())
    return;
  front.play(Cue::MenuSelect);
  switch (items[index]) {
    case MainMenuItem::NewGame:
      front.show(screen::PickComputer{0});
      speak_menu(front, "Pick your computer.", Interrupt::Yes);
      break;
    case MainMenuItem::LoadGame:
      front.show(screen::LoadGame{0});
      speak_menu(front, "Load game.", Interrupt::Yes);
      break;
    case MainMenuItem::Settings:
      front.show(screen::SettingsMenu{.opened_from = OpenedFrom::MainMenu});
      speak_menu(front, "Settings.", Interrupt::Yes);
      break;
    case MainMenuItem::LearnSounds:
      open_learn_sounds(front, OpenedFrom::MainMenu);
      break;
    case MainMenuItem::ReadManual:
      // The manual's handler speaks what happened.
      front.ask(AppRequest::OpenManual);
      break;
    case MainMenuItem::Update:
      front.show(screen::Downloading{});
      front.say("Downloading the update. This can take a few minutes.", Interrupt::Yes);
      front.ask(AppRequest::StartDownload);
      break;
    case MainMenuItem::Practice:
      start_practice(front);
      break;
    case MainMenuItem::Quit:
      // Nothing is saved on the way out.
      front.show(screen::Closing{});
      front.play(Cue::Quit);
      front.ask(AppRequest::CloseWindow);
      break;
  }
}

void pick_computer_enter(const screen::PickComputer& menu, ScreenContext& context) {
  const uint32_t index = menu.index;
  if (index >= COMPUTER_CHOICES.size())
    return;
  // The row number is the Computer value itself, so the order of COMPUTER_CHOICES must stay that
  // of the enum.
  const auto computer = static_cast<Computer>(index);
  context.play(COMPUTER_CHOICES[index].pick_sound);
  // Normal is offered first.
  context.show(screen::PickDifficulty{computer, 1});
  context.speak_menu("Pick how hard it is.", Interrupt::No);
}

void pick_difficulty_enter(FrontEnd& front) {
  const auto& pick = front.shown<screen::PickDifficulty>();
  if (pick.index >= DIFFICULTY_CHOICES.size())
    return;
  // Both values are handed over as copies, since start_new_game replaces the screen they are read
  // from.
  start_new_game(front, pick.computer, static_cast<Difficulty>(pick.index));
}

void start_new_game(FrontEnd& front, Computer computer, Difficulty difficulty) {
  front.play(Cue::PickDifficulty);
  const uint64_t seed = front.rng.next_u64();
  Game game = new_game(computer, difficulty, seed);
  // Set while the game is still a local value, before hold_game takes it over.
  game.saves_folder = front.saves_folder;
  // Counted after the cue is queued and before the game is handed over, so play_begins_at gets a
  // position just behind the cue.
  const size_t first = front.outputs().size();
  front.hold_game(std::move(game));
  front.show(screen::Playing{});
  front.play_begins_at(first);
}

void start_practice(FrontEnd& front) {
  const size_t first = front.outputs().size();
  front.hold_game(practice_game(front.rng.next_u64()));
  front.show(screen::Playing{});
  front.play_begins_at(first);
}

void end_practice(FrontEnd& front, PracticeEnd how) {
  front.drop_game();
  // Looked up in the list as it stands now; if Practice is not in it, the cursor goes to the top.
  front.show(screen::MainMenu{main_menu_position(front, MainMenuItem::Practice).value_or(0)});
  if (how == PracticeEnd::Left) {
    front.play(Cue::MenuBack);
    speak_menu(front, MAIN_MENU_TITLE, Interrupt::Yes);
  } else {
    // After the last lesson's own sounds and words.
    speak_menu(front, fill("Practice done: you are ready for a new game. {}", MAIN_MENU_TITLE),
               Interrupt::No);
  }
}

}  // namespace tinbrawl
