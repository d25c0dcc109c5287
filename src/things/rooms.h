/*
 * Compile-time tables tie each room kind to its spoken name, ambience, size rule, floor and
 * one-off sounds, and each floor to its footstep sounds. A room kind leads to its row through
 * info(), and footstep_group() goes one table further, from that row's floor to a sound group.
 * Both lookups use the enum value as an index, so the order of the rows is part of the data and is
 * checked when compiling.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "things/enums.h"

namespace tinbrawl {

enum class Floor : uint8_t { Carpet = 0, Linoleum = 1, Tile = 2, Concrete = 3, Wood = 4 };
// Wood has to stay the last floor: one added after it without changing this argument would get no
// row, and the lookup would read past the table.
inline constexpr size_t FLOOR_COUNT = count_through(Floor::Wood);

enum class SizeRule : uint8_t { General, Hallway, Closet, Warehouse };

struct FootstepInfo {
  Floor floor;
  std::string_view floor_name;
  std::string_view group;
};

// One volume serves all five floors, since the rows carry none of their own.
inline constexpr double FOOTSTEP_VOLUME = 0.7;

inline constexpr std::array<FootstepInfo, FLOOR_COUNT> FOOTSTEP_TABLE = {{
    {.floor = Floor::Carpet, .floor_name = "carpet", .group = "step_carpet_louder"},
    {.floor = Floor::Linoleum, .floor_name = "linoleum", .group = "step_linoleum"},
    {.floor = Floor::Tile, .floor_name = "tile", .group = "step_tile_louder"},
    {.floor = Floor::Concrete, .floor_name = "concrete", .group = "step_concrete"},
    {.floor = Floor::Wood, .floor_name = "wooden boards", .group = "step_wood"},
}};
// The lookup doesn't compare the floor field, so without this check a swapped row would play the
// wrong steps.
static_assert(rows_in_order(FOOTSTEP_TABLE, &FootstepInfo::floor));

struct RoomKindInfo {
  RoomKind kind = {};
  std::string_view name = {};  // with its article, as the room announcement speaks it
  std::string_view ambience = {};
  SizeRule size_rule = SizeRule::General;
  Floor floor = Floor::Carpet;
  // Now and then a one-off sound from somewhere in the room: this one, or half the time the
  // alternative when there is one (chosen by a draw before the pan's). Empty when it has none.
  std::string_view one_off_sound = {};
  std::string_view one_off_alternative = {};
  // Shared by both sounds: the computer store's 0.35 covers door_chime and cash_register alike.
  double one_off_volume = 0.0;
};

inline constexpr std::array<RoomKindInfo, ROOM_KIND_COUNT> ROOM_KINDS = {{
    {.kind = RoomKind::Office,
     .name = "an office",
     .ambience = "amb_office",
     .size_rule = SizeRule::General,
     .floor = Floor::Carpet},
    {.kind = RoomKind::Hallway,
     .name = "a hallway",
     .ambience = "amb_hallway",
     .size_rule = SizeRule::Hallway,
     .floor = Floor::Linoleum},
    {.kind = RoomKind::ComputerLab,
     .name = "a computer lab",
     .ambience = "amb_lab",
     .size_rule = SizeRule::General,
     .floor = Floor::Tile},
    {.kind = RoomKind::StorageCloset,
     .name = "a storage closet",
     .ambience = "amb_closet",
     .size_rule = SizeRule::Closet,
     .floor = Floor::Concrete},
    {.kind = RoomKind::RepairShop,
     .name = "a repair shop",
     .ambience = "amb_repair",
     .size_rule = SizeRule::General,
     .floor = Floor::Concrete},
    {.kind = RoomKind::Attic,
     .name = "an attic",
     .ambience = "amb_attic",
     .size_rule = SizeRule::General,
     .floor = Floor::Wood},
    {.kind = RoomKind::Warehouse,
     .name = "a warehouse",
     .ambience = "amb_warehouse",
     .size_rule = SizeRule::Warehouse,
     .floor = Floor::Concrete,
     .one_off_sound = "thunder",
     .one_off_volume = 0.5},
    {.kind = RoomKind::ComputerStore,
     .name = "a computer store",
     .ambience = "amb_store",
     .size_rule = SizeRule::General,
     .floor = Floor::Tile,
     .one_off_sound = "door_chime",
     .one_off_alternative = "cash_register",
     .one_off_volume = 0.35},
    {.kind = RoomKind::KidsBedroom,
     .name = "a kid's bedroom",
     .ambience = "amb_bedroom",
     .size_rule = SizeRule::General,
     .floor = Floor::Carpet},
    {.kind = RoomKind::RecyclingCenter,
     .name = "a recycling center",
     .ambience = "amb_recycling",
     .size_rule = SizeRule::General,
     .floor = Floor::Concrete},
}};
// A forgotten last row would be filled with defaults, and its kind of value 0 would then fail
// here.
static_assert(rows_in_order(ROOM_KINDS, &RoomKindInfo::kind));

[[nodiscard]] constexpr const RoomKindInfo& info(RoomKind kind) {
  return ROOM_KINDS[index_of(kind)];
}

// Takes two steps: Attic gives Floor::Wood, whose value 4 picks the fifth footstep row, step_wood.
[[nodiscard]] constexpr std::string_view footstep_group(RoomKind kind) {
  return FOOTSTEP_TABLE[index_of(info(kind).floor)].group;
}

}  // namespace tinbrawl
