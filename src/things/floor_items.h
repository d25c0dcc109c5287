#pragma once

#include <array>
#include <string_view>

#include "things/enums.h"

namespace tinbrawl {

struct FloorItemKindInfo {
  FloorItemKind kind = {};
  // The spoken name; empty where the payload names the item (a pickup, ammunition, a weapon).
  std::string_view name = {};
  // The locator loop; empty where the pickup's own locator is used.
  std::string_view locator = {};
  // Money is added to the player's money, and a room with money left on its floor is not clear.
  bool money = false;
  std::string_view pickup_sound = {};  // money only
};

inline constexpr std::array<FloorItemKindInfo, FLOOR_ITEM_KIND_COUNT> FLOOR_ITEM_KINDS = {{
    {.kind = FloorItemKind::Pins,
     .name = "scrap gold pins",
     .locator = "loc_money",
     .money = true,
     .pickup_sound = "pickup_pins"},
    {.kind = FloorItemKind::Board,
     .name = "gold-plated circuit board",
     .locator = "loc_money",
     .money = true,
     .pickup_sound = "pickup_board"},
    {.kind = FloorItemKind::Money,
     .name = "money",
     .locator = "loc_money",
     .money = true,
     .pickup_sound = "pickup_pins"},
    {.kind = FloorItemKind::Pickup},  // a pickup: named and located by its kind
    {.kind = FloorItemKind::BackupDisk, .name = "backup disk", .locator = "loc_extra_life"},
    {.kind = FloorItemKind::Ammo, .locator = "loc_ammo"},    // ammunition
    {.kind = FloorItemKind::Weapon, .locator = "loc_ammo"},  // a weapon
    {.kind = FloorItemKind::Mouse, .name = "mouse", .locator = "loc_ammo"},
}};
static_assert(rows_in_order(FLOOR_ITEM_KINDS, &FloorItemKindInfo::kind));

[[nodiscard]] constexpr const FloorItemKindInfo& info(FloorItemKind kind) {
  return FLOOR_ITEM_KINDS[index_of(kind)];
}

}  // namespace tinbrawl
