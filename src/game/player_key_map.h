#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game/key.h"
#include "game/play_keys.h"
#include "things/enums.h"

// The player's own keys: which key each action of play (and the message history) answers to.
// The defaults are the keys of PLAY_KEYS; the player may move any action to another key.
namespace tinbrawl {

// A key as an action is bound to it: the key, and whether Shift is part of it.
struct PlayerKey {
  Key key;
  bool shift = false;

  friend constexpr bool operator==(const PlayerKey&, const PlayerKey&) = default;
};

// A key press as the shells report it, Control included, for choosing a new key.
struct PressedKey {
  Key key;
  bool shift = false;
  bool ctrl = false;
};

// Every action whose key the player chooses, in the order a list of them reads.
enum class KeyAction : uint8_t {
  WalkNorth,
  WalkSouth,
  WalkWest,
  WalkEast,
  TurnNorth,
  TurnSouth,
  TurnWest,
  TurnEast,
  Attack,
  Jump,
  NextItem,
  PreviousItem,
  UseItem,
  Weapon1,
  Weapon2,
  Weapon3,
  Weapon4,
  Weapon5,
  Weapon6,
  Weapon7,
  Weapon8,
  Weapon9,
  Weapon0,
  OtherWeapon1,
  OtherWeapon2,
  OtherWeapon3,
  OtherWeapon4,
  OtherWeapon5,
  OtherWeapon6,
  OtherWeapon7,
  OtherWeapon8,
  OtherWeapon9,
  OtherWeapon0,
  Ammo,
  UsePrize,
  NextPrize,
  Computer,
  Facing,
  Health,
  BossHealth,
  Inventory,
  Lives,
  Money,
  Level,
  Score,
  Radar,
  Doors,
  Beep,
  VolumeUp,
  VolumeDown,
  HistoryPrevious,
  HistoryNext,
  HistoryFirst,
  HistoryLast,
};

inline constexpr size_t KEY_ACTION_COUNT = count_through(KeyAction::HistoryLast);

// Play's actions reach the game; the message history's keys are the App's and work on every
// screen, so they may not take a key that a menu reads.
enum class ActionScope : uint8_t { Play, EveryScreen };

struct KeyActionInfo {
  KeyAction action;        // the row's own action, checked against its place at compile time
  std::string_view name;   // its name in "Keys.txt"; never changes once released
  std::string_view label;  // as a list of the keys says it
  PlayerKey default_key;
  ActionScope scope = ActionScope::Play;
  PlayAction play = PlayAction::Walk;      // what the game does, for Play
  Direction direction = Direction::North;  // for Walk and Turn
  uint8_t digit = 0;                       // for Weapon
  bool shifted_weapon = false;             // for Weapon: the digit's other weapon
};

namespace key_actions_detail {

constexpr PlayerKey plain(KeyCode code) {
  return {.key = Key::of(code)};
}
constexpr PlayerKey shifted(KeyCode code) {
  return {.key = Key::of(code), .shift = true};
}
constexpr PlayerKey letter(char c, bool shift = false) {
  return {.key = Key::of_letter(c), .shift = shift};
}

constexpr KeyActionInfo walk(KeyAction action, std::string_view name, std::string_view label,
                             KeyCode code, Direction direction) {
  return {.action = action,
          .name = name,
          .label = label,
          .default_key = plain(code),
          .play = PlayAction::Walk,
          .direction = direction};
}
constexpr KeyActionInfo turn(KeyAction action, std::string_view name, std::string_view label,
                             KeyCode code, Direction direction) {
  return {.action = action,
          .name = name,
          .label = label,
          .default_key = shifted(code),
          .play = PlayAction::Turn,
          .direction = direction};
}
constexpr KeyActionInfo weapon(KeyAction action, std::string_view name, std::string_view label,
                               uint8_t digit, bool shift) {
  return {.action = action,
          .name = name,
          .label = label,
          .default_key = {.key = Key::of_digit(digit), .shift = shift},
          .play = PlayAction::Weapon,
          .digit = digit,
          .shifted_weapon = shift};
}
constexpr KeyActionInfo act(KeyAction action, std::string_view name, std::string_view label,
                            PlayerKey key, PlayAction play) {
  return {.action = action, .name = name, .label = label, .default_key = key, .play = play};
}
constexpr KeyActionInfo history(KeyAction action, std::string_view name, std::string_view label,
                                PlayerKey key) {
  return {.action = action,
          .name = name,
          .label = label,
          .default_key = key,
          .scope = ActionScope::EveryScreen};
}

}  // namespace key_actions_detail

// One row per action, in KeyAction order.
inline constexpr auto KEY_ACTIONS = [] {
  using namespace key_actions_detail;
  using A = KeyAction;
  using P = PlayAction;
  using D = Direction;
  return std::to_array<KeyActionInfo>({
      walk(A::WalkNorth, "walk_north", "walk north", KeyCode::Up, D::North),
      walk(A::WalkSouth, "walk_south", "walk south", KeyCode::Down, D::South),
      walk(A::WalkWest, "walk_west", "walk west", KeyCode::Left, D::West),
      walk(A::WalkEast, "walk_east", "walk east", KeyCode::Right, D::East),
      turn(A::TurnNorth, "turn_north", "turn north", KeyCode::Up, D::North),
      turn(A::TurnSouth, "turn_south", "turn south", KeyCode::Down, D::South),
      turn(A::TurnWest, "turn_west", "turn west", KeyCode::Left, D::West),
      turn(A::TurnEast, "turn_east", "turn east", KeyCode::Right, D::East),
      act(A::Attack, "attack", "attack", plain(KeyCode::Control), P::Attack),
      act(A::Jump, "jump", "jump", plain(KeyCode::Space), P::Jump),
      act(A::NextItem, "next_item", "next pickup", plain(KeyCode::Tab), P::NextItem),
      act(A::PreviousItem, "previous_item", "pickup before", shifted(KeyCode::Tab),
          P::PreviousItem),
      act(A::UseItem, "use_item", "use the pickup", plain(KeyCode::Enter), P::UseItem),
      weapon(A::Weapon1, "weapon_1", "weapon 1", 1, false),
      weapon(A::Weapon2, "weapon_2", "weapon 2", 2, false),
      weapon(A::Weapon3, "weapon_3", "weapon 3", 3, false),
      weapon(A::Weapon4, "weapon_4", "weapon 4", 4, false),
      weapon(A::Weapon5, "weapon_5", "weapon 5", 5, false),
      weapon(A::Weapon6, "weapon_6", "weapon 6", 6, false),
      weapon(A::Weapon7, "weapon_7", "weapon 7", 7, false),
      weapon(A::Weapon8, "weapon_8", "weapon 8", 8, false),
      weapon(A::Weapon9, "weapon_9", "weapon 9", 9, false),
      weapon(A::Weapon0, "weapon_0", "weapon 0", 0, false),
      weapon(A::OtherWeapon1, "other_weapon_1", "other weapon 1", 1, true),
      weapon(A::OtherWeapon2, "other_weapon_2", "other weapon 2", 2, true),
      weapon(A::OtherWeapon3, "other_weapon_3", "other weapon 3", 3, true),
      weapon(A::OtherWeapon4, "other_weapon_4", "other weapon 4", 4, true),
      weapon(A::OtherWeapon5, "other_weapon_5", "other weapon 5", 5, true),
      weapon(A::OtherWeapon6, "other_weapon_6", "other weapon 6", 6, true),
      weapon(A::OtherWeapon7, "other_weapon_7", "other weapon 7", 7, true),
      weapon(A::OtherWeapon8, "other_weapon_8", "other weapon 8", 8, true),
      weapon(A::OtherWeapon9, "other_weapon_9", "other weapon 9", 9, true),
      weapon(A::OtherWeapon0, "other_weapon_0", "other weapon 0", 0, true),
      act(A::Ammo, "ammo", "your ammunition", letter('a'), P::Ammo),
      act(A::UsePrize, "use_prize", "use the boss prize", letter('b'), P::UsePrize),
      act(A::NextPrize, "next_prize", "next boss prize", letter('b', true), P::NextPrize),
      act(A::Computer, "computer", "your computer", letter('c'), P::Computer),
      act(A::Facing, "facing", "which way you face", letter('d'), P::Facing),
      act(A::Health, "health", "your health", letter('h'), P::Health),
      act(A::BossHealth, "boss_health", "the boss's health", letter('h', true), P::BossHealth),
      act(A::Inventory, "inventory", "what you carry", letter('i'), P::Inventory),
      act(A::Lives, "lives", "your lives", letter('l'), P::Lives),
      act(A::Money, "money", "your money", letter('m'), P::Money),
      act(A::Level, "level", "level and room", letter('n'), P::Level),
      act(A::Score, "score", "your score", letter('p'), P::Score),
      act(A::Radar, "radar", "radar", letter('r'), P::Radar),
      act(A::Doors, "doors", "the doors", letter('r', true), P::Doors),
      act(A::Beep, "targeting_beep", "targeting beep", letter('t'), P::Beep),
      act(A::VolumeUp, "volume_up", "game sound louder", plain(KeyCode::PageUp), P::VolumeUp),
      act(A::VolumeDown, "volume_down", "game sound softer", plain(KeyCode::PageDown),
          P::VolumeDown),
      history(A::HistoryPrevious, "history_previous", "message before", plain(KeyCode::Comma)),
      history(A::HistoryNext, "history_next", "next message", plain(KeyCode::Period)),
      history(A::HistoryFirst, "history_first", "first message", shifted(KeyCode::Comma)),
      history(A::HistoryLast, "history_last", "last message", shifted(KeyCode::Period)),
  });
}();

static_assert(KEY_ACTIONS.size() == KEY_ACTION_COUNT);
static_assert(rows_in_order(KEY_ACTIONS, &KeyActionInfo::action),
              "every row of KEY_ACTIONS sits at its action's place");

[[nodiscard]] constexpr const KeyActionInfo& info(KeyAction action) {
  return KEY_ACTIONS[static_cast<size_t>(action)];
}

// Why a key cannot be given to an action.
enum class KeyRefusal : uint8_t {
  NotAKey,         // no key the game knows (a letter outside a to z, a digit above 9)
  Escape,          // pauses play and leaves every screen: the one way out must stay where it is
  Manual,          // F1 opens the manual on every screen
  KeyHelp,         // F2 says the keys of every screen, the player's own among them
  SystemShortcut,  // a key with Control held is the system's and the screen reader's
  MenuKey,         // a message history key works on every screen, so not on a key menus read
};

struct KeyAssigned {
  std::optional<KeyAction> swapped_with;  // the action that had the key and took the old one
};
struct KeyRefused {
  KeyRefusal reason;
  // Set when the key itself would do, but the action holding it cannot take the old key.
  std::optional<KeyAction> blocked_by;
};
using KeyAssignment = std::variant<KeyAssigned, KeyRefused>;

// Why the key cannot serve the action, or none when it can. Alt, the Windows key, Insert and
// Caps Lock (the screen readers' own modifiers) never reach the game: the shells leave them to
// the system, so no action can be given them in the first place.
[[nodiscard]] std::optional<KeyRefusal> refusal_of(KeyAction action, const PressedKey& pressed);

// The key as a player names it, for the Keys list and the key help: "Shift+R", "Page Up", "7".
[[nodiscard]] std::string key_name(const PlayerKey& key);

// The player's key for every action. Every key serves at most one action, whatever was asked.
class KeyMap {
 public:
  // Today's keys.
  KeyMap();

  // Exactly these keys, one for each action in KeyAction order, when no two are the same and each
  // may serve its action; otherwise none.
  [[nodiscard]] static std::optional<KeyMap> of(
      const std::array<PlayerKey, KEY_ACTION_COUNT>& keys);

  [[nodiscard]] const PlayerKey& key_of(KeyAction action) const {
    return keys_[static_cast<size_t>(action)];
  }

  // The action of the exact key, or else, with Shift down, the action of the key without it (so
  // Shift+A still tells the ammunition while nothing has Shift+A).
  [[nodiscard]] std::optional<KeyAction> action_for(Key key, KeyModifiers modifiers) const;

  // Gives the action the key. A key that another action had goes to that one in exchange for the
  // action's old key; the result says which action that was.
  KeyAssignment assign(KeyAction action, const PressedKey& pressed);

  void reset_all();

  // The actions that end when the key goes up: walking and attacking, on that key with or
  // without Shift.
  [[nodiscard]] std::vector<KeyAction> held_actions_of(Key key) const;

  // The keys the held-key poll watches, in its order: walking north, south, west, east, attack.
  [[nodiscard]] std::array<Key, 5> polled_keys() const;

  friend bool operator==(const KeyMap&, const KeyMap&) = default;

 private:
  [[nodiscard]] std::optional<KeyAction> holder_of(const PlayerKey& key) const;

  std::array<PlayerKey, KEY_ACTION_COUNT> keys_;
};

}  // namespace tinbrawl
