/*
 * Describes the rooms with compile-time tables: spoken name, ambience, size rule, floor and an
 * occasional extra sound. A room kind's index picks a row of ROOM_KINDS, and the floor in that row
 * picks a row of FOOTSTEP_TABLE, which gives the sound group for steps. Both lookups go by
 * position, so the rows have to stay in the order of their enumerations. The tables are constant,
 * so the references and views handed out stay valid while the program runs.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "things/enums.h"

namespace tinbrawl {

// These values are row numbers in FOOTSTEP_TABLE, so a new floor needs a row at the matching
// position, and renumbering one changes which footsteps a room gets.
enum class Floor : uint8_t { Carpet = 0, Linoleum = 1, Tile = 2, Concrete = 3, Wood = 4 };
enum class SizeRule : uint8_t { General, Hallway, Closet, Warehouse };

struct FootstepInfo {
  std::string_view floor_name;
  std::string_view group;
};

inline constexpr double FOOTSTEP_VOLUME = 0.7;

inline constexpr std::array<FootstepInfo, 5> FOOTSTEP_TABLE = {{
    {.floor_name = "carpet", .group = "step_carpet_louder"},
    {.floor_name = "linoleum", .group = "step_linoleum"},
    {.floor_name = "tile", .group = "step_tile_louder"},
    {.floor_name = "concrete", .group = "step_concrete"},
    {.floor_name = "wooden boards", .group = "step_wood"},
}};

struct RoomKindInfo {
  std::string_view name = {};  // with its article, as the room announcement speaks it
  std::string_view ambience = {};
  SizeRule size_rule = SizeRule::General;
  Floor floor = Floor::Carpet;
  // Now and then a one-off sound from somewhere in the room: this one, or half the time the
  // alternative when there is one (chosen by a draw before the pan's). Empty when it has none.
  std::string_view one_off_sound = {};
  std::string_view one_off_alternative = {};
  // One loudness serves both sounds: the computer store has 0.35 for its chime and its register
  // alike.
  double one_off_volume = 0.0;
};

// One row too many does not compile, but one too few does, and leaves the last kind with the
// defaults, such as an empty name.
inline constexpr std::array<RoomKindInfo, ROOM_KIND_COUNT> ROOM_KINDS = {{
    {.name = "an office",
     .ambience = "amb_office",
     .size_rule = SizeRule::General,
     .floor = Floor::Carpet},
    {.name = "a hallway",
     .ambience = "amb_hallway",
     .size_rule = SizeRule::Hallway,
     .floor = Floor::Linoleum},
    {.name = "a computer lab",
     .ambience = "amb_lab",
     .size_rule = SizeRule::General,
     .floor = Floor::Tile},
    {.name = "a storage closet",
     .ambience = "amb_closet",
     .size_rule = SizeRule::Closet,
     .floor = Floor::Concrete},
    {.name = "a repair shop",
     .ambience = "amb_repair",
     .size_rule = SizeRule::General,
     .floor = Floor::Concrete},
    {.name = "an attic",
     .ambience = "amb_attic",
     .size_rule = SizeRule::General,
     .floor = Floor::Wood},
    {.name = "a warehouse",
     .ambience = "amb_warehouse",
     .size_rule = SizeRule::Warehouse,
     .floor = Floor::Concrete,
     .one_off_sound = "thunder",
     .one_off_volume = 0.5},
    {.name = "a computer store",
     .ambience = "amb_store",
     .size_rule = SizeRule::General,
     .floor = Floor::Tile,
     .one_off_sound = "door_chime",
     .one_off_alternative = "cash_register",
     .one_off_volume = 0.35},
    {.name = "a kid's bedroom",
     .ambience = "amb_bedroom",
     .size_rule = SizeRule::General,
     .floor = Floor::Carpet},
    {.name = "a recycling center",
     .ambience = "amb_recycling",
     .size_rule = SizeRule::General,
     .floor = Floor::Concrete},
}};

[[nodiscard]] constexpr const RoomKindInfo& info(RoomKind kind) {
  return ROOM_KINDS[index_of(kind)];
}

// For RecyclingCenter the row's floor is Concrete, which is 3, and row 3 of FOOTSTEP_TABLE gives
// "step_concrete".
[[nodiscard]] constexpr std::string_view footstep_group(RoomKind kind) {
  return FOOTSTEP_TABLE[index_of(info(kind).floor)].group;
}

}  // namespace tinbrawl
