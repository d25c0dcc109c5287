/*
 * Turns computers, difficulties, directions, prizes and upgrades into the words used for them.
 * Each set starts as rows that pair an enum value with its name; the row order is checked, the
 * names are drawn into a plain array, and name_of() indexes that array by the enum value. The rows
 * are the one place to edit a name, as the arrays are built from them when compiling.
 */
#pragma once

#include <array>
#include <string_view>

#include "things/enums.h"

namespace tinbrawl {

inline constexpr std::array<NameRow<Computer>, COMPUTER_COUNT> COMPUTER_NAME_ROWS = {{
    {Computer::Amd, "AMD"},
    {Computer::Intel, "Intel"},
    {Computer::Apple, "Apple"},
}};
inline constexpr std::array<NameRow<Difficulty>, DIFFICULTY_COUNT> DIFFICULTY_NAME_ROWS = {{
    {Difficulty::Easy, "Easy"},
    {Difficulty::Normal, "Normal"},
    {Difficulty::Hard, "Hard"},
    {Difficulty::Insane, "Insane"},
}};
// Lower case, unlike the computers and difficulties, so these read as words inside a sentence.
inline constexpr std::array<NameRow<Direction>, DIRECTION_COUNT> DIRECTION_NAME_ROWS = {{
    {Direction::North, "north"},
    {Direction::South, "south"},
    {Direction::East, "east"},
    {Direction::West, "west"},
}};
inline constexpr std::array<NameRow<PrizeKind>, PRIZE_KIND_COUNT> PRIZE_NAME_ROWS = {{
    {PrizeKind::PowerSurge, "power surge"},
    {PrizeKind::BlueScreen, "blue screen"},
    {PrizeKind::Overclock, "overclock"},
    {PrizeKind::Format, "format"},
}};
// Names carry their own article where they need one: "a faster CPU" but "more memory". A sentence
// built around them must not add another.
inline constexpr std::array<NameRow<UpgradeKind>, UPGRADE_KIND_COUNT> UPGRADE_NAME_ROWS = {{
    {UpgradeKind::MoreMemory, "more memory"},
    {UpgradeKind::BiggerHardDrive, "a bigger hard drive"},
    {UpgradeKind::FasterCpu, "a faster CPU"},
    {UpgradeKind::BetterGraphicsCard, "a better graphics card"},
    {UpgradeKind::BetterCoolingFan, "a better cooling fan"},
}};
// These checks matter because the arrays below keep the names without their keys, so a misplaced
// row could no longer be noticed there.
static_assert(rows_in_order(COMPUTER_NAME_ROWS, &NameRow<Computer>::key));
static_assert(rows_in_order(DIFFICULTY_NAME_ROWS, &NameRow<Difficulty>::key));
static_assert(rows_in_order(DIRECTION_NAME_ROWS, &NameRow<Direction>::key));
static_assert(rows_in_order(PRIZE_NAME_ROWS, &NameRow<PrizeKind>::key));
static_assert(rows_in_order(UPGRADE_NAME_ROWS, &NameRow<UpgradeKind>::key));

inline constexpr std::array<std::string_view, COMPUTER_COUNT> COMPUTER_NAMES =
    names_of(COMPUTER_NAME_ROWS);
inline constexpr std::array<std::string_view, DIFFICULTY_COUNT> DIFFICULTY_NAMES =
    names_of(DIFFICULTY_NAME_ROWS);
inline constexpr std::array<std::string_view, DIRECTION_COUNT> DIRECTION_NAMES =
    names_of(DIRECTION_NAME_ROWS);
inline constexpr std::array<std::string_view, PRIZE_KIND_COUNT> PRIZE_NAMES =
    names_of(PRIZE_NAME_ROWS);
inline constexpr std::array<std::string_view, UPGRADE_KIND_COUNT> UPGRADE_NAMES =
    names_of(UPGRADE_NAME_ROWS);

// The argument's type picks the overload. Computer::Apple, third in its rows, gives the third
// name, "Apple".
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
