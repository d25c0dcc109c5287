#include <gtest/gtest.h>

#include "front/front.h"
#include "front/front_fixture.h"

namespace tinbrawl {
namespace {

using testing_support::FrontTest;

using MenuTest = FrontTest;

TEST_F(MenuTest, OpensOnTheMainMenuWithTheGreetingAfterThePowerOnSound) {
  start();
  ASSERT_EQ(speech.said.size(), 1u);
  EXPECT_EQ(speech.said[0].text, "Tinbrawl, Beta 0.3. Main menu. New game, 1 of 4");
  EXPECT_FALSE(speech.said[0].interrupt);
  ASSERT_EQ(sound.played.size(), 1u);
  EXPECT_EQ(sound.played[0].group, "power_on");
  EXPECT_FLOAT_EQ(sound.played[0].volume, 0.9f);
  EXPECT_FLOAT_EQ(sound.played[0].pan, 0.0f);
  EXPECT_FLOAT_EQ(sound.played[0].pitch, 1.0f);
  EXPECT_TRUE(showing<screen::MainMenu>(app->screen));
  EXPECT_FALSE(app->game.has_value());
}

TEST_F(MenuTest, TheGreetingCountsTheItemsThatAreThere) {
  put_slot_file(3);
  start();
  EXPECT_EQ(spoken().front(), "Tinbrawl, Beta 0.3. Main menu. New game, 1 of 5");
}

TEST_F(MenuTest, OnZonixTheGreetingHasThreeItems) {
  start(true);
  EXPECT_EQ(spoken().front(), "Tinbrawl, Beta 0.3. Main menu. New game, 1 of 3");
}

TEST_F(MenuTest, DownWrapsFromTheLastItemToTheFirstAndUpTheOtherWay) {
  start_quietly();
  const std::vector<std::string> expected_down = {"Settings, 2 of 4", "Read the manual, 3 of 4",
                                                  "Quit, 4 of 4", "New game, 1 of 4"};
  for (const std::string& line : expected_down) {
    press(KeyCode::Down);
    EXPECT_EQ(last_spoken(), line);
    EXPECT_TRUE(speech.said.back().interrupt);
  }
  press(KeyCode::Up);
  EXPECT_EQ(last_spoken(), "Quit, 4 of 4");
  press(KeyCode::Up);
  EXPECT_EQ(last_spoken(), "Read the manual, 3 of 4");
}

TEST_F(MenuTest, HomeAndEndJumpAndStillSoundOnTheSameItem) {
  start_quietly();
  press(KeyCode::Home);
  EXPECT_EQ(spoken(), std::vector<std::string>{"New game, 1 of 4"});
  EXPECT_EQ(played(), std::vector<std::string>{"menu_move"});
  EXPECT_FLOAT_EQ(sound.played[0].volume, 0.7f);
  press(KeyCode::End);
  EXPECT_EQ(last_spoken(), "Quit, 4 of 4");
  press(KeyCode::End);
  EXPECT_EQ(last_spoken(), "Quit, 4 of 4");
  EXPECT_EQ(played().size(), 3u);
}

TEST_F(MenuTest, EscapeOnTheMainMenuLandsOnQuitWithoutQuitting) {
  start_quietly();
  press(KeyCode::Escape);
  EXPECT_EQ(spoken(), std::vector<std::string>{"Quit, 4 of 4"});
  EXPECT_EQ(played(), std::vector<std::string>{"menu_move"});
  press(KeyCode::Escape);
  EXPECT_EQ(spoken(), (std::vector<std::string>{"Quit, 4 of 4", "Quit, 4 of 4"}));
  EXPECT_TRUE(showing<screen::MainMenu>(app->screen));
  EXPECT_TRUE(app->requests.empty());
  EXPECT_FALSE(app->close_at.has_value());
}

}  // namespace
}  // namespace tinbrawl
