#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "things/enums.h"

namespace tinbrawl {

// The sounds the game plays centred at one fixed volume; a Soft cue is a quieter use of the
// group of the cue without the suffix.
enum class Cue : uint8_t {
  Announce,
  BoomerangBack,
  BossPrize,
  CooledDown,
  DoorWalk,
  EnterRoom,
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
  NextItem,
  NotAllowed,
  NotAllowedSoft,
  NothingToUse,
  OutOfAmmo,
  Overheated,
  PartUpgrade,
  Pause,
  PickupBackup,
  PickupDiscs,
  Points,
  PointsSoft,
  RadarPing,
  RadarSweep,
  StatusCleared,
  SurgeBlocks,
  TargetingBeep,
  TargetingBeepSoft,
  Turn,
  Volume,
  WallBump,
  WallBumpSoft,
  WeaponSwitch,
  WeaponSwitchSoft,
  WearsOff,
};

struct SoundCue {
  std::string_view group;
  double volume = 1.0;
};

inline constexpr size_t CUE_COUNT = 42;

inline constexpr std::array<SoundCue, CUE_COUNT> SOUND_CUES = {{
    {.group = "announce", .volume = 0.8},        {.group = "boomerang_back", .volume = 0.8},
    {.group = "boss_prize", .volume = 0.9},      {.group = "cooled_down", .volume = 0.8},
    {.group = "door_walk", .volume = 0.9},       {.group = "enter_room", .volume = 0.7},
    {.group = "firewall_blocks", .volume = 0.9}, {.group = "game_over", .volume = 1.0},
    {.group = "inventory_open", .volume = 0.7},  {.group = "jump_landing", .volume = 0.7},
    {.group = "jump_takeoff", .volume = 0.8},    {.group = "last_room_cleared", .volume = 0.8},
    {.group = "level_complete", .volume = 0.9},  {.group = "level_restart", .volume = 0.9},
    {.group = "level_start", .volume = 0.9},     {.group = "lose_life", .volume = 1.0},
    {.group = "low_health", .volume = 0.9},      {.group = "next_item", .volume = 0.7},
    {.group = "not_allowed", .volume = 0.8},     {.group = "not_allowed", .volume = 0.7},
    {.group = "nothing_to_use", .volume = 0.7},  {.group = "out_of_ammo", .volume = 0.8},
    {.group = "overheated", .volume = 0.9},      {.group = "part_upgrade", .volume = 0.9},
    {.group = "pause", .volume = 0.8},           {.group = "pickup_backup", .volume = 0.9},
    {.group = "pickup_discs", .volume = 0.6},    {.group = "points", .volume = 0.9},
    {.group = "points", .volume = 0.8},          {.group = "radar_ping", .volume = 0.8},
    {.group = "radar_sweep", .volume = 0.8},     {.group = "status_cleared", .volume = 0.8},
    {.group = "surge_blocks", .volume = 0.9},    {.group = "targeting_beep", .volume = 1.0},
    {.group = "targeting_beep", .volume = 0.5},  {.group = "turn", .volume = 0.6},
    {.group = "volume", .volume = 0.8},          {.group = "wall_bump", .volume = 0.8},
    {.group = "wall_bump", .volume = 0.6},       {.group = "weapon_switch", .volume = 0.9},
    {.group = "weapon_switch", .volume = 0.8},   {.group = "wears_off", .volume = 0.8},
}};

[[nodiscard]] constexpr const SoundCue& info(Cue cue) {
  return SOUND_CUES[index_of(cue)];
}

}  // namespace tinbrawl
