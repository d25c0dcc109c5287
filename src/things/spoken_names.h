/*
 * Turns enumeration values into the words the player hears. The name_of overloads are chosen by
 * argument type, and each uses the value's index as a position in its own array, so the names must
 * follow the order of their enumerations. The views refer to string literals and never expire.
 */
#pragma once

#include <array>
#include <string_view>

#include "things/enums.h"

namespace tinbrawl {

inline constexpr std::array<std::string_view, COMPUTER_COUNT> COMPUTER_NAMES = {"AMD", "Intel",
                                                                                "Apple"};
inline constexpr std::array<std::string_view, DIFFICULTY_COUNT> DIFFICULTY_NAMES = {
    "Easy", "Normal", "Hard", "Insane"};
inline constexpr std::array<std::string_view, DIRECTION_COUNT> DIRECTION_NAMES = {"north", "south",
                                                                                  "east", "west"};
inline constexpr std::array<std::string_view, PRIZE_KIND_COUNT> PRIZE_NAMES = {
    "power surge", "blue screen", "overclock", "format"};
// These carry their own article where they need one, so a sentence built around them should not
// add another, unlike the bare prize names above.
inline constexpr std::array<std::string_view, UPGRADE_KIND_COUNT> UPGRADE_NAMES = {
    "more memory", "a bigger hard drive", "a faster CPU", "a better graphics card",
    "a better cooling fan"};

[[nodiscard]] constexpr std::string_view name_of(Computer c) {
  return COMPUTER_NAMES[index_of(c)];
}
[[nodiscard]] constexpr std::string_view name_of(Difficulty d) {
  return DIFFICULTY_NAMES[index_of(d)];
}
[[nodiscard]] constexpr std::string_view name_of(Direction d) {
  return DIRECTION_NAMES[index_of(d)];
}
[[nodiscard]] constexpr std::string_view name_of(PrizeKind p) {
  return PRIZE_NAMES[index_of(p)];
}
[[nodiscard]] constexpr std::string_view name_of(UpgradeKind u) {
  return UPGRADE_NAMES[index_of(u)];
}

}  // namespace tinbrawl
