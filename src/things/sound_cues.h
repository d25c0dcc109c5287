/*
 * Maps the game's fixed-volume sounds to a sound group and a loudness. A caller names a Cue, and
 * info() uses its index to read the row of SOUND_CUES at the same position. The enumeration, the
 * table and CUE_COUNT therefore have to change together: a new cue needs its enumerator, a row at
 * the same place and a count one higher. Some cues share a group and differ only in volume, so a
 * group name does not identify a single cue.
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
  // Has its own row although the group is the same: "not_allowed" plays at 0.7 here and at 0.8 for
  // NotAllowed.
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
  PickupDiscs,
  Points,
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
  // The largest drop among the Soft cues: row 51 plays "targeting_beep" at 0.5, where row 50 plays
  // it at 1.0.
  TargetingBeepSoft,
  TargetingOff,
  TargetingOn,
  Turn,
  Volume,
  WallBump,
  WallBumpSoft,
  WeaponSwitch,
  WeaponSwitchSoft,
  // Static assertions use this as the last enumerator, so a cue added after it means those checks
  // must name the new last one.
  WearsOff,
};

struct SoundCue {
  std::string_view group;
  double volume = 1.0;
};

// Written by hand, not derived from the enumeration: WearsOff has index 60, and the count is one
// more. Raising it without adding a row still compiles this table, with an empty group in the last
// place.
inline constexpr size_t CUE_COUNT = 61;

// Position alone links a row to its cue. A row inserted or removed in the middle shifts the ones
// after it, and those cues would then play their neighbours' sounds.
inline constexpr std::array<SoundCue, CUE_COUNT> SOUND_CUES = {{
    {.group = "announce", .volume = 0.8},
    {.group = "auto_save", .volume = 0.9},
    {.group = "boomerang_back", .volume = 0.8},
    {.group = "boss_prize", .volume = 0.9},
    {.group = "buy", .volume = 0.8},
    {.group = "cannot_afford", .volume = 0.8},
    {.group = "cooled_down", .volume = 0.8},
    {.group = "door_walk", .volume = 0.9},
    {.group = "enter_room", .volume = 0.7},
    {.group = "enter_shop", .volume = 0.9},
    {.group = "firewall_blocks", .volume = 0.9},
    {.group = "game_over", .volume = 1.0},
    {.group = "inventory_open", .volume = 0.7},
    {.group = "jump_landing", .volume = 0.7},
    {.group = "jump_takeoff", .volume = 0.8},
    {.group = "last_room_cleared", .volume = 0.8},
    {.group = "level_complete", .volume = 0.9},
    {.group = "level_restart", .volume = 0.9},
    {.group = "level_start", .volume = 0.9},
    {.group = "lose_life", .volume = 1.0},
    {.group = "low_health", .volume = 0.9},
    {.group = "menu_back", .volume = 0.7},
    {.group = "menu_move", .volume = 0.7},
    {.group = "menu_select", .volume = 0.7},
    {.group = "next_item", .volume = 0.7},
    {.group = "not_allowed", .volume = 0.8},
    {.group = "not_allowed", .volume = 0.7},
    {.group = "not_compatible", .volume = 0.8},
    {.group = "nothing_to_use", .volume = 0.7},
    {.group = "out_of_ammo", .volume = 0.8},
    {.group = "overheated", .volume = 0.9},
    {.group = "part_upgrade", .volume = 0.9},
    {.group = "pause", .volume = 0.8},
    {.group = "pick_amd", .volume = 0.9},
    {.group = "pick_apple", .volume = 0.9},
    {.group = "pick_difficulty", .volume = 0.9},
    {.group = "pick_intel", .volume = 0.9},
    {.group = "pickup_backup", .volume = 0.9},
    {.group = "pickup_discs", .volume = 0.6},
    {.group = "points", .volume = 0.9},
    {.group = "points", .volume = 0.8},
    {.group = "power_on", .volume = 0.9},
    {.group = "quit", .volume = 0.9},
    {.group = "radar_ping", .volume = 0.8},
    {.group = "radar_sweep", .volume = 0.8},
    {.group = "replay", .volume = 0.9},
    {.group = "resume", .volume = 0.8},
    {.group = "save_paid", .volume = 0.9},
    {.group = "status_cleared", .volume = 0.8},
    {.group = "surge_blocks", .volume = 0.9},
    {.group = "targeting_beep", .volume = 1.0},
    {.group = "targeting_beep", .volume = 0.5},
    {.group = "targeting_off", .volume = 0.8},
    {.group = "targeting_on", .volume = 0.8},
    {.group = "turn", .volume = 0.6},
    {.group = "volume", .volume = 0.8},
    {.group = "wall_bump", .volume = 0.8},
    {.group = "wall_bump", .volume = 0.6},
    {.group = "weapon_switch", .volume = 0.9},
    {.group = "weapon_switch", .volume = 0.8},
    {.group = "wears_off", .volume = 0.8},
}};

// The cue has to be one of the enumerators, because the array's operator[] does no range check at
// run time. The reference points into the constant table, so it can be kept.
[[nodiscard]] constexpr const SoundCue& info(Cue cue) {
  return SOUND_CUES[index_of(cue)];
}

}  // namespace tinbrawl
