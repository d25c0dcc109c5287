/*
 * Checks the settings screen item by item: the list it shows, what each key does to a value, and
 * the sound and line that answer. The list is built from the place it was opened from, the running
 * game's difficulty and the platform, so the same setting can sit at different indexes. Changes go
 * through the front's settings and reach a running game at once. A test opens the screen at an
 * index, presses keys, then compares the stored settings with the recorded output.
 */
#include <gtest/gtest.h>

#include "front/front.h"
#include "front/front_fixture.h"
#include "front/settings_screen.h"

namespace tinbrawl {
namespace {

using testing_support::FrontTest;

using Items = std::vector<std::string>;

class SettingsScreenTest : public FrontTest {
 protected:
  // The settings screen as the main menu opens it, on the given item.
  void open_settings(uint32_t index = 0, bool on_zonix = false) {
    // Begins with a new app state and empty recorders, which lets tests call this inside a loop
    // and still expect exact lists of sounds and lines.
    start_quietly(on_zonix);
    app->front.show(screen::SettingsMenu{.opened_from = OpenedFrom::MainMenu, .index = index});
  }
};

TEST_F(SettingsScreenTest, FromTheMainMenuEightItemsShowTheStoredValues) {
  open_settings();
  EXPECT_EQ(
      screen_items(app->front),
      (Items{"Targeting beep on Easy: on", "Targeting beep on Normal, Hard and Insane: off",
             "Game sound volume: 8 of 10", "Headphone mode: off", "Speech for extra messages: on",
             "Check for new versions when the game starts: on", "Check for a new version now",
             "Pause when the game is left: off"}));
  // The values are positional. The first two are the beep for the harder difficulties and then the
  // Easy beep, the reverse of the order on screen; the last one is the headphone mode. The pause
  // setting is left out and keeps its default, off.
  app->front.change_settings([](Settings& s) { s = Settings{true, false, 0, false, false, true}; },
                             SettingsWrite::ThisRunOnly);
  EXPECT_EQ(
      screen_items(app->front),
      (Items{"Targeting beep on Easy: off", "Targeting beep on Normal, Hard and Insane: on",
             "Game sound volume: 0 of 10", "Headphone mode: on", "Speech for extra messages: off",
             "Check for new versions when the game starts: off", "Check for a new version now",
             "Pause when the game is left: off"}));
}

TEST_F(SettingsScreenTest, OnZonixThereAreNoUpdateItems) {
  open_settings(0, true);
  EXPECT_EQ(screen_items(app->front),
            (Items{"Targeting beep on Easy: on", "Targeting beep on Normal, Hard and Insane: off",
                   "Game sound volume: 8 of 10", "Headphone mode: off",
                   "Speech for extra messages: on", "Pause when the game is left: off"}));
  // The shorter pause menu list needs a running game, whose difficulty picks the single beep item.
  // Without the two update items it has 5 entries, where other platforms show 7.
  start_game(Computer::Amd, Difficulty::Normal);
  app->front.show(screen::SettingsMenu{.opened_from = OpenedFrom::PauseMenu, .index = 0});
  EXPECT_EQ(screen_items(app->front),
            (Items{"Targeting beep: off", "Game sound volume: 8 of 10", "Headphone mode: off",
                   "Speech for extra messages: on", "Pause when the game is left: off"}));
}

TEST_F(SettingsScreenTest, OpenedFromAGameThatIsGoneItListsBothBeeps) {
  open_settings();
  // No game was started, so there is no difficulty to choose one beep by, and the full list of 8
  // comes back.
  app->front.show(screen::SettingsMenu{.opened_from = OpenedFrom::PauseMenu, .index = 0});
  EXPECT_EQ(screen_items(app->front).size(), 8u);
}

TEST_F(SettingsScreenTest, TurningTheEasyBeepOffReachesTheNextEasyGame) {
  open_settings(0);
  // Right turns the beep off here because it was on: both arrows flip an on/off item, and neither
  // stands for a fixed value.
  press(KeyCode::Right);
  EXPECT_EQ(played(), std::vector<std::string>{"targeting_off"});
  EXPECT_FLOAT_EQ(sound.played[0].volume, 0.8f);
  EXPECT_EQ(spoken(), Items{"Targeting beep on Easy: off, 1 of 8"});
  EXPECT_TRUE(speech.said[0].interrupt);
  EXPECT_FALSE(app->front.settings().targeting_beep_easy);
  // The new game takes its beep from the settings changed above.
  EXPECT_FALSE(start_game(Computer::Intel, Difficulty::Easy).beep_on());
}

TEST_F(SettingsScreenTest, LeftAndRightBothFlipTheOtherBeep) {
  open_settings(1);
  press(KeyCode::Left);
  EXPECT_EQ(played(), std::vector<std::string>{"targeting_on"});
  EXPECT_EQ(spoken(), Items{"Targeting beep on Normal, Hard and Insane: on, 2 of 8"});
  EXPECT_TRUE(app->front.settings().targeting_beep);
  press(KeyCode::Right);
  EXPECT_FALSE(app->front.settings().targeting_beep);
  EXPECT_EQ(last_spoken(), "Targeting beep on Normal, Hard and Insane: off, 2 of 8");
}

TEST_F(SettingsScreenTest, TheVolumeMovesWithLeftAndRightAndStaysInItsRange) {
  struct Case {
    uint32_t before;
    KeyCode key;
    uint32_t after;
  };
  // Right and Enter add one and stop at 10; Left takes one away and stops at 0, where an unsigned
  // value would otherwise wrap to a huge number. At a limit, as in 10 to 10, the sound and the
  // line still come.
  const Case cases[] = {{5, KeyCode::Right, 6}, {10, KeyCode::Right, 10}, {0, KeyCode::Left, 0},
                        {1, KeyCode::Left, 0},  {5, KeyCode::Enter, 6},   {10, KeyCode::Enter, 10}};
  for (const Case& c : cases) {
    open_settings(2);
    // Sets the starting value without a key press. It adds no sound or line, as the exact lists
    // below show.
    app->front.change_settings([&](Settings& s) { s.volume = c.before; },
                               SettingsWrite::ThisRunOnly);
    press(c.key);
    EXPECT_EQ(app->front.settings().volume, c.after);
    EXPECT_EQ(played(), std::vector<std::string>{"volume"});
    EXPECT_FLOAT_EQ(sound.played[0].volume, 0.8f);
    EXPECT_EQ(spoken(), Items{"Game sound volume: " + std::to_string(c.after) + " of 10, 3 of 8"});
  }
}

TEST_F(SettingsScreenTest, ExtraSpeechAndTheStartUpCheckFlipWithTheSelectSound) {
  open_settings(4);
  press(KeyCode::Enter);
  EXPECT_FALSE(app->front.settings().extra_speech);
  EXPECT_EQ(played(), std::vector<std::string>{"menu_select"});
  EXPECT_FLOAT_EQ(sound.played[0].volume, 0.7f);
  EXPECT_EQ(spoken(), Items{"Speech for extra messages: off, 5 of 8"});
  clear();
  press(KeyCode::Down);
  // Drops the line and sound of the move to the next item, leaving only those of the flip.
  clear();
  press(KeyCode::Left);
  EXPECT_FALSE(app->front.settings().check_for_updates);
  EXPECT_EQ(played(), std::vector<std::string>{"menu_select"});
  EXPECT_EQ(spoken(), Items{"Check for new versions when the game starts: off, 6 of 8"});
}

TEST_F(SettingsScreenTest, TheHeadphoneModeFlipsWithTheSelectSoundAndIsKept) {
  open_settings(3);
  press(KeyCode::Right);
  EXPECT_TRUE(app->front.settings().headphones);
  EXPECT_EQ(played(), std::vector<std::string>{"menu_select"});
  EXPECT_FLOAT_EQ(sound.played[0].volume, 0.7f);
  EXPECT_EQ(spoken(), Items{"Headphone mode: on, 4 of 8"});
  // Reads the settings back from the save directory, which shows that the key press wrote them at
  // once.
  EXPECT_TRUE(load_settings(saves.path()).headphones);
  clear();
  press(KeyCode::Left);
  EXPECT_FALSE(app->front.settings().headphones);
  EXPECT_EQ(spoken(), Items{"Headphone mode: off, 4 of 8"});
  EXPECT_FALSE(load_settings(saves.path()).headphones);
  // From a running game the entry is there too, and flips the same setting.
  start_game(Computer::Intel, Difficulty::Hard);
  // With one beep item instead of two, the headphone mode moves up from index 3 to index 2.
  app->front.show(screen::SettingsMenu{.opened_from = OpenedFrom::PauseMenu, .index = 2});
  press(KeyCode::Enter);
  EXPECT_TRUE(app->front.settings().headphones);
  EXPECT_EQ(last_spoken(), "Headphone mode: on, 3 of 7");
}

TEST_F(SettingsScreenTest, WithoutAWebsiteNothingIsCheckedAndCheckNowSaysWhy) {
  // Replaces the fixture's app but keeps its recorders. The new app is built before the old one is
  // destroyed, so for a moment both refer to the same speech, sound and workers.
  app = std::make_unique<App>(AppSetup{saves.path(), false, 1, now, nullptr, WebsiteSetting::None},
                              speech, sound, workers);
  app->services(now);
  // The start-up check is still switched on, so the missing website is what keeps the worker list
  // empty.
  EXPECT_TRUE(app->front.settings().check_for_updates);
  EXPECT_TRUE(workers.checks.empty());  // no check at start-up
  clear();
  app->front.show(screen::SettingsMenu{.opened_from = OpenedFrom::MainMenu, .index = 5});
  press(KeyCode::Down);
  EXPECT_EQ(spoken(), Items{"Check for a new version now, 7 of 8"});
  clear();
  press(KeyCode::Enter);
  EXPECT_EQ(played(), std::vector<std::string>{"menu_select"});
  EXPECT_EQ(spoken(), Items{"This copy of Tinbrawl has no website to check for new versions."});
  EXPECT_TRUE(speech.said[0].interrupt);
  EXPECT_TRUE(workers.checks.empty());
  EXPECT_EQ(app->front.shown<screen::SettingsMenu>().index, 6u);
}

TEST_F(SettingsScreenTest, CheckNowAsksTheWorkerAndKeepsTheCursor) {
  open_settings(6);
  press(KeyCode::Enter);
  EXPECT_EQ(played(), std::vector<std::string>{"menu_select"});
  EXPECT_EQ(spoken(), Items{"Checking for a new version."});
  EXPECT_TRUE(speech.said[0].interrupt);
  EXPECT_EQ(workers.checks, std::vector<CheckKind>{CheckKind::Asked});
  EXPECT_EQ(app->front.shown<screen::SettingsMenu>().index, 6u);
  // This also empties the recorded worker checks, so the last expectation covers only the two
  // arrow keys.
  clear();
  // An action item has no value to flip, so the arrows stay silent and start no second check.
  press(KeyCode::Left);
  press(KeyCode::Right);
  EXPECT_TRUE(played().empty());
  EXPECT_TRUE(spoken().empty());
  EXPECT_TRUE(workers.checks.empty());
}

TEST_F(SettingsScreenTest, UpAndDownWrapThroughTheItems) {
  open_settings(0);
  press(KeyCode::Up);
  EXPECT_EQ(last_spoken(), "Pause when the game is left: off, 8 of 8");
  press(KeyCode::Down);
  EXPECT_EQ(last_spoken(), "Targeting beep on Easy: on, 1 of 8");
}

TEST_F(SettingsScreenTest, AChangeOnTheMainMenuSettingsAlsoReachesAShopGame) {
  Game& game = open_shop(Computer::Amd, Difficulty::Insane, 2, 0);
  // Index 1 is the beep for Normal, Hard and Insane, the one an Insane game listens to. The full
  // list appears although a game is running, because the screen counts as opened from the main
  // menu.
  app->front.show(screen::SettingsMenu{.opened_from = OpenedFrom::MainMenu, .index = 1});
  press(KeyCode::Right);
  EXPECT_TRUE(game.beep_on());
  press(KeyCode::Down);
  press(KeyCode::Right);
  EXPECT_EQ(game.volume(), 9u);
}

}  // namespace
}  // namespace tinbrawl
