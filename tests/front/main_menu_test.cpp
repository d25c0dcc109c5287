/*
 * Checks which items the main menu offers, where its cursor goes when that list changes, and what
 * Enter starts: a new game, the load list, the settings, the manual, an update or the end of the
 * program. Worker answers are handed straight to the app as messages, and the fake workers record
 * the downloads and stops asked of them, so no network is involved. Many tests show the menu with
 * a bare index, which counts from 0 and depends on the items present: a save puts Load game at 1
 * and moves the rest down, a known update goes in just before Quit.
 */
#include <gtest/gtest.h>

#include "front/front.h"
#include "front/front_fixture.h"
#include "front/main_menu.h"
#include "rng/rng.h"

namespace tinbrawl {
namespace {

using testing_support::FrontTest;
using testing_support::TemporaryFolder;

using MainMenuTest = FrontTest;

using Items = std::vector<std::string>;

// The message of an automatic check that found this version. The hash is 64 characters, the length
// of a SHA-256 in hexadecimal. The menu leaves out a last ".0": "0.4.0" is offered as "Beta 0.4",
// while "0.5.2" stays whole.
CheckResult newer_version(std::string version) {
  UpdateInfo info;
  info.version = std::move(version);
  info.file_name = "tinbrawl.zip";
  info.sha256 = std::string(64, 'a');
  info.size = 10;
  return CheckResult{CheckKind::Automatic, check_outcome::NewerVersion{info}};
}

TEST_F(MainMenuTest, ItemsFollowTheSavesTheUpdateAndZonix) {
  struct Case {
    bool save_on_disk;
    bool update_known;
    bool on_zonix;
    Items items;
  };
  // The last two rows show that Zonix takes away the manual and the update item, the latter even
  // when an update is known, while Load game still follows the save.
  const Case cases[] = {
      {false,
       false,
       false,
       {"New game", "Settings", "Read the manual", "Learn the sounds", "Practice", "Quit"}},
      {true,
       false,
       false,
       {"New game", "Load game", "Settings", "Read the manual", "Learn the sounds", "Practice",
        "Quit"}},
      {false,
       true,
       false,
       {"New game", "Settings", "Read the manual", "Learn the sounds", "Practice",
        "Update to Beta 0.4", "Quit"}},
      {true,
       true,
       false,
       {"New game", "Load game", "Settings", "Read the manual", "Learn the sounds", "Practice",
        "Update to Beta 0.4", "Quit"}},
      {false, false, true, {"New game", "Settings", "Learn the sounds", "Practice", "Quit"}},
      {true,
       true,
       true,
       {"New game", "Load game", "Settings", "Learn the sounds", "Practice", "Quit"}},
  };
  for (const Case& c : cases) {
    TemporaryFolder folder;
    // The content is no real save: the item depends on the file being there, not on what it holds.
    if (c.save_on_disk)
      std::ofstream(folder.path() / "Slot 4.txt") << "x";
    // Each case gets its own app and folder, so neither a save nor an update carries over to the
    // next row.
    App menu(AppSetup{folder.path(), c.on_zonix, 1, 0.0}, speech, sound, workers);
    if (c.update_known)
      menu.front.update_version = "Beta 0.4";
    EXPECT_EQ(screen_items(menu.front), c.items);
  }
}

TEST_F(MainMenuTest, AnyOfTheFiveSlotFilesOffersLoadGame) {
  start_quietly();
  for (uint32_t slot = 1; slot <= 5; ++slot) {
    TemporaryFolder folder;
    // The unnamed stream closes at the end of the statement, so the file is on disk before the
    // menu looks for it.
    std::ofstream(folder.path() / ("Slot " + std::to_string(slot) + ".txt")) << "x";
    // The app keeps running while its folder changes, so this also shows that the items are worked
    // out when asked for, not once at the start.
    app->front.saves_folder = folder.path();
    EXPECT_EQ(screen_items(app->front)[1], "Load game") << slot;
  }
  TemporaryFolder folder;
  // A number past the five slots and a name that only begins like a slot: neither counts, so
  // Settings moves up to index 1.
  std::ofstream(folder.path() / "Slot 6.txt") << "x";
  std::ofstream(folder.path() / "Slot 1 backup.dat") << "x";
  app->front.saves_folder = folder.path();
  EXPECT_EQ(screen_items(app->front)[1], "Settings");
}

TEST_F(MainMenuTest, ASecondAnnouncementReplacesTheUpdateItem) {
  start_quietly();
  app->worker_message(newer_version("0.4.0"), now);
  app->worker_message(newer_version("0.5.2"), now);
  EXPECT_EQ(screen_items(app->front)[5], "Update to Beta 0.5.2");
  // Seven items, not eight: the second version took over the place of the first.
  EXPECT_EQ(screen_items(app->front).size(), 7u);
}

// "New game", "Settings", "Read the manual", "Learn the sounds", "Practice", then "Update to ..."
// when one is known, "Quit".
TEST_F(MainMenuTest, TheCursorStaysOnItsItemWhenTheUpdateItemComesOrGoes) {
  // Adding the update moves Quit from index 5 to 6, and losing it moves Quit back. Read the
  // manual, at 2, lies before the change and keeps its index. In the last row index 5 was the
  // update itself; left alone it would now mean Quit, so the cursor steps back to 4, Practice.
  const struct {
    uint32_t from;
    bool update_before;
    WorkerMessage change;
    std::string stays_on;
  } cases[] = {
      {5, false, newer_version("0.4.0"), "Quit"},
      {2, false, newer_version("0.4.0"), "Read the manual"},
      {6, true, CheckResult{CheckKind::Automatic, check_outcome::NoNewerVersion{}}, "Quit"},
      // The item under the cursor goes: the one before it, never Quit.
      {5, true, CheckResult{CheckKind::Automatic, check_outcome::NoNewerVersion{}}, "Practice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stays_on);
    start_quietly();
    // The earlier update must be known before the menu is shown, so that "from" counts in a list
    // of seven.
    if (c.update_before)
      app->worker_message(newer_version("0.3.9"), now);
    app->front.show(screen::MainMenu{c.from});
    app->worker_message(c.change, now);
    const std::vector<std::string> items = screen_items(app->front);
    EXPECT_EQ(items.size(), c.update_before ? 6u : 7u);
    EXPECT_EQ(items.at(app->front.shown<screen::MainMenu>().index), c.stays_on);
  }
  // Enter on Quit quits, however the list changed under it.
  start_quietly();
  // Index 5 is Quit until the update arrives and takes that place. Had the cursor stayed at 5,
  // Enter would start a download instead.
  app->front.show(screen::MainMenu{5});
  app->worker_message(newer_version("0.4.0"), now);
  clear();
  press(KeyCode::Enter);
  EXPECT_EQ(played(), (std::vector<std::string>{"menu_select", "quit"}));
  EXPECT_TRUE(showing<screen::Closing>(app->front.screen()));
  // A download asked for by mistake would reach the workers through the services, so these run
  // before the list is checked.
  app->services(now);
  EXPECT_TRUE(workers.downloads.empty());
}

TEST_F(MainMenuTest, TheNewestVersionDropsTheUpdateFoundEarlier) {
  start_quietly();
  app->worker_message(newer_version("0.4.0"), now);
  // The answer arrives while the settings are open, so the update has to be dropped without the
  // main menu being on screen.
  app->front.show(screen::SettingsMenu{.opened_from = OpenedFrom::MainMenu, .index = 0});
  wait(0.02);
  clear();
  // Asked, unlike Automatic, marks a check the player started, and here its result is spoken even
  // though nothing new was found.
  app->worker_message(CheckResult{CheckKind::Asked, check_outcome::NoNewerVersion{}}, now);
  wait(0.02);
  EXPECT_EQ(spoken(), Items{"You have the newest version."});
  EXPECT_FALSE(app->front.update_info);
  app->front.show(screen::MainMenu{0});
  EXPECT_EQ(screen_items(app->front), (Items{"New game", "Settings", "Read the manual",
                                             "Learn the sounds", "Practice", "Quit"}));
  // A check that fails says nothing about the update: it stays.
  app->worker_message(newer_version("0.4.0"), now);
  app->worker_message(CheckResult{CheckKind::Asked, check_outcome::Failure{"No network."}}, now);
  EXPECT_EQ(screen_items(app->front).at(5), "Update to Beta 0.4");
}

// A refusal that the same listed package would earn again drops the item; a failure of the
// network or the disk keeps it for another try (which failure is which: the install tests).
TEST_F(MainMenuTest, AFailedDownloadDropsTheUpdateOnlyWhenTryingAgainCannotHelp) {
  // The texts are the player's messages word for word; the flag is what the outcome carries beside
  // each of them.
  const struct {
    std::string_view text;
    bool still_offered;
  } cases[] = {
      {"The website listed an update file with an unusual name, so it wasn't downloaded.", false},
      {"The update couldn't be unpacked.", false},
      {"The update didn't hold the game as expected, so it wasn't used.", false},
      {"This copy runs from the game's build folder, so it can't be updated. To test updating, "
       "copy it into a folder of its own.",
       false},
      {"Couldn't reach the game's website. Check your internet connection and try again.", true},
      {"The download didn't arrive whole, or isn't the update the website lists, so it wasn't "
       "used. Please try again later.",
       true},
      {"The update couldn't be saved in the game's folder.", true},
      {"The new program file couldn't be put in place.", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    start_quietly();
    app->worker_message(newer_version("0.4.0"), now);
    // With an update known and no save, index 5 is the update item.
    app->front.show(screen::MainMenu{5});
    press(KeyCode::Enter);
    ASSERT_TRUE(showing<screen::Downloading>(app->front.screen()));
    clear();
    // The outcome itself says whether the offer stays; the menu doesn't have to judge that from
    // the text.
    app->worker_message(InstallFinished{install_outcome::Failure{
                            .text = std::string(c.text),
                            .offer = c.still_offered ? UpdateOffer::Kept : UpdateOffer::Dropped}},
                        now);
    wait(0.02);
    // The reason and the menu are two separate utterances. The count shows the result at once: 7
    // items with the update kept, 6 with it dropped, and the cursor on the first either way.
    EXPECT_EQ(spoken(), (Items{std::string(c.text), "Main menu. New game, 1 of " +
                                                        std::string(c.still_offered ? "7" : "6")}));
    EXPECT_EQ(app->front.update_info.has_value(), c.still_offered);
  }
}

TEST_F(MainMenuTest, NewGameOpensTheComputerList) {
  start_quietly();
  press(KeyCode::Enter);
  EXPECT_EQ(played(), std::vector<std::string>{"menu_select"});
  EXPECT_FLOAT_EQ(sound.played[0].volume, 0.7f);
  EXPECT_EQ(spoken(),
            Items{"Pick your computer. AMD: strongest hits and a cheap shop, but it has to watch "
                  "the heat, 1 of 3"});
  EXPECT_TRUE(speech.said[0].interrupt);
  EXPECT_EQ(screen_items(app->front),
            (Items{"AMD: strongest hits and a cheap shop, but it has to watch the heat",
                   "Intel: fastest and easiest, but it costs more",
                   "Apple: hardest to kill, but fewer shop choices"}));
}

TEST_F(MainMenuTest, EachComputerPlaysItsSoundAndOffersNormalFirst) {
  const char* sounds[] = {"pick_amd", "pick_intel", "pick_apple"};
  // The list index is cast straight to Computer, so the order of the list and of the enum must
  // stay the same: AMD 0, Intel 1, Apple 2.
  for (uint32_t i = 0; i < 3; ++i) {
    start_quietly();
    app->front.show(screen::PickComputer{i});
    press(KeyCode::Enter);
    ASSERT_EQ(played(), std::vector<std::string>{sounds[i]});
    EXPECT_FLOAT_EQ(sound.played[0].volume, 0.9f);
    const auto* pick = app->front.shown_if<screen::PickDifficulty>();
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->computer, static_cast<Computer>(i));
    EXPECT_EQ(spoken(), Items{"Pick how hard it is. Normal: what a normal game would be. A fair "
                              "fight, 2 of 4"});
    // The difficulty list waits its turn in the speech queue, whereas the computer list
    // interrupts.
    EXPECT_FALSE(speech.said[0].interrupt);
  }
  EXPECT_EQ(screen_items(app->front),
            (Items{"Easy: very easy, but not too easy",
                   "Normal: what a normal game would be. A fair fight", "Hard: rather hard",
                   "Insane: you'll be calling for your mommy"}));
}

TEST_F(MainMenuTest, AppleAndEnterAtOnceStartsANormalGame) {
  start_quietly(false, 77);
  press(KeyCode::Enter);
  // Up from the first of three wraps to the last, so a single press reaches Apple.
  press(KeyCode::Up);
  press(KeyCode::Enter);  // Apple
  clear();
  // No arrow key comes first, so this takes the difficulty the list opens on, Normal.
  press(KeyCode::Enter);
  ASSERT_TRUE(app->front.has_game());
  EXPECT_TRUE(showing<screen::Playing>(app->front.screen()));
  EXPECT_EQ(app->front.game()->computer, Computer::Apple);
  EXPECT_EQ(app->front.game()->difficulty, Difficulty::Normal);
  ASSERT_FALSE(played().empty());
  // Starting a game may play more sounds after this one, so only the first is fixed.
  EXPECT_EQ(played()[0], "pick_difficulty");
  EXPECT_FLOAT_EQ(sound.played[0].volume, 0.9f);
  ASSERT_FALSE(spoken().empty());
  EXPECT_EQ(spoken()[0], "A new game on Normal, as an Apple computer.");
  EXPECT_EQ(spoken()[1], "Level 1. The Intel 8086 is waiting in the last room.");
}

TEST_F(MainMenuTest, TheGameSeedIsTheNextDrawOfTheProgramGenerator) {
  start_quietly(false, 1234);
  // Index 3 is the last difficulty, Insane, which also explains the single life checked below.
  app->front.show(screen::PickDifficulty{Computer::Intel, 3});
  press(KeyCode::Enter);
  // A second generator with the app's seed stands beside the app's own. Its first draw has to be
  // the game's seed, so the two games must then agree in rooms and generator state.
  Rng program(1234);
  const Game expected = new_game(Computer::Intel, Difficulty::Insane, program.next_u64());
  ASSERT_TRUE(app->front.has_game());
  EXPECT_EQ(app->front.game()->rng.state(), expected.rng.state());
  EXPECT_EQ(app->front.game()->rooms.size(), expected.rooms.size());
  EXPECT_EQ(app->front.game()->lives, 1);
  // Equal states mean that starting the game took exactly one draw. Another draw anywhere on the
  // way here would change the seed of each game started afterwards.
  EXPECT_EQ(app->front.rng.state(), program.state());
}

TEST_F(MainMenuTest, ANewGameTakesTheBeepOfItsDifficultyAndTheVolume) {
  struct Case {
    Difficulty difficulty;
    bool beep_easy;
    bool beep_others;
    bool expected;
  };
  // The two beep settings differ in each row, so a game that read the wrong one would get the
  // wrong answer. Easy has a setting of its own; the other three difficulties share
  // targeting_beep.
  const Case cases[] = {{Difficulty::Easy, true, false, true},
                        {Difficulty::Easy, false, true, false},
                        {Difficulty::Normal, true, false, false},
                        {Difficulty::Hard, false, true, true},
                        {Difficulty::Insane, false, true, true}};
  for (const Case& c : cases) {
    start_quietly();
    app->front.change_settings([&](Settings& s) { s.targeting_beep_easy = c.beep_easy; },
                               SettingsWrite::ThisRunOnly);
    app->front.change_settings([&](Settings& s) { s.targeting_beep = c.beep_others; },
                               SettingsWrite::ThisRunOnly);
    // The settings are changed before the game starts, because the test is about what a new game
    // takes from them. ThisRunOnly keeps the changes to this run.
    app->front.change_settings([&](Settings& s) { s.volume = 3; }, SettingsWrite::ThisRunOnly);
    start_new_game(app->front, Computer::Amd, c.difficulty);
    EXPECT_EQ(app->front.game()->beep_on(), c.expected);
    EXPECT_EQ(app->front.game()->volume(), 3u);
    EXPECT_EQ(app->front.game()->saves_folder, saves.path());
  }
}

TEST_F(MainMenuTest, ANewGameReplacesTheOldOne) {
  // This reference belongs to the game about to be replaced, so the checks below fetch the game
  // from the front again instead of using it.
  Game& first = start_game(Computer::Amd, Difficulty::Easy);
  first.money = 999;
  // Enter starts the new game straight away, with no question about the one in progress.
  app->front.show(screen::PickDifficulty{Computer::Intel, 2});
  press(KeyCode::Enter);
  EXPECT_EQ(app->front.game()->computer, Computer::Intel);
  EXPECT_EQ(app->front.game()->difficulty, Difficulty::Hard);
  EXPECT_EQ(app->front.game()->money, 0);
}

TEST_F(MainMenuTest, LoadGameAndSettingsOpenTheirScreens) {
  // With a save there, Load game is at index 1 and Settings at 2; without one Settings would be at
  // 1.
  put_slot_file(2);
  start_quietly();
  app->front.show(screen::MainMenu{1});
  press(KeyCode::Enter);
  EXPECT_EQ(played(), std::vector<std::string>{"menu_select"});
  EXPECT_TRUE(showing<screen::LoadGame>(app->front.screen()));
  clear();
  app->front.show(screen::MainMenu{2});
  press(KeyCode::Enter);
  EXPECT_EQ(played(), std::vector<std::string>{"menu_select"});
  const auto* settings = app->front.shown_if<screen::SettingsMenu>();
  ASSERT_NE(settings, nullptr);
  // The settings remember where they were opened from, since Escape has to lead back there.
  EXPECT_EQ(settings->opened_from, OpenedFrom::MainMenu);
  EXPECT_EQ(spoken(), Items{"Settings. Targeting beep on Easy: on, 1 of 8"});
  EXPECT_TRUE(speech.said[0].interrupt);
}

TEST_F(MainMenuTest, ReadTheManualOnlyAsksForIt) {
  start_quietly();
  app->front.show(screen::MainMenu{2});
  press(KeyCode::Enter);
  EXPECT_EQ(played(), std::vector<std::string>{"menu_select"});
  EXPECT_TRUE(spoken().empty());
  // The front only leaves a request, which the caller of the app collects; the menu stays open and
  // nothing is spoken.
  EXPECT_TRUE(app->take_manual_request());
  EXPECT_TRUE(showing<screen::MainMenu>(app->front.screen()));
}

TEST_F(MainMenuTest, UpdateStartsTheDownloadOfTheAnnouncedVersion) {
  start_quietly();
  app->worker_message(newer_version("0.4.0"), now);
  // The services run before clear(), so that whatever the announcement had waiting isn't mistaken
  // for speech of the download.
  app->services(now);
  clear();
  app->front.show(screen::MainMenu{5});
  press(KeyCode::Enter);
  EXPECT_EQ(played(), std::vector<std::string>{"menu_select"});
  EXPECT_EQ(spoken(), Items{"Downloading the update. This can take a few minutes."});
  EXPECT_TRUE(speech.said[0].interrupt);
  EXPECT_TRUE(showing<screen::Downloading>(app->front.screen()));
  ASSERT_EQ(workers.downloads.size(), 1u);
  EXPECT_EQ(workers.downloads[0].version, "0.4.0");
}

// Every 10 s of the download, queued, the whole percent that has come; nothing before. Keys do
// nothing there but F1 and Escape, which stops the download and brings the main menu back on
// the update, still offered; a late answer of the stopped worker says nothing.
TEST_F(MainMenuTest, TheDownloadSaysHowFarItIsAndEscapeStopsIt) {
  start_quietly();
  app->worker_message(newer_version("0.4.0"), now);
  app->front.show(screen::MainMenu{5});
  press(KeyCode::Enter);
  clear();
  workers.progress = DownloadProgress{.received = 4, .size = 10};
  // Just short of ten seconds nothing is said; the next tenth completes them and brings the first
  // report, 4 of 10 bytes or 40 percent.
  wait(9.9);
  EXPECT_TRUE(spoken().empty());
  wait(0.1);
  EXPECT_EQ(spoken(), Items{"Downloading, 40 percent."});
  EXPECT_FALSE(speech.said[0].interrupt);
  workers.progress->received = 10;
  wait(10);
  EXPECT_EQ(last_spoken(), "Downloading, 100 percent.");
  clear();
  for (const KeyCode ignored : {KeyCode::Enter, KeyCode::Down, KeyCode::PageUp, KeyCode::Space})
    press(ignored);
  EXPECT_TRUE(spoken().empty());
  EXPECT_TRUE(played().empty());
  // F1 is tried after the ignored keys have been shown to leave no speech and no sound.
  press(KeyCode::F1);
  EXPECT_TRUE(app->take_manual_request());

  press(KeyCode::Escape);
  EXPECT_EQ(workers.stops, 1);
  EXPECT_EQ(played(), std::vector<std::string>{"menu_back"});
  EXPECT_EQ(spoken(), (Items{"Download stopped.", "Main menu. Update to Beta 0.4, 6 of 7"}));
  // The stop message cuts off whatever is being said, and the menu line queues behind it. Were the
  // second to interrupt too, "Download stopped." would be lost.
  EXPECT_TRUE(speech.said[0].interrupt);
  EXPECT_FALSE(speech.said[1].interrupt);
  EXPECT_TRUE(showing<screen::MainMenu>(app->front.screen()));
  clear();
  app->worker_message(InstallFinished{install_outcome::Stopped{}}, now);
  // Twenty seconds would hold two more progress reports, so silence shows that the reports have
  // ended as well as that the late answer is ignored.
  wait(20);
  EXPECT_TRUE(spoken().empty());
  // Picked again, it starts a new download.
  press(KeyCode::Enter);
  EXPECT_EQ(workers.downloads.size(), 1u);
}

TEST(DownloadProgressSentence, WholePercentOfTheAnnouncedSizeNeverPastAHundred) {
  // The percent is rounded down: 399 of 1000 is 39.9 and gives 39, so 100 can't come early. More
  // than the announced size is held at 100, and a size of 0 gives 100 without a division by zero.
  // In the last row 399,999,999 times 100 is about 40 billion, too much for 32 bits, so a narrow
  // product would give a wrong percent.
  const struct {
    uint64_t received;
    uint64_t size;
    const char* sentence;
  } cases[] = {
      {0, 1000, "Downloading, 0 percent."},
      {399, 1000, "Downloading, 39 percent."},
      {400, 1000, "Downloading, 40 percent."},
      {1000, 1000, "Downloading, 100 percent."},
      {5000, 1000, "Downloading, 100 percent."},
      {3, 0, "Downloading, 100 percent."},
      {399'999'999, 400'000'000, "Downloading, 99 percent."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(download_progress_sentence({.received = c.received, .size = c.size}), c.sentence);
}

TEST_F(MainMenuTest, QuitClosesTheWindowOneAndAHalfSecondsLater) {
  start_quietly();
  app->front.show(screen::MainMenu{5});
  press(KeyCode::Enter);
  EXPECT_EQ(played(), (std::vector<std::string>{"menu_select", "quit"}));
  EXPECT_FLOAT_EQ(sound.played[1].volume, 0.9f);
  EXPECT_TRUE(spoken().empty());
  EXPECT_TRUE(showing<screen::Closing>(app->front.screen()));
  ASSERT_TRUE(app->close_at.has_value());
  EXPECT_DOUBLE_EQ(*app->close_at, now + 1.5);
  // wait() moves now forward, so the starting time is kept for the two exact ticks below.
  const double start = now;
  wait(1.4);
  // The limit itself counts: at 1.49 seconds the window stays, at exactly 1.5 it goes.
  EXPECT_EQ(app->timer_tick(start + 1.49, HeldKeys{}, nullptr), WindowFate::Stays);
  EXPECT_EQ(app->timer_tick(start + 1.5, HeldKeys{}, nullptr), WindowFate::Destroy);
}

}  // namespace
}  // namespace tinbrawl
