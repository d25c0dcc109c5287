/*
 * Drives the load list, the save list, the auto-save and the settings file through key presses,
 * then compares the sounds, the spoken lines, the queued message boxes and the files left on disk.
 * A typical test prepares slot files, opens a list or the shop, presses keys and checks what came
 * out. The order matters: a list takes its lines from the files when it opens, so files have to be
 * in place before that, and a clear() drops earlier output so that exact comparisons see just the
 * last step. The last test checks the wording of the slot lines alone, without an app.
 */
#include <gtest/gtest.h>

#include "saves/sample_save.h"

#include <fstream>
#include <iterator>

#include "front/front.h"
#include "front/front_fixture.h"
#include "front/slot_menus.h"
#include "game/sentences.h"
#include "saves/recording_file_attributes.h"
#include "saves/save_data.h"
#include "saves/seal.h"
#include "saves/settings.h"
#include "saves/slots.h"

namespace tinbrawl {
namespace {

using testing_support::FrontTest;

using Items = std::vector<std::string>;

// Start of the notices about a save whose seal does not hold. The expected texts append the
// details to it, which is why those strings begin with a space.
constexpr std::string_view QUIP =
    "Busted! Your save file is sealed tighter than a brand new Mac. Hands off!";

// The tests rely on the values in this save: level 3 done, Normal, Intel, 420 dollars, 1875
// points. Edits such as "money=420" search for them literally, so changing the sample breaks those
// tests.
SaveData intel_after_level_3() {
  return sample_save();
}

// Only the computer and the level differ from the Intel save. The difficulty stays Normal, and the
// two saves can be told apart in a spoken line.
SaveData amd_after_level_5() {
  SaveData data = intel_after_level_3();
  data.computer = Computer::Amd;
  data.level_done = 5;
  return data;
}

// Binary mode keeps "\r\n" as it is on disk, which the exact comparison of the settings file
// needs. A file that can't be opened reads as an empty string.
std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the text is
// on disk before the next line reads it.
void write_all(const std::filesystem::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

class SlotsTest : public FrontTest {
 protected:
  // Both files of a slot, sealed with the program's key.
  void put_save(uint32_t slot, const SaveData& data, uint8_t strikes = 0) {
    // The strike count is part of the sealed text, so 3 gives a properly sealed but locked slot.
    // Both files start out equal; after edit_slot changes the visible one, the backup still holds
    // the original values.
    const std::string text = file_text(body_text(data, strikes));
    write_all(slot_file(saves.path(), slot), text);
    write_all(backup_file(saves.path(), slot), text);
  }

  // The player's own edit of a line of the visible file.
  void edit_slot(uint32_t slot, const std::string& from, const std::string& to) {
    std::string text = read_all(slot_file(saves.path(), slot));
    const size_t at = text.find(from);
    // A failed ASSERT leaves only this helper, not the test that called it. It keeps a mistyped
    // search text from passing as an edit that had no effect.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), to);
    write_all(slot_file(saves.path(), slot), text);
  }

  // The load list, opened from the main menu.
  void open_load_list(uint32_t index = 0) {
    start_quietly();
    // The index counts from 0, so 1 stands on slot 2.
    app->front.show(screen::LoadGame{index});
  }

  // A folder that cannot be made: its parent is a file.
  std::filesystem::path unwritable_folder() {
    // A folder can't be created below a regular file, whatever rights the user has, so the failure
    // doesn't depend on the machine the test runs on.
    write_all(saves.path() / "in the way", "x");
    return saves.path() / "in the way" / "My saves";
  }
};

// Puts the slots into different states at once: a normal save, no file, three strikes, a file
// without a seal, and the auto-save slot, which has its own wording.
TEST_F(SlotsTest, TheLoadListShowsEverySlotAsItIs) {
  put_save(1, intel_after_level_3());
  put_save(3, intel_after_level_3(), 3);
  // The heading and the money line are there but no seal line, and there is no backup either. That
  // makes the slot unusable rather than empty.
  write_all(slot_file(saves.path(), 4), "Tinbrawl save\nmoney=5\n");
  put_save(5, amd_after_level_5());
  start_quietly();
  press(KeyCode::Down);
  press(KeyCode::Enter);
  EXPECT_EQ(played(), (std::vector<std::string>{"menu_move", "menu_select"}));
  EXPECT_EQ(last_spoken(), "Load game. Slot 1, level 3 done, Normal, Intel, 1 of 5");
  EXPECT_TRUE(speech.said.back().interrupt);
  EXPECT_EQ(screen_items(app->front),
            (Items{"Slot 1, level 3 done, Normal, Intel", "Slot 2, empty", "Slot 3, locked",
                   "Slot 4, can't be used", "Slot 5, the auto-save, level 5 done, Normal, AMD"}));
  // Up on the first line wraps round to the last.
  press(KeyCode::Up);
  EXPECT_EQ(last_spoken(), "Slot 5, the auto-save, level 5 done, Normal, AMD, 5 of 5");
}

TEST_F(SlotsTest, AnEmptySlotSaysSoAndStaysOnTheList) {
  open_load_list(1);
  press(KeyCode::Enter);
  EXPECT_EQ(played(), std::vector<std::string>{"not_allowed"});
  EXPECT_FLOAT_EQ(sound.played[0].volume, 0.8f);
  EXPECT_EQ(spoken(), Items{"Empty"});
  EXPECT_TRUE(speech.said[0].interrupt);
  EXPECT_TRUE(showing<screen::LoadGame>(app->front.screen()));
  EXPECT_FALSE(app->front.has_game());
}

// A lock is explained in speech, with no message box. The unusable slot in the next test does the
// opposite.
TEST_F(SlotsTest, ALockedSlotSaysHowToUnlockIt) {
  put_save(2, intel_after_level_3(), 3);
  open_load_list(1);
  press(KeyCode::Enter);
  EXPECT_EQ(played(), std::vector<std::string>{"not_allowed"});
  EXPECT_EQ(spoken(), Items{"This slot is locked. Save over it from the game to use it again."});
  EXPECT_FALSE(app->front.has_game());
}

TEST_F(SlotsTest, AnUnusableSlotRaisesTheLoadNotice) {
  // No backup is written beside this file, so there is no sealed copy to go back to and the load
  // has to be refused.
  write_all(slot_file(saves.path(), 1), "Tinbrawl save\nseal=00-00-00\n");
  open_load_list(0);
  press(KeyCode::Enter);
  EXPECT_EQ(played(), std::vector<std::string>{"not_allowed"});
  EXPECT_TRUE(spoken().empty());
  EXPECT_EQ(app->box_queue,
            std::deque<std::string>{std::string(QUIP) + " This save can't be used."});
  EXPECT_TRUE(showing<screen::LoadGame>(app->front.screen()));
  EXPECT_FALSE(app->front.has_game());
}

// Loading puts the game in the state just after the saved level: level 3 with LevelDone, shown in
// the shop. Leaving the shop then starts level 4.
TEST_F(SlotsTest, LoadingASaveLandsInTheShopAfterTheSavedLevel) {
  put_save(2, intel_after_level_3());
  open_load_list(1);
  // Volume and beep are not taken from the save. They are changed here before loading, to show
  // that the loaded game takes them from the program's current settings.
  app->front.change_settings([&](Settings& s) { s.volume = 4; }, SettingsWrite::ThisRunOnly);
  app->front.change_settings([&](Settings& s) { s.targeting_beep = true; },
                             SettingsWrite::ThisRunOnly);
  // A copy of the program's generator, advanced by one draw. Equal states after the load show that
  // loading draws exactly one number from the program's generator; a further draw would make the
  // comparison fail.
  Rng program = app->front.rng;
  program.next_u64();
  press(KeyCode::Enter);
  ASSERT_TRUE(app->front.has_game());
  const Game& game = *app->front.game();
  EXPECT_EQ(app->front.rng.state(), program.state());
  EXPECT_EQ(game.computer, Computer::Intel);
  EXPECT_EQ(game.level, 3u);
  EXPECT_EQ(game.money, 420);
  EXPECT_EQ(game.points, 1875);
  EXPECT_EQ(game.top_health, 110);
  EXPECT_EQ(game.ammo[index_of(AmmoKind::FloppyDisks)], 25);
  EXPECT_EQ(game.upgrades[index_of(UpgradeKind::FasterCpu)], 1u);
  ASSERT_TRUE(std::holds_alternative<game_state::LevelDone>(game.state));
  EXPECT_EQ(std::get<game_state::LevelDone>(game.state).seconds_left, 0.0);
  EXPECT_EQ(game.volume(), 4u);
  EXPECT_TRUE(game.beep_on());
  EXPECT_EQ(played(), (std::vector<std::string>{"menu_select", "enter_shop"}));
  EXPECT_EQ(spoken(), (Items{"Slot 2 loaded.",
                             "The shop. You have 420 dollars. Hammer, 165 dollars. A close-up "
                             "weapon. You have it, 1 of 31"}));
  // The first line cuts off older speech and the second waits behind it. If the shop line
  // interrupted too, the player would not hear which slot was loaded.
  EXPECT_TRUE(speech.said[0].interrupt);
  EXPECT_FALSE(speech.said[1].interrupt);
  EXPECT_TRUE(app->box_queue.empty());
  // Nothing is written for an untouched save, and no automatic save on loading.
  EXPECT_FALSE(std::filesystem::exists(slot_file(saves.path(), 5)));
  clear();
  press(KeyCode::Escape);
  EXPECT_EQ(app->front.game()->level, 4u);
  EXPECT_TRUE(showing<screen::Playing>(app->front.screen()));
}

// Level 5 is one that is saved automatically when it is finished, and a loaded game enters the
// shop in the same LevelDone state. The missing "auto_save" sound shows that loading doesn't set
// off that save.
TEST_F(SlotsTest, ALoadedAutoSaveIsNotSavedAgain) {
  put_save(5, amd_after_level_5());
  open_load_list(4);
  press(KeyCode::Enter);
  EXPECT_EQ(played(), (std::vector<std::string>{"menu_select", "enter_shop"}));
  EXPECT_EQ(spoken()[0], "Slot 5 loaded.");
}

TEST_F(SlotsTest, ASaveWithoutFistsGetsThemBackInFront) {
  SaveData data = intel_after_level_3();
  data.weapons = {Weapon::Hammer, Weapon::PowerCord, Weapon::Cds};
  put_save(1, data);
  open_load_list(0);
  press(KeyCode::Enter);
  EXPECT_EQ(app->front.game()->weapons,
            (std::vector<Weapon>{Weapon::Fists, Weapon::Hammer, Weapon::PowerCord, Weapon::Cds}));
  // With only the sledge saved, the power cord comes back as well as the fists. In the first case
  // it was already there, so it was neither added twice nor moved from its place behind the
  // hammer.
  data.weapons = {Weapon::Sledge};
  put_save(1, data);
  // The list is shown anew to read the rewritten slot. A game is already loaded at this point, and
  // the second load replaces it.
  app->front.show(screen::LoadGame{0});
  press(KeyCode::Enter);
  EXPECT_EQ(app->front.game()->weapons,
            (std::vector<Weapon>{Weapon::Fists, Weapon::PowerCord, Weapon::Sledge}));
}

// The visible file says 9999 dollars while the sealed value is 420, so the game starts with 420.
// The count goes from 0 to 1, which is why the notice speaks of two more.
TEST_F(SlotsTest, AnEditedSaveLoadsWhatWasSealedAndTellsWhy) {
  put_save(1, intel_after_level_3());
  edit_slot(1, "money=420", "money=9999");
  open_load_list(0);
  press(KeyCode::Enter);
  ASSERT_TRUE(app->front.has_game());
  EXPECT_EQ(app->front.game()->money, 420);
  EXPECT_EQ(app->box_queue,
            std::deque<std::string>{std::string(QUIP) +
                                    " Your money is back to 420 dollars. Your save is back to "
                                    "what you really saved. That's strike 1. Two more, and this "
                                    "slot is locked."});
  EXPECT_EQ(spoken()[0], "Slot 1 loaded.");
  EXPECT_TRUE(showing<screen::Shop>(app->front.screen()));
}

TEST_F(SlotsTest, TheThirdStrikeLocksTheSlotWithoutLoading) {
  put_save(1, intel_after_level_3(), 2);
  // The edit lowers the points from 1875 to 1, so a strike doesn't depend on the change helping
  // the player. With two strikes already sealed in, this one is the third.
  edit_slot(1, "points=1875", "points=1");
  open_load_list(0);
  press(KeyCode::Enter);
  EXPECT_FALSE(app->front.has_game());
  EXPECT_EQ(played(), std::vector<std::string>{"not_allowed"});
  EXPECT_EQ(app->box_queue,
            std::deque<std::string>{std::string(QUIP) +
                                    " Strike 3, you're out! This slot is locked. Save over it "
                                    "from the game to use it again."});
  EXPECT_TRUE(showing<screen::LoadGame>(app->front.screen()));
  EXPECT_EQ(screen_items(app->front)[0], "Slot 1, locked");
}

// The slot files are read when a list opens, not at every key: a file changed behind an open
// list shows once the list is opened again, or once the game itself wrote the slot.
TEST_F(SlotsTest, TheListsReadTheSlotsWhenTheyOpenNotAtEveryKey) {
  put_save(1, intel_after_level_3());
  start_quietly();
  press(KeyCode::Down);
  press(KeyCode::Enter);
  EXPECT_EQ(last_spoken(), "Load game. Slot 1, level 3 done, Normal, Intel, 1 of 5");
  // Both files go, so a fresh reading would call the slot empty. The open list still has to speak
  // its old line.
  std::filesystem::remove(slot_file(saves.path(), 1));
  std::filesystem::remove(backup_file(saves.path(), 1));
  put_save(2, amd_after_level_5());
  press(KeyCode::Down);
  EXPECT_EQ(last_spoken(), "Slot 2, empty, 2 of 5");
  press(KeyCode::Up);
  EXPECT_EQ(last_spoken(), "Slot 1, level 3 done, Normal, Intel, 1 of 5");
  // The main menu keeps its place on the load entry, so Enter alone opens the list again.
  press(KeyCode::Escape);
  press(KeyCode::Enter);
  EXPECT_EQ(last_spoken(), "Load game. Slot 1, empty, 1 of 5");
  press(KeyCode::Down);
  EXPECT_EQ(last_spoken(), "Slot 2, level 5 done, Normal, AMD, 2 of 5");

  // The third strike rewrites the slot while the list stays open.
  put_save(2, intel_after_level_3(), 2);
  // The open list still describes the level 5 save put here earlier. Choosing the slot reads the
  // file itself, finds the edit and adds the third strike.
  edit_slot(2, "points=1875", "points=1");
  press(KeyCode::Enter);
  EXPECT_TRUE(showing<screen::LoadGame>(app->front.screen()));
  // Moving away and back makes the list speak slot 2 again without being reopened.
  press(KeyCode::Home);
  press(KeyCode::Down);
  EXPECT_EQ(last_spoken(), "Slot 2, locked, 2 of 5");

  // The save list likewise.
  put_save(2, intel_after_level_3());
  open_shop(Computer::Intel, Difficulty::Normal, 3, 400);
  letter('s');
  // Written after the save list was opened, so slot 3 is still spoken as empty.
  put_save(3, amd_after_level_5());
  press(KeyCode::Down);
  press(KeyCode::Down);
  EXPECT_EQ(last_spoken(), "Slot 3, empty, 3 of 4");
}

// One save in any bought slot is enough for the offer, here in slot 3. The load list still opens
// on slot 1, not on the slot that holds the save.
TEST_F(SlotsTest, GameOverWithASaveOffersItAndYesOpensTheLoadList) {
  put_save(3, intel_after_level_3());
  Game& game = start_game();
  game.state = game_state::GameOver{};
  // The state was set directly, so a little time has to pass before the front reacts to it.
  wait(0.02);
  EXPECT_EQ(spoken(), Items{"Load your save? Yes, 1 of 2"});
  clear();
  press(KeyCode::Enter);
  EXPECT_EQ(played(), std::vector<std::string>{"menu_select"});
  EXPECT_EQ(spoken(), Items{"Load game. Slot 1, empty, 1 of 5"});
}

TEST_F(SlotsTest, TheSaveListOffersTheFourBoughtSlots) {
  put_save(2, intel_after_level_3());
  // The auto-save slot is filled to show that it stays off this list even when it holds a save.
  put_save(5, amd_after_level_5());
  open_shop(Computer::Intel, Difficulty::Normal, 3, 400);
  letter('s');
  EXPECT_EQ(spoken(), Items{"Save in which slot? Slot 1, empty, 1 of 4"});
  EXPECT_TRUE(speech.said[0].interrupt);
  EXPECT_EQ(screen_items(app->front), (Items{"Slot 1, empty", "Slot 2, level 3 done, Normal, Intel",
                                             "Slot 3, empty", "Slot 4, empty"}));
}

// The save costs 150 dollars here, so 400 becomes 250, and the file has to hold the 250.
TEST_F(SlotsTest, SavingIntoAnEmptySlotPaysAndWritesBothFiles) {
  Game& game = open_shop(Computer::Intel, Difficulty::Normal, 3, 400);
  letter('s');
  clear();
  press(KeyCode::Enter);
  EXPECT_EQ(played(), std::vector<std::string>{"save_paid"});
  EXPECT_FLOAT_EQ(sound.played[0].volume, 0.9f);
  EXPECT_EQ(spoken(), Items{"Saved in slot 1. 250 dollars left."});
  EXPECT_TRUE(speech.said[0].interrupt);
  EXPECT_EQ(game.money, 250);
  ASSERT_TRUE(showing<screen::Shop>(app->front.screen()));
  EXPECT_EQ(app->front.shown<screen::Shop>().index, 28u);  // the save entry
  EXPECT_TRUE(std::filesystem::exists(backup_file(saves.path(), 1)));
  const SealCheck check = check_file(slot_file(saves.path(), 1));
  const auto* valid = std::get_if<seal_check::Valid>(&check);
  ASSERT_NE(valid, nullptr);
  EXPECT_EQ(valid->data.money, 250);  // taken after the payment
  EXPECT_EQ(valid->data.level_done, 3u);
  EXPECT_EQ(valid->data.computer, Computer::Intel);
}

TEST_F(SlotsTest, TheBackupIsHiddenThroughTheShellsFileAttributes) {
  RecordingFileAttributes attributes;
  // Replaces the fixture's app with one that reports file attributes to the recorder. This has to
  // come before the shop is opened, since the game belongs to the app.
  app = std::make_unique<App>(AppSetup{saves.path(), false, 1, now, &attributes}, speech, sound,
                              workers);
  // The 50 dollars are just enough: the save leaves 0, so money equal to the price is accepted.
  open_shop(Computer::Apple, Difficulty::Easy, 1, 50);
  letter('s');
  press(KeyCode::Down);
  press(KeyCode::Down);
  press(KeyCode::Enter);
  EXPECT_EQ(last_spoken(), "Saved in slot 3. 0 dollars left.");
  EXPECT_TRUE(attributes.is_hidden(backup_file(saves.path(), 3)));
  EXPECT_FALSE(attributes.is_hidden(slot_file(saves.path(), 3)));
}

TEST_F(SlotsTest, SavingOverASaveAsksFirst) {
  put_save(2, amd_after_level_5());
  Game& game = open_shop(Computer::Intel, Difficulty::Normal, 3, 400);
  letter('s');
  press(KeyCode::Down);
  clear();
  press(KeyCode::Enter);
  EXPECT_EQ(played(), std::vector<std::string>{"menu_select"});
  EXPECT_EQ(spoken(),
            Items{"Something is already saved here. Are you sure? Yes, save here, 1 of 2"});
  const auto* confirm = app->front.shown_if<screen::ConfirmOverwrite>();
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->slot, 2u);
  // The second line is the way back. It returns to the same slot in the list, and nothing has been
  // paid.
  press(KeyCode::Down);
  clear();
  press(KeyCode::Enter);
  EXPECT_EQ(played(), std::vector<std::string>{"menu_back"});
  EXPECT_EQ(spoken(), Items{"Save in which slot? Slot 2, level 5 done, Normal, AMD, 2 of 4"});
  EXPECT_EQ(game.money, 400);
  press(KeyCode::Enter);
  clear();
  press(KeyCode::Enter);  // Yes, save here
  EXPECT_EQ(spoken(), Items{"Saved in slot 2. 250 dollars left."});
  EXPECT_EQ(screen_items(app->front).size(), 31u);
  // Opening the list again reads the slot from disk, so the new line shows that the level 5 AMD
  // save was really replaced.
  app->front.show(screen::SaveSlot{0});
  EXPECT_EQ(screen_items(app->front)[1], "Slot 2, level 3 done, Normal, Intel");
}

// Three strikes stop a slot from being loaded, not from being saved over. It isn't empty, so the
// question comes first, and the new file starts again at 0 strikes.
TEST_F(SlotsTest, SavingOverALockedSlotAsksAndUnlocksIt) {
  put_save(1, amd_after_level_5(), 3);
  open_shop(Computer::Intel, Difficulty::Normal, 3, 400);
  letter('s');
  press(KeyCode::Enter);
  ASSERT_TRUE(showing<screen::ConfirmOverwrite>(app->front.screen()));
  press(KeyCode::Enter);
  EXPECT_EQ(last_spoken(), "Saved in slot 1. 250 dollars left.");
  const SealCheck check = check_file(slot_file(saves.path(), 1));
  ASSERT_TRUE(std::holds_alternative<seal_check::Valid>(check));
  EXPECT_EQ(std::get<seal_check::Valid>(check).strikes, 0u);
}

TEST_F(SlotsTest, MoneyGoneByTheTimeTheSlotIsChosenIsRefusedInTheShop) {
  Game& game = open_shop(Computer::Intel, Difficulty::Normal, 3, 400);
  letter('s');
  // Lowers the money behind the open list. The price is checked when the slot is chosen: 100 is
  // less than 150, so nothing is written.
  game.money = 100;
  clear();
  press(KeyCode::Enter);
  EXPECT_EQ(played(), std::vector<std::string>{"cannot_afford"});
  EXPECT_EQ(spoken(), Items{"You need 150 dollars. You have 100 dollars."});
  // A refusal for lack of money lands on the first shop entry, whereas a failed write returns to
  // the save entry.
  EXPECT_EQ(app->front.shown<screen::Shop>().index, 0u);
  EXPECT_FALSE(std::filesystem::exists(slot_file(saves.path(), 1)));
}

TEST_F(SlotsTest, AFailedSaveGivesTheMoneyBack) {
  Game& game = open_shop(Computer::Intel, Difficulty::Normal, 3, 400);
  // The folder is swapped once the shop is open, so only the save itself runs into the failure.
  app->front.saves_folder = unwritable_folder();
  letter('s');
  clear();
  press(KeyCode::Enter);
  EXPECT_EQ(game.money, 400);
  EXPECT_TRUE(played().empty());
  EXPECT_EQ(spoken(), (Items{"Your game couldn't be saved. The folder My saves, next to the game, "
                             "couldn't be written.",
                             "Save your game, 150 dollars, 29 of 31"}));
  // The menu line follows the failure instead of cutting it off.
  EXPECT_TRUE(speech.said[0].interrupt);
  EXPECT_FALSE(speech.said[1].interrupt);
  // Index 28 counts from 0 and is the entry spoken as "29 of 31".
  EXPECT_EQ(app->front.shown<screen::Shop>().index, 28u);
}

TEST_F(SlotsTest, EveryFifthLevelIsSavedIntoTheAutoSaveSlotForFree) {
  // Both rounds write slot 5. The second replaces the level 5 save with level 10 without asking,
  // unlike a save the player buys.
  for (uint32_t level : {5u, 10u}) {
    Game& game = start_game(Computer::Amd, Difficulty::Hard);
    game.level = level;
    // Less than the 150 dollars a bought save costs in the tests above, so the save could not
    // succeed if it were charged.
    game.money = 77;
    game.state = game_state::LevelDone{0.0};
    wait(0.02);
    EXPECT_EQ(played(), (std::vector<std::string>{"auto_save", "enter_shop"}));
    EXPECT_FLOAT_EQ(sound.played[0].volume, 0.9f);
    // Stops the test before the lines below index into a list that may be too short.
    ASSERT_EQ(spoken().size(), 2u);
    EXPECT_EQ(spoken()[0], "Your game was saved in slot 5, the auto-save.");
    EXPECT_FALSE(speech.said[0].interrupt);
    // rfind from position 0 gives 0 only if the line begins with this text, so the rest of the
    // shop line is left open.
    EXPECT_EQ(spoken()[1].rfind("The shop. You have 77 dollars. Hammer", 0), 0u);
    EXPECT_EQ(game.money, 77);
    const SealCheck check = check_file(slot_file(saves.path(), 5));
    ASSERT_TRUE(std::holds_alternative<seal_check::Valid>(check));
    EXPECT_EQ(std::get<seal_check::Valid>(check).data.level_done, level);
  }
}

TEST_F(SlotsTest, OtherLevelsAreNotSavedOnTheWayIntoTheShop) {
  Game& game = start_game();
  game.level = 4;
  game.state = game_state::LevelDone{0.0};
  wait(0.02);
  EXPECT_EQ(played(), std::vector<std::string>{"enter_shop"});
  EXPECT_FALSE(std::filesystem::exists(slot_file(saves.path(), 5)));
}

// The failure is spoken without the "auto_save" sound, and the player still gets into the shop.
TEST_F(SlotsTest, AFailedAutoSaveIsOnlyTold) {
  Game& game = start_game();
  app->front.saves_folder = unwritable_folder();
  game.level = 5;
  game.state = game_state::LevelDone{0.0};
  wait(0.02);
  EXPECT_EQ(played(), std::vector<std::string>{"enter_shop"});
  ASSERT_EQ(spoken().size(), 2u);
  EXPECT_EQ(spoken()[0],
            "Your game couldn't be saved. The folder My saves, next to the game, couldn't be "
            "written.");
  EXPECT_FALSE(speech.said[0].interrupt);
  EXPECT_TRUE(showing<screen::Shop>(app->front.screen()));
}

TEST_F(SlotsTest, TheSettingsFileIsReadAtStart) {
  // The file has to be there before start(), which is where the settings are read.
  write_all(saves.path() / "Settings.txt",
            "Tinbrawl settings\r\nvolume=3\r\ncheck_for_updates=0\r\ntargeting_beep_easy=0\r\n");
  start();
  EXPECT_EQ(app->front.settings().volume, 3u);
  EXPECT_TRUE(workers.checks.empty());
  // Volume 3 of 10 becomes a master volume of 0.3.
  EXPECT_FLOAT_EQ(sound.master_volumes.back(), 0.3f);
  // Easy games have a beep setting of their own, so the file's targeting_beep_easy=0 decides here.
  EXPECT_FALSE(start_game(Computer::Amd, Difficulty::Easy).beep_on());
}

TEST_F(SlotsTest, NoSettingsFileIsWrittenUntilASettingChanges) {
  start();
  wait(0.1);
  press(KeyCode::Down);
  EXPECT_FALSE(std::filesystem::exists(saves.path() / "Settings.txt"));
  press(KeyCode::PageDown);
  // One step down from the default 8 gives 7. The whole set of settings is written, not just the
  // changed one, so this text also pins the other defaults and the order of the lines.
  EXPECT_EQ(read_all(saves.path() / "Settings.txt"),
            "Tinbrawl settings\r\ntargeting_beep=0\r\ntargeting_beep_easy=1\r\nvolume=7\r\n"
            "extra_speech=1\r\ncheck_for_updates=1\r\nheadphones=0\r\npause_when_left=0\r\n");
}

TEST_F(SlotsTest, EveryChangeIsWrittenToTheSettingsFile) {
  start_quietly();
  app->front.show(screen::SettingsMenu{.opened_from = OpenedFrom::MainMenu, .index = 4});
  press(KeyCode::Right);
  EXPECT_FALSE(load_settings(saves.path()).extra_speech);
  // Hard is chosen so that the key changes targeting_beep and not the separate setting for Easy.
  start_game(Computer::Amd, Difficulty::Hard);
  letter('t');
  EXPECT_TRUE(load_settings(saves.path()).targeting_beep);
  press(KeyCode::PageUp);
  EXPECT_EQ(load_settings(saves.path()).volume, 9u);
  // The volume goes from 9 to 10 with the first press and stays at 10 with the second, since 10 is
  // the top.
  press(KeyCode::PageUp);
  press(KeyCode::PageUp);
  EXPECT_EQ(load_settings(saves.path()).volume, 10u);
}

TEST_F(SlotsTest, AFailedSettingsWriteKeepsTheNewValueSilently) {
  start_quietly();
  // Set after the start, so only the write fails. The new volume still counts for this run, and
  // the player hears the usual volume line with no word of the failure.
  app->front.saves_folder = unwritable_folder();
  press(KeyCode::PageUp);
  EXPECT_EQ(app->front.settings().volume, 9u);
  EXPECT_EQ(spoken(), Items{"Volume 9 of 10."});
}

// These functions only build text, so a plain TEST without the fixture is enough. Slot 5 is the
// one that gets "the auto-save" in its line, and menu_line adds the place in the list behind it.
TEST(SlotLines, SayWhatEachSlotHolds) {
  const std::pair<std::string, std::string_view> cases[] = {
      {slot_empty_line(1), "Slot 1, empty"},
      {slot_locked_line(3), "Slot 3, locked"},
      {slot_unusable_line(4), "Slot 4, can't be used"},
      {slot_empty_line(5), "Slot 5, the auto-save, empty"},
      {slot_summary_line(2, 3, "Hard", "Intel"), "Slot 2, level 3 done, Hard, Intel"},
      {menu_line(slot_summary_line(5, 5, "Normal", "AMD"), 5, 5),
       "Slot 5, the auto-save, level 5 done, Normal, AMD, 5 of 5"},
  };
  for (const auto& [said, expected] : cases) EXPECT_EQ(said, expected);
}

}  // namespace
}  // namespace tinbrawl
