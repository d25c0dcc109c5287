/*
 * Turns keys into moves and choices on the pause menu and on its quit confirmation, which share
 * one state, Paused, told apart by confirming_quit. A key is looked up as a menu action, which
 * either moves the row, leaves the pause or goes to enter. What the game cannot do by itself,
 * opening a screen or quitting, is returned as a PauseRequest for the caller to carry out.
 */
#include "front/pause_menu.h"

#include <array>
#include <string_view>

#include "front/key_help.h"
#include "game/sentences.h"

namespace tinbrawl {

namespace {

constexpr std::array<std::string_view, 2> CONFIRM_ROWS = {"Yes, quit", "No, go back"};
constexpr uint32_t CONFIRM_YES_ROW = 0;

uint32_t row_count(const game_state::Paused& paused) {
  return static_cast<uint32_t>(paused.confirming_quit ? CONFIRM_ROWS.size() : PAUSE_ROWS.size());
}

std::string row_line(const game_state::Paused& paused) {
  const uint32_t count = row_count(paused);
  // The remainder keeps the index inside the array even if selected_row is past the end of the
  // list now shown.
  const uint32_t row = paused.selected_row % count;
  const std::string_view text = paused.confirming_quit ? CONFIRM_ROWS[row] : PAUSE_ROWS[row];
  return menu_line(text, row + 1, count);
}

// The row is set first, because pause_row_line reads it back from the game's state.
void back_to_quit_row(Game& game) {
  game.show_pause_row(game_state::Paused{false, PAUSE_QUIT_ROW});
  game.say("Paused. " + pause_row_line(game), Interrupt::Yes);
}

// Takes the state by value, since show_pause_row changes the state in the game while this runs.
PauseRequest enter(Game& game, game_state::Paused paused) {
  game.play(Cue::MenuSelect);
  if (paused.confirming_quit) {
    if (paused.selected_row == CONFIRM_YES_ROW) {
      game.play(Cue::Quit);
      return PauseRequest::QuitGame;
    }
    back_to_quit_row(game);
    return PauseRequest::None;
  }
  switch (paused.selected_row) {
    case PAUSE_GO_ON_ROW:
      game.resume();
      break;
    case PAUSE_SETTINGS_ROW:
      return PauseRequest::OpenSettings;
    case PAUSE_LEARN_ROW:
      return PauseRequest::LearnSounds;
    default:
      // Rows without a case of their own, Quit among them, ask first. The cursor starts on Yes, so
      // a second Enter quits.
      game.show_pause_row(game_state::Paused{true, CONFIRM_YES_ROW});
      game.say("Anything since your last save will be lost. Are you sure? " + pause_row_line(game),
               Interrupt::Yes);
      break;
  }
  return PauseRequest::None;
}

}  // namespace

std::string pause_row_line(const Game& game) {
  const auto* paused = std::get_if<game_state::Paused>(&game.state);
  return paused ? row_line(*paused) : std::string();
}

PauseRequest pause_menu_key(Game& game, Key key) {
  const auto* paused = std::get_if<game_state::Paused>(&game.state);
  if (!paused)
    return PauseRequest::None;
  const MenuBinding* binding = find_binding<MenuAction>(pause_menu_keys(), key, {});
  if (!binding)
    return PauseRequest::None;
  const uint32_t count = row_count(*paused);
  const uint32_t row = paused->selected_row % count;
  switch (binding->action) {
    case MenuAction::Previous:
    case MenuAction::Next:
    case MenuAction::First:
    case MenuAction::Last: {
      // Stays 0 for First. Previous adds count before subtracting, so the unsigned value cannot
      // drop below zero: from row 0 of 2 it gives (0 + 2 - 1) % 2 = 1, the last row.
      uint32_t next = 0;
      if (binding->action == MenuAction::Previous)
        next = (row + count - 1) % count;
      else if (binding->action == MenuAction::Next)
        next = (row + 1) % count;
      else if (binding->action == MenuAction::Last)
        next = count - 1;
      const game_state::Paused moved{paused->confirming_quit, next};
      game.show_pause_row(moved);
      game.play(Cue::MenuMove);
      game.say(row_line(moved), Interrupt::Yes);
      break;
    }
    case MenuAction::Choose:
      return enter(game, game_state::Paused{paused->confirming_quit, row});
    case MenuAction::Back:
      game.play(Cue::MenuBack);
      if (paused->confirming_quit)
        back_to_quit_row(game);
      else
        game.resume();
      break;
    default:
      break;
  }
  return PauseRequest::None;
}

}  // namespace tinbrawl
