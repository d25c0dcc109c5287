/*
 * Drives the App as the window would, with keys, timer ticks, worker messages and message boxes,
 * and checks what reaches speech, sound, the workers and the game. Most tests start the app or a
 * game through the fixture, queue something on the front or the game, and call services, which
 * empties the queues and carries out the requests. Others go through timer_tick, which takes
 * messages from an inbox, moves the game on and hands on the results itself. Times are absolute
 * values on the clock of `now`.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "app/app.h"
#include "front/front.h"
#include "front/front_fixture.h"
#include "front/slot_menus.h"
#include "rng/rng.h"
#include "saves/slots.h"

namespace tinbrawl {
namespace {

using testing_support::FrontTest;

using Items = std::vector<std::string>;

using AppTest = FrontTest;

// Written out in full, so a change to the sentence the player hears fails the test.
constexpr std::string_view NO_WEBSITE =
    "Couldn't reach the game's website. Check your internet connection and try again.";

// Only the version differs between callers. The tests read back the version and the file name; no
// file is fetched.
UpdateInfo info_for(std::string version) {
  UpdateInfo info;
  info.version = std::move(version);
  info.file_name = "Tinbrawl update.zip";
  info.sha256 = std::string(64, '0');
  info.size = 123;
  return info;
}

TEST_F(AppTest, CreationSeedsTheProgramGeneratorAndAsksForTheAutomaticCheck) {
  start(false, 0x1234);
  // The generator does not hold the plain seed: 0x1234 is mixed with SEED_MIX by exclusive or.
  EXPECT_EQ(app->front.rng.state(), 0x1234u ^ Rng::SEED_MIX);
  EXPECT_EQ(workers.checks, std::vector<CheckKind>{CheckKind::Automatic});
  EXPECT_FALSE(app->front.has_game());
  EXPECT_FALSE(app->front.update_version.has_value());
  EXPECT_EQ(speech.flushes, 1);
}

TEST_F(AppTest, OnZonixThereIsNoAutomaticCheck) {
  start(true);
  EXPECT_TRUE(workers.checks.empty());
}

TEST_F(AppTest, ServicesHandOnSpeechAndSoundsInOrderWithThePanClamped) {
  Game& game = start_game();
  game.say("first", Interrupt::Yes);
  // The two pans lie outside the range on either side: 3.5 must arrive as 1 and -2 as -1. Pitch
  // and delay pass through unchanged.
  game.play(PlaySound{
      .group = "far_right", .pan = 3.5, .volume = 0.5, .pitch = 1.25, .delay_seconds = 0.2});
  game.play(PlaySound{.group = "far_left", .pan = -2.0, .volume = 0.5});
  game.say("second", Interrupt::No);
  app->services(now);
  EXPECT_EQ(spoken(), (Items{"first", "second"}));
  EXPECT_TRUE(speech.said[0].interrupt);
  EXPECT_FALSE(speech.said[1].interrupt);
  ASSERT_EQ(sound.played.size(), 2u);
  EXPECT_FLOAT_EQ(sound.played[0].pan, 1.0f);
  EXPECT_FLOAT_EQ(sound.played[0].pitch, 1.25f);
  EXPECT_FLOAT_EQ(sound.played[0].delay, 0.2f);
  EXPECT_FLOAT_EQ(sound.played[1].pan, -1.0f);
  // Both queues must end up empty, or the next services call would speak and play the same things
  // again.
  EXPECT_TRUE(game.outputs.empty());
  EXPECT_TRUE(app->front.outputs().empty());
}

TEST_F(AppTest, ServicesHandOnTheHeadphoneSettingAndWhereEachSoundComesFrom) {
  Game& game = start_game();
  // The offset is the sound's cell less the player's: two columns to the left and one row on give
  // x -2 and y 1. The points cue below has no place in the room, so it must carry no offset.
  game.play_at(RoomSound{.group = "thud", .cell = {game.x - 2, game.y + 1}});
  game.play(Cue::Points);
  app->front.change_settings([&](Settings& s) { s.headphones = true; }, SettingsWrite::ThisRunOnly);
  app->services(now);
  ASSERT_EQ(sound.played.size(), 2u);
  EXPECT_EQ(sound.played[0].offset, (SoundOffset{.x = -2, .y = 1}));
  EXPECT_EQ(sound.played[1].offset, std::nullopt);
  ASSERT_FALSE(sound.headphone_modes.empty());
  EXPECT_EQ(sound.headphone_modes.back(), Headphones::On);
  app->front.change_settings([&](Settings& s) { s.headphones = false; },
                             SettingsWrite::ThisRunOnly);
  app->services(now);
  EXPECT_EQ(sound.headphone_modes.back(), Headphones::Off);
}

TEST_F(AppTest, ExtraMessagesAreDroppedWhenExtraSpeechIsOffButTheirSoundsPlay) {
  Game& game = start_game();
  app->front.change_settings([&](Settings& s) { s.extra_speech = false; },
                             SettingsWrite::ThisRunOnly);
  game.say_extra("Bottle of coolant.");
  // The sound is an output of its own, so dropping the message must not take it along.
  game.play(PlaySound{.group = "pickup_coolant", .volume = 0.8});
  game.say("Health 80 of 100.", Interrupt::Yes);
  app->services(now);
  EXPECT_EQ(spoken(), Items{"Health 80 of 100."});
  EXPECT_EQ(played(), std::vector<std::string>{"pickup_coolant"});
  clear();
  app->front.change_settings([&](Settings& s) { s.extra_speech = true; },
                             SettingsWrite::ThisRunOnly);
  game.say_extra("Bottle of coolant.");
  app->services(now);
  EXPECT_EQ(spoken(), Items{"Bottle of coolant."});
  EXPECT_FALSE(speech.said[0].interrupt);
}

TEST_F(AppTest, ACheatReportBecomesAMessageBoxAndIsSpokenOnlyByTheSystemVoice) {
  Game& game = start_game();
  game.output_queue().emplace_back(CheatReport{"Busted!"});
  app->services(now);
  EXPECT_TRUE(spoken().empty());
  EXPECT_EQ(app->box_queue, std::deque<std::string>{"Busted!"});
  // With the system voice in use the report is spoken as well as boxed, which is why the queue
  // holds two at the end but only "Again." was heard.
  speech.system_voice = true;
  game.output_queue().emplace_back(CheatReport{"Again."});
  app->services(now);
  EXPECT_EQ(spoken(), Items{"Again."});
  EXPECT_FALSE(speech.said[0].interrupt);
  EXPECT_EQ(app->box_queue.size(), 2u);
}

TEST_F(AppTest, OnZonixACheatReportIsOnlySpoken) {
  start_quietly(true);
  // The system voice is not switched on here: on Zonix speech is the report's only way out, as no
  // box is queued.
  app->front.emit(CheatReport{"Busted!"});
  app->services(now);
  EXPECT_EQ(spoken(), Items{"Busted!"});
  EXPECT_TRUE(app->box_queue.empty());
}

TEST_F(AppTest, MessageBoxesComeOneAtATimeAndLetGoOfHeldKeys) {
  Game& game = start_game();
  app->box_queue = {"one", "two"};
  game.held_directions = {Direction::East};
  game.attack_held = true;
  game.queued_direction = Direction::West;
  // Taking a box marks it as up and lets go of the held arrows and the attack, since their key-ups
  // may go to the box instead of the game. A direction already queued stays.
  EXPECT_EQ(app->next_box(), "one");
  EXPECT_TRUE(app->box_up);
  EXPECT_TRUE(game.held_directions.empty());
  EXPECT_FALSE(game.attack_held);
  EXPECT_EQ(game.queued_direction, Direction::West);
  // While "one" is up nothing is handed out; "two" stays in the queue until box_closed.
  EXPECT_EQ(app->next_box(), std::nullopt);
  app->box_closed(now + 3.0);
  EXPECT_FALSE(app->box_up);
  // Closing moves last_tick to the closing time, so the three seconds spent in the box do not
  // count as game time at the next tick.
  EXPECT_DOUBLE_EQ(app->last_tick, now + 3.0);
  EXPECT_EQ(app->next_box(), "two");
}

TEST_F(AppTest, KeysAreSwallowedWhileABoxIsUp) {
  start_quietly();
  app->box_up = true;
  press(KeyCode::Down);
  press(KeyCode::F1);
  // Covers both things these keys could leave behind: speech and a waiting request for the manual.
  EXPECT_TRUE(spoken().empty());
  EXPECT_FALSE(app->take_manual_request());
}

TEST_F(AppTest, CloseSoonClosesTheWindowOneAndAHalfSecondsLater) {
  start_quietly();
  app->front.emit(CloseSoon{});
  app->services(now);
  ASSERT_TRUE(app->close_at.has_value());
  EXPECT_DOUBLE_EQ(*app->close_at, now + 1.5);
}

TEST_F(AppTest, ADownloadWithoutKnownUpdateFailsBackToTheMainMenu) {
  start_quietly();
  app->front.show(screen::Downloading{});
  // No update_info was set, so there is nothing to hand to the workers. The player hears the
  // failure first and then the main menu, instead of being left on the Downloading screen.
  app->front.ask(AppRequest::StartDownload);
  app->services(now);
  EXPECT_TRUE(workers.downloads.empty());
  EXPECT_EQ(spoken(), (Items{std::string(NO_WEBSITE), "Main menu. New game, 1 of 6"}));
  EXPECT_TRUE(speech.said[0].interrupt);
  EXPECT_TRUE(showing<screen::MainMenu>(app->front.screen()));
  EXPECT_EQ(speech.flushes, 1);
}

TEST_F(AppTest, RequestsAreHandledInOrder) {
  start_quietly();
  // The download request needs this; without it the request would end in the failure of the test
  // above.
  app->front.update_info = info_for("0.4.0");
  for (const AppRequest request :
       {AppRequest::AskedUpdateCheck, AppRequest::StartDownload, AppRequest::AutomaticUpdateCheck,
        AppRequest::OpenManual, AppRequest::CloseWindow})
    app->front.ask(request);
  app->services(now);
  EXPECT_EQ(workers.checks, (std::vector<CheckKind>{CheckKind::Asked, CheckKind::Automatic}));
  ASSERT_EQ(workers.downloads.size(), 1u);
  EXPECT_EQ(workers.downloads[0].file_name, "Tinbrawl update.zip");
  EXPECT_TRUE(app->take_manual_request());
  // Taking the request clears it, so the manual opens once for one request.
  EXPECT_FALSE(app->take_manual_request());
  EXPECT_DOUBLE_EQ(app->close_at.value_or(0.0), now + 1.5);
  EXPECT_TRUE(app->front.requests().empty());
}

TEST_F(AppTest, TheSoundEngineHearsTheRoomOnlyOnThePlayingScreen) {
  Game& game = start_game();
  ASSERT_FALSE(game.loop_list().empty());
  app->services(now);
  ASSERT_EQ(sound.continuous.back().size(), game.loop_list().size());
  EXPECT_EQ(sound.continuous.back()[0].key, game.loop_list()[0].key);
  app->front.show(screen::Shop{0});
  app->services(now);
  // The game still exists behind the shop, so an empty list must be sent for its continuous sounds
  // to stop.
  EXPECT_TRUE(sound.continuous.back().empty());
}

TEST_F(AppTest, AnAskedCheckSpeaksEveryOutcome) {
  start_quietly();
  app->worker_message(CheckResult{CheckKind::Asked, check_outcome::NoNewerVersion{}}, now);
  app->worker_message(CheckResult{CheckKind::Asked, check_outcome::Failure{"No luck."}}, now);
  app->worker_message(CheckResult{CheckKind::Asked, check_outcome::NewerVersion{info_for("0.4.2")}},
                      now);
  // worker_message only queues the sentences; they are spoken here, in the order the messages
  // came.
  app->services(now);
  EXPECT_EQ(spoken(),
            (Items{"You have the newest version.", "No luck.",
                   "A new version is out: Beta 0.4.2. To get it, pick Update to Beta 0.4.2 in the "
                   "main menu."}));
  EXPECT_TRUE(speech.said[0].interrupt);
  EXPECT_TRUE(speech.said[1].interrupt);
  EXPECT_FALSE(speech.said[2].interrupt);
  // The front keeps both forms: the spoken name for the menu entry, and the update information
  // with the version as the website wrote it.
  EXPECT_EQ(app->front.update_version, "Beta 0.4.2");
  EXPECT_EQ(app->front.update_info->version, "0.4.2");
}

TEST_F(AppTest, TheAutomaticCheckSpeaksOnlyANewVersion) {
  start_quietly();
  // On this screen an asked check that fails goes back to the main menu. Starting here shows that
  // a failed automatic check neither speaks nor changes the screen.
  app->front.show(screen::Downloading{});
  app->worker_message(CheckResult{CheckKind::Automatic, check_outcome::NoNewerVersion{}}, now);
  app->worker_message(CheckResult{CheckKind::Automatic, check_outcome::Failure{"No luck."}}, now);
  app->services(now);
  EXPECT_TRUE(spoken().empty());
  EXPECT_TRUE(showing<screen::Downloading>(app->front.screen()));
  app->worker_message(
      CheckResult{CheckKind::Automatic, check_outcome::NewerVersion{info_for("0.4.0")}}, now);
  app->services(now);
  EXPECT_EQ(spoken(), Items{"A new version is out: Beta 0.4. To get it, pick Update to Beta 0.4 "
                            "in the main menu."});
}

TEST_F(AppTest, AFailedAskedCheckWhileDownloadingReturnsToTheMainMenu) {
  start_quietly();
  app->front.show(screen::Downloading{});
  app->worker_message(CheckResult{CheckKind::Asked, check_outcome::Failure{"No luck."}}, now);
  app->services(now);
  EXPECT_EQ(spoken(), (Items{"No luck.", "Main menu. New game, 1 of 6"}));
  EXPECT_TRUE(showing<screen::MainMenu>(app->front.screen()));
}

// A player whose game lies in a folder named beyond ASCII finds the settings and the saves of
// the last run again, written under the folder's own name and nowhere else.
TEST_F(AppTest, ASavesFolderNamedBeyondAsciiKeepsTheSettingsAndTheSaves) {
  namespace fs = std::filesystem;
  // The name mixes characters that take two, three and four bytes in UTF-8; the last also needs a
  // surrogate pair in UTF-16. The u8 literal makes the path from UTF-8 whatever the system's code
  // page.
  const fs::path game_folder = saves.path() / fs::path(u8"Zo\u00EB \u65E5\u672C \U0001F3AE");
  const fs::path folder = game_folder / "My saves";
  const AppSetup setup{folder, false, 1, now};
  app = std::make_unique<App>(setup, speech, sound, workers);
  // Unlike the other tests this one leaves out ThisRunOnly, because the change has to reach
  // Settings.txt for the second App to find it.
  app->front.change_settings([](Settings& s) { s.volume = 3; });
  Game& game = start_game(Computer::Intel, Difficulty::Hard);
  EXPECT_EQ(game.saves_folder, folder);
  game.level = 5;
  game.money = 1234;
  auto_save(app->front);
  app->services(now);
  EXPECT_EQ(spoken(), Items{"Your game was saved in slot 5, the auto-save."});

  EXPECT_TRUE(fs::exists(folder / "Settings.txt"));
  EXPECT_TRUE(fs::exists(slot_file(folder, 5)));
  std::vector<fs::path> made;
  for (const auto& entry : fs::directory_iterator(saves.path())) made.push_back(entry.path());
  // A name converted wrongly on any of the writes would show up as a second folder beside the
  // right one.
  EXPECT_EQ(made, std::vector<fs::path>{game_folder});

  // A second App on the same folder shares no state with the first, so what it knows of volume and
  // saves was read from disk.
  App again(setup, speech, sound, workers);
  EXPECT_EQ(again.front.settings().volume, 3u);
  EXPECT_TRUE(any_slot_saved(again.front));
  // The screen counts from 0 and slot_file from 1, so 4 is slot 5, the auto-save.
  again.front.show(screen::LoadGame{4});
  load_slot_enter(again.front);
  ASSERT_TRUE(again.front.has_game());
  EXPECT_EQ(again.front.game()->level, 5u);
  EXPECT_EQ(again.front.game()->money, 1234);
}

TEST_F(AppTest, AFinishedInstallClosesAndRestartsThreeSecondsLater) {
  start_quietly();
  app->front.show(screen::Downloading{});
  app->worker_message(InstallFinished{install_outcome::Restart{"C:/Games/Tinbrawl.exe"}}, now);
  app->services(now);
  EXPECT_TRUE(showing<screen::Closing>(app->front.screen()));
  EXPECT_EQ(spoken(), Items{"The update is in place. Tinbrawl starts again now."});
  EXPECT_TRUE(speech.said[0].interrupt);
  // The path is only kept here; the new program is started from it once the window is gone.
  EXPECT_EQ(app->pending_restart, "C:/Games/Tinbrawl.exe");
  EXPECT_DOUBLE_EQ(app->close_at.value_or(0.0), now + 3.0);
  clear();
  // An update is already in place, so neither key may lead away from the Closing screen.
  press(KeyCode::Enter);
  press(KeyCode::Escape);
  EXPECT_TRUE(spoken().empty());
  EXPECT_TRUE(showing<screen::Closing>(app->front.screen()));
}

TEST_F(AppTest, AFailedInstallIsSpokenAndReturnsToTheMainMenu) {
  start_quietly();
  app->front.show(screen::Downloading{});
  app->worker_message(InstallFinished{install_outcome::Failure{"The update couldn't be unpacked."}},
                      now);
  app->services(now);
  EXPECT_EQ(spoken(), (Items{"The update couldn't be unpacked.", "Main menu. New game, 1 of 6"}));
  // With neither a restart nor a closing time set, the game simply goes on in the main menu.
  EXPECT_FALSE(app->pending_restart.has_value());
  EXPECT_FALSE(app->close_at.has_value());
}

TEST_F(AppTest, TimerTicksDeliverWorkerMessagesFromTheInbox) {
  start_quietly();
  std::deque<WorkerMessage> channel = {
      CheckResult{CheckKind::Asked, check_outcome::NoNewerVersion{}},
      CheckResult{CheckKind::Asked, check_outcome::Failure{"No luck."}}};
  // Like the real inbox it gives one message per call and none when empty. timer_tick must keep
  // asking until it gets none, so both messages are heard after a single tick.
  const WorkerInbox inbox = [&channel]() -> std::optional<WorkerMessage> {
    if (channel.empty())
      return std::nullopt;
    WorkerMessage message = channel.front();
    channel.pop_front();
    return message;
  };
  EXPECT_EQ(app->timer_tick(now + 0.02, HeldKeys{}, inbox), WindowFate::Stays);
  EXPECT_EQ(spoken(), (Items{"You have the newest version.", "No luck."}));
  EXPECT_TRUE(channel.empty());
}

TEST_F(AppTest, AStallMovesTheGameByATenthOfASecondAtMost) {
  Game& game = start_game();
  game.state = game_state::Dying{1.0};
  // Two seconds count as 0.1, so 1.0 becomes 0.9. The lost 1.9 seconds are not made up: the next
  // tick, 0.02 later, gives 0.88. A null inbox is allowed and delivers nothing.
  app->timer_tick(now + 2.0, HeldKeys{}, nullptr);
  EXPECT_NEAR(std::get<game_state::Dying>(game.state).seconds_left, 0.9, 1e-9);
  app->timer_tick(now + 2.02, HeldKeys{}, nullptr);
  EXPECT_NEAR(std::get<game_state::Dying>(game.state).seconds_left, 0.88, 1e-9);
}

TEST_F(AppTest, TimeInAMessageBoxNeverReachesTheGame) {
  Game& game = start_game();
  game.state = game_state::Dying{1.0};
  app->box_up = true;
  std::deque<WorkerMessage> channel = {CheckResult{CheckKind::Asked, {}}};
  const WorkerInbox inbox = [&channel]() -> std::optional<WorkerMessage> {
    if (channel.empty())
      return std::nullopt;
    WorkerMessage message = channel.front();
    channel.pop_front();
    return message;
  };
  // Ticks go on coming while the box is up. They must neither move the game nor take the message,
  // which would otherwise be spoken over the box.
  for (double t = 0.02; t <= 2.0; t += 0.02)
    EXPECT_EQ(app->timer_tick(now + t, HeldKeys{}, inbox), WindowFate::Stays);
  EXPECT_DOUBLE_EQ(std::get<game_state::Dying>(game.state).seconds_left, 1.0);
  EXPECT_EQ(channel.size(), 1u);  // waits for the box to close
  app->box_closed(now + 2.0);
  app->timer_tick(now + 2.02, HeldKeys{}, inbox);
  // Only the 0.02 seconds since box_closed count: 1.0 becomes 0.98. Counting the time in the box
  // would have cost 0.1, the most one tick can take.
  EXPECT_NEAR(std::get<game_state::Dying>(game.state).seconds_left, 0.98, 1e-9);
  EXPECT_TRUE(channel.empty());
}

TEST_F(AppTest, KeyUpsAndTheHeldKeyPollReachTheGameOnlyOnThePlayingScreen) {
  Game& game = start_game();
  game.held_directions = {Direction::North, Direction::East};
  app->front.show(screen::Shop{0});
  app->key_released(Key::of(KeyCode::Up), now);
  // The poll reports no arrow as down, which on the playing screen would release both directions.
  // In the shop the key-up, the poll and the release must all leave the game alone.
  front_poll_held_keys(app->front, HeldKeys{});
  app->release_held_keys();
  EXPECT_EQ(game.held_directions.size(), 2u);
  app->front.show(screen::Playing{});
  app->key_released(Key::of(KeyCode::Up), now);
  EXPECT_EQ(game.held_directions, std::vector<Direction>{Direction::East});
  app->release_held_keys();
  EXPECT_TRUE(game.held_directions.empty());
}

TEST_F(AppTest, ThePollReleasesAnArrowWhoseKeyUpWentMissing) {
  Game& game = start_game();
  game.held_directions = {Direction::East};
  HeldKeys down{};
  down[3] = true;  // Right
  app->timer_tick(now + 0.02, down, nullptr);
  EXPECT_EQ(game.held_directions, std::vector<Direction>{Direction::East});
  // Right is no longer down although no key-up came, so the poll ends the walk. Without this the
  // player would walk on until the next key.
  app->timer_tick(now + 0.04, HeldKeys{}, nullptr);
  EXPECT_TRUE(game.held_directions.empty());
}

TEST_F(AppTest, RepeatsInPlayAreDropped) {
  Game& game = start_game();
  app->key_pressed(Key::of(KeyCode::Up), {}, KeyPress::AutoRepeat, now);
  app->key_pressed(Key::of(KeyCode::Control), {}, KeyPress::AutoRepeat, now);
  // A repeat must not start a walk or an attack, for instance from a key still down from an
  // earlier screen. The real press below does start the walk.
  EXPECT_TRUE(game.held_directions.empty());
  EXPECT_FALSE(game.attack_held);
  press(KeyCode::Up);
  EXPECT_EQ(game.held_directions, std::vector<Direction>{Direction::North});
}

TEST_F(AppTest, TheVolumeAndTheBeepChangedInPlayAreKeptInTheSettings) {
  Game& game = start_game(Computer::Amd, Difficulty::Easy);
  app->front.change_settings([&](Settings& s) { s.volume = 3; }, SettingsWrite::ThisRunOnly);
  press(KeyCode::PageUp);
  EXPECT_EQ(game.volume(), 4u);
  EXPECT_EQ(app->front.settings().volume, 4u);
  EXPECT_EQ(last_spoken(), "Volume 4 of 10.");
  letter('t');
  // An Easy game keeps its beep in targeting_beep_easy, a Hard one in targeting_beep.
  EXPECT_FALSE(game.beep_on());
  EXPECT_FALSE(app->front.settings().targeting_beep_easy);
  EXPECT_FALSE(app->front.settings().targeting_beep);
  EXPECT_EQ(last_spoken(), "Targeting beep off.");
}

TEST_F(AppTest, TheGameReadsTheVolumeAndTheBeepOfItsGroupFromTheSettings) {
  Game& game = start_game(Computer::Amd, Difficulty::Hard);
  app->front.change_settings([&](Settings& s) { s.volume = 2; }, SettingsWrite::ThisRunOnly);
  app->front.change_settings([&](Settings& s) { s.targeting_beep = true; },
                             SettingsWrite::ThisRunOnly);
  // The two beep settings are set to opposite values, so beep_on can be true only if the Hard game
  // reads targeting_beep.
  app->front.change_settings([&](Settings& s) { s.targeting_beep_easy = false; },
                             SettingsWrite::ThisRunOnly);
  EXPECT_EQ(game.volume(), 2u);
  EXPECT_TRUE(game.beep_on());
  press(KeyCode::PageDown);
  EXPECT_EQ(app->front.settings().volume, 1u);
  EXPECT_EQ(game.volume(), 1u);
  letter('t');
  EXPECT_FALSE(app->front.settings().targeting_beep);
  EXPECT_FALSE(app->front.settings().targeting_beep_easy);
  EXPECT_FALSE(game.beep_on());
}

TEST_F(AppTest, ACopyOfTheHeldGameNeitherSpeaksNorChangesTheSettings) {
  Game& game = start_game();
  app->front.change_settings([&](Settings& s) { s.volume = 5; }, SettingsWrite::ThisRunOnly);
  Game copy = game;
  // The copy takes over the current values but loses its tie to the front: from here on its
  // changes and its speech stay with it.
  EXPECT_EQ(copy.volume(), 5u);
  copy.set_volume(9);
  copy.set_beep_on(!game.beep_on());
  copy.say("from the copy", Interrupt::No);
  Game moved = std::move(copy);
  moved.say("from the moved copy", Interrupt::No);
  EXPECT_EQ(app->front.settings().volume, 5u);
  EXPECT_NE(moved.beep_on(), game.beep_on());
  app->services(now);
  EXPECT_TRUE(spoken().empty());
  // Both sentences are in the moved game's own queue: the move carried over the first, and the
  // second shows that moving did not tie it to the front again.
  ASSERT_EQ(moved.outputs.size(), 2u);
  game.say("from the game", Interrupt::No);
  app->services(now);
  EXPECT_EQ(spoken(), Items{"from the game"});
}

TEST_F(AppTest, VersionNames) {
  struct Case {
    const char* text;
    const char* name;
  };
  const Case cases[] = {{"0.4.0", "Beta 0.4"},    {"0.4.2", "Beta 0.4.2"}, {"1", "version 1"},
                        {"0.4", "Beta 0.4"},      {"0.3.0.1", "Beta 0.3"}, {"1.x", "version 1.x"},
                        {" 2.1.3 ", "Beta 2.1.3"}};
  for (const Case& c : cases) EXPECT_EQ(version_name(c.text), c.name) << c.text;
}

TEST_F(AppTest, VersionsParseAsDotSeparatedWholeNumbers) {
  EXPECT_EQ(parse_version("0.3.0"), (std::vector<uint32_t>{0, 3, 0}));
  // White space around a part and one leading plus sign are accepted.
  EXPECT_EQ(parse_version(" +1 . 2 "), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(parse_version("4294967295"), (std::vector<uint32_t>{4294967295u}));
  // 4294967296 is one more than a part can hold. "1..2" and "1." have an empty part, and "1 2" has
  // a space inside one, where trimming does not reach.
  for (const char* bad : {"", "1..2", "1.", "-1", "1.x", "4294967296", "++1", "1 2"})
    EXPECT_FALSE(parse_version(bad).has_value()) << bad;
}

}  // namespace
}  // namespace tinbrawl
