/*
 * Checks how the front end reacts to the state of the running game: a lost or won game is dropped
 * for the main menu or a load prompt, and a finished level leads to the shop. A test typically
 * starts a game through the fixture, writes a state straight into it, and lets time pass with wait
 * or front_tick. It then reads the screen, the speech and the sounds. The reference from
 * start_game must not be used once has_game turns false.
 */
#include <gtest/gtest.h>

#include "front/front.h"
#include "front/front_fixture.h"

namespace tinbrawl {
namespace {

using testing_support::FrontTest;

using Items = std::vector<std::string>;

using TickTest = FrontTest;

TEST_F(TickTest, GameOverWithoutASaveReturnsToTheMainMenu) {
  Game& game = start_game();
  game.state = game_state::GameOver{};
  wait(0.02);
  EXPECT_FALSE(app->front.has_game());
  EXPECT_TRUE(showing<screen::MainMenu>(app->front.screen()));
  EXPECT_EQ(spoken(), Items{"Main menu. New game, 1 of 6"});
  EXPECT_FALSE(speech.said[0].interrupt);
}

TEST_F(TickTest, GameOverWithAnySaveAsksToLoadIt) {
  for (uint32_t slot : {1u, 5u}) {
    testing_support::TemporaryFolder folder;
    // One file in either slot is enough. It holds a single letter, so the prompt depends on the
    // file being there, not on what is in it.
    std::ofstream(folder.path() / ("Slot " + std::to_string(slot) + ".txt")) << "x";
    Game& game = start_game();
    app->front.saves_folder = folder.path();
    game.state = game_state::GameOver{};
    wait(0.02);
    EXPECT_FALSE(app->front.has_game());
    const auto* prompt = app->front.shown_if<screen::LoadYourSave>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->index, 0u);
    EXPECT_EQ(spoken(), Items{"Load your save? Yes, 1 of 2"});
    EXPECT_FALSE(speech.said[0].interrupt);
  }
}

TEST_F(TickTest, TheLastLevelWonReturnsToTheMainMenu) {
  Game& game = start_game();
  game.state = game_state::Won{};
  wait(0.02);
  EXPECT_FALSE(app->front.has_game());
  EXPECT_EQ(spoken(), Items{"Main menu. New game, 1 of 6"});
}

TEST_F(TickTest, PlayPausedAndDyingLeaveTheScreenAlone) {
  Game& game = start_game();
  // The two 10 second delays far outlast the 0.02 second wait, so neither can run out here.
  for (GameState state :
       {GameState(game_state::Playing{}), GameState(game_state::Paused{}),
        GameState(game_state::Dying{10.0}), GameState(game_state::LevelDone{10.0})}) {
    game.state = state;
    wait(0.02);
    EXPECT_TRUE(showing<screen::Playing>(app->front.screen()));
    // Stops the test if the game is gone, since the next pass writes through the same reference.
    ASSERT_TRUE(app->front.has_game());
  }
}

TEST_F(TickTest, TheShopOpensOnceTheLevelDoneDelayHasRunOut) {
  Game& game = start_game();
  game.level = 2;
  game.state = game_state::LevelDone{0.1};
  // After 0.06 of the 0.1 seconds play is still showing; the second wait makes 0.12 and passes the
  // delay.
  wait(0.06);
  EXPECT_TRUE(showing<screen::Playing>(app->front.screen()));
  wait(0.06);
  EXPECT_TRUE(showing<screen::Shop>(app->front.screen()));
  EXPECT_EQ(played(), std::vector<std::string>{"enter_shop"});
  // It stays open: the step does nothing on the shop screens.
  clear();
  wait(0.1);
  EXPECT_TRUE(played().empty());
}

TEST_F(TickTest, TheStepRunsOnlyOnThePlayingScreen) {
  Game& game = start_game();
  app->front.show(screen::SettingsMenu{.opened_from = OpenedFrom::PauseMenu, .index = 0});
  game.state = game_state::GameOver{};
  front_tick(app->front, GameRequest::None);
  EXPECT_TRUE(app->front.has_game());
  game.state = game_state::LevelDone{0.0};
  front_tick(app->front, GameRequest::OpenShop);
  EXPECT_TRUE(showing<screen::SettingsMenu>(app->front.screen()));
  EXPECT_TRUE(app->front.has_game());
}

TEST_F(TickTest, AQuitFromThePauseMenuLeavesNothingBehindForTheNextGame) {
  start_game();
  for (const KeyCode code : {KeyCode::Escape, KeyCode::End, KeyCode::Enter, KeyCode::Enter})
    press(code);
  EXPECT_EQ(spoken().back(), "Main menu. New game, 1 of 6");
  ASSERT_FALSE(app->front.has_game());
  start_game();
  // Gives a request left over from the first game several steps in which to show itself.
  wait(0.1);
  EXPECT_TRUE(showing<screen::Playing>(app->front.screen()));
  EXPECT_TRUE(app->front.has_game());
}

TEST_F(TickTest, TheGameIsNotUpdatedOnTheSettingsScreenOpenedFromIt) {
  Game& game = start_game();
  game.state = game_state::Dying{1.0};
  app->front.show(screen::SettingsMenu{.opened_from = OpenedFrom::PauseMenu, .index = 0});
  wait(0.5);
  // Half a second passed, yet the countdown kept its full second.
  EXPECT_DOUBLE_EQ(std::get<game_state::Dying>(game.state).seconds_left, 1.0);
  app->front.show(screen::Playing{});
  wait(0.1);
  EXPECT_NEAR(std::get<game_state::Dying>(game.state).seconds_left, 0.9, 1e-9);
}

}  // namespace
}  // namespace tinbrawl
