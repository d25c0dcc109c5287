/*
 * Turns keys, time steps and worker messages into changes of the shown screen, and into speech,
 * sounds and requests made through the FrontEnd. front_key_down first deals with the keys that
 * work across screens, then hands the key to the game on the playing screen or to the key table of
 * a menu. Menu lines are built anew at each use, so only the cursor is kept, and it is clamped to
 * the present count. Overloads of items_of, enter and escape, picked by the screen's type, hold
 * what differs between screens. What the game asks for reaches front_tick after a key and after a
 * time step.
 */
#include "front/front.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "front/key_help.h"
#include "front/learn_sounds.h"
#include "front/main_menu.h"
#include "front/pause_menu.h"
#include "front/screen_context.h"
#include "front/settings_screen.h"
#include "front/shop.h"
#include "front/slot_menus.h"
#include "game/flow.h"
#include "game/practice.h"
#include "game/sentences.h"
#include "game/wording.h"
#include "things/volume.h"
#include "update/version.h"

namespace tinbrawl {

namespace {

constexpr std::array<std::string_view, 2> YES_NO = {"Yes", "No"};
constexpr std::array<std::string_view, 2> CONFIRM_OVERWRITE = {"Yes, save here", "No, go back"};
// Rows in both lists above, so the agreeing answer has to stay first in each.
constexpr uint32_t YES = 0;
constexpr uint32_t NO = 1;
constexpr double DOWNLOAD_REPORT_SECONDS = 10.0;
// Far smaller than a 20 ms tick, so it absorbs rounding without bringing a report forward by a
// tick.
constexpr double CLOCK_SLACK_SECONDS = 1e-6;

template <typename Texts>
std::vector<std::string> texts_of(const Texts& texts) {
  return std::vector<std::string>(texts.begin(), texts.end());
}

std::vector<std::string> items_of(const FrontEnd& front, const screen::MainMenu&) {
  std::vector<std::string> texts;
  for (const MainMenuItem item : main_menu_items(front))
    texts.push_back(main_menu_text(front, item));
  return texts;
}

std::vector<std::string> items_of(const FrontEnd&, const screen::PickComputer&) {
  std::vector<std::string> texts;
  for (const ComputerChoice& choice : COMPUTER_CHOICES) texts.emplace_back(choice.text);
  return texts;
}

std::vector<std::string> items_of(const FrontEnd&, const screen::PickDifficulty&) {
  return texts_of(DIFFICULTY_CHOICES);
}

std::vector<std::string> items_of(const FrontEnd& front, const screen::SettingsMenu& menu) {
  std::vector<std::string> texts;
  // The lines depend on where the settings were opened from, so the same cursor can mean another
  // item in another visit.
  for (const SettingsItem item : settings_items(front, menu.opened_from))
    texts.push_back(settings_text(front, item));
  return texts;
}

std::vector<std::string> items_of(const FrontEnd& front, const screen::LoadGame& list) {
  return slot_lines(front, list.slots, LOAD_SLOTS);
}

std::vector<std::string> items_of(const FrontEnd&, const screen::LoadYourSave&) {
  return texts_of(YES_NO);
}

std::vector<std::string> items_of(const FrontEnd& front, const screen::Shop&) {
  std::vector<std::string> texts;
  // With no game there are no lines, and move_cursor and speak_menu then do nothing.
  if (!front.game())
    return texts;
  for (const ShopEntry entry : shop_entries(*front.game()))
    texts.push_back(shop_entry_text(*front.game(), entry));
  return texts;
}

std::vector<std::string> items_of(const FrontEnd& front, const screen::SaveSlot& list) {
  return slot_lines(front, list.slots, BOUGHT_SLOTS);
}

std::vector<std::string> items_of(const FrontEnd&, const screen::ConfirmOverwrite&) {
  return texts_of(CONFIRM_OVERWRITE);
}

std::vector<std::string> items_of(const FrontEnd&, const screen::LearnSounds& learn) {
  return learn_sounds_items(learn);
}

std::vector<std::string> items_of(const FrontEnd& front, const screen::KeyHelp&) {
  // The help describes the screen it was opened over, which is kept in before_key_help; without
  // one there is nothing to list.
  if (!front.before_key_help)
    return {};
  return key_help_lines(front, *front.before_key_help);
}

// The screens without a menu.
template <typename S>
std::vector<std::string> items_of(const FrontEnd&, const S&) {
  // A screen type without its own overload above ends here. A new menu screen that lacks one still
  // compiles, but has no lines and cannot be moved through or spoken.
  return {};
}

// Moves the cursor, wrapping at both ends, then speaks the new line. A screen with no lines or no
// cursor is left alone, which also keeps count - 1 below from wrapping.
void move_cursor(FrontEnd& front, MenuAction action) {
  const std::vector<std::string> items = screen_items(front);
  uint32_t* cursor = front.cursor();
  if (items.empty() || !cursor)
    return;
  const auto count = static_cast<uint32_t>(items.size());
  // The list may have become shorter since the cursor was set, so the step starts from a row that
  // exists.
  const uint32_t at = std::min(*cursor, count - 1);
  // The count is added before one is taken away because the numbers are unsigned. With 5 lines,
  // Previous from row 0 gives (0 + 5 - 1) % 5 = 4, and Next from row 4 gives 5 % 5 = 0.
  switch (action) {
    case MenuAction::Previous:
      *cursor = (at + count - 1) % count;
      break;
    case MenuAction::Next:
      *cursor = (at + 1) % count;
      break;
    case MenuAction::First:
      *cursor = 0;
      break;
    // Stands for Last: front_key_down sends only the four movement actions here.
    default:
      *cursor = count - 1;
      break;
  }
  front.play(Cue::MenuMove);
  speak_menu(front, std::nullopt, Interrupt::Yes);
  if (auto* learn = front.shown_if<screen::LearnSounds>(); learn && learn->group)
    learn_sounds_moved(front);
}

// Changes the volume from a menu; on the playing screen the game does it itself and play_key
// writes the result. The sentence reads the setting back, so it tells what was stored.
void change_volume(FrontEnd& front, VolumeStep step) {
  front.change_settings([step](Settings& s) { s.volume = stepped_volume(s.volume, step); });
  front.play(Cue::Volume);
  front.say(volume_sentence(front.settings().volume), Interrupt::Yes);
}

// Shows the main menu with the cursor on the given item, or on the first line when that item is
// not listed at present.
void main_menu_on(FrontEnd& front, MainMenuItem item) {
  front.show(screen::MainMenu{main_menu_position(front, item).value_or(0)});
  speak_menu(front, MAIN_MENU_TITLE, Interrupt::Yes);
}

void load_your_save_enter(FrontEnd& front) {
  // Copied out, because show replaces the screen it is read from.
  const uint32_t index = front.shown<screen::LoadYourSave>().index;
  if (index == YES) {
    front.play(Cue::MenuSelect);
    front.show(screen::LoadGame{0});
    speak_menu(front, "Load game.", Interrupt::Yes);
  } else if (index == NO) {
    // No starts the main menu at its first line, while Escape on this question lands on Load game.
    front.play(Cue::MenuBack);
    front.show(screen::MainMenu{0});
    speak_menu(front, MAIN_MENU_TITLE, Interrupt::Yes);
  }
}

void back_to_slot_list(FrontEnd& front, uint32_t slot) {
  front.play(Cue::MenuBack);
  // Slots count from 1 and rows from 0, so slot 3 puts the cursor on row 2. The slot must be at
  // least 1.
  front.show(screen::SaveSlot{slot - 1});
  speak_menu(front, "Save in which slot?", Interrupt::Yes);
}

void confirm_overwrite_enter(FrontEnd& front) {
  // A copy, not a reference: both answers can put another screen in place of this one while the
  // slot is still needed.
  const auto confirm = front.shown<screen::ConfirmOverwrite>();
  if (confirm.index == YES)
    buy_save(front, confirm.slot);
  else if (confirm.index == NO)
    back_to_slot_list(front, confirm.slot);
}

// Enter and Escape, one handler per screen; the screens without a menu ignore both.
void enter(FrontEnd& front, const screen::MainMenu&) {
  main_menu_enter(front);
}
void enter(FrontEnd& front, const screen::PickComputer& menu) {
  ScreenContext context(front);
  pick_computer_enter(menu, context);
}
void enter(FrontEnd& front, const screen::PickDifficulty&) {
  pick_difficulty_enter(front);
}
void enter(FrontEnd& front, const screen::SettingsMenu& menu) {
  ScreenContext context(front);
  settings_enter(menu, context);
}
void enter(FrontEnd& front, const screen::LoadGame&) {
  load_slot_enter(front);
}
void enter(FrontEnd& front, const screen::LoadYourSave&) {
  load_your_save_enter(front);
}
void enter(FrontEnd& front, const screen::Shop&) {
  shop_enter(front);
}
void enter(FrontEnd& front, const screen::SaveSlot&) {
  save_slot_enter(front);
}
void enter(FrontEnd& front, const screen::ConfirmOverwrite&) {
  confirm_overwrite_enter(front);
}
void enter(FrontEnd& front, const screen::LearnSounds&) {
  learn_sounds_enter(front);
}
template <typename S>
void enter(FrontEnd&, const S&) {}

void escape(FrontEnd& front, const screen::MainMenu&) {
  // Lands on Quit without quitting.
  const std::vector<std::string> items = screen_items(front);
  // Written to the screen that front holds, since the one passed in is only escape_key's copy.
  // Quit is reached as the last line, so an item added after it would change what Escape lands on.
  front.shown<screen::MainMenu>().index = static_cast<uint32_t>(items.size() - 1);
  front.play(Cue::MenuMove);
  speak_menu(front, std::nullopt, Interrupt::Yes);
}
void escape(FrontEnd& front, const screen::PickComputer&) {
  front.play(Cue::MenuBack);
  main_menu_on(front, MainMenuItem::NewGame);
}
void escape(FrontEnd& front, const screen::PickDifficulty& menu) {
  const Computer computer = menu.computer;
  front.play(Cue::MenuBack);
  // Puts the cursor back on the computer picked before. This relies on index_of counting in the
  // order of COMPUTER_CHOICES, which is the order of the lines.
  front.show(screen::PickComputer{static_cast<uint32_t>(index_of(computer))});
  speak_menu(front, "Pick your computer.", Interrupt::Yes);
}
void escape(FrontEnd& front, const screen::SettingsMenu& menu) {
  // The way back to the pause menu needs a game that still exists; without one, Escape leads to
  // the main menu's Settings item.
  if (menu.opened_from == OpenedFrom::PauseMenu && front.game()) {
    ScreenContext context(front);
    back_to_pause_menu(context);
  } else {
    front.play(Cue::MenuBack);
    main_menu_on(front, MainMenuItem::Settings);
  }
}
void back_to_load_game_item(FrontEnd& front) {
  front.play(Cue::MenuBack);
  main_menu_on(front, MainMenuItem::LoadGame);
}
void escape(FrontEnd& front, const screen::LoadGame&) {
  back_to_load_game_item(front);
}
void escape(FrontEnd& front, const screen::LoadYourSave&) {
  back_to_load_game_item(front);
}
void escape(FrontEnd& front, const screen::Shop&) {
  next_level_from_shop(front);
}
void escape(FrontEnd& front, const screen::SaveSlot&) {
  front.play(Cue::MenuBack);
  // Returns to the entry that opened the slot list, or to the first one when there is no game or
  // the shop does not list saving now.
  front.show(screen::Shop{
      front.game() ? shop_position(*front.game(), ShopEntryKind::SaveGame).value_or(0) : 0});
  speak_menu(front, std::nullopt, Interrupt::Yes);
}
void escape(FrontEnd& front, const screen::ConfirmOverwrite& confirm) {
  back_to_slot_list(front, confirm.slot);
}
void escape(FrontEnd& front, const screen::Downloading&) {
  // The update stays offered: it can be picked again at once, from its own item.
  front.play(Cue::MenuBack);
  front.ask(AppRequest::StopDownload);
  front.say("Download stopped.", Interrupt::Yes);
  front.show(screen::MainMenu{main_menu_position(front, MainMenuItem::Update).value_or(0)});
  // Does not interrupt, so that "Download stopped." is heard before the menu line.
  speak_menu(front, MAIN_MENU_TITLE, Interrupt::No);
}
void escape(FrontEnd& front, const screen::LearnSounds&) {
  learn_sounds_escape(front);
}
void escape(FrontEnd& front, const screen::KeyHelp&) {
  close_key_help(front);
}
template <typename S>
void escape(FrontEnd&, const S&) {}

// The handlers may replace the screen they were given, so each is handed a copy of it.
void enter_key(FrontEnd& front) {
  const Screen current = front.screen();
  std::visit([&front](const auto& s) { enter(front, s); }, current);
}

void escape_key(FrontEnd& front) {
  const Screen current = front.screen();
  std::visit([&front](const auto& s) { escape(front, s); }, current);
}

void act_on_pause_request(FrontEnd& front, PauseRequest request) {
  switch (request) {
    case PauseRequest::OpenSettings:
      // The settings remember that they came from the pause menu, which is what Escape looks at to
      // find the way back.
      front.show(screen::SettingsMenu{.opened_from = OpenedFrom::PauseMenu});
      front.play(Cue::MenuSelect);
      speak_menu(front, "Settings.", Interrupt::Yes);
      break;
    case PauseRequest::LearnSounds:
      open_learn_sounds(front, OpenedFrom::PauseMenu);
      break;
    case PauseRequest::QuitGame:
      // The game goes first, so the main menu's lines are built and spoken with no game present.
      front.drop_game();
      back_to_main_menu(front);
      break;
    case PauseRequest::None:
      break;
  }
}

// A key on the playing screen: the game gets it, the pause menu when the game is paused. The
// game changes the volume and the beep in the settings themselves; a change is written.
void play_key(FrontEnd& front, Key key, KeyModifiers modifiers) {
  if (front.game()) {
    Game& game = *front.game();
    // Noted before the key is handled, so that a change can be told afterwards without the game
    // reporting it.
    const uint32_t volume_before = game.volume();
    const bool beep_before = game.beep_on();
    // Only a practice that is being played ends this way; otherwise Escape is handled below like
    // other keys.
    if (game.practice && key.code == KeyCode::Escape && game_is_playing(game)) {
      // Escape leaves the practice at any point; nothing of it is kept.
      end_practice(front, PracticeEnd::Left);
      return;
    }
    if (std::holds_alternative<game_state::Paused>(game.state)) {
      const PauseRequest request = pause_menu_key(game, key);
      if (request != PauseRequest::None) {
        act_on_pause_request(front, request);
        // Has to return here: QuitGame has dropped the game, and the comparison below would still
        // read it through `game`.
        return;
      }
    } else {
      game.key_down(key, modifiers);
    }
    if (game.volume() != volume_before || game.beep_on() != beep_before)
      front.write_settings();
  }
  // The key may have made the game ask for something, such as the shop. Acting on it now saves
  // waiting for the next time step.
  front_tick(front, front.game() ? front.game()->holder_request() : GameRequest::None);
}

// A newer version is announced whoever started the check. The other two outcomes are spoken only
// when the player asked, though an automatic check that finds nothing newer still withdraws an
// earlier offer.
void check_result(FrontEnd& front, const CheckResult& result) {
  const bool asked = result.kind == CheckKind::Asked;
  if (std::holds_alternative<check_outcome::NoNewerVersion>(result.outcome)) {
    // An update found earlier is no longer listed by the website.
    change_main_menu(front, [&front] { forget_update(front); });
    if (asked)
      front.say("You have the newest version.", Interrupt::Yes);
  } else if (const auto* newer = std::get_if<check_outcome::NewerVersion>(&result.outcome)) {
    change_main_menu(front, [&front, newer] {
      front.update_info = newer->info;
      front.update_version = version_name(newer->info.version);
    });
    // Names the version that the change above has just stored, so it has to come after it. It does
    // not interrupt, as the player may be hearing something else when the answer arrives.
    front.say(fill("A new version is out: {}. To get it, pick Update to {} in the main menu.",
                   *front.update_version, *front.update_version),
              Interrupt::No);
  } else if (const auto* failure = std::get_if<check_outcome::Failure>(&result.outcome)) {
    // A failed automatic check at start-up is never spoken.
    if (!asked)
      return;
    front.say(failure->text, Interrupt::Yes);
    // The download screen accepts little but Escape, so a failure must take the player off it. The
    // menu line does not interrupt, and the reason is heard first.
    if (showing<screen::Downloading>(front.screen()))
      back_to_main_menu(front);
  }
}

void install_finished(FrontEnd& front, const InstallFinished& finished) {
  if (const auto* restart = std::get_if<install_outcome::Restart>(&finished.outcome)) {
    // Left in front along with the request, so that whoever serves the restart knows which program
    // to start.
    front.installed_program = restart->program_path;
    front.ask(AppRequest::RestartIntoUpdate);
    // On this screen front_key_down ignores every key except the manual's, which it handles
    // earlier.
    front.show(screen::Closing{});
    front.say("The update is in place. Tinbrawl starts again now.", Interrupt::Yes);
  } else if (const auto* failure = std::get_if<install_outcome::Failure>(&finished.outcome)) {
    // Forgotten before the return to the main menu, so the menu spoken there no longer has the
    // offer. A failure that keeps the offer lets the player try again.
    if (failure->offer == UpdateOffer::Dropped)
      change_main_menu(front, [&front] { forget_update(front); });
    front.say(failure->text, Interrupt::Yes);
    // The player may have left the download screen before this message came; whatever is shown by
    // then stays.
    if (showing<screen::Downloading>(front.screen()))
      back_to_main_menu(front);
  }
}

}  // namespace

std::vector<std::string> screen_items(const FrontEnd& front) {
  // The generic lambda passes the screen on with its own type, which picks the matching items_of.
  return std::visit([&front](const auto& s) { return items_of(front, s); }, front.screen());
}

// Speaks the line under the cursor with its place in the list: row 1 of 4 lines goes to menu_line
// as 2 and 4. Where there are no lines nothing is said, not even the title.
void speak_menu(FrontEnd& front, std::optional<std::string_view> title, Interrupt interrupt) {
  const std::vector<std::string> items = screen_items(front);
  uint32_t* cursor = front.cursor();
  if (items.empty() || !cursor)
    return;
  // The clamped cursor is stored, not just used: when a list shrinks from 5 lines to 4, a cursor
  // on row 4 moves to row 3, and Enter then acts on the line that was spoken.
  const auto count = static_cast<uint32_t>(items.size());
  *cursor = std::min(*cursor, count - 1);
  std::string line = menu_line(items[*cursor], *cursor + 1, count);
  if (title)
    line = fill("{} {}", *title, line);
  front.say(std::move(line), interrupt);
}

std::string greeting() {
  return fill("Tinbrawl, {}.", running_version_name());
}

void greet(FrontEnd& front) {
  front.play(Cue::PowerOn);
  // The greeting goes in as part of the title, so greeting, title and first line form one message.
  speak_menu(front, fill("{} {}", greeting(), MAIN_MENU_TITLE), Interrupt::No);
  // This only asks for the check. The answer comes later through front_worker_message, and
  // check_result keeps a failure quiet.
  if (!front.on_zonix && front.website == WebsiteSetting::Given &&
      front.settings().check_for_updates)
    front.ask(AppRequest::AutomaticUpdateCheck);
}

void say_why_silent(FrontEnd& front, SoundSilence silence) {
  struct Sentence {
    SoundSilence silence;
    std::string_view text;
  };
  static constexpr std::array<Sentence, 3> SENTENCES = {{
      {SoundSilence::NoSoundsFile,
       "No sound can be played: sounds.dat is missing from the game folder. Install the game "
       "again to hear it."},
      {SoundSilence::DamagedSoundsFile,
       "No sound can be played: sounds.dat is damaged or cannot be read. Install the game again "
       "to hear it."},
      {SoundSilence::NoDevice,
       "No sound can be played: there is no sound device. Connect or turn one on, then start the "
       "game again."},
  }};
  // SoundSilence::None has no row, so nothing is said when sound works. The sentence does not
  // interrupt the greeting spoken before it.
  for (const Sentence& sentence : SENTENCES) {
    if (sentence.silence == silence)
      front.say(std::string(sentence.text), Interrupt::No);
  }
}

void back_to_main_menu(FrontEnd& front) {
  front.show(screen::MainMenu{0});
  // Does not interrupt, because callers such as install_finished have just said why the player is
  // back here.
  speak_menu(front, MAIN_MENU_TITLE, Interrupt::No);
}

std::vector<LoopRequest> front_loops(const FrontEnd& front) {
  // The key help opened in play keeps the room around the player, as the pause menu does.
  const Screen& shown = showing<screen::KeyHelp>(front.screen()) && front.before_key_help
                            ? *front.before_key_help
                            : front.screen();
  // A game that exists behind another screen, such as the shop or the settings, gives no loops.
  if (front.game() && showing<screen::Playing>(shown))
    return front.game()->loop_list();
  if (const auto* learn = front.shown_if<screen::LearnSounds>())
    return learn_sounds_loops(*learn);
  return {};
}

namespace {

void download_advance(FrontEnd& front, double dt) {
  auto* downloading = front.shown_if<screen::Downloading>();
  if (!downloading)
    return;
  downloading->seconds += dt;
  // Ticks of 20 ms add up to a hair under 10 s.
  if (downloading->seconds + CLOCK_SLACK_SECONDS >= downloading->next_report_seconds) {
    // Counted from the planned time and not from the present one, so late ticks do not add up:
    // after a report due at 10 s the next is due at 20 s.
    downloading->next_report_seconds += DOWNLOAD_REPORT_SECONDS;
    // The amount received is not known here, so the sentence is left to whoever serves the
    // request.
    front.ask(AppRequest::SayDownloadProgress);
  }
}

}  // namespace

void front_advance(FrontEnd& front, double dt) {
  // The game's time stands still on screens where game_runs_on says no, and it then has no request
  // either.
  const GameRequest request =
      front.game() && game_runs_on(front.screen()) ? front.game()->update(dt) : GameRequest::None;
  learn_sounds_advance(front, dt);
  download_advance(front, dt);
  // Comes last, since it can drop the game and replace the screen that the calls before it work
  // on.
  front_tick(front, request);
}

void front_key_up(FrontEnd& front, Key key) {
  if (front.game() && showing<screen::Playing>(front.screen()))
    front.game()->key_up(key);
}

// Tells the game which keys are really down. front_key_up passes nothing on while another screen
// is shown, so this is how the game can learn of a release it was not told about.
void front_poll_held_keys(FrontEnd& front, const HeldKeys& physically_down) {
  if (front.game() && showing<screen::Playing>(front.screen()))
    front.game()->poll_held_keys(physically_down);
}

void front_release_held_keys(FrontEnd& front) {
  if (front.game() && showing<screen::Playing>(front.screen()))
    front.game()->release_held_keys();
}

// The order of the checks decides who gets a key: the manual, then the download and closing
// screens, the key help, the game, and last the menu. Moving one changes which keys work where.
void front_key_down(FrontEnd& front, Key key, KeyModifiers modifiers) {
  // Letters are matched in lower case, so Q and q are the same key and Shift counts only through
  // the modifiers. The cast is needed because std::tolower is undefined for negative values.
  if (key.code == KeyCode::Letter)
    key.letter = static_cast<char>(std::tolower(static_cast<unsigned char>(key.letter)));
  const GlobalBinding* global = find_binding<GlobalAction>(
      GLOBAL_KEYS, key, {.shift = modifiers.shift, .ctrl = modifiers.ctrl});
  if (global && global->action == GlobalAction::Manual) {
    // On Zonix the key is used up without effect and does not reach the game or a menu.
    if (!front.on_zonix) {
      front.ask(AppRequest::OpenManual);
      // The manual opens in another window, whether or not that window takes the focus.
      front_focus_lost(front);
    }
    return;
  }
  // A download can only be stopped; while closing nothing is left to do.
  if (showing<screen::Downloading>(front.screen())) {
    if (key.code == KeyCode::Escape)
      escape_key(front);
    return;
  }
  if (showing<screen::Closing>(front.screen()))
    return;
  if (global && global->action == GlobalAction::KeyHelp) {
    // Pressed again on the help, the key does nothing, so before_key_help goes on holding the
    // screen behind it.
    if (!showing<screen::KeyHelp>(front.screen()))
      open_key_help(front);
    return;
  }
  // The pause menu is covered here too, since it is a state of the game and not a screen; play_key
  // tells the two apart.
  if (showing<screen::Playing>(front.screen())) {
    play_key(front, key, modifiers);
    return;
  }
  const MenuBinding* row = find_binding<MenuAction>(
      menu_keys(front.screen()), key, {.shift = modifiers.shift, .ctrl = modifiers.ctrl});
  // A key that has no row in this screen's table is ignored.
  if (!row)
    return;
  switch (row->action) {
    case MenuAction::Previous:
    case MenuAction::Next:
    case MenuAction::First:
    case MenuAction::Last:
      move_cursor(front, row->action);
      break;
    case MenuAction::Lower:
    case MenuAction::Raise:
      // Only the settings have values to lower or raise; on other screens these actions do
      // nothing.
      if (const auto* menu = front.shown_if<screen::SettingsMenu>()) {
        ScreenContext context(front);
        settings_change(*menu, context,
                        row->action == MenuAction::Raise ? Change::Raise : Change::Lower);
      }
      break;
    case MenuAction::Choose:
      enter_key(front);
      break;
    case MenuAction::Back:
      escape_key(front);
      break;
    case MenuAction::VolumeUp:
      change_volume(front, VolumeStep::Up);
      break;
    case MenuAction::VolumeDown:
      change_volume(front, VolumeStep::Down);
      break;
    case MenuAction::GameCommand:
      // The letter is already in lower case here, with Shift and Ctrl beside it in the modifiers.
      if (front.game())
        front.game()->command(key.letter, modifiers);
      break;
    case MenuAction::ShopReplay:
      replay_from_shop(front);
      break;
    case MenuAction::ShopSave:
      save_from_shop(front);
      break;
  }
}

// Pauses only when the player chose that and a game is on the playing screen. The screen itself
// stays the same, as the pause is kept in the game's state. The manual key calls this too.
void front_focus_lost(FrontEnd& front) {
  if (!front.settings().pause_when_left || !front.game() ||
      !showing<screen::Playing>(front.screen()))
    return;
  front.game()->pause();
}

void front_tick(FrontEnd& front, GameRequest request) {
  // A request counts only while its game is on the playing screen; if the screen has changed
  // since, it is dropped.
  if (!showing<screen::Playing>(front.screen()) || !front.game())
    return;
  switch (request) {
    case GameRequest::EndPractice:
      end_practice(front, PracticeEnd::Finished);
      break;
    case GameRequest::GameOver:
      front.drop_game();
      // With no slot saved there is nothing to offer, so the question is skipped and the main menu
      // follows directly.
      if (any_slot_saved(front)) {
        front.show(screen::LoadYourSave{0});
        speak_menu(front, "Load your save?", Interrupt::No);
      } else {
        back_to_main_menu(front);
      }
      break;
    case GameRequest::OpenShop:
      // The game is kept, unlike after GameOver and Won, because the shop builds its entries from
      // it.
      enter_shop(front, ShopVisit::AfterLevel);
      break;
    case GameRequest::Won:
      front.drop_game();
      back_to_main_menu(front);
      break;
    case GameRequest::None:
      break;
  }
}

// Rounds down: 1500 of 4000 bytes gives 150000 / 4000 = 37 percent, so 100 is not said before
// everything has arrived.
std::string download_progress_sentence(const DownloadProgress& progress) {
  // Never past 100, whatever arrived; an empty package is whole at once.
  const uint64_t percent =
      progress.size == 0 ? 100 : std::min<uint64_t>(100, progress.received * 100 / progress.size);
  return fill("Downloading, {} percent.", std::to_string(percent));
}

// Only the two kinds that can change the screen or the update offer are handled; any other message
// has no effect here.
void front_worker_message(FrontEnd& front, const WorkerMessage& message) {
  if (const auto* result = std::get_if<CheckResult>(&message))
    check_result(front, *result);
  else if (const auto* finished = std::get_if<InstallFinished>(&message))
    install_finished(front, *finished);
}

}  // namespace tinbrawl
