/*
 * Checks KeyMap, which pairs each action with one key plus Shift, first alone and then inside a
 * running Game. The default map is held against the play table and the weapon table. assign() is
 * judged by its result, either KeyAssigned with a possible swap partner or KeyRefused with a
 * reason, and by comparing the map with a copy taken before. The rule behind most of the cases is
 * that no key serves two actions, which a swap must keep. The last tests send presses through
 * key_down() and key_up() to show that the game follows the map.
 */
#include "game/player_key_map.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game_fixture.h"
#include "things/weapons.h"

namespace tinbrawl {
namespace {

using testing_support::room_game;
using testing_support::spoken;

// Every key the shells can deliver.
std::vector<Key> every_key() {
  std::vector<Key> keys;
  // Relies on the codes being numbered from 0 without gaps and on Period being the last. A code
  // added after Period would not be covered until this bound is moved.
  for (int code = 0; code <= static_cast<int>(KeyCode::Period); ++code) {
    const auto c = static_cast<KeyCode>(code);
    // These two codes mean nothing without their digit or letter, so the loops below add them with
    // each value.
    if (c == KeyCode::Digit || c == KeyCode::Letter)
      continue;
    keys.push_back(Key::of(c));
  }
  for (uint8_t d = 0; d <= 9; ++d) keys.push_back(Key::of_digit(d));
  for (char c = 'a'; c <= 'z'; ++c) keys.push_back(Key::of_letter(c));
  return keys;
}

// No key serves two actions.
void expect_every_key_once(const KeyMap& map) {
  // Holds code, digit, letter and Shift. All four are needed: digits share one code, letters share
  // another, and R and Shift+R are two different keys.
  std::set<std::pair<std::pair<int, int>, std::pair<int, bool>>> seen;
  for (const KeyActionInfo& row : KEY_ACTIONS) {
    const PlayerKey& k = map.key_of(row.action);
    // insert() reports false in second when the same combination is already there, which means an
    // earlier row owns this key.
    EXPECT_TRUE(
        seen.insert({{static_cast<int>(k.key.code), k.key.digit}, {k.key.letter, k.shift}}).second)
        << row.name << " shares its key";
  }
}

TEST(KeyMapDefaults, AnswerEveryKeyAsThePlayTableDoes) {
  const KeyMap map;
  for (const Key key : every_key()) {
    for (const bool shift : {false, true}) {
      // The play table is the reference here; the map has to give the same answer for every key,
      // with and without Shift.
      const PlayBinding* row = find_binding<PlayAction>(PLAY_KEYS, key, {.shift = shift});
      std::optional<KeyAction> mapped = map.action_for(key, {.shift = shift});
      // Actions outside play have keys in the map but no row in the play table. Dropping them lets
      // the two answers be compared directly.
      if (mapped && info(*mapped).scope != ActionScope::Play)
        mapped.reset();
      // key_name() is given the code and the letter but not the digit, so the digit is added by
      // hand to tell the number keys apart in a failure message.
      const std::string where = key_name({.code = key.code, .letter = key.letter}) +
                                (shift ? " with Shift" : "") + " digit " +
                                std::to_string(key.digit);
      if (key.code == KeyCode::Escape) {
        // Pause stays on Escape outside the map.
        EXPECT_FALSE(mapped) << where;
        ASSERT_TRUE(row) << where;
        EXPECT_EQ(row->action, PlayAction::Pause);
        continue;
      }
      // Either both know the key or neither does. After this, a missing row also means there is no
      // mapped action to look at.
      ASSERT_EQ(row != nullptr, mapped.has_value()) << where;
      if (!row)
        continue;
      const KeyActionInfo& action = info(*mapped);
      EXPECT_EQ(action.play, row->action) << where;
      // Walk and Turn are shared by four arrows each, so the direction has to be compared as well.
      if (action.play == PlayAction::Walk || action.play == PlayAction::Turn) {
        EXPECT_EQ(action.direction, arrow_direction(key.code)) << where;
      }
      // Weapon is one play action for many keys; the digit and Shift decide which weapon is meant.
      if (action.play == PlayAction::Weapon) {
        EXPECT_EQ(action.digit, key.digit) << where;
        EXPECT_EQ(action.shifted_weapon, shift) << where;
      }
    }
  }
  expect_every_key_once(map);
}

TEST(KeyMapDefaults, CoverEveryWeaponKeyOfTheWeaponTable) {
  const KeyMap map;
  for (const WeaponInfo& w : WEAPONS) {
    // A value above 9 cannot be a digit key, so such a weapon has no key to look for.
    if (w.key_digit > 9)
      continue;
    const std::optional<KeyAction> action =
        map.action_for(Key::of_digit(w.key_digit), {.shift = w.key_shifted});
    ASSERT_TRUE(action) << w.name;
    EXPECT_EQ(info(*action).digit, w.key_digit) << w.name;
    EXPECT_EQ(info(*action).shifted_weapon, w.key_shifted) << w.name;
  }
}

TEST(KeyMapDefaults, NamesAreUniqueFileWords) {
  std::set<std::string_view> names;
  for (const KeyActionInfo& row : KEY_ACTIONS) {
    // A repeated name would make two actions indistinguishable wherever they are looked up by
    // name. The characters are limited to lower-case letters, digits and underscores.
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
    for (const char c : row.name)
      EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') << row.name;
    EXPECT_FALSE(row.label.empty()) << row.name;
  }
}

TEST(KeyMapNames, AsAPlayerNamesTheKey) {
  // Letters are kept in lower case but named in upper case, so 'a' reads "A". Shift appears as a
  // prefix and not through the case of the letter.
  const std::pair<PlayerKey, std::string_view> cases[] = {
      {{.key = Key::of_letter('r'), .shift = true}, "Shift+R"},
      {{.key = Key::of_letter('a')}, "A"},
      {{.key = Key::of(KeyCode::PageUp)}, "Page Up"},
      {{.key = Key::of_digit(7)}, "7"},
      {{.key = Key::of_digit(0), .shift = true}, "Shift+0"},
      {{.key = Key::of(KeyCode::Control)}, "Control"},
      {{.key = Key::of(KeyCode::Comma), .shift = true}, "Shift+Comma"},
  };
  for (const auto& [key, name] : cases) EXPECT_EQ(key_name(key), name);
}

TEST(KeyMapAssign, AFreeKeyMovesTheActionAndFreesItsOldKey) {
  KeyMap map;
  const KeyAssignment result =
      map.assign(KeyAction::Attack, {.key = Key::of_letter('s'), .shift = false});
  ASSERT_TRUE(std::holds_alternative<KeyAssigned>(result));
  // S had no action before, so there is no partner to swap with.
  EXPECT_FALSE(std::get<KeyAssigned>(result).swapped_with);
  EXPECT_EQ(map.action_for(Key::of_letter('s'), {}), KeyAction::Attack);
  // Attack was put on S without Shift, yet Shift+S reaches it too, since no action has Shift+S for
  // itself.
  EXPECT_EQ(map.action_for(Key::of_letter('s'), {.shift = true}), KeyAction::Attack);
  // The old key is left without an action rather than keeping a second way to attack.
  EXPECT_FALSE(map.action_for(Key::of(KeyCode::Control), {}));
  expect_every_key_once(map);
}

TEST(KeyMapAssign, AKeyInUseSwapsTheTwoAndSaysWithWhich) {
  KeyMap map;
  const KeyAssignment result =
      map.assign(KeyAction::Attack, {.key = Key::of(KeyCode::Space), .shift = false});
  ASSERT_TRUE(std::holds_alternative<KeyAssigned>(result));
  // Jump had Space and Attack had Control. The two trade places, and the result names Jump so that
  // the player can be told.
  EXPECT_EQ(std::get<KeyAssigned>(result).swapped_with, KeyAction::Jump);
  EXPECT_EQ(map.key_of(KeyAction::Attack), (PlayerKey{.key = Key::of(KeyCode::Space)}));
  EXPECT_EQ(map.key_of(KeyAction::Jump), (PlayerKey{.key = Key::of(KeyCode::Control)}));
  expect_every_key_once(map);

  // Its own key again changes nothing and swaps with nobody.
  const KeyMap before = map;
  const KeyAssignment again =
      map.assign(KeyAction::Attack, {.key = Key::of(KeyCode::Space), .shift = false});
  ASSERT_TRUE(std::holds_alternative<KeyAssigned>(again));
  EXPECT_FALSE(std::get<KeyAssigned>(again).swapped_with);
  EXPECT_EQ(map, before);
}

TEST(KeyMapAssign, ShiftMakesItsOwnKey) {
  KeyMap map;
  ASSERT_TRUE(std::holds_alternative<KeyAssigned>(
      map.assign(KeyAction::Radar, {.key = Key::of_letter('q'), .shift = true})));
  EXPECT_EQ(map.action_for(Key::of_letter('q'), {.shift = true}), KeyAction::Radar);
  // It does not work the other way round: a key assigned with Shift gives no answer without it.
  EXPECT_FALSE(map.action_for(Key::of_letter('q'), {}));
  // R without Shift is free now; Shift+R keeps the door list.
  EXPECT_FALSE(map.action_for(Key::of_letter('r'), {}));
  EXPECT_EQ(map.action_for(Key::of_letter('r'), {.shift = true}), KeyAction::Doors);
}

TEST(KeyMapAssign, RefusesTheKeysThatMustStay) {
  // PressedKey carries Ctrl besides Shift, because a press has to be judged with Ctrl although a
  // stored key has no place for it.
  struct Case {
    KeyAction action;
    PressedKey pressed;
    KeyRefusal reason;
  };
  // The first rows are refused for the key itself, with or without Shift. A capital 'A' and the
  // digit 12 are not valid keys, as letters are lower case and digits end at 9. The last three
  // depend on the action: Attack may take S, but a history action may not, because menus use that
  // key.
  const Case cases[] = {
      {KeyAction::Attack, {.key = Key::of(KeyCode::Escape)}, KeyRefusal::Escape},
      {KeyAction::Attack, {.key = Key::of(KeyCode::Escape), .shift = true}, KeyRefusal::Escape},
      {KeyAction::Radar, {.key = Key::of(KeyCode::F1)}, KeyRefusal::Manual},
      {KeyAction::Radar, {.key = Key::of(KeyCode::F2), .shift = true}, KeyRefusal::KeyHelp},
      {KeyAction::Jump, {.key = Key::of_letter('c'), .ctrl = true}, KeyRefusal::SystemShortcut},
      {KeyAction::Jump,
       {.key = Key::of(KeyCode::Up), .shift = true, .ctrl = true},
       KeyRefusal::SystemShortcut},
      {KeyAction::Jump, {.key = Key::of_letter('A')}, KeyRefusal::NotAKey},
      {KeyAction::Jump, {.key = Key::of_digit(12)}, KeyRefusal::NotAKey},
      {KeyAction::HistoryPrevious, {.key = Key::of(KeyCode::Up)}, KeyRefusal::MenuKey},
      {KeyAction::HistoryNext, {.key = Key::of(KeyCode::Enter)}, KeyRefusal::MenuKey},
      {KeyAction::HistoryLast, {.key = Key::of_letter('s')}, KeyRefusal::MenuKey},
  };
  for (const Case& c : cases) {
    // A fresh map for each row keeps one case from influencing the next.
    KeyMap map;
    const KeyMap before = map;
    const KeyAssignment result = map.assign(c.action, c.pressed);
    ASSERT_TRUE(std::holds_alternative<KeyRefused>(result)) << info(c.action).name;
    EXPECT_EQ(std::get<KeyRefused>(result).reason, c.reason) << info(c.action).name;
    // Stays empty because the requested action itself is refused; it is filled in when the swap
    // partner is the obstacle.
    EXPECT_FALSE(std::get<KeyRefused>(result).blocked_by);
    EXPECT_EQ(map, before) << info(c.action).name;
  }
  // Control alone is a key of play like any other, with or without Shift.
  KeyMap map;
  // Pressing Control reports Ctrl as held too. That must not be taken for a system shortcut, or
  // Control could never be assigned.
  EXPECT_TRUE(std::holds_alternative<KeyAssigned>(map.assign(
      KeyAction::Jump, {.key = Key::of(KeyCode::Control), .shift = true, .ctrl = true})));
}

TEST(KeyMapAssign, RefusesASwapThatWouldPutAHistoryKeyOnAMenuKey) {
  KeyMap map;
  const KeyMap before = map;
  // Walking north would hand Up to the message history, which would take it from every menu.
  const KeyAssignment result = map.assign(KeyAction::WalkNorth, {.key = Key::of(KeyCode::Comma)});
  ASSERT_TRUE(std::holds_alternative<KeyRefused>(result));
  EXPECT_EQ(std::get<KeyRefused>(result).reason, KeyRefusal::MenuKey);
  EXPECT_EQ(std::get<KeyRefused>(result).blocked_by, KeyAction::HistoryPrevious);
  EXPECT_EQ(map, before);
  // A swap onto a key that menus leave alone is fine.
  const KeyAssignment jump = map.assign(KeyAction::Jump, {.key = Key::of(KeyCode::Period)});
  ASSERT_TRUE(std::holds_alternative<KeyAssigned>(jump));
  EXPECT_EQ(std::get<KeyAssigned>(jump).swapped_with, KeyAction::HistoryNext);
  // HistoryNext receives Space, Jump's old key, which a history action may have.
  EXPECT_EQ(map.key_of(KeyAction::HistoryNext), (PlayerKey{.key = Key::of(KeyCode::Space)}));
}

TEST(KeyMapAssign, ResetAllGivesTodaysKeys) {
  KeyMap map;
  (void)map.assign(KeyAction::Attack, {.key = Key::of(KeyCode::Space)});
  (void)map.assign(KeyAction::Radar, {.key = Key::of_letter('z')});
  // Makes sure the assignments above took effect; otherwise the reset would be tested on a map
  // that was already the default.
  ASSERT_NE(map, KeyMap{});
  map.reset_all();
  EXPECT_EQ(map, KeyMap{});
}

TEST(KeyMapAssign, NoSequenceOfAssignmentsGivesAKeyTwoActions) {
  KeyMap map;
  const std::vector<Key> keys = every_key();
  // A fixed start gives the same 5000 assignments on each run, so a failure can be repeated.
  uint64_t state = 7;
  for (int i = 0; i < 5000; ++i) {
    // A linear congruential step; the multiplication is meant to wrap around at 64 bits, which is
    // well defined for unsigned values.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // Action, key, Shift and Ctrl come from different bits of the state. Ctrl is set for one value
    // in eight, so that refusals occur without crowding out the accepted assignments. The results
    // are ignored, since both outcomes are welcome.
    const auto action = static_cast<KeyAction>((state >> 33) % KEY_ACTION_COUNT);
    const Key key = keys[(state >> 17) % keys.size()];
    (void)map.assign(
        action, {.key = key, .shift = ((state >> 7) & 1) != 0, .ctrl = ((state >> 9) & 7) == 0});
  }
  expect_every_key_once(map);
  for (const KeyActionInfo& row : KEY_ACTIONS) {
    const PlayerKey& k = map.key_of(row.action);
    // Whatever the map ended up with must be a key that a player could have asked for directly.
    // This catches a swap that slips a forbidden key to the partner.
    EXPECT_FALSE(refusal_of(row.action, {.key = k.key, .shift = k.shift})) << row.name;
  }
}

TEST(KeyMapHeld, KeyUpsAndThePollFollowTheMappedKeys) {
  KeyMap map;
  // The order is fixed: north, south, west, east, then attack. The polled states are passed by
  // position, so a changed order would mix up the directions.
  EXPECT_EQ(map.polled_keys(), (std::array<Key, 5>{Key::of(KeyCode::Up), Key::of(KeyCode::Down),
                                                   Key::of(KeyCode::Left), Key::of(KeyCode::Right),
                                                   Key::of(KeyCode::Control)}));
  (void)map.assign(KeyAction::WalkNorth, {.key = Key::of_letter('w')});
  (void)map.assign(KeyAction::Attack, {.key = Key::of(KeyCode::Space)});
  EXPECT_EQ(map.polled_keys()[0], Key::of_letter('w'));
  EXPECT_EQ(map.polled_keys()[4], Key::of(KeyCode::Space));
  EXPECT_EQ(map.held_actions_of(Key::of_letter('w')), std::vector<KeyAction>{KeyAction::WalkNorth});
  EXPECT_EQ(map.held_actions_of(Key::of(KeyCode::Space)),
            std::vector<KeyAction>{KeyAction::Attack});
  EXPECT_TRUE(map.held_actions_of(Key::of(KeyCode::Up)).empty());
  // Attack has traded with Jump, so Control now jumps. Jump is not an action that is held, hence
  // the empty list.
  EXPECT_TRUE(map.held_actions_of(Key::of(KeyCode::Control)).empty());
}

TEST(KeyMapInPlay, ARemappedAttackHoldsAndLetsGoOnItsNewKey) {
  Game game = room_game(5, 5, 2, 2);
  (void)game.keys.assign(KeyAction::Attack, {.key = Key::of_letter('s')});
  // After the change the old key must not start an attack.
  game.key_down(Key::of(KeyCode::Control), {});
  EXPECT_FALSE(game.attack_held);
  game.key_down(Key::of_letter('s'), {});
  EXPECT_TRUE(game.attack_held);
  // Letting go of the old key must not end an attack that the new key is holding.
  game.key_up(Key::of(KeyCode::Control));
  EXPECT_TRUE(game.attack_held);
  game.key_up(Key::of_letter('s'));
  EXPECT_FALSE(game.attack_held);
}

TEST(KeyMapInPlay, ARemappedWalkAndASwappedCommand) {
  Game game = room_game(5, 5, 2, 2);
  (void)game.keys.assign(KeyAction::WalkNorth, {.key = Key::of_letter('w')});
  (void)game.keys.assign(KeyAction::Facing, {.key = Key::of_letter('h')});  // swaps with health
  game.key_down(Key::of_letter('w'), {});
  EXPECT_EQ(game.y, 3);
  // The held direction comes from the mapped action, not from an arrow key, and releasing W has to
  // take it away again.
  EXPECT_EQ(game.held_directions, std::vector<Direction>{Direction::North});
  game.key_up(Key::of_letter('w'));
  EXPECT_TRUE(game.held_directions.empty());
  game.outputs.clear();
  game.key_down(Key::of_letter('h'), {});
  // D was the key for facing and has taken over health from H through the swap.
  game.key_down(Key::of_letter('d'), {});
  EXPECT_EQ(spoken(game), (std::vector<std::string>{"Facing north.", "Health 100 of 100."}));
  // The shop names its letters itself: they keep their old meaning there.
  game.outputs.clear();
  // command() takes the letter as it stands and does not ask the map, so 'h' still means health
  // although the H key now tells the facing.
  game.command('h', {});
  EXPECT_EQ(spoken(game), std::vector<std::string>{"Health 100 of 100."});
}

}  // namespace
}  // namespace tinbrawl
