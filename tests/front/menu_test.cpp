/*
 * Checks the behaviour the menus share: wrapping and jumping, the volume and manual keys, held
 * keys, stale cursor positions and where Escape leads. Presses go through the app as in play, and
 * the tests read back the words, the sounds and the screen now shown. start() keeps the opening
 * greeting in the record, while start_quietly() begins with nothing recorded. Screens are often
 * shown directly with an index counted from 0, whereas the spoken position counts from 1.
 */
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
  EXPECT_EQ(speech.said[0].text, "Tinbrawl, Beta 0.3. Main menu. New game, 1 of 6");
  // The greeting doesn't interrupt, unlike the lines spoken when the cursor moves.
  EXPECT_FALSE(speech.said[0].interrupt);
  ASSERT_EQ(sound.played.size(), 1u);
  EXPECT_EQ(sound.played[0].group, "power_on");
  EXPECT_FLOAT_EQ(sound.played[0].volume, 0.9f);
  EXPECT_FLOAT_EQ(sound.played[0].pan, 0.0f);
  EXPECT_FLOAT_EQ(sound.played[0].pitch, 1.0f);
  EXPECT_TRUE(showing<screen::MainMenu>(app->front.screen()));
  EXPECT_FALSE(app->front.has_game());
}

TEST_F(MenuTest, TheGreetingCountsTheItemsThatAreThere) {
  // The save must exist before the start, because the greeting already counts the items: Load game
  // makes them seven.
  put_slot_file(3);
  start();
  EXPECT_EQ(spoken().front(), "Tinbrawl, Beta 0.3. Main menu. New game, 1 of 7");
}

TEST_F(MenuTest, OnZonixTheGreetingHasFiveItems) {
  // The manual isn't offered on Zonix, which leaves five of the usual six items.
  start(true);
  EXPECT_EQ(spoken().front(), "Tinbrawl, Beta 0.3. Main menu. New game, 1 of 5");
}

TEST_F(MenuTest, DownWrapsFromTheLastItemToTheFirstAndUpTheOtherWay) {
  start_quietly();
  // Six presses for six items: the cursor starts on New game, so the sixth one wraps from Quit
  // back to it.
  const std::vector<std::string> expected_down = {
      "Settings, 2 of 6", "Read the manual, 3 of 6", "Learn the sounds, 4 of 6", "Practice, 5 of 6",
      "Quit, 6 of 6",     "New game, 1 of 6"};
  for (const std::string& line : expected_down) {
    press(KeyCode::Down);
    EXPECT_EQ(last_spoken(), line);
    EXPECT_TRUE(speech.said.back().interrupt);
  }
  press(KeyCode::Up);
  EXPECT_EQ(last_spoken(), "Quit, 6 of 6");
  press(KeyCode::Up);
  EXPECT_EQ(last_spoken(), "Practice, 5 of 6");
}

TEST_F(MenuTest, HomeAndEndJumpAndStillSoundOnTheSameItem) {
  start_quietly();
  press(KeyCode::Home);
  EXPECT_EQ(spoken(), std::vector<std::string>{"New game, 1 of 6"});
  EXPECT_EQ(played(), std::vector<std::string>{"menu_move"});
  EXPECT_FLOAT_EQ(sound.played[0].volume, 0.7f);
  press(KeyCode::End);
  EXPECT_EQ(last_spoken(), "Quit, 6 of 6");
  press(KeyCode::End);
  EXPECT_EQ(last_spoken(), "Quit, 6 of 6");
  // Home, End and End again each gave a click, though the first and the last didn't move the
  // cursor. A player who can't see the screen still hears that the key was taken.
  EXPECT_EQ(played().size(), 3u);
}

TEST_F(MenuTest, EscapeOnTheMainMenuLandsOnQuitWithoutQuitting) {
  start_quietly();
  // Escape has nowhere to go back to here, so it acts as a move to Quit, with the click of a move.
  // Pressed again on Quit it repeats the line and still asks for nothing.
  press(KeyCode::Escape);
  EXPECT_EQ(spoken(), std::vector<std::string>{"Quit, 6 of 6"});
  EXPECT_EQ(played(), std::vector<std::string>{"menu_move"});
  press(KeyCode::Escape);
  EXPECT_EQ(spoken(), (std::vector<std::string>{"Quit, 6 of 6", "Quit, 6 of 6"}));
  EXPECT_TRUE(showing<screen::MainMenu>(app->front.screen()));
  EXPECT_TRUE(app->front.requests().empty());
  EXPECT_FALSE(app->close_at.has_value());
}

TEST_F(MenuTest, PageUpAndDownChangeTheVolumeWithinItsRangeOnAnyMenu) {
  start_quietly();
  struct Case {
    uint32_t before;
    KeyCode key;
    uint32_t after;
  };
  // The rows at 10 and 0 press against the ends: the volume stays put, yet it is spoken and
  // sounded like a real change.
  const Case cases[] = {{8, KeyCode::PageUp, 9},   {9, KeyCode::PageUp, 10},
                        {10, KeyCode::PageUp, 10}, {1, KeyCode::PageDown, 0},
                        {0, KeyCode::PageDown, 0}, {5, KeyCode::PageDown, 4}};
  for (const Case& c : cases) {
    clear();
    // Each row sets its own starting volume, so the rows don't depend on their order.
    app->front.change_settings([&](Settings& s) { s.volume = c.before; },
                               SettingsWrite::ThisRunOnly);
    press(c.key);
    EXPECT_EQ(app->front.settings().volume, c.after);
    EXPECT_EQ(spoken(), std::vector<std::string>{"Volume " + std::to_string(c.after) + " of 10."});
    EXPECT_TRUE(speech.said.back().interrupt);
    ASSERT_EQ(played(), std::vector<std::string>{"volume"});
    EXPECT_FLOAT_EQ(sound.played[0].volume, 0.8f);
    // The services hand the new volume to the sound engine at once.
    EXPECT_FLOAT_EQ(sound.master_volumes.back(), static_cast<float>(c.after) / 10.0f);
  }
  EXPECT_TRUE(showing<screen::MainMenu>(app->front.screen()));
}

TEST_F(MenuTest, PageUpWorksOnEveryMenuScreen) {
  start_quietly();
  press(KeyCode::Enter);  // New game: the computer list
  clear();
  press(KeyCode::PageUp);
  EXPECT_EQ(spoken(), std::vector<std::string>{"Volume 9 of 10."});
  EXPECT_TRUE(showing<screen::PickComputer>(app->front.screen()));
  open_shop(Computer::Amd, Difficulty::Normal, 2, 0);
  press(KeyCode::PageDown);
  // The start volume is 8; the 9 set in the computer list has carried over to the shop, so one
  // step down gives 8 again.
  EXPECT_EQ(spoken(), std::vector<std::string>{"Volume 8 of 10."});
  EXPECT_TRUE(showing<screen::Shop>(app->front.screen()));
}

TEST_F(MenuTest, F1AsksForTheManualOnEveryScreenButNotOnZonix) {
  const Screen screens[] = {screen::MainMenu{},    screen::Shop{},    screen::Playing{},
                            screen::Downloading{}, screen::Closing{}, screen::SettingsMenu{}};
  start_quietly();
  for (const Screen& s : screens) {
    app->front.show(s);
    press(KeyCode::F1);
    EXPECT_TRUE(app->take_manual_request()) << s.index();
    EXPECT_TRUE(spoken().empty());
    // index() tells which kind of screen is held, so an equal index means that F1 didn't lead away
    // from it.
    EXPECT_EQ(app->front.screen().index(), s.index());
  }
  start_quietly(true);
  press(KeyCode::F1);
  EXPECT_FALSE(app->take_manual_request());
}

// Escape stops a download (MainMenuTest.TheDownloadSaysHowFarItIsAndEscapeStopsIt).
TEST_F(MenuTest, DownloadingAndClosingIgnoreEveryKeyButF1AndTheDownloadsEscape) {
  start_quietly();
  for (const Screen& s : {Screen(screen::Downloading{}), Screen(screen::Closing{})}) {
    app->front.show(s);
    for (KeyCode code : {KeyCode::Up, KeyCode::Down, KeyCode::Enter, KeyCode::PageUp, KeyCode::Home,
                         KeyCode::Left})
      press(code);
    // Escape is pressed on the closing screen only, since on the download screen it does have an
    // effect.
    if (showing<screen::Closing>(s))
      press(KeyCode::Escape);
    letter('s');
    EXPECT_EQ(app->front.screen().index(), s.index());
    // PageUp was among the keys, so a volume still at 8 shows that the volume keys are off here
    // too.
    EXPECT_EQ(app->front.settings().volume, 8u);
  }
  EXPECT_TRUE(spoken().empty());
  EXPECT_TRUE(played().empty());
}

TEST_F(MenuTest, KeyboardRepeatsScrollMenusWithUpAndDownOnly) {
  start_quietly();
  // These presses are marked as repeats of a held key, and each one still moves the cursor by one
  // item.
  app->key_pressed(Key::of(KeyCode::Down), {}, KeyPress::AutoRepeat, now);
  app->key_pressed(Key::of(KeyCode::Down), {}, KeyPress::AutoRepeat, now);
  app->key_pressed(Key::of(KeyCode::Up), {}, KeyPress::AutoRepeat, now);
  EXPECT_EQ(spoken(), (std::vector<std::string>{"Settings, 2 of 6", "Read the manual, 3 of 6",
                                                "Settings, 2 of 6"}));
  clear();
  // One long press of Enter or Escape would otherwise run on through several menus, and a held
  // PageUp would race to full volume.
  for (KeyCode code : {KeyCode::Enter, KeyCode::Home, KeyCode::End, KeyCode::PageUp,
                       KeyCode::Escape, KeyCode::Tab})
    app->key_pressed(Key::of(code), {}, KeyPress::AutoRepeat, now);
  app->key_pressed(Key::of_letter('a'), {}, KeyPress::AutoRepeat, now);
  EXPECT_TRUE(spoken().empty());
  EXPECT_TRUE(played().empty());
  EXPECT_EQ(app->front.settings().volume, 8u);
}

TEST_F(MenuTest, KeysThatMenusDoNotUseAreIgnored) {
  start_quietly();
  for (KeyCode code :
       {KeyCode::Space, KeyCode::Control, KeyCode::Tab, KeyCode::Left, KeyCode::Right})
    press(code);
  press(Key::of_digit(3));
  letter('h');
  EXPECT_TRUE(spoken().empty());
  EXPECT_TRUE(played().empty());
  EXPECT_TRUE(showing<screen::MainMenu>(app->front.screen()));
}

TEST_F(MenuTest, AnIndexPastAShrunkenListIsClampedToTheLastItemBeforeMovingOrSpeaking) {
  start_quietly();
  // Index 9 is first brought back to 5, the last of six, and only then moved: Up gives 4,
  // Practice, and Down wraps to 0, New game. Moving first would lead from 9 to 8 and so to Quit
  // instead.
  app->front.show(screen::MainMenu{9});
  press(KeyCode::Up);
  EXPECT_EQ(last_spoken(), "Practice, 5 of 6");
  app->front.show(screen::MainMenu{9});
  press(KeyCode::Down);
  EXPECT_EQ(last_spoken(), "New game, 1 of 6");
  app->front.show(screen::MainMenu{9});
  // Speaking also writes the corrected index back to the screen, so a later Enter acts on the item
  // that was heard.
  speak_menu(app->front, "Main menu.", Interrupt::No);
  EXPECT_EQ(app->front.shown<screen::MainMenu>().index, 5u);
}

TEST_F(MenuTest, EnterOnAnIndexPastTheListDoesNothing) {
  start_quietly();
  // Enter, unlike the arrows, doesn't correct the index: the player hasn't heard the last item as
  // the current one, so nothing may be chosen. The 3 below is the nearest miss, one past the end
  // of a list of three.
  app->front.show(screen::MainMenu{7});
  press(KeyCode::Enter);
  app->front.show(screen::PickComputer{3});
  press(KeyCode::Enter);
  EXPECT_TRUE(played().empty());
  EXPECT_TRUE(spoken().empty());
  EXPECT_TRUE(showing<screen::PickComputer>(app->front.screen()));
  EXPECT_TRUE(app->front.requests().empty());
}

TEST_F(MenuTest, EscapeFromTheComputerListReturnsToTheMainMenuOnItsFirstItem) {
  start_quietly();
  press(KeyCode::Enter);
  clear();
  press(KeyCode::Escape);
  EXPECT_EQ(played(), std::vector<std::string>{"menu_back"});
  EXPECT_FLOAT_EQ(sound.played[0].volume, 0.7f);
  EXPECT_EQ(spoken(), std::vector<std::string>{"Main menu. New game, 1 of 6"});
  EXPECT_TRUE(speech.said[0].interrupt);
}

TEST_F(MenuTest, EscapeFromTheDifficultyListReturnsToTheComputerChosenBefore) {
  start_quietly();
  press(KeyCode::Enter);
  // Two steps down reach Apple. The difficulty screen carries that choice with it, which lets
  // Escape put the cursor back on the same computer.
  press(KeyCode::Down);
  press(KeyCode::Down);
  press(KeyCode::Enter);  // Apple
  clear();
  press(KeyCode::Escape);
  EXPECT_EQ(played(), std::vector<std::string>{"menu_back"});
  EXPECT_EQ(spoken(),
            std::vector<std::string>{
                "Pick your computer. Apple: hardest to kill, but fewer shop choices, 3 of "
                "3"});
  EXPECT_TRUE(speech.said[0].interrupt);
}

TEST_F(MenuTest, EscapeFromTheSettingsOpenedFromTheMainMenuLandsOnSettings) {
  // The save moves Settings from second to third place, so the way back must find the item in the
  // current list; a fixed index would land on Load game.
  put_slot_file(1);
  start_quietly();
  press(KeyCode::Down);
  press(KeyCode::Down);
  press(KeyCode::Enter);
  ASSERT_TRUE(showing<screen::SettingsMenu>(app->front.screen()));
  clear();
  press(KeyCode::Escape);
  EXPECT_EQ(played(), std::vector<std::string>{"menu_back"});
  EXPECT_EQ(spoken(), std::vector<std::string>{"Main menu. Settings, 3 of 7"});
}

TEST_F(MenuTest, EscapeFromTheSlotListsLandsOnLoadGame) {
  put_slot_file(5);
  start_quietly();
  // The cursor's place within either list makes no difference to where Escape lands.
  for (const Screen& s : {Screen(screen::LoadGame{2}), Screen(screen::LoadYourSave{1})}) {
    app->front.show(s);
    clear();
    press(KeyCode::Escape);
    EXPECT_EQ(played(), std::vector<std::string>{"menu_back"});
    EXPECT_EQ(spoken(), std::vector<std::string>{"Main menu. Load game, 2 of 7"});
    EXPECT_TRUE(showing<screen::MainMenu>(app->front.screen()));
  }
}

TEST_F(MenuTest, EscapeFromTheLoadListWithNoSaveLeftLandsOnTheFirstItem) {
  start_quietly();
  // With no save the main menu has no Load game item to land on, so the cursor falls back to the
  // first one.
  app->front.show(screen::LoadGame{0});
  press(KeyCode::Escape);
  EXPECT_EQ(spoken(), std::vector<std::string>{"Main menu. New game, 1 of 6"});
}

TEST_F(MenuTest, LoadYourSaveYesGoesToTheLoadListAndNoToTheMainMenu) {
  put_slot_file(2);
  start_quietly();
  app->front.show(screen::LoadYourSave{1});
  // Answering No sounds like going back, but it lands on New game, whereas Escape from the same
  // question lands on Load game.
  press(KeyCode::Enter);
  EXPECT_EQ(played(), std::vector<std::string>{"menu_back"});
  EXPECT_EQ(spoken(), std::vector<std::string>{"Main menu. New game, 1 of 7"});
  EXPECT_TRUE(speech.said[0].interrupt);
  clear();
  app->front.show(screen::LoadYourSave{0});
  press(KeyCode::Enter);
  EXPECT_EQ(played(), std::vector<std::string>{"menu_select"});
  EXPECT_TRUE(showing<screen::LoadGame>(app->front.screen()));
  EXPECT_EQ(app->front.shown<screen::LoadGame>().index, 0u);
}

TEST_F(MenuTest, LoadYourSaveListsYesAndNo) {
  start_quietly();
  app->front.show(screen::LoadYourSave{0});
  EXPECT_EQ(screen_items(app->front), (std::vector<std::string>{"Yes", "No"}));
  press(KeyCode::Down);
  EXPECT_EQ(last_spoken(), "No, 2 of 2");
  press(KeyCode::Down);
  EXPECT_EQ(last_spoken(), "Yes, 1 of 2");
}

TEST_F(MenuTest, ScreensWithoutAMenuHaveNoItems) {
  start_quietly();
  // No game has been started, so the shop has nothing to list and counts as a screen without items
  // here.
  for (const Screen& s : {Screen(screen::Playing{}), Screen(screen::Downloading{}),
                          Screen(screen::Closing{}), Screen(screen::Shop{})}) {
    app->front.show(s);
    EXPECT_TRUE(screen_items(app->front).empty()) << s.index();
    // With no items not even the title is spoken.
    speak_menu(app->front, "Title.", Interrupt::No);
  }
  // Speech may still be waiting for the services, so they run before the silence is checked.
  app->services(now);
  EXPECT_TRUE(spoken().empty());
}

// The save slots and the overwrite question count as part of the running game as well, like
// Playing and Shop. The question about loading a save doesn't, and neither do the other menus
// tried here.
TEST_F(MenuTest, TheGameRunsOnThePlayingAndShopScreensOnly) {
  for (const Screen& s : {Screen(screen::MainMenu{}), Screen(screen::PickComputer{}),
                          Screen(screen::PickDifficulty{}), Screen(screen::SettingsMenu{}),
                          Screen(screen::LoadGame{}), Screen(screen::Closing{})})
    EXPECT_FALSE(game_runs_on(s)) << s.index();
  EXPECT_TRUE(game_runs_on(screen::Shop{}));
  EXPECT_FALSE(game_runs_on(screen::LoadYourSave{}));
  EXPECT_TRUE(game_runs_on(screen::Playing{}));
  EXPECT_TRUE(game_runs_on(screen::SaveSlot{}));
  EXPECT_TRUE(game_runs_on(screen::ConfirmOverwrite{}));
  EXPECT_FALSE(game_runs_on(screen::Downloading{}));
}

}  // namespace
}  // namespace tinbrawl
