// The automatic save after levels 5 and 10, reached as a level's end reaches it: the game's
// level-done state runs out on the playing screen and the next tick opens the shop.
#include <gtest/gtest.h>

#include "saves/sample_save.h"

#include "files/files.h"
#include "front/front_fixture.h"
#include "front/slot_menus.h"
#include "saves/recording_file_attributes.h"
#include "saves/save_data.h"
#include "saves/seal.h"
#include "saves/slots.h"

namespace tinbrawl {
namespace {

using testing_support::FrontTest;

class AutoSaveTest : public FrontTest {
 protected:
  RecordingFileAttributes attributes;

  void start_with_attributes() {
    app = std::make_unique<App>(AppSetup{saves.path(), false, 7, now, &attributes}, speech, sound,
                                workers);
    app->services(now);
    clear();
  }

  // Slot 5 as an earlier game left it, with its strikes.
  void put_auto_save(uint8_t strikes) {
    SaveData old = sample_save();
    old.level_done = 5;
    const std::string text = file_text(body_text(old, strikes));
    ASSERT_EQ(write_file(slot_file(saves.path(), 5), text), WriteResult::Written);
    ASSERT_EQ(write_file(backup_file(saves.path(), 5), text), WriteResult::Written);
  }

  // Ends the running level as beating its boss does; the hand-over delay then runs out.
  void finish_level(Game& game, uint32_t level, int64_t money) {
    game.level = level;
    game.money = money;
    game.state = game_state::LevelDone{0.5};
    wait(0.6);
  }

  const seal_check::Valid* slot_five() {
    checked = check_file(slot_file(saves.path(), 5));
    return std::get_if<seal_check::Valid>(&checked);
  }

  SealCheck checked;
};

TEST_F(AutoSaveTest, AfterLevelsFiveAndTenBothFilesOfSlotFiveHoldTheGameForFree) {
  start_with_attributes();
  for (const uint32_t level : {5u, 10u}) {
    Game& game = start_game(Computer::Intel, Difficulty::Insane);
    finish_level(game, level, 321);
    ASSERT_TRUE(showing<screen::Shop>(app->front.screen()));
    EXPECT_EQ(played(), (std::vector<std::string>{"auto_save", "enter_shop"}));
    ASSERT_EQ(spoken().size(), 2u);
    EXPECT_EQ(spoken()[0], "Your game was saved in slot 5, the auto-save.");
    EXPECT_EQ(app->front.game()->money, 321);
    const seal_check::Valid* five = slot_five();
    ASSERT_NE(five, nullptr);
    EXPECT_FALSE(five->edited);
    EXPECT_EQ(five->strikes, 0);
    EXPECT_EQ(five->data.level_done, level);
    EXPECT_EQ(five->data.money, 321);
    EXPECT_EQ(five->data.difficulty, Difficulty::Insane);
    EXPECT_EQ(read_file(slot_file(saves.path(), 5), SAVE_READ_LIMIT),
              read_file(backup_file(saves.path(), 5), SAVE_READ_LIMIT));
    EXPECT_TRUE(attributes.is_hidden(backup_file(saves.path(), 5)));
    EXPECT_FALSE(attributes.is_hidden(slot_file(saves.path(), 5)));
    // The slot list of a bought save never offers slot 5, and the save is refused here anyway.
    letter('s');
    EXPECT_EQ(last_spoken(), "No bought saves on Insane.");
    clear();
  }
}

TEST_F(AutoSaveTest, KeepsTheStrikesOfTheSlotAndUnlocksALockedOne) {
  const struct {
    uint8_t before;
    uint8_t after;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.before));
    put_auto_save(c.before);
    start_quietly();
    Game& game = start_game(Computer::Amd, Difficulty::Normal);
    finish_level(game, 10, 40);
    const seal_check::Valid* five = slot_five();
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->strikes, c.after);
    EXPECT_EQ(five->data.computer, Computer::Amd);
    EXPECT_EQ(five->data.level_done, 10u);
    EXPECT_EQ(slot_lines(app->front, {}, 5).back(),
              "Slot 5, the auto-save, level 10 done, Normal, AMD");
  }
}

TEST_F(AutoSaveTest, OnlyTheFifthAndTenthLevelsAreSavedAndNotAfterLoading) {
  start_quietly();
  for (const uint32_t level : {1u, 4u, 6u, 9u}) {
    Game& game = start_game();
    finish_level(game, level, 10);
    ASSERT_TRUE(showing<screen::Shop>(app->front.screen()));
    EXPECT_EQ(played(), std::vector<std::string>{"enter_shop"});
  }
  EXPECT_FALSE(has_save(saves.path(), 5));

  // Loading a level-5 save opens the shop without saving it again.
  put_auto_save(1);
  const std::optional<std::string> before = read_file(slot_file(saves.path(), 5), SAVE_READ_LIMIT);
  start_quietly();
  press(KeyCode::Down);
  press(KeyCode::Enter);
  press(KeyCode::End);
  clear();
  press(KeyCode::Enter);
  ASSERT_TRUE(showing<screen::Shop>(app->front.screen()));
  EXPECT_EQ(read_file(slot_file(saves.path(), 5), SAVE_READ_LIMIT), before);
  EXPECT_EQ(played(), (std::vector<std::string>{"menu_select", "enter_shop"}));
}

}  // namespace
}  // namespace tinbrawl
