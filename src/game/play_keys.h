/*
 * Builds, at compile time, the table that ties key chords to play actions and gives the help text
 * for each. Two small helpers write the chords, one for letters and one for other keys. Several
 * rows may share an action, so a chord can say more than its action does: the four arrows share
 * Walk and, with Shift, Turn, and the direction is not part of either value.
 */
#pragma once

#include <array>
#include <cstdint>

#include "game/key_bindings.h"

namespace tinbrawl {

// What a key does in play.
enum class PlayAction : uint8_t {
  // Value 0, and also the default of KeyActionInfo::play. The message history rows leave that
  // default in place, so check a row's scope before its play, or a history key looks like a walk.
  Walk,
  Turn,
  Jump,
  Attack,
  // Covers both digit rows. KeyActionInfo says which weapon is meant: OtherWeapon2 has digit 2 and
  // shifted_weapon true, Weapon2 has the same digit and false.
  Weapon,
  NextItem,
  PreviousItem,
  UseItem,
  // Has no counterpart in KeyAction, so the player cannot move it, and refusal_of keeps Escape
  // from going to another action.
  Pause,
  VolumeUp,
  VolumeDown,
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
};

using PlayBinding = KeyBinding<PlayAction>;

// The rows pass the letter in lower case even with Shift: Shift+R is 'r' with Modifiers::Shift.
constexpr KeyChord letter_key(char letter, Modifiers modifiers = Modifiers::Any) {
  return KeyChord{.code = KeyCode::Letter, .letter = letter, .modifiers = modifiers};
}

// Names no letter and no digit, so a row with KeyCode::Digit stands for the number keys together.
constexpr KeyChord plain_key(KeyCode code, Modifiers modifiers = Modifiers::Any) {
  return KeyChord{.code = code, .modifiers = modifiers};
}

// The keys of play, read by the game's key handling and by the key help. Shift rows come before
// the row of the same key without it.
inline constexpr auto PLAY_KEYS = std::to_array<PlayBinding>({
    {plain_key(KeyCode::Up, Modifiers::Shift), PlayAction::Turn, "turn north without a step"},
    {plain_key(KeyCode::Up), PlayAction::Walk, "walk north; hold it to keep walking"},
    {plain_key(KeyCode::Down, Modifiers::Shift), PlayAction::Turn, "turn south without a step"},
    {plain_key(KeyCode::Down), PlayAction::Walk, "walk south"},
    {plain_key(KeyCode::Left, Modifiers::Shift), PlayAction::Turn, "turn west without a step"},
    {plain_key(KeyCode::Left), PlayAction::Walk, "walk west"},
    {plain_key(KeyCode::Right, Modifiers::Shift), PlayAction::Turn, "turn east without a step"},
    {plain_key(KeyCode::Right), PlayAction::Walk, "walk east"},
    {plain_key(KeyCode::Control), PlayAction::Attack,
     "attack with the weapon in hand; hold it to keep attacking"},
    {plain_key(KeyCode::Space), PlayAction::Jump, "jump, to reach what is up high"},
    {plain_key(KeyCode::Digit, Modifiers::Shift), PlayAction::Weapon,
     "take one of the other weapons in hand"},
    {plain_key(KeyCode::Digit), PlayAction::Weapon, "take a weapon in hand"},
    {plain_key(KeyCode::Tab, Modifiers::Shift), PlayAction::PreviousItem,
     "choose the pickup before"},
    {plain_key(KeyCode::Tab), PlayAction::NextItem, "choose the next pickup you carry"},
    {plain_key(KeyCode::Enter), PlayAction::UseItem, "use the chosen pickup"},
    {letter_key('r', Modifiers::Shift), PlayAction::Doors, "the doors of the room"},
    {letter_key('r'), PlayAction::Radar, "radar: the nearest things and the nearest door"},
    {letter_key('h', Modifiers::Shift), PlayAction::BossHealth, "the boss's health"},
    {letter_key('h'), PlayAction::Health, "your health"},
    {letter_key('a'), PlayAction::Ammo, "your ammunition"},
    {letter_key('i'), PlayAction::Inventory, "what you are carrying"},
    {letter_key('l'), PlayAction::Lives, "your lives"},
    {letter_key('m'), PlayAction::Money, "your money"},
    {letter_key('p'), PlayAction::Score, "your score"},
    {letter_key('c'), PlayAction::Computer, "your computer and its upgrades"},
    {letter_key('d'), PlayAction::Facing, "which way you face"},
    {letter_key('n'), PlayAction::Level, "the level and the room you are in"},
    {letter_key('b', Modifiers::Shift), PlayAction::NextPrize, "choose the next boss prize"},
    {letter_key('b'), PlayAction::UsePrize, "use the chosen boss prize"},
    {letter_key('t'), PlayAction::Beep, "targeting beep on or off"},
    {plain_key(KeyCode::PageUp), PlayAction::VolumeUp, "game sound louder"},
    {plain_key(KeyCode::PageDown), PlayAction::VolumeDown, "game sound softer"},
    {plain_key(KeyCode::Escape), PlayAction::Pause, "pause the game"},
});

}  // namespace tinbrawl
