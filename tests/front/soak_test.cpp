// A long run of random keys through the whole App, with games finished, lost and quit, the
// shop, saves, loads, program restarts and hand edits of the save files in between. After every
// step the front end and the slots must be in a state the rules allow.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "app/app.h"
#include "case_name.h"
#include "files/files.h"
#include "front/front.h"
#include "front/front_fixture.h"
#include "front/screen.h"
#include "front/slot_menus.h"
#include "saves/save_data.h"
#include "saves/seal.h"
#include "saves/settings.h"
#include "saves/slots.h"

namespace tinbrawl {
namespace {

namespace fs = std::filesystem;
using testing_support::RecordingSound;
using testing_support::RecordingSpeech;
using testing_support::RecordingWorkers;
using testing_support::TemporaryFolder;

// Counts rounds of the test body, not keys, since one round can press several keys or run up to
// 150 timer ticks. The minimum counts at the end of the test depend on it, so a much smaller
// number could fail them without any fault in the program.
constexpr int STEPS = 3000;
// Slots are numbered from 1, while list cursors count from 0.
constexpr uint32_t SLOTS = 5;
// Indexed by index_of() of the saved value, so the order must match the program's own. The words
// are spelled out here, so a changed or reordered name in the program shows up as a failed
// comparison.
constexpr std::array<std::string_view, 4> DIFFICULTY_TEXT = {"Easy", "Normal", "Hard", "Insane"};
constexpr std::array<std::string_view, 3> COMPUTER_TEXT = {"AMD", "Intel", "Apple"};

// What the two files of a slot hold, read independently of the slot code.
struct SlotOnDisk {
  std::optional<std::string> main_bytes;
  std::optional<std::string> backup_bytes;
  SealCheck main;
  SealCheck backup;

  // The pointer leads into this object, so the SlotOnDisk must be kept in a variable for as long
  // as the result is used.
  const seal_check::Valid* valid_main() const { return std::get_if<seal_check::Valid>(&main); }
  const seal_check::Valid* valid_backup() const { return std::get_if<seal_check::Valid>(&backup); }
  // The higher count of the two files wins, and a file that is missing or not valid counts as 0.
  // With 0 strikes in the main file and 1 in the backup the slot has 1, so putting back an older
  // main file does not lower it.
  int strikes() const {
    int most = 0;
    if (valid_main())
      most = std::max<int>(most, valid_main()->strikes);
    if (valid_backup())
      most = std::max<int>(most, valid_backup()->strikes);
    return most;
  }
  // The save the slot restores from when it is loaded and its main file is not untouched.
  const seal_check::Valid* source() const { return valid_main() ? valid_main() : valid_backup(); }
};

std::string slot_name(uint32_t slot) {
  return "Slot " + std::to_string(slot) + ".txt";
}
std::string backup_name(uint32_t slot) {
  return "Slot " + std::to_string(slot) + " backup.dat";
}

// Each step performs one random action, reads the folder into `files`, and compares it with
// `seen`, the folder after the step before. Any difference must then be a write by the program, so
// hand edits are copied into `seen` as soon as they are made. The predictions come from the bytes
// on disk and the recorded speech, and are held against what the App shows and stores. The order
// observe, check, remember must stay: remembering before the checks would hide every write.
class Soak : public ::testing::TestWithParam<uint64_t> {
 protected:
  RecordingSpeech speech;
  RecordingSound sound;
  RecordingWorkers workers;
  TemporaryFolder saves;
  // Declared after the recorders and the folder, so it is destroyed before the objects it works
  // with.
  std::unique_ptr<App> app;
  // Nearly every choice draws from this one generator, so an added or removed draw changes the
  // rest of the run. The standard does not fix the exact results of uniform_real_distribution, so
  // another standard library can produce a different run from the same seed.
  std::mt19937_64 random{GetParam()};
  // Only wait() moves this clock, and it carries on over a restart of the App, so time never runs
  // backwards.
  double now = 50.0;
  int step = 0;
  // Every slot file as the test last saw it; a difference after a step is the program's write.
  std::map<std::string, std::optional<std::string>> seen;
  // Keyed by the whole text of a file, so identical main and backup files are checked once, and an
  // older text that comes back is not checked again.
  std::map<std::string, SealCheck> seal_checks;
  std::map<std::string, std::optional<std::string>> files;  // the folder at the last observation
  int notices = 0;                                          // load notices shown in message boxes

  fs::path path(const std::string& name) const { return saves.path() / name; }

  // A missing file gives nullopt, which is different from an empty file. Binary mode keeps the
  // \r\n line ends that the comparisons depend on, and opening at the end lets tellg() give the
  // size.
  std::optional<std::string> bytes(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary | std::ios::ate);
    if (!in)
      return std::nullopt;
    std::string text(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    return text;
  }

  // Checking a seal is slow in a sanitized build, and files change seldom.
  SealCheck checked(const std::optional<std::string>& file) {
    if (!file)
      return seal_check::NotFound{};
    auto known = seal_checks.find(*file);
    if (known == seal_checks.end())
      known = seal_checks.emplace(*file, check_text(*file)).first;
    return known->second;
  }

  // Reads the files at the moment of the call. Loading needs this just before and just after its
  // key press, where the observation of the last step would not show the write.
  SlotOnDisk on_disk(uint32_t slot) {
    return slot_of(bytes(slot_name(slot)), bytes(backup_name(slot)));
  }

  SlotOnDisk slot_of(std::optional<std::string> main, std::optional<std::string> backup) {
    SlotOnDisk d;
    d.main_bytes = std::move(main);
    d.backup_bytes = std::move(backup);
    // The check must read the members, because the parameters have been moved from.
    d.main = checked(d.main_bytes);
    d.backup = checked(d.backup_bytes);
    return d;
  }

  // The slot as the last observation found it; file access is slow on some systems, so each
  // step reads the folder once.
  SlotOnDisk observed(uint32_t slot) {
    return slot_of(files[slot_name(slot)], files[backup_name(slot)]);
  }

  void observe() {
    for (uint32_t slot = 1; slot <= SLOTS; ++slot) {
      files[slot_name(slot)] = bytes(slot_name(slot));
      files[backup_name(slot)] = bytes(backup_name(slot));
    }
    files[std::string(SETTINGS_FILE_NAME)] = bytes(std::string(SETTINGS_FILE_NAME));
  }

  // Gives 0 to n - 1; n must not be 0.
  uint64_t below(uint64_t n) { return random() % n; }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }

  void start_app() {
    // Braces evaluate their elements from left to right, so the order of the two random draws is
    // fixed.
    AppSetup setup{saves.path(), chance(0.15), random(), now};
    // The new App is built before the assignment destroys the old one, so both exist for a moment
    // over the same folder.
    app = std::make_unique<App>(setup, speech, sound, workers);
    app->services(now);
  }

  // Must follow observe(), since it copies the last observation and does not read the folder
  // itself.
  void remember_files() { seen = files; }

  // --- The player's actions ---

  Key random_key() {
    // Up, Down and Enter stand here twice and so come up twice as often as the other keys.
    static constexpr std::array<KeyCode, 14> MENU_KEYS = {
        KeyCode::Up,    KeyCode::Down,   KeyCode::Up,       KeyCode::Down, KeyCode::Enter,
        KeyCode::Enter, KeyCode::Escape, KeyCode::Home,     KeyCode::End,  KeyCode::Left,
        KeyCode::Right, KeyCode::PageUp, KeyCode::PageDown, KeyCode::Space};
    static constexpr std::string_view LETTERS = "acdhilmprstbz";
    // Twenty equal shares: 0 to 13 pick from the table, whose size the 14 must match, 14 to 16 a
    // letter, 17 a digit, 18 Control or Tab, and 19 mostly F1 or F2. F1 thus gets 0.05 * 0.6, or 3
    // percent of the keys.
    const uint64_t pick = below(20);
    if (pick < 14)
      return Key::of(MENU_KEYS[pick]);
    if (pick < 17)
      return Key::of_letter(LETTERS[below(LETTERS.size())]);
    if (pick < 18)
      return Key::of_digit(static_cast<uint8_t>(below(10)));
    if (pick < 19)
      return Key::of(chance(0.5) ? KeyCode::Control : KeyCode::Tab);
    if (chance(0.6))
      return Key::of(KeyCode::F1);
    return Key::of(chance(0.75) ? KeyCode::F2 : KeyCode::Escape);
  }

  // The first move of the cursor that a menu makes, checked against the list it shows.
  void press_checked(Key key, bool shift, bool ctrl) {
    const bool moves = key.code == KeyCode::Up || key.code == KeyCode::Down ||
                       key.code == KeyCode::Home || key.code == KeyCode::End;
    const bool menu = cursor_of(app->front.screen()) != nullptr;
    // This is the number of the variant's alternative, that is, which kind of screen is shown, and
    // not the place of the cursor.
    const size_t before = app->front.screen().index();
    const size_t said_before = speech.said.size();
    const KeyPress press = chance(0.05) ? KeyPress::AutoRepeat : KeyPress::Fresh;
    app->key_pressed(key, {.shift = shift, .ctrl = ctrl}, press, now);
    // Only a cursor key on a menu that is still the same kind of screen afterwards is checked
    // further. That also guarantees that cursor_of() below is not null.
    if (!(moves && menu) || app->front.screen().index() != before)
      return;
    // A repeated Home or End is not held to the rule of one spoken line; a repeated Up or Down is.
    if (press == KeyPress::AutoRepeat && key.code != KeyCode::Up && key.code != KeyCode::Down)
      return;
    const std::vector<std::string> items = screen_items(app->front);
    const uint32_t index = *cursor_of(app->front.screen());
    ASSERT_LT(index, items.size());
    ASSERT_EQ(speech.said.size(), said_before + 1) << "a move speaks one line";
    // With the cursor at index 1 of four items, the line for "Load game" must be "Load game, 2 of
    // 4".
    EXPECT_EQ(speech.said.back().text, items[index] + ", " + std::to_string(index + 1) + " of " +
                                           std::to_string(items.size()));
    EXPECT_TRUE(speech.said.back().interrupt);
  }

  // Loads the slot under the cursor, predicting from the files what it must do to them.
  void press_enter_on_load_list() {
    // The caller must have made sure that the load list is the screen shown.
    const uint32_t slot = app->front.shown<screen::LoadGame>().index + 1;
    if (slot > SLOTS) {
      press_checked(Key::of(KeyCode::Enter), false, false);
      return;
    }
    const SlotOnDisk before = on_disk(slot);
    app->key_pressed(Key::of(KeyCode::Enter), {}, KeyPress::Fresh, now);
    const SlotOnDisk after = on_disk(slot);
    const bool untouched_main = before.valid_main() && !before.valid_main()->edited;
    // Four cases leave both files alone: no main file, even with a good backup; a locked slot; an
    // unedited main file; and no valid save in either file. Only the unedited main file can open
    // the shop, and not if the backup's strikes lock the slot.
    const bool nothing_written = !before.main_bytes || before.strikes() == MOST_STRIKES ||
                                 untouched_main || !before.source();
    if (nothing_written) {
      EXPECT_EQ(after.main_bytes, before.main_bytes) << "slot " << slot;
      EXPECT_EQ(after.backup_bytes, before.backup_bytes) << "slot " << slot;
      EXPECT_EQ(showing<screen::Shop>(app->front.screen()),
                untouched_main && before.strikes() < MOST_STRIKES);
      return;
    }
    // A strike: both files hold the same untouched save with one strike more.
    const int strikes = before.strikes() + 1;
    ASSERT_TRUE(after.valid_main()) << "slot " << slot;
    EXPECT_FALSE(after.valid_main()->edited);
    EXPECT_EQ(after.valid_main()->strikes, strikes);
    EXPECT_EQ(after.main_bytes, after.backup_bytes);
    // The save comes from the main file if its seal check is valid, even when it is marked as
    // edited, and otherwise from the backup.
    SaveData expected = before.source()->data;
    // Only the second strike takes anything, and integer division drops the remainder: 101 money
    // becomes 50. The first strike changes nothing but the count.
    if (strikes == 2) {
      expected.money /= 2;
      expected.points /= 2;
      for (int64_t& n : expected.ammo) n /= 2;
      for (int64_t& n : expected.carried) n /= 2;
    }
    EXPECT_EQ(after.valid_main()->data, expected) << "slot " << slot;
    // The strike that reaches the limit is still written to both files, but the game is not
    // loaded.
    EXPECT_EQ(showing<screen::Shop>(app->front.screen()), strikes < MOST_STRIKES);
    if (strikes < MOST_STRIKES) {
      ASSERT_TRUE(app->front.game());
      EXPECT_EQ(app->front.game()->money, expected.money);
      EXPECT_EQ(app->front.game()->level, expected.level_done);
    }
  }

  // Sends a plain key with no checks of its own, for the fixed key sequences in the test body; the
  // checks at the end of the step cover the result.
  void tap(KeyCode code) { app->key_pressed(Key::of(code), {}, KeyPress::Fresh, now); }
  void tap_letter(char c) { app->key_pressed(Key::of_letter(c), {}, KeyPress::Fresh, now); }

  void press() {
    const Key key = random_key();
    const bool shift = chance(0.1);
    const bool ctrl = chance(key.code == KeyCode::Letter ? 0.3 : 0.05);
    // Enter with Shift goes the ordinary way. The drawn Ctrl is dropped on the load path, which
    // sends a bare Enter.
    if (key.code == KeyCode::Enter && !shift && showing<screen::LoadGame>(app->front.screen()))
      press_enter_on_load_list();
    else
      press_checked(key, shift, ctrl);
  }

  void wait() {
    // Mostly 1 to 10 ticks, but one wait in ten draws from 1 to 150, which moves the clock by up
    // to 3.0.
    const int ticks = 1 + static_cast<int>(below(chance(0.1) ? 150 : 10));
    for (int i = 0; i < ticks; ++i) {
      now += 0.02;
      HeldKeys held{};
      held[below(5)] = chance(0.3);
      app->timer_tick(now, held, nullptr);
      // Boxes are closed after each tick, so the next tick starts with none waiting.
      while (std::optional<std::string> box = app->next_box()) {
        notices += 1;
        app->box_closed(now);
      }
      // Once its closing time is reached the App gets no more ticks. The test body starts a new
      // one when it finds the Closing screen.
      if (app->close_at && now >= *app->close_at)
        return;
    }
  }

  // The level is over as if its boss were beaten, at a level of the test's choosing, so that
  // the next step enters the shop; or the last life is lost.
  void finish_level() {
    // Writes straight into the running game, so the caller must have checked that there is one.
    Game& game = *app->front.game();
    if (chance(0.2)) {
      game.state = game_state::GameOver{};
      return;
    }
    // Levels 1 to 10 are equally likely, so about two finished levels in ten are 5 or 10, the ones
    // followed by the automatic save.
    game.level = 1 + static_cast<uint32_t>(below(10));
    game.money = static_cast<int64_t>(below(3000));
    game.state = game_state::LevelDone{0.0};
  }

  void worker_message() {
    // The second draw is made only if the first fails, which gives one half newer version, one
    // quarter no newer version and one quarter failed install.
    if (chance(0.5)) {
      UpdateInfo info{"0." + std::to_string(4 + below(3)) + ".0", "tinbrawl.zip",
                      std::string(64, 'a'), "", 10};
      app->worker_message(CheckResult{CheckKind::Automatic, check_outcome::NewerVersion{info}},
                          now);
    } else if (chance(0.5)) {
      app->worker_message(CheckResult{CheckKind::Asked, check_outcome::NoNewerVersion{}}, now);
    } else {
      app->worker_message(InstallFinished{install_outcome::Failure{"The download failed."}}, now);
    }
    app->services(now);
  }

  // A hand edit of one of the slot files, of the kinds players make.
  void edit_a_file() {
    const uint32_t slot = 1 + static_cast<uint32_t>(below(SLOTS));
    const std::string name = chance(0.75) ? slot_name(slot) : backup_name(slot);
    std::optional<std::string> text = bytes(name);
    if (!text) {
      // Stands for a player who copies the backup over a lost main file. A missing backup is never
      // recreated.
      if (chance(0.3) && bytes(backup_name(slot)) && name == slot_name(slot))
        write_bytes(name, *bytes(backup_name(slot)));
      return;
    }
    std::string& t = *text;
    const auto line_starting = [&t](std::string_view key) { return t.find(key); };
    switch (below(9)) {
      case 0:
        // The digit goes directly after the equals sign: money=250 with a 7 becomes money=7250.
        if (const size_t at = line_starting("money="); at != std::string::npos)
          t.insert(at + 6, std::to_string(1 + below(9)));
        break;
      case 1:
        if (const size_t at = line_starting("points="); at != std::string::npos)
          t.insert(at + 7, "9");
        break;
      case 2:
        // Adds an empty line after the first one. Without any line end, npos + 1 wraps to 0 and
        // the empty line goes to the front.
        t.insert(t.find('\n') + 1, "\r\n");
        break;
      case 3:
        // Removes each \r and leaves the \n, as an editor that saves with bare line feeds would.
        for (size_t at = t.find("\r\n"); at != std::string::npos; at = t.find("\r\n", at))
          t.erase(at, 1);
        break;
      case 4:
        if (const size_t at = line_starting("lives="); at != std::string::npos)
          t.insert(at, " ");
        break;
      case 5:
        // Changes the last hex digit in the text: 0 becomes 1 and anything else becomes 0, so the
        // text always differs afterwards.
        if (const size_t at = t.find_last_of("0123456789abcdef"); at != std::string::npos)
          t[at] = t[at] == '0' ? '1' : '0';
        break;
      case 6:
        t.resize(t.size() / 2);
        break;
      case 7:
        fs::remove(path(name));
        // Returns at once, because the write after the switch would bring the file back.
        return;
      default:
        if (const size_t at = line_starting("carried="); at != std::string::npos)
          t.insert(at + 8, "1");
        break;
    }
    write_bytes(name, t);
  }

  void write_bytes(const std::string& name, std::string_view text) {
    // The stream closes when the function returns, so the new text is on disk before anything
    // reads it again.
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }

  // --- What must always hold ---

  std::string expected_slot_line(uint32_t slot, const SlotOnDisk& d) {
    const std::string head =
        "Slot " + std::to_string(slot) + (slot == AUTO_SAVE_SLOT ? ", the auto-save" : "");
    // The order of these tests is part of the rule. A slot without a main file reads as empty even
    // if its backup is good or locked, and a locked slot says so before its save is looked at.
    if (!d.main_bytes)
      return head + ", empty";
    if (d.strikes() == MOST_STRIKES)
      return head + ", locked";
    const seal_check::Valid* source = d.source();
    if (!source)
      return head + ", can't be used";
    return head + ", level " + std::to_string(source->data.level_done) + " done, " +
           std::string(DIFFICULTY_TEXT[index_of(source->data.difficulty)]) + ", " +
           std::string(COMPUTER_TEXT[index_of(source->data.computer)]);
  }

  void check_screen() {
    SCOPED_TRACE("screen " + std::to_string(app->front.screen().index()));
    ASSERT_FALSE(app->front.screen().valueless_by_exception());
    // The key help stands in front of the screen it returns to, and never in front of itself.
    ASSERT_EQ(showing<screen::KeyHelp>(app->front.screen()),
              app->front.before_key_help.has_value());
    // From here `s` is the screen underneath the key help, so the rules about the game hold while
    // the help is open too.
    const Screen& s =
        app->front.before_key_help ? *app->front.before_key_help : app->front.screen();
    ASSERT_FALSE(showing<screen::KeyHelp>(s));
    const bool shop_screen = showing<screen::Shop>(s) || showing<screen::SaveSlot>(s) ||
                             showing<screen::ConfirmOverwrite>(s);
    if (showing<screen::Playing>(s) || shop_screen) {
      ASSERT_TRUE(app->front.game()) << "no game behind the playing or a shop screen";
    } else if (app->front.game()) {
      if (const auto* learn = std::get_if<screen::LearnSounds>(&s)) {
        EXPECT_EQ(learn->opened_from, OpenedFrom::PauseMenu) << "a game outlived its screens";
      } else {
        // Fatal, because the std::get on the next line would throw for any other screen.
        ASSERT_TRUE(showing<screen::SettingsMenu>(s)) << "a game outlived its screens";
        EXPECT_EQ(std::get<screen::SettingsMenu>(s).opened_from, OpenedFrom::PauseMenu);
      }
    }
    if (shop_screen) {
      EXPECT_TRUE(std::holds_alternative<game_state::LevelDone>(app->front.game()->state));
    }
    if (const auto* confirm = app->front.shown_if<screen::ConfirmOverwrite>()) {
      // Slot 5 is written by the automatic save alone, so the shop must never ask about
      // overwriting it.
      EXPECT_TRUE(confirm->slot >= 1 && confirm->slot <= BOUGHT_SLOTS_IN_SHOP);
    }

    const uint32_t* cursor = cursor_of(app->front.screen());
    const std::vector<std::string> items = screen_items(app->front);
    if (!cursor) {
      EXPECT_TRUE(items.empty());
      return;
    }
    ASSERT_FALSE(items.empty()) << "a menu without items";
    for (const std::string& item : items) {
      EXPECT_FALSE(item.empty());
      EXPECT_NE(item.back(), '.') << item;
    }
    // A list shows the slots as they were when it read them: on opening, or after a strike.
    const screen::SlotLines* kept = nullptr;
    if (const auto* load = app->front.shown_if<screen::LoadGame>())
      kept = &load->slots;
    if (const auto* save = app->front.shown_if<screen::SaveSlot>())
      kept = &save->slots;
    // Compares the shared pointers, not the texts. The expected lines are rebuilt only for a new
    // reading, so a hand edit made while a list is open must not change what it shows.
    if (kept && kept->lines != list_read) {
      list_read = kept->lines;
      list_shown.clear();
      for (uint32_t slot = 1; slot <= items.size(); ++slot)
        list_shown.push_back(expected_slot_line(slot, observed(slot)));
    }
    if (kept) {
      EXPECT_EQ(items, list_shown);
    }
    if (showing<screen::MainMenu>(app->front.screen())) {
      bool any = false;
      // Only main files count: a backup left on its own must not bring up "Load game".
      for (uint32_t slot = 1; slot <= SLOTS; ++slot)
        any = any || files[slot_name(slot)].has_value();
      EXPECT_EQ(items.size() > 1 && items[1] == "Load game", any);
      EXPECT_EQ(items.back(), "Quit");
    }
  }

  // What the lists show of a slot whose files changed: empty, locked, unusable or its save.
  void check_summary(uint32_t slot) {
    const SlotOnDisk d = observed(slot);
    const bool changed =
        d.main_bytes != seen[slot_name(slot)] || d.backup_bytes != seen[backup_name(slot)];
    if (!changed)
      return;
    // The last of the lines up to this slot is the slot's own. It is asked for directly, so the
    // slot is checked whichever screen is open.
    const std::string line = slot_lines(app->front, {}, slot).back();
    EXPECT_EQ(line, expected_slot_line(slot, d)) << "at step " << step;
    // True for any main file that exists, even one that is locked or can't be used.
    EXPECT_EQ(has_save(saves.path(), slot), d.main_bytes.has_value());
  }

  void check_files() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(saves.path(), error))
      EXPECT_NE(entry.path().extension(), ".new")
          << "half-written file " << entry.path().filename() << " at step " << step;
    // No settings file is lawful. If there is one, it must match the current settings after every
    // step, as the test never edits it.
    if (const std::optional<std::string>& settings = files[std::string(SETTINGS_FILE_NAME)]) {
      EXPECT_EQ(*settings, with_crlf(settings_text(app->front.settings())));
    }

    for (uint32_t slot = 1; slot <= SLOTS; ++slot) {
      const SlotOnDisk d = observed(slot);
      const bool main_written = d.main_bytes != seen[slot_name(slot)];
      const bool backup_written = d.backup_bytes != seen[backup_name(slot)];
      if (!main_written && !backup_written)
        continue;
      SCOPED_TRACE("slot " + std::to_string(slot) + " written at step " + std::to_string(step));
      check_summary(slot);
      // The program writes both files of a slot at once, the same sealed text, and deletes none.
      ASSERT_TRUE(d.main_bytes && d.backup_bytes);
      EXPECT_EQ(*d.main_bytes, *d.backup_bytes);
      ASSERT_TRUE(d.valid_main());
      EXPECT_FALSE(d.valid_main()->edited);
      // Rebuilding the text from the parsed save must give the same bytes, which shows that
      // reading the file lost nothing and that its layout is the standard one.
      EXPECT_EQ(*d.main_bytes,
                with_crlf(file_text(body_text(d.valid_main()->data, d.valid_main()->strikes))));
    }
  }

  static constexpr uint32_t BOUGHT_SLOTS_IN_SHOP = 4;
  // The lines the open slot list read, held so that a new reading is told apart.
  std::shared_ptr<const std::vector<std::string>> list_read;
  std::vector<std::string> list_shown;
};

TEST_P(Soak, EveryStepLeavesTheFrontEndAndTheSlotsInALawfulState) {
  start_app();
  observe();
  // What the first start leaves in the folder is the baseline and is not checked as a write.
  remember_files();
  int shops = 0, loads = 0, saves_bought = 0, games = 0;
  // A failed ASSERT in a helper only returns from that helper, so the loop has to look for fatal
  // failures itself.
  for (step = 0; step < STEPS && !HasFatalFailure(); ++step) {
    // One draw from 0 to 99 runs down the chain below. A branch whose screen does not fit passes
    // the draw on: an 8 without a running level ends in wait(), and a 32 on a screen without a
    // branch of its own presses a random key.
    const uint64_t pick = below(100);
    const bool was_shop = showing<screen::Shop>(app->front.screen());
    // Taken from `seen` before the action, because an automatic save in this step overwrites the
    // count.
    const int strikes_before_5 =
        slot_of(seen[slot_name(AUTO_SAVE_SLOT)], seen[backup_name(AUTO_SAVE_SLOT)]).strikes();
    if (showing<screen::Closing>(app->front.screen()) || pick < 1) {
      start_app();
    } else if (pick < 4) {
      edit_a_file();
      observe();
      // The summaries are checked while `seen` still differs from the edited files. Remembering
      // them afterwards keeps check_files() from taking the edit for a write by the program.
      for (uint32_t slot = 1; slot <= SLOTS; ++slot) check_summary(slot);
      remember_files();
    } else if (pick < 6) {
      worker_message();
    } else if (pick < 12 && app->front.game() && showing<screen::Playing>(app->front.screen()) &&
               std::holds_alternative<game_state::Playing>(app->front.game()->state)) {
      finish_level();
    } else if (pick < 30) {
      wait();
    } else if (pick < 36 && showing<screen::MainMenu>(app->front.screen())) {
      // Keys that lead from the main menu into a new game or the load list, so that the run
      // does not idle there.
      tap(KeyCode::Home);
      if (chance(0.5)) {
        tap(KeyCode::Enter);
        for (uint64_t downs = below(3); downs > 0; --downs) tap(KeyCode::Down);
        tap(KeyCode::Enter);
        tap(KeyCode::Enter);
      } else {
        // The second item is "Load game" when a main file exists. Three times in ten the cursor is
        // just left there.
        tap(KeyCode::Down);
        if (chance(0.7))
          tap(KeyCode::Enter);
      }
    } else if (pick < 45 && showing<screen::LoadGame>(app->front.screen())) {
      // Zero to four moves down reach all five slots from the top of the list.
      for (uint64_t downs = below(5); downs > 0; --downs) tap(KeyCode::Down);
      press_enter_on_load_list();
    } else if (pick < 40 && showing<screen::Shop>(app->front.screen())) {
      // Save into a slot, over a used one too.
      tap_letter('s');
      for (uint64_t downs = below(4); downs > 0; --downs) tap(KeyCode::Down);
      tap(KeyCode::Enter);
      tap(KeyCode::Enter);
    } else if (pick < 50 && (showing<screen::SaveSlot>(app->front.screen()) ||
                             showing<screen::ConfirmOverwrite>(app->front.screen()))) {
      // The slot lists are left soon.
      tap(chance(0.5) ? KeyCode::Enter : KeyCode::Escape);
    } else {
      press();
    }
    if (HasFatalFailure())
      break;
    while (std::optional<std::string> box = app->next_box()) {
      // Any box still waiting after an action must be a strike notice.
      EXPECT_TRUE(box->starts_with("Busted! ")) << *box;
      notices += 1;
      app->box_closed(now);
    }
    // Counts entries into the shop, not steps spent there.
    if (app->front.game() && showing<screen::Shop>(app->front.screen()) && !was_shop)
      ++shops;
    // Read after the boxes are closed, so that anything written by then is part of this step.
    observe();
    // The spoken line is the sign of an automatic save. The recorded speech is emptied at the end
    // of each step, so it can only come from this one.
    const bool auto_saved = std::any_of(speech.said.begin(), speech.said.end(), [](const auto& s) {
      return s.text == "Your game was saved in slot 5, the auto-save.";
    });
    if (auto_saved) {
      // The automatic save after levels 5 and 10 keeps strikes and unlocks a locked slot.
      const SlotOnDisk five = observed(AUTO_SAVE_SLOT);
      ASSERT_TRUE(five.valid_main());
      EXPECT_EQ(five.valid_main()->data.level_done, app->front.game()->level);
      // A slot with 1 strike keeps it, while one at the limit starts again from 0.
      EXPECT_EQ(five.valid_main()->strikes,
                strikes_before_5 == MOST_STRIKES ? 0 : strikes_before_5);
    }
    for (const RecordingSpeech::Said& s : speech.said) {
      // Each comparison adds 0 or 1, so these totals count spoken confirmations, not keys pressed.
      loads += s.text.ends_with(" loaded.");
      saves_bought += s.text.starts_with("Saved in slot ");
      games += s.text.starts_with("A new game on ");
    }
    speech.said.clear();
    sound.played.clear();
    check_screen();
    check_files();
    remember_files();
  }
  // The run went through the paths it is meant to soak.
  EXPECT_GT(games, 10);
  EXPECT_GT(shops, 10);
  EXPECT_GT(loads, 3);
  // Bought saves and notices are only reported; no minimum is required of them.
  std::printf("soak %d steps: %d games, %d shops, %d loads, %d saves bought, %d notices\n", STEPS,
              games, shops, loads, saves_bought, notices);
  RecordProperty("shops", shops);
  RecordProperty("loads", loads);
  RecordProperty("saves", saves_bought);
}

// Each seed is a full run of its own with a fresh folder. The seed is part of the test name, so a
// failing run can be picked out and repeated.
INSTANTIATE_TEST_SUITE_P(Seeds, Soak, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<uint64_t>& p) {
                           return testing_support::case_name("seed", p.param);
                         });

}  // namespace
}  // namespace tinbrawl
