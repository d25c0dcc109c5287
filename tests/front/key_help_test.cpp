/*
 * Holds the key help against what the keys really do. The main test opens each screen, reads its
 * list with F2, then presses the keys one by one on a freshly opened copy of that screen and
 * compares any noticeable effect with the lines. A fresh App for each press matters, since one key
 * can move the cursor, change the screen or alter the game before the next is tried. The other
 * tests check the wording of lines, that play stands still under the list, and that Escape returns
 * to the screen beneath.
 */
#include "front/key_help.h"

#include <functional>
#include <string>
#include <vector>

#include "front/front.h"
#include "front/front_fixture.h"
#include "front/learn_sounds.h"

namespace tinbrawl::testing_support {
namespace {

using Items = std::vector<std::string>;

class KeyHelpTest : public FrontTest {
 protected:
  // The name labels a failure in the trace; open presses its keys on an App that has just started,
  // with the main menu at its first item.
  struct ScreenSetup {
    std::string name;
    std::function<void(KeyHelpTest&)> open;
  };

  // Every screen the key help can be opened on, reached as a player reaches it.
  static std::vector<ScreenSetup> screens() {
    // The order matters, because the saves folder is shared by all setups of one test and open()
    // does not empty it. The settings are the second menu item only while no save exists, so they
    // come before the setup that writes a slot file. The sounds are reached from the end of the
    // menu, where the extra item makes no difference.
    return {
        {"main menu", [](KeyHelpTest&) {}},
        {"computers", [](KeyHelpTest& t) { t.press(KeyCode::Enter); }},
        {"difficulties",
         [](KeyHelpTest& t) {
           t.press(KeyCode::Enter);
           t.press(KeyCode::Enter);
         }},
        {"settings",
         [](KeyHelpTest& t) {
           t.press(KeyCode::Down);
           t.press(KeyCode::Enter);
         }},
        {"load game",
         [](KeyHelpTest& t) {
           // The file has to exist before the keys are pressed: with it, the same Down and Enter
           // that open the settings elsewhere open the list of saves.
           t.put_slot_file(2);
           t.press(KeyCode::Down);
           t.press(KeyCode::Enter);
         }},
        {"learn the sounds",
         [](KeyHelpTest& t) {
           t.press(KeyCode::End);
           t.press(KeyCode::Up);
           t.press(KeyCode::Enter);
         }},
        {"play", [](KeyHelpTest& t) { t.start_game(); }},
        {"pause menu",
         [](KeyHelpTest& t) {
           t.start_game();
           t.press(KeyCode::Escape);
         }},
        {"shop", [](KeyHelpTest& t) { t.open_shop(Computer::Amd, Difficulty::Normal, 2, 500); }},
        {"save slots",
         [](KeyHelpTest& t) {
           // Normal is needed here, as the shop refuses a bought save on Insane and S would then
           // open no slots.
           t.open_shop(Computer::Amd, Difficulty::Normal, 2, 500);
           t.letter('s');
         }},
        {"a group of learn the sounds",
         [](KeyHelpTest& t) {
           t.press(KeyCode::End);
           t.press(KeyCode::Up);
           t.press(KeyCode::Enter);
           t.press(KeyCode::Enter);
         }},
    };
  }

  void open(const ScreenSetup& setup) {
    // The old App goes before the new one is built, so the two never share the recorders or the
    // saves folder.
    app.reset();
    start_quietly();
    setup.open(*this);
    clear();
  }

  // Whether the key did anything the player could notice.
  bool acts(Key key, bool shift, bool ctrl) {
    const auto before = app->front.screen().index();
    const uint32_t* cursor = cursor_of(app->front.screen());
    // The number is copied now, since the key may change the very screen this pointer looks into.
    // A screen without a cursor gives null, and the comparison below is then left out.
    const uint32_t cursor_before = cursor ? *cursor : 0;
    const std::vector<std::string> loops_before = loop_keys();
    clear();
    press(key, shift, ctrl);
    const uint32_t* cursor_after = cursor_of(app->front.screen());
    // Speech and one-shot sounds count from the clear() just before the press. The rest catches
    // silent effects: a request for the manual, another kind of screen, a moved cursor or a
    // changed set of loops.
    return !speech.said.empty() || !sound.played.empty() || app->take_manual_request() ||
           app->front.screen().index() != before ||
           (cursor_after && *cursor_after != cursor_before) || loop_keys() != loops_before;
  }

  std::vector<std::string> loop_keys() const {
    std::vector<std::string> keys;
    // clear() keeps the recorded loops, so the last entry is the set most recently sent, even if
    // that was before the key. With nothing sent yet the result is empty.
    if (!sound.continuous.empty())
      for (const LoopRequest& loop : sound.continuous.back()) keys.push_back(loop.key);
    return keys;
  }

  static std::vector<Key> every_key() {
    std::vector<Key> keys;
    for (const KeyCode code :
         {KeyCode::Up, KeyCode::Down, KeyCode::Left, KeyCode::Right, KeyCode::Space,
          KeyCode::Control, KeyCode::Tab, KeyCode::Enter, KeyCode::Escape, KeyCode::PageUp,
          KeyCode::PageDown, KeyCode::Home, KeyCode::End, KeyCode::F1, KeyCode::F2, KeyCode::Comma,
          KeyCode::Period})
      keys.push_back(Key::of(code));
    // One digit stands for all of them; name_of passes on only the key code, not which digit it
    // was.
    keys.push_back(Key::of_digit(1));
    for (char c = 'a'; c <= 'z'; ++c) keys.push_back(Key::of_letter(c));
    return keys;
  }

  // Letters are kept in lower case but listed in upper case: 'h' is 7 after 'a', which gives 'H'.
  static std::string name_of(Key key) {
    if (key.code == KeyCode::Letter)
      return std::string(1, static_cast<char>(key.letter - 'a' + 'A'));
    return key_name(KeyChord{.code = key.code});
  }

  // The colon and space make the match exact: "H" does not match "Home: ", and "Control" does not
  // match a line that begins with "Control+".
  static bool listed(const Items& lines, const std::string& name) {
    for (const std::string& line : lines)
      if (line.starts_with(name + ": "))
        return true;
    return false;
  }
};

// The list names a key exactly when the key does something there: plain, with Shift (a line
// without Shift also takes it), and with Control where a line says so.
TEST_F(KeyHelpTest, OnEveryScreenTheListNamesExactlyTheKeysThatDoSomething) {
  for (const ScreenSetup& setup : screens()) {
    SCOPED_TRACE(setup.name);
    open(setup);
    press(KeyCode::F2);
    ASSERT_TRUE(showing<screen::KeyHelp>(app->front.screen()));
    const Items lines = screen_items(app->front);
    // Guards against a list so short that the comparisons below would say little.
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Escape: close this list and go back");
    EXPECT_TRUE(speech.said.back().text.ends_with("Escape: close this list and go back, 1 of " +
                                                  std::to_string(lines.size())))
        << speech.said.back().text;
    for (const Key key : every_key()) {
      const std::string name = name_of(key);
      SCOPED_TRACE(name);
      open(setup);
      EXPECT_EQ(acts(key, false, false), listed(lines, name));
      open(setup);
      EXPECT_EQ(acts(key, true, false), listed(lines, "Shift+" + name) || listed(lines, name));
      if (listed(lines, "Control+" + name)) {
        open(setup);
        EXPECT_TRUE(acts(key, false, true));
      }
    }
  }
}

TEST_F(KeyHelpTest, ALineSaysWhatItsKeyDoes) {
  start_game();
  press(KeyCode::F2);
  const Items lines = screen_items(app->front);
  EXPECT_EQ(spoken().back(), "Keys in play. Escape: close this list and go back, 1 of " +
                                 std::to_string(lines.size()));
  for (const char* line : {"Shift+R: the doors of the room", "H: your health",
                           "Control: attack with the weapon in hand; hold it to keep attacking",
                           "Page Up: game sound louder", "Escape: pause the game",
                           "F1: open the manual in your browser"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  press(KeyCode::Escape);
  clear();
  // With the list closed, two of the keys it named are tried in play, so the lines are checked
  // against the effect and not only as text.
  letter('h');
  EXPECT_EQ(spoken(), Items{"Health 100 of 100."});
  letter('r', true);
  EXPECT_EQ(played(), Items{"radar_sweep"});
}

TEST_F(KeyHelpTest, InPlayTheGameStandsStillAndEscapeGoesBackToIt) {
  Game& game = start_game();
  // Sets the player moving for five ticks of 20 ms, so that there is a held direction to drop and
  // a step timer that could run on.
  press(KeyCode::Right);
  wait(0.1);
  const int32_t x = game.x;
  const double step_timer = game.step_timer;
  clear();
  press(KeyCode::F2);
  EXPECT_EQ(played(), Items{"pause"});
  EXPECT_TRUE(game.held_directions.empty());
  // A hundred ticks pass under the list. The timer is compared exactly, as it must not have been
  // touched at all.
  wait(2.0);
  EXPECT_EQ(game.x, x);
  EXPECT_EQ(game.step_timer, step_timer);
  // The game's own state stays Playing: it is the screen on top that holds it still.
  EXPECT_TRUE(std::holds_alternative<game_state::Playing>(game.state));
  // The room goes on being heard, as under the pause menu.
  EXPECT_FALSE(sound.continuous.back().empty());
  press(KeyCode::Down);
  EXPECT_EQ(last_spoken(), "Shift+Up: turn north without a step, 2 of " +
                               std::to_string(screen_items(app->front).size()));
  clear();
  press(KeyCode::Escape);
  EXPECT_EQ(played(), Items{"resume"});
  EXPECT_EQ(spoken(), Items{"Go on"});
  EXPECT_TRUE(showing<screen::Playing>(app->front.screen()));
  EXPECT_FALSE(app->front.before_key_help);
}

TEST_F(KeyHelpTest, OnAMenuEscapeGoesBackToTheSameItem) {
  start_quietly();
  press(KeyCode::Down);
  press(KeyCode::Down);
  press(KeyCode::F2);
  EXPECT_EQ(last_spoken(), "Keys of the main menu. Escape: close this list and go back, 1 of " +
                               std::to_string(screen_items(app->front).size()));
  // Moves the cursor of the list far from the menu's, so that going back with the wrong one of the
  // two would show.
  press(KeyCode::End);
  press(KeyCode::F2);  // the list is not opened again over itself
  // Opening the list over itself would store the list as the screen to go back to, and the main
  // menu would be lost.
  EXPECT_TRUE(app->front.before_key_help && showing<screen::MainMenu>(*app->front.before_key_help));
  clear();
  press(KeyCode::Escape);
  EXPECT_EQ(played(), Items{"menu_back"});
  EXPECT_EQ(spoken(), Items{"Read the manual, 3 of 6"});
  // The index counts from 0 and the spoken position from 1, so index 2 is "3 of 6".
  EXPECT_EQ(app->front.shown<screen::MainMenu>().index, 2u);
}

}  // namespace
}  // namespace tinbrawl::testing_support
