#pragma once

#include <array>
#include <string_view>

#include "things/enums.h"

namespace tinbrawl {

struct PickupInfo {
  std::string_view name;
  std::string_view plural;
  std::string_view pickup_sound;
  std::string_view use_sound;
};

inline constexpr std::array<PickupInfo, PICKUP_KIND_COUNT> PICKUPS = {{
    {.name = "can of compressed air",
     .plural = "cans of compressed air",
     .pickup_sound = "pickup_air",
     .use_sound = "use_air"},
    {.name = "bottle of coolant",
     .plural = "bottles of coolant",
     .pickup_sound = "pickup_coolant",
     .use_sound = "use_coolant"},
    {.name = "antivirus scan",
     .plural = "antivirus scans",
     .pickup_sound = "pickup_antivirus",
     .use_sound = "use_antivirus"},
    {.name = "system restore disk",
     .plural = "system restore disks",
     .pickup_sound = "pickup_restore",
     .use_sound = "use_restore"},
    {.name = "bigger power supply",
     .plural = "bigger power supplies",
     .pickup_sound = "pickup_power_supply",
     .use_sound = "use_power_supply"},
    {.name = "turbo button",
     .plural = "turbo buttons",
     .pickup_sound = "pickup_turbo",
     .use_sound = "use_turbo"},
    {.name = "math coprocessor chip",
     .plural = "math coprocessor chips",
     .pickup_sound = "pickup_math",
     .use_sound = "use_math"},
    {.name = "tube of thermal paste",
     .plural = "tubes of thermal paste",
     .pickup_sound = "pickup_paste",
     .use_sound = "use_paste"},
    {.name = "surge protector",
     .plural = "surge protectors",
     .pickup_sound = "pickup_surge",
     .use_sound = "use_surge"},
    {.name = "firewall",
     .plural = "firewalls",
     .pickup_sound = "pickup_firewall",
     .use_sound = "use_firewall"},
}};

[[nodiscard]] constexpr const PickupInfo& info(PickupKind kind) {
  return PICKUPS[index_of(kind)];
}

}  // namespace tinbrawl
