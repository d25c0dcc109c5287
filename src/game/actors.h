#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <variant>

#include "game/game.h"

// Geometry the things and the boss share: distances, lines of fire and the cells they may take.
namespace tinbrawl::actors {

[[nodiscard]] constexpr int32_t sign(int32_t v) {
  return (v > 0) - (v < 0);
}

[[nodiscard]] constexpr int32_t steps_between(Cell a, Cell b) {
  return std::abs(a.x - b.x) + std::abs(a.y - b.y);
}

// Same column with another row, or same row with another column, at most reach cells apart.
[[nodiscard]] constexpr bool in_line_within(Cell from, Cell to, int32_t reach) {
  if (from.x == to.x && from.y != to.y)
    return std::abs(to.y - from.y) <= reach;
  if (from.y == to.y && from.x != to.x)
    return std::abs(to.x - from.x) <= reach;
  return false;
}

// The unit step from one cell toward another on the same row or column.
[[nodiscard]] constexpr Step toward(Cell from, Cell to) {
  return {sign(to.x - from.x), sign(to.y - from.y)};
}

[[nodiscard]] constexpr Cell moved(Cell c, Step s) {
  return {c.x + s.dx, c.y + s.dy};
}

[[nodiscard]] inline Cell player_cell(const Game& game) {
  return {game.x, game.y};
}

[[nodiscard]] inline bool is_playing(const Game& game) {
  return std::holds_alternative<game_state::Playing>(game.state);
}

[[nodiscard]] inline bool thing_on(const Room& room, Cell c) {
  return std::any_of(room.things.begin(), room.things.end(),
                     [c](const Thing& t) { return t.x == c.x && t.y == c.y; });
}

[[nodiscard]] inline bool item_on(const Room& room, Cell c) {
  return std::any_of(room.items.begin(), room.items.end(),
                     [c](const FloorItem& i) { return i.x == c.x && i.y == c.y; });
}

// The ordinary doors only; the hidden boss door is asked for separately.
[[nodiscard]] inline bool door_on(const Room& room, Cell c) {
  return std::any_of(room.doors.begin(), room.doors.end(),
                     [&room, c](const Door& d) { return door_cell(room, d) == c; });
}

[[nodiscard]] inline bool boss_door_on(const Room& room, Cell c) {
  const std::optional<Cell> door = boss_door_cell(room);
  return door && *door == c;
}

[[nodiscard]] inline bool boss_on(const Game& game, Cell c) {
  return game.boss && game.boss->x == c.x && game.boss->y == c.y;
}

// Where a thing of the current room may hop or step: inside, off every door, thing, floor item,
// the player and the boss.
[[nodiscard]] inline bool open_for_thing(const Game& game, Cell c) {
  const Room& room = game.current_room();
  return inside(room, c.x, c.y) && !door_on(room, c) && !boss_door_on(room, c) &&
         !thing_on(room, c) && c != player_cell(game) && !item_on(room, c) && !boss_on(game, c);
}

}  // namespace tinbrawl::actors
