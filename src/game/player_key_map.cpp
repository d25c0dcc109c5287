/*
 * Keeps one key for each action in an array indexed by KeyAction, and holds to the rule that no
 * two actions share a key. A new key passes refusal_of first, then assign stores it or swaps it
 * with the action that had it; a whole set of keys goes through KeyMap::of, which accepts all of
 * it or none. Lookups go the other way, from a key to its action, by a plain search of the array.
 */
#include "game/player_key_map.h"

namespace tinbrawl {

namespace {

// The field a key does not use must be zero, so that one key has one form when keys are compared:
// the letter 'a' with digit 3 is turned down.
bool is_known(Key key) {
  switch (key.code) {
    case KeyCode::Letter:
      return key.letter >= 'a' && key.letter <= 'z' && key.digit == 0;
    case KeyCode::Digit:
      return key.digit <= 9 && key.letter == 0;
    default:
      return key.digit == 0 && key.letter == 0;
  }
}

// The keys the menus read for themselves: moving, choosing and the volume. Letters too, since the
// shop takes some.
bool menus_read(Key key) {
  switch (key.code) {
    case KeyCode::Up:
    case KeyCode::Down:
    case KeyCode::Left:
    case KeyCode::Right:
    case KeyCode::Home:
    case KeyCode::End:
    case KeyCode::PageUp:
    case KeyCode::PageDown:
    case KeyCode::Enter:
    case KeyCode::Letter:
      return true;
    // Comma and Period end up here, which is what lets the message history actions hold their
    // default keys.
    default:
      return false;
  }
}

// polled_keys returns the keys in this order, so moving an entry changes which action a place in
// its result stands for.
constexpr std::array<KeyAction, 5> POLLED_ACTIONS = {KeyAction::WalkNorth, KeyAction::WalkSouth,
                                                     KeyAction::WalkWest, KeyAction::WalkEast,
                                                     KeyAction::Attack};

}  // namespace

// The first reason found wins: Control with F1 gives Manual, not SystemShortcut. Shift is not
// looked at, so Shift+Escape is refused like Escape.
std::optional<KeyRefusal> refusal_of(KeyAction action, const PressedKey& pressed) {
  if (!is_known(pressed.key))
    return KeyRefusal::NotAKey;
  switch (pressed.key.code) {
    case KeyCode::Escape:
      return KeyRefusal::Escape;
    case KeyCode::F1:
      return KeyRefusal::Manual;
    case KeyCode::F2:
      return KeyRefusal::KeyHelp;
    default:
      break;
  }
  // Control on its own is a key of play (attack); with another key it is a shortcut.
  if (pressed.ctrl && pressed.key.code != KeyCode::Control)
    return KeyRefusal::SystemShortcut;
  if (info(action).scope == ActionScope::EveryScreen && menus_read(pressed.key))
    return KeyRefusal::MenuKey;
  return std::nullopt;
}

std::string key_name(const PlayerKey& key) {
  const KeyChord chord{.code = key.key.code,
                       .letter = key.key.letter,
                       .modifiers = key.shift ? Modifiers::Shift : Modifiers::Any};
  if (key.key.code != KeyCode::Digit)
    return tinbrawl::key_name(chord);
  return (key.shift ? "Shift+" : "") + std::to_string(key.key.digit);
}

KeyMap::KeyMap() {
  reset_all();
}

std::optional<KeyMap> KeyMap::of(const std::array<PlayerKey, KEY_ACTION_COUNT>& keys) {
  for (size_t i = 0; i < keys.size(); ++i) {
    if (refusal_of(static_cast<KeyAction>(i), {.key = keys[i].key, .shift = keys[i].shift}))
      return std::nullopt;
    // Comparing with the earlier keys is enough, as each pair is then met once.
    for (size_t j = 0; j < i; ++j)
      if (keys[j] == keys[i])
        return std::nullopt;
  }
  KeyMap map;
  map.keys_ = keys;
  return map;
}

void KeyMap::reset_all() {
  for (size_t i = 0; i < KEY_ACTIONS.size(); ++i) keys_[i] = KEY_ACTIONS[i].default_key;
}

std::optional<KeyAction> KeyMap::holder_of(const PlayerKey& key) const {
  for (size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i] == key)
      return static_cast<KeyAction>(i);
  return std::nullopt;
}

// The fallback works one way: Shift+M finds Money on M, but a key bound with Shift is not found
// when Shift is up.
std::optional<KeyAction> KeyMap::action_for(Key key, KeyModifiers modifiers) const {
  if (const std::optional<KeyAction> exact = holder_of({.key = key, .shift = modifiers.shift}))
    return exact;
  if (modifiers.shift)
    return holder_of({.key = key, .shift = false});
  return std::nullopt;
}

KeyAssignment KeyMap::assign(KeyAction action, const PressedKey& pressed) {
  if (const std::optional<KeyRefusal> refusal = refusal_of(action, pressed))
    return KeyRefused{.reason = *refusal, .blocked_by = std::nullopt};
  // Control and Shift held together with Control: Control is the key, Shift is part of it.
  const PlayerKey wanted{.key = pressed.key, .shift = pressed.shift};
  PlayerKey& mine = keys_[static_cast<size_t>(action)];
  if (mine == wanted)
    return KeyAssigned{};
  const std::optional<KeyAction> other = holder_of(wanted);
  if (other) {
    const PressedKey old_key{.key = mine.key, .shift = mine.shift};
    // The other action must be able to take the old key. With the default keys, giving Health the
    // comma fails: HistoryPrevious would get H, a letter menus read. Nothing has been written yet,
    // so the map stays as it was.
    if (const std::optional<KeyRefusal> refusal = refusal_of(*other, old_key))
      return KeyRefused{.reason = *refusal, .blocked_by = other};
    // Must come before mine is overwritten, since mine refers to the array entry that still holds
    // the old key.
    keys_[static_cast<size_t>(*other)] = mine;
  }
  mine = wanted;
  return KeyAssigned{.swapped_with = other};
}

// Shift is ignored, so one key can return two actions, such as walking on a key and attacking on
// Shift with it.
std::vector<KeyAction> KeyMap::held_actions_of(Key key) const {
  std::vector<KeyAction> held;
  for (const KeyAction action : POLLED_ACTIONS)
    if (key_of(action).key == key)
      held.push_back(action);
  return held;
}

std::array<Key, 5> KeyMap::polled_keys() const {
  std::array<Key, 5> keys{};
  for (size_t i = 0; i < POLLED_ACTIONS.size(); ++i) keys[i] = key_of(POLLED_ACTIONS[i]).key;
  return keys;
}

}  // namespace tinbrawl
