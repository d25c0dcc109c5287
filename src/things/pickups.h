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
    {"can of compressed air", "cans of compressed air", "pickup_air", "use_air"},
    {"bottle of coolant", "bottles of coolant", "pickup_coolant", "use_coolant"},
    {"antivirus scan", "antivirus scans", "pickup_antivirus", "use_antivirus"},
    {"system restore disk", "system restore disks", "pickup_restore", "use_restore"},
    {"bigger power supply", "bigger power supplies", "pickup_power_supply", "use_power_supply"},
    {"turbo button", "turbo buttons", "pickup_turbo", "use_turbo"},
    {"math coprocessor chip", "math coprocessor chips", "pickup_math", "use_math"},
    {"tube of thermal paste", "tubes of thermal paste", "pickup_paste", "use_paste"},
    {"surge protector", "surge protectors", "pickup_surge", "use_surge"},
    {"firewall", "firewalls", "pickup_firewall", "use_firewall"},
}};

constexpr const PickupInfo& info(PickupKind kind) {
  return PICKUPS[index_of(kind)];
}

}  // namespace tinbrawl
