#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "things/enums.h"

namespace tinbrawl {

enum class Floor : uint8_t { Carpet = 0, Linoleum = 1, Tile = 2, Concrete = 3, Wood = 4 };
enum class SizeRule : uint8_t { General, Hallway, Closet, Warehouse };

struct FootstepInfo {
  std::string_view floor_name;
  std::string_view group;
};

inline constexpr double FOOTSTEP_VOLUME = 0.7;

inline constexpr std::array<FootstepInfo, 5> FOOTSTEP_TABLE = {{
    {"carpet", "step_carpet_louder"},
    {"linoleum", "step_linoleum"},
    {"tile", "step_tile_louder"},
    {"concrete", "step_concrete"},
    {"wooden boards", "step_wood"},
}};

struct RoomKindInfo {
  std::string_view name;  // with its article, as the room announcement speaks it
  std::string_view ambience;
  SizeRule size_rule;
  Floor floor;
};

inline constexpr std::array<RoomKindInfo, ROOM_KIND_COUNT> ROOM_KINDS = {{
    {"an office", "amb_office", SizeRule::General, Floor::Carpet},
    {"a hallway", "amb_hallway", SizeRule::Hallway, Floor::Linoleum},
    {"a computer lab", "amb_lab", SizeRule::General, Floor::Tile},
    {"a storage closet", "amb_closet", SizeRule::Closet, Floor::Concrete},
    {"a repair shop", "amb_repair", SizeRule::General, Floor::Concrete},
    {"an attic", "amb_attic", SizeRule::General, Floor::Wood},
    {"a warehouse", "amb_warehouse", SizeRule::Warehouse, Floor::Concrete},
    {"a computer store", "amb_store", SizeRule::General, Floor::Tile},
    {"a kid's bedroom", "amb_bedroom", SizeRule::General, Floor::Carpet},
    {"a recycling center", "amb_recycling", SizeRule::General, Floor::Concrete},
}};

constexpr const RoomKindInfo& info(RoomKind kind) {
  return ROOM_KINDS[index_of(kind)];
}

constexpr std::string_view footstep_group(RoomKind kind) {
  return FOOTSTEP_TABLE[index_of(info(kind).floor)].group;
}

}  // namespace tinbrawl
