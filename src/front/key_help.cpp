/*
 * Keeps the key tables of the menus and builds the spoken key help from those same rows, so a row
 * added to a table is also a line in the help. Opening the help stores the current screen in
 * before_key_help, shows the help and speaks it; closing puts the stored screen back and picks
 * sound and words by what the player returns to. A paused game has no screen of its own: it is the
 * playing screen with the game's state Paused, so several functions look at both.
 */
#include "front/key_help.h"

#include <algorithm>

#include "front/front.h"
#include "front/pause_menu.h"
#include "game/play_keys.h"
#include "game/sentences.h"

namespace tinbrawl {

namespace {

// Puts b's rows after a's at compile time: with A = 4 and B = 2, b lands at indexes 4 and 5. The
// help reads the rows in this order.
template <size_t A, size_t B>
constexpr std::array<MenuBinding, A + B> join(const std::array<MenuBinding, A>& a,
                                              const std::array<MenuBinding, B>& b) {
  std::array<MenuBinding, A + B> out{};
  std::copy(a.begin(), a.end(), out.begin());
  std::copy(b.begin(), b.end(), out.begin() + A);
  return out;
}

constexpr std::array<MenuBinding, 4> MOVES = {{
    {{.code = KeyCode::Up}, MenuAction::Previous, "the item before; from the first, the last"},
    {{.code = KeyCode::Down}, MenuAction::Next, "the next item; from the last, the first"},
    {{.code = KeyCode::Home}, MenuAction::First, "the first item"},
    {{.code = KeyCode::End}, MenuAction::Last, "the last item"},
}};

constexpr std::array<MenuBinding, 2> VOLUME_KEYS = {{
    {{.code = KeyCode::PageUp}, MenuAction::VolumeUp, "game sound louder"},
    {{.code = KeyCode::PageDown}, MenuAction::VolumeDown, "game sound softer"},
}};

// Four moves, Enter and Escape, then two volume keys make the 8 rows. Only the words for Enter and
// Escape differ between menus; what the actions do is decided where they are handled.
constexpr std::array<MenuBinding, 8> menu(std::string_view enter, std::string_view escape) {
  return join(join(MOVES, std::array<MenuBinding, 2>{{
                              {{.code = KeyCode::Enter}, MenuAction::Choose, enter},
                              {{.code = KeyCode::Escape}, MenuAction::Back, escape},
                          }}),
              VOLUME_KEYS);
}

constexpr auto MAIN_MENU_KEYS = menu("choose the item", "go to Quit, the last item");
constexpr auto PICK_COMPUTER_KEYS = menu("play as this computer", "back to the main menu");
constexpr auto PICK_DIFFICULTY_KEYS =
    menu("start a new game at this difficulty", "back to the computers");
// Left and Right stand before the shared rows, so the help names them ahead of the moves.
constexpr auto SETTINGS_KEYS = join(
    std::array<MenuBinding, 2>{{
        {{.code = KeyCode::Left}, MenuAction::Lower, "lower the volume, or switch the setting"},
        {{.code = KeyCode::Right}, MenuAction::Raise, "raise the volume, or switch the setting"},
    }},
    menu("as Right; on Check for a new version now, check", "back to where you came from"));
constexpr auto LOAD_GAME_KEYS = menu("load the save in this slot", "back to the main menu");
constexpr auto LOAD_YOUR_SAVE_KEYS = menu("choose the answer", "back to the main menu");
// The letter commands of play that the shop offers say what they say in play.
constexpr auto SHOP_KEYS =
    join(menu("buy the entry, or do what it says", "leave the shop for the next level"),
         std::array<MenuBinding, 10>{{
             {letter_key('s', Modifiers::NoCtrl), MenuAction::ShopSave, "save the game"},
             {letter_key('r', Modifiers::Ctrl), MenuAction::ShopReplay, "play the level again"},
             {letter_key('h', Modifiers::ShiftNoCtrl), MenuAction::GameCommand, {}},
             {letter_key('h', Modifiers::NoCtrl), MenuAction::GameCommand, {}},
             {letter_key('a', Modifiers::NoCtrl), MenuAction::GameCommand, {}},
             {letter_key('i', Modifiers::NoCtrl), MenuAction::GameCommand, {}},
             {letter_key('l', Modifiers::NoCtrl), MenuAction::GameCommand, {}},
             {letter_key('m', Modifiers::NoCtrl), MenuAction::GameCommand, {}},
             {letter_key('p', Modifiers::NoCtrl), MenuAction::GameCommand, {}},
             {letter_key('c', Modifiers::NoCtrl), MenuAction::GameCommand, {}},
         }});
constexpr auto SAVE_SLOT_KEYS = menu("save in this slot", "back to the shop");
constexpr auto CONFIRM_OVERWRITE_KEYS = menu("choose the answer", "back to the slots");
constexpr auto LEARN_SOUNDS_KEYS =
    menu("open the group, or hear the sound again", "back to the groups, or out of the menu");
// Escape must stay the first row: key_help_lines reads KEY_HELP_KEYS[0] as the line that tells how
// to close the list.
constexpr auto KEY_HELP_KEYS =
    join(std::array<MenuBinding, 1>{{
             {{.code = KeyCode::Escape}, MenuAction::Back, "close this list and go back"},
         }},
         MOVES);
// Built without menu(), so the pause menu has the moves, Enter and Escape but no volume rows.
constexpr auto PAUSE_KEYS =
    join(MOVES, std::array<MenuBinding, 2>{{
                    {{.code = KeyCode::Enter}, MenuAction::Choose, "choose the row"},
                    {{.code = KeyCode::Escape},
                     MenuAction::Back,
                     "go on playing; in the quit question, back to the pause menu"},
                }});

std::span<const MenuBinding> keys_of(const screen::MainMenu&) {
  return MAIN_MENU_KEYS;
}
std::span<const MenuBinding> keys_of(const screen::PickComputer&) {
  return PICK_COMPUTER_KEYS;
}
std::span<const MenuBinding> keys_of(const screen::PickDifficulty&) {
  return PICK_DIFFICULTY_KEYS;
}
std::span<const MenuBinding> keys_of(const screen::SettingsMenu&) {
  return SETTINGS_KEYS;
}
std::span<const MenuBinding> keys_of(const screen::LoadGame&) {
  return LOAD_GAME_KEYS;
}
std::span<const MenuBinding> keys_of(const screen::LoadYourSave&) {
  return LOAD_YOUR_SAVE_KEYS;
}
std::span<const MenuBinding> keys_of(const screen::Shop&) {
  return SHOP_KEYS;
}
std::span<const MenuBinding> keys_of(const screen::SaveSlot&) {
  return SAVE_SLOT_KEYS;
}
std::span<const MenuBinding> keys_of(const screen::ConfirmOverwrite&) {
  return CONFIRM_OVERWRITE_KEYS;
}
std::span<const MenuBinding> keys_of(const screen::LearnSounds&) {
  return LEARN_SOUNDS_KEYS;
}
std::span<const MenuBinding> keys_of(const screen::KeyHelp&) {
  return KEY_HELP_KEYS;
}
// Overload resolution prefers the exact overloads above, so only a screen without one ends here,
// such as the playing screen. A new menu screen needs its own overload; without it the code still
// compiles, but the menu gets no keys and no help lines.
template <typename S>
std::span<const MenuBinding> keys_of(const S&) {
  return {};
}

std::string_view title_of(const FrontEnd& front, const Screen& of) {
  if (showing<screen::Playing>(of)) {
    // The help can be opened from play or from the pause menu, and only the game's state tells
    // them apart.
    if (front.game() && std::holds_alternative<game_state::Paused>(front.game()->state))
      return "Keys of the pause menu.";
    return "Keys in play.";
  }
  if (showing<screen::MainMenu>(of))
    return "Keys of the main menu.";
  if (showing<screen::SettingsMenu>(of))
    return "Keys of the settings.";
  if (showing<screen::Shop>(of))
    return "Keys of the shop.";
  if (showing<screen::LearnSounds>(of))
    return "Keys of Learn the sounds.";
  return "Keys of this menu.";
}

// A shop row that runs a command of play says what that command says in play.
std::string line_of(const MenuBinding& row) {
  if (row.action == MenuAction::GameCommand) {
    const bool shift = row.chord.modifiers == Modifiers::ShiftNoCtrl;
    // The chord's modifiers decide which play command is looked up: the shop's H with ShiftNoCtrl
    // searches with shift true, its H with NoCtrl with shift false. The key name comes from the
    // shop row and the words from PLAY_KEYS, so a new description there reaches the shop's help
    // too. If no play command matches, the row is read like any other.
    if (const PlayBinding* play =
            find_binding<PlayAction>(PLAY_KEYS, Key::of_letter(row.chord.letter), {.shift = shift}))
      return key_name(row.chord) + ": " + std::string(play->description);
  }
  return key_help_line(row);
}

}  // namespace

std::span<const MenuBinding> menu_keys(const Screen& screen) {
  // The spans point into tables that last as long as the program, so a caller may keep them after
  // the screen has changed.
  return std::visit([](const auto& s) { return keys_of(s); }, screen);
}

// Separate from menu_keys, which sees only the screen and returns an empty span for the playing
// screen, paused or not.
std::span<const MenuBinding> pause_menu_keys() {
  return PAUSE_KEYS;
}

std::vector<std::string> key_help_lines(const FrontEnd& front, const Screen& of) {
  // How to get out is the first line, whatever screen the help describes.
  std::vector<std::string> lines{key_help_line(KEY_HELP_KEYS[0])};
  if (showing<screen::Playing>(of)) {
    // While dying or between levels play takes no keys.
    if (front.game() && std::holds_alternative<game_state::Paused>(front.game()->state)) {
      for (const MenuBinding& row : PAUSE_KEYS) lines.push_back(key_help_line(row));
    } else if (front.game() && std::holds_alternative<game_state::Playing>(front.game()->state)) {
      for (const PlayBinding& row : PLAY_KEYS) {
        // In the practice room Escape leaves rather than pausing (play_key in front.cpp).
        if (front.game()->practice && row.action == PlayAction::Pause)
          lines.push_back(key_help_line(PlayBinding{row.chord, row.action, "leave the practice"}));
        else
          lines.push_back(key_help_line(row));
      }
    }
  } else {
    for (const MenuBinding& row : menu_keys(of)) lines.push_back(line_of(row));
  }
  // The global keys close every list. For a game that is neither playing nor paused, they and the
  // Escape line are all there is.
  for (const GlobalBinding& row : GLOBAL_KEYS) {
    if (row.action == GlobalAction::Manual && front.on_zonix)
      continue;
    lines.push_back(key_help_line(row));
  }
  return lines;
}

void open_key_help(FrontEnd& front) {
  if (showing<screen::Playing>(front.screen()) && front.game() &&
      std::holds_alternative<game_state::Playing>(front.game()->state)) {
    // As the pause menu does: no key stays held while the game stands still.
    front.game()->release_held_keys();
    front.play(Cue::Pause);
  } else {
    front.play(Cue::MenuSelect);
  }
  // The title must be worked out before show: afterwards the current screen is the key help, and
  // the title would be "Keys of this menu." everywhere.
  const std::string_view title = title_of(front, front.screen());
  // A full copy, so the screen comes back with its cursor where it was. This must not run while
  // the key help is already shown, or the copy would be the help itself and the way back would be
  // lost.
  front.before_key_help = front.screen();
  front.show(screen::KeyHelp{});
  speak_menu(front, title, Interrupt::Yes);
}

void close_key_help(FrontEnd& front) {
  // Without a stored screen there is nowhere to return to, so nothing changes and nothing is said.
  if (!front.before_key_help)
    return;
  // The screen goes back before anything is spoken, because the checks and speak_menu below work
  // on the screen shown.
  front.show(*front.before_key_help);
  front.before_key_help.reset();
  if (!showing<screen::Playing>(front.screen())) {
    front.play(Cue::MenuBack);
    // No title here: the player knows this menu, so only the current item is repeated.
    speak_menu(front, std::nullopt, Interrupt::Yes);
  } else if (front.game() && std::holds_alternative<game_state::Paused>(front.game()->state)) {
    front.play(Cue::MenuBack);
    // The game stayed paused under the help, so its current pause row is said again instead of "Go
    // on".
    front.say("Paused. " + pause_row_line(*front.game()), Interrupt::Yes);
  } else {
    front.play(Cue::Resume);
    front.say("Go on", Interrupt::Yes);
  }
}

}  // namespace tinbrawl
