/*
 * Each cue is a small enum value that stands for a sound group and the volume to play it at, so
 * callers name an event and leave both choices to one table. info() turns the cue into its row by
 * using its value as an index. That works only while the enum and the table list the cues in the
 * same order, which is checked when compiling. Several cues may share a group and differ in volume
 * alone.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "things/enums.h"

namespace tinbrawl {

// The sounds the game and the menus play centred at one fixed volume; a Soft cue is a quieter use
// of the group of the cue without the suffix.
enum class Cue : uint8_t {
  // The cues are in alphabetical order and the table follows them, so a new cue goes in at the
  // same place in both lists.
  Announce,
  AutoSave,
  BoomerangBack,
  BossPrize,
  Buy,
  CannotAfford,
  CooledDown,
  DoorWalk,
  EnterRoom,
  EnterShop,
  FirewallBlocks,
  GameOver,
  InventoryOpen,
  JumpLanding,
  JumpTakeoff,
  LastRoomCleared,
  LevelComplete,
  LevelRestart,
  LevelStart,
  LoseLife,
  LowHealth,
  MenuBack,
  MenuMove,
  MenuSelect,
  NextItem,
  NotAllowed,
  // Plays not_allowed at 0.7 instead of 0.8.
  NotAllowedSoft,
  NotCompatible,
  NothingToUse,
  OutOfAmmo,
  Overheated,
  PartUpgrade,
  Pause,
  PickAmd,
  PickApple,
  PickDifficulty,
  PickIntel,
  PickupBackup,
  // Three kinds of ammunition in AMMO_KINDS name this cue's group, pickup_discs, as their pickup
  // sound, so a change to the group's sounds is heard there too. The volume of 0.6 belongs to this
  // cue only.
  PickupDiscs,
  Points,
  // Plays points at 0.8 instead of 0.9.
  PointsSoft,
  PowerOn,
  Quit,
  RadarPing,
  RadarSweep,
  Replay,
  Resume,
  SavePaid,
  StatusCleared,
  SurgeBlocks,
  TargetingBeep,
  // The widest gap between a cue and its Soft form: targeting_beep at 0.5 instead of 1.0.
  TargetingBeepSoft,
  TargetingOff,
  TargetingOn,
  Turn,
  // A cue like the others, not a loudness setting; how loud a cue plays is SoundCue::volume.
  Volume,
  WallBump,
  // Plays wall_bump at 0.6 instead of 0.8.
  WallBumpSoft,
  WeaponSwitch,
  // Plays weapon_switch at 0.8 instead of 0.9.
  WeaponSwitchSoft,
  // CUE_COUNT is taken through this cue, so a cue placed after it must take its place there as
  // well.
  WearsOff,
};

// One row of the table. The rows name their fields, and C++ wants those names in the order of
// declaration, so moving a field here means changing the rows too.
struct SoundCue {
  // Repeats the row's own position, which lets the order check compare the two.
  Cue cue = {};
  std::string_view group;
  // A factor where 1.0 is the loudest used in the table and 0.5 the quietest.
  double volume = 1.0;
};

inline constexpr size_t CUE_COUNT = count_through(Cue::WearsOff);

// To make a sound softer in one situation only, add a second cue with the same group, since a
// changed volume here reaches all uses of that cue.
inline constexpr std::array<SoundCue, CUE_COUNT> SOUND_CUES = {{
    {.cue = Cue::Announce, .group = "announce", .volume = 0.8},
    {.cue = Cue::AutoSave, .group = "auto_save", .volume = 0.9},
    {.cue = Cue::BoomerangBack, .group = "boomerang_back", .volume = 0.8},
    {.cue = Cue::BossPrize, .group = "boss_prize", .volume = 0.9},
    {.cue = Cue::Buy, .group = "buy", .volume = 0.8},
    {.cue = Cue::CannotAfford, .group = "cannot_afford", .volume = 0.8},
    {.cue = Cue::CooledDown, .group = "cooled_down", .volume = 0.8},
    {.cue = Cue::DoorWalk, .group = "door_walk", .volume = 0.9},
    {.cue = Cue::EnterRoom, .group = "enter_room", .volume = 0.7},
    {.cue = Cue::EnterShop, .group = "enter_shop", .volume = 0.9},
    {.cue = Cue::FirewallBlocks, .group = "firewall_blocks", .volume = 0.9},
    {.cue = Cue::GameOver, .group = "game_over", .volume = 1.0},
    {.cue = Cue::InventoryOpen, .group = "inventory_open", .volume = 0.7},
    {.cue = Cue::JumpLanding, .group = "jump_landing", .volume = 0.7},
    {.cue = Cue::JumpTakeoff, .group = "jump_takeoff", .volume = 0.8},
    {.cue = Cue::LastRoomCleared, .group = "last_room_cleared", .volume = 0.8},
    {.cue = Cue::LevelComplete, .group = "level_complete", .volume = 0.9},
    {.cue = Cue::LevelRestart, .group = "level_restart", .volume = 0.9},
    {.cue = Cue::LevelStart, .group = "level_start", .volume = 0.9},
    {.cue = Cue::LoseLife, .group = "lose_life", .volume = 1.0},
    {.cue = Cue::LowHealth, .group = "low_health", .volume = 0.9},
    {.cue = Cue::MenuBack, .group = "menu_back", .volume = 0.7},
    {.cue = Cue::MenuMove, .group = "menu_move", .volume = 0.7},
    {.cue = Cue::MenuSelect, .group = "menu_select", .volume = 0.7},
    {.cue = Cue::NextItem, .group = "next_item", .volume = 0.7},
    {.cue = Cue::NotAllowed, .group = "not_allowed", .volume = 0.8},
    {.cue = Cue::NotAllowedSoft, .group = "not_allowed", .volume = 0.7},
    {.cue = Cue::NotCompatible, .group = "not_compatible", .volume = 0.8},
    {.cue = Cue::NothingToUse, .group = "nothing_to_use", .volume = 0.7},
    {.cue = Cue::OutOfAmmo, .group = "out_of_ammo", .volume = 0.8},
    {.cue = Cue::Overheated, .group = "overheated", .volume = 0.9},
    {.cue = Cue::PartUpgrade, .group = "part_upgrade", .volume = 0.9},
    {.cue = Cue::Pause, .group = "pause", .volume = 0.8},
    {.cue = Cue::PickAmd, .group = "pick_amd", .volume = 0.9},
    {.cue = Cue::PickApple, .group = "pick_apple", .volume = 0.9},
    {.cue = Cue::PickDifficulty, .group = "pick_difficulty", .volume = 0.9},
    {.cue = Cue::PickIntel, .group = "pick_intel", .volume = 0.9},
    {.cue = Cue::PickupBackup, .group = "pickup_backup", .volume = 0.9},
    {.cue = Cue::PickupDiscs, .group = "pickup_discs", .volume = 0.6},
    {.cue = Cue::Points, .group = "points", .volume = 0.9},
    {.cue = Cue::PointsSoft, .group = "points", .volume = 0.8},
    {.cue = Cue::PowerOn, .group = "power_on", .volume = 0.9},
    {.cue = Cue::Quit, .group = "quit", .volume = 0.9},
    {.cue = Cue::RadarPing, .group = "radar_ping", .volume = 0.8},
    {.cue = Cue::RadarSweep, .group = "radar_sweep", .volume = 0.8},
    {.cue = Cue::Replay, .group = "replay", .volume = 0.9},
    {.cue = Cue::Resume, .group = "resume", .volume = 0.8},
    {.cue = Cue::SavePaid, .group = "save_paid", .volume = 0.9},
    {.cue = Cue::StatusCleared, .group = "status_cleared", .volume = 0.8},
    {.cue = Cue::SurgeBlocks, .group = "surge_blocks", .volume = 0.9},
    {.cue = Cue::TargetingBeep, .group = "targeting_beep", .volume = 1.0},
    {.cue = Cue::TargetingBeepSoft, .group = "targeting_beep", .volume = 0.5},
    {.cue = Cue::TargetingOff, .group = "targeting_off", .volume = 0.8},
    {.cue = Cue::TargetingOn, .group = "targeting_on", .volume = 0.8},
    {.cue = Cue::Turn, .group = "turn", .volume = 0.6},
    {.cue = Cue::Volume, .group = "volume", .volume = 0.8},
    {.cue = Cue::WallBump, .group = "wall_bump", .volume = 0.8},
    {.cue = Cue::WallBumpSoft, .group = "wall_bump", .volume = 0.6},
    {.cue = Cue::WeaponSwitch, .group = "weapon_switch", .volume = 0.9},
    {.cue = Cue::WeaponSwitchSoft, .group = "weapon_switch", .volume = 0.8},
    {.cue = Cue::WearsOff, .group = "wears_off", .volume = 0.8},
}};
// Guards info(), which trusts the position: with two rows swapped, each of the two cues would play
// the other's sound.
static_assert(rows_in_order(SOUND_CUES, &SoundCue::cue));

// Returns a reference into the table, which lasts as long as the program, so callers may keep it.
// A value outside the enum would index past the end.
[[nodiscard]] constexpr const SoundCue& info(Cue cue) {
  return SOUND_CUES[index_of(cue)];
}

}  // namespace tinbrawl
