#pragma once

#include <cstdint>
#include <optional>

#include "game/game.h"

// What the weapons need to know about things and cells, shared with the cues and commands.
namespace tinbrawl::weapons {

// Things with a case: the crowbar prises them open.
constexpr bool is_cased(ThingKind kind) {
  switch (kind) {
    case ThingKind::Printer:
    case ThingKind::OldModem:
    case ThingKind::DiskIIDrive:
    case ThingKind::FloppyDrive35:
    case ThingKind::DialupModem:
    case ThingKind::HardDrive:
      return true;
    default:
      return false;
  }
}

// Things the big magnet wipes out at once.
constexpr bool is_magnetic(ThingKind kind) {
  switch (kind) {
    case ThingKind::FloppyDisk:
    case ThingKind::Cassette:
    case ThingKind::Floppy35:
    case ThingKind::HardDrive:
      return true;
    default:
      return false;
  }
}

// Things quick enough to hop out of the way of a close-up swing.
constexpr bool is_dodger(ThingKind kind) {
  return kind == ThingKind::MemoryChip || kind == ThingKind::Joystick ||
         kind == ThingKind::BallMouse;
}

// Things the laser burns through to reach what stands behind them.
constexpr bool is_small(ThingKind kind) {
  switch (kind) {
    case ThingKind::PunchCards:
    case ThingKind::FloppyDisk:
    case ThingKind::MemoryChip:
    case ThingKind::Joystick:
    case ThingKind::Cassette:
    case ThingKind::Floppy35:
    case ThingKind::RamStick:
    case ThingKind::BallMouse:
      return true;
    default:
      return false;
  }
}

// Cells counted from the one in front of the player, with the graphics card bonus for the
// weapons that have it. For the toner bomb this is the farthest landing distance.
int32_t reach(const Game& game, Weapon weapon);

// The player's damage factor for a hit with this weapon.
double multiplier(const Game& game, Weapon weapon);

// The cell `steps` ahead of the player in the facing direction.
Cell cell_ahead(const Game& game, int32_t steps);

// Index of the first thing of the current room's list on the cell.
std::optional<size_t> first_thing_on(const Room& room, Cell cell);

// Steps ahead where a toner bomb thrown now would burst (0 is the player's own cell).
int32_t toner_landing_steps(const Game& game);

// Whether a cell lies in the 3 by 3 square around a burst.
constexpr bool in_burst(Cell burst, int32_t x, int32_t y) {
  return x >= burst.x - 1 && x <= burst.x + 1 && y >= burst.y - 1 && y <= burst.y + 1;
}

}  // namespace tinbrawl::weapons
