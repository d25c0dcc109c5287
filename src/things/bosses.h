#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tinbrawl {

struct BossInfo {
  std::string_view name;
  std::string_view locator;
};

inline constexpr std::array<BossInfo, 10> BOSSES = {{
    {"Intel 8086", "boss1_own"},
    {"Apple II", "boss2_own"},
    {"IBM PC", "boss3_own"},
    {"Commodore 64", "boss4_own"},
    {"Intel 286", "boss5_own"},
    {"Apple Macintosh", "boss6_own"},
    {"Intel 386", "boss7_own"},
    {"Commodore Amiga 1000", "boss8_own"},
    {"Atari ST", "boss9_own"},
    {"Apple Macintosh II", "boss10_own"},
}};

// Boss number = level; any number past the last (or 0) is the last boss.
constexpr const BossInfo& boss_info(uint32_t number) {
  return (number >= 1 && number <= BOSSES.size()) ? BOSSES[number - 1] : BOSSES.back();
}

}  // namespace tinbrawl
