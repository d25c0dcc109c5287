/*
 * Plays the pause menu through key presses and checks the sounds, the spoken lines, the shown
 * screen and the game state that follow. Pausing opens no screen of its own: the front stays on
 * screen::Playing while the game's state variant holds game_state::Paused, with the selected row
 * and a flag for the quit question. Recorded sounds and speech pile up until clear(), so a test
 * clears after its setup and then presses the key it examines. Opening the settings is the one
 * step that leaves the Playing screen and comes back to the same paused game.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "front/front.h"
#include "front/front_fixture.h"
#include "front/pause_menu.h"
#include "game/flow.h"

namespace tinbrawl {
namespace {

using testing_support::FrontTest;

using Items = std::vector<std::string>;

class PauseMenuTest : public FrontTest {
 protected:
  // Pauses a fresh AMD game with a real Escape and drops the recorded output, so a test sees just
  // what its own keys cause. The reference is to the front's own game; do not use it once quitting
  // has dropped that game.
  Game& paused_game(Difficulty difficulty = Difficulty::Normal) {
    start_game(Computer::Amd, difficulty);
    press(KeyCode::Escape);
    clear();
    return *app->front.game();
  }

  // Gives nullptr both without a game and when the state variant holds something other than
  // Paused. The pointer goes into the variant, so ask again after each key instead of keeping it.
  const game_state::Paused* paused() const {
    return app->front.game() ? std::get_if<game_state::Paused>(&app->front.game()->state) : nullptr;
  }
};

TEST_F(PauseMenuTest, EscapeInPlayPausesOnGoOnAndStopsTheWalk) {
  Game& game = start_game();
  // Set by hand to stand for keys still down when Escape arrives. The pause has to drop them, or
  // the player would still be walking and attacking on resuming.
  game.held_directions = {Direction::North};
  game.attack_held = true;
  press(KeyCode::Escape);
  ASSERT_NE(paused(), nullptr);
  EXPECT_FALSE(paused()->confirming_quit);
  EXPECT_EQ(paused()->selected_row, 0u);
  EXPECT_TRUE(game.held_directions.empty());
  EXPECT_FALSE(game.attack_held);
  EXPECT_EQ(played(), std::vector<std::string>{"pause"});
  EXPECT_FLOAT_EQ(sound.played[0].volume, 0.8f);
  EXPECT_EQ(spoken(), Items{"Paused. Go on, 1 of 4"});
  EXPECT_TRUE(showing<screen::Playing>(app->front.screen()));
}

TEST_F(PauseMenuTest, RowsWrapAndHomeAndEndJump) {
  paused_game();
  // One continuous walk: each step starts on the row where the previous one ended. The second Home
  // finds the cursor already on the first row and still speaks and sounds.
  const std::pair<KeyCode, const char*> steps[] = {
      {KeyCode::Down, "Settings, 2 of 4"},  {KeyCode::Down, "Learn the sounds, 3 of 4"},
      {KeyCode::Down, "Quit game, 4 of 4"}, {KeyCode::Down, "Go on, 1 of 4"},
      {KeyCode::Up, "Quit game, 4 of 4"},   {KeyCode::Home, "Go on, 1 of 4"},
      {KeyCode::Home, "Go on, 1 of 4"},     {KeyCode::End, "Quit game, 4 of 4"}};
  for (const auto& [key, line] : steps) {
    clear();
    press(key);
    EXPECT_EQ(spoken(), Items{line});
    EXPECT_TRUE(speech.said[0].interrupt);
    EXPECT_EQ(played(), std::vector<std::string>{"menu_move"});
    EXPECT_FLOAT_EQ(sound.played[0].volume, 0.7f);
  }
}

TEST_F(PauseMenuTest, GoOnAndEscapeBothResume) {
  for (KeyCode key : {KeyCode::Enter, KeyCode::Escape}) {
    paused_game();
    press(key);
    EXPECT_TRUE(game_is_playing(*app->front.game()));
    EXPECT_EQ(played(), (std::vector<std::string>{
                            key == KeyCode::Enter ? "menu_select" : "menu_back", "resume"}));
    EXPECT_FLOAT_EQ(sound.played[1].volume, 0.8f);
    EXPECT_EQ(spoken(), Items{"Go on"});
    EXPECT_TRUE(speech.said[0].interrupt);
  }
}

TEST_F(PauseMenuTest, QuitGameAsksFirstAndNoOrEscapeGoBackToQuitGame) {
  for (KeyCode back : {KeyCode::Enter, KeyCode::Escape}) {
    paused_game();
    press(KeyCode::End);
    clear();
    press(KeyCode::Enter);
    EXPECT_EQ(played(), std::vector<std::string>{"menu_select"});
    EXPECT_EQ(spoken(),
              Items{"Anything since your last save will be lost. Are you sure? Yes, quit, 1 of 2"});
    ASSERT_NE(paused(), nullptr);
    EXPECT_TRUE(paused()->confirming_quit);
    // Three moves over two rows wrap twice and end on the No row, where Enter goes back.
    press(KeyCode::Down);
    EXPECT_EQ(last_spoken(), "No, go back, 2 of 2");
    press(KeyCode::Down);
    EXPECT_EQ(last_spoken(), "Yes, quit, 1 of 2");
    press(KeyCode::Up);
    EXPECT_EQ(last_spoken(), "No, go back, 2 of 2");
    if (back == KeyCode::Escape)
      press(KeyCode::Up);  // Escape goes back from either row
    clear();
    press(back);
    EXPECT_EQ(played(),
              std::vector<std::string>{back == KeyCode::Enter ? "menu_select" : "menu_back"});
    EXPECT_EQ(spoken(), Items{"Paused. Quit game, 4 of 4"});
    ASSERT_NE(paused(), nullptr);
    EXPECT_FALSE(paused()->confirming_quit);
    // Rows count from 0 here and from 1 in speech, so row 3 is spoken as "4 of 4".
    EXPECT_EQ(paused()->selected_row, 3u);
  }
}

TEST_F(PauseMenuTest, YesQuitDropsTheGameAndReturnsToTheMainMenuWithoutSaving) {
  paused_game();
  press(KeyCode::End);
  press(KeyCode::Enter);
  clear();
  // The question opens on its Yes row, so a second Enter with no move in between quits.
  press(KeyCode::Enter);
  EXPECT_FALSE(app->front.has_game());
  EXPECT_TRUE(showing<screen::MainMenu>(app->front.screen()));
  EXPECT_EQ(played(), (std::vector<std::string>{"menu_select", "quit"}));
  EXPECT_FLOAT_EQ(sound.played[1].volume, 0.9f);
  EXPECT_EQ(spoken(), Items{"Main menu. New game, 1 of 6"});
  EXPECT_FALSE(speech.said[0].interrupt);
  // is_empty throws when the path does not exist, so this also needs the save directory to be
  // there.
  EXPECT_TRUE(std::filesystem::is_empty(saves.path()));
}

TEST_F(PauseMenuTest, EveryOtherKeyIsIgnoredWhilePausedTheVolumeKeysToo) {
  Game& game = paused_game();
  // PageUp followed by PageDown would bring the volume back to 8, so the empty sound and speech
  // lists matter as much as the volume checks below.
  press(KeyCode::PageUp);
  press(KeyCode::PageDown);
  press(KeyCode::Space);
  press(KeyCode::Control);
  press(KeyCode::Tab);
  press(KeyCode::Left);
  press(Key::of_digit(2));
  letter('h');
  letter('t');
  EXPECT_TRUE(spoken().empty());
  EXPECT_TRUE(played().empty());
  EXPECT_EQ(app->front.settings().volume, 8u);
  EXPECT_EQ(game.volume(), 8u);
  EXPECT_FALSE(app->front.settings().targeting_beep);
  ASSERT_NE(paused(), nullptr);
  EXPECT_EQ(paused()->selected_row, 0u);
}

TEST_F(PauseMenuTest, SettingsRowOpensTheSettingsScreenForThisGame) {
  paused_game(Difficulty::Hard);
  press(KeyCode::Down);
  clear();
  press(KeyCode::Enter);
  // Both select sounds come from the one Enter, since the Down before it was cleared away.
  EXPECT_EQ(played(), (std::vector<std::string>{"menu_select", "menu_select"}));
  EXPECT_EQ(spoken(), Items{"Settings. Targeting beep: off, 1 of 7"});
  EXPECT_TRUE(speech.said[0].interrupt);
  const auto* menu = app->front.shown_if<screen::SettingsMenu>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->opened_from, OpenedFrom::PauseMenu);
  EXPECT_EQ(
      screen_items(app->front),
      (Items{"Targeting beep: off", "Game sound volume: 8 of 10", "Headphone mode: off",
             "Speech for extra messages: on", "Check for new versions when the game starts: on",
             "Check for a new version now", "Pause when the game is left: off"}));
}

TEST_F(PauseMenuTest, BackFromSettingsLandsOnTheSettingsRowWithTheNewValuesInTheGame) {
  Game& game = paused_game(Difficulty::Hard);
  press(KeyCode::Down);
  press(KeyCode::Enter);
  clear();
  press(KeyCode::Right);  // the beep of this game's group
  EXPECT_EQ(played(), std::vector<std::string>{"targeting_on"});
  EXPECT_EQ(spoken(), Items{"Targeting beep: on, 1 of 7"});
  EXPECT_TRUE(app->front.settings().targeting_beep);
  // This value was on from the start. The Hard game flips only the beep shared by Normal, Hard and
  // Insane.
  EXPECT_TRUE(app->front.settings().targeting_beep_easy);
  EXPECT_TRUE(game.beep_on());
  press(KeyCode::Down);
  // Takes the volume from 8 to 7, and the paused game has the new value before the settings are
  // closed.
  press(KeyCode::Left);
  EXPECT_EQ(game.volume(), 7u);
  clear();
  press(KeyCode::Escape);
  EXPECT_EQ(played(), std::vector<std::string>{"menu_back"});
  EXPECT_EQ(spoken(), Items{"Paused. Settings, 2 of 4"});
  EXPECT_TRUE(showing<screen::Playing>(app->front.screen()));
  // The settings were asked for once: the next step does not open them again.
  wait(0.02);
  EXPECT_TRUE(showing<screen::Playing>(app->front.screen()));
  ASSERT_NE(paused(), nullptr);
  EXPECT_EQ(paused()->selected_row, 1u);
  press(KeyCode::Up);
  press(KeyCode::Enter);
  EXPECT_TRUE(game_is_playing(game));
  EXPECT_EQ(last_spoken(), "Go on");
}

TEST_F(PauseMenuTest, AnEasyGameShowsAndFlipsTheEasyBeep) {
  Game& game = paused_game(Difficulty::Easy);
  press(KeyCode::Down);
  press(KeyCode::Enter);
  EXPECT_EQ(last_spoken(), "Settings. Targeting beep: on, 1 of 7");
  clear();
  press(KeyCode::Enter);
  EXPECT_EQ(played(), std::vector<std::string>{"targeting_off"});
  EXPECT_EQ(spoken(), Items{"Targeting beep: off, 1 of 7"});
  EXPECT_FALSE(app->front.settings().targeting_beep_easy);
  // Already off before the key: flipping the easy beep must not touch the other one.
  EXPECT_FALSE(app->front.settings().targeting_beep);
  EXPECT_FALSE(game.beep_on());
}

TEST_F(PauseMenuTest, TheRoomKeepsSoundingWhilePausedButNotInTheSettings) {
  paused_game();
  // Hands the current loops to the sound recorder; the last entry of continuous is the set now
  // sounding.
  app->services(now);
  EXPECT_EQ(sound.continuous.back().size(), app->front.game()->loop_list().size());
  press(KeyCode::Down);
  press(KeyCode::Enter);
  EXPECT_TRUE(sound.continuous.back().empty());
}

TEST_F(PauseMenuTest, PauseRowLineFollowsTheState) {
  Game game;
  EXPECT_EQ(pause_row_line(game), "");
  // The same row 1 names a different line depending on the flag: "No, go back" in the quit
  // question, "Settings" in the menu itself.
  game.state = game_state::Paused{true, 1};
  EXPECT_EQ(pause_row_line(game), "No, go back, 2 of 2");
  game.state = game_state::Paused{false, 1};
  EXPECT_EQ(pause_row_line(game), "Settings, 2 of 4");
}

}  // namespace
}  // namespace tinbrawl
