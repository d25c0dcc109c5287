#pragma once

#include <string>
#include <vector>

#include "game/game.h"
#include "game/game_fixture.h"

namespace tinbrawl::testing_support {

// Two 5 by 5 rooms joined by a door in the east wall of room 0 at y = 2 and the west wall of
// room 1 (the last room) at y = 2. The player stands in the middle of room 0.
inline Game two_room_game() {
  Game game = room_game(5, 5, 2, 2);
  game.rooms[0].kind = RoomKind::Office;
  game.rooms[0].doors.push_back(Door{1, 0, 2, Direction::East});
  Room second;
  second.kind = RoomKind::ComputerLab;
  second.width = 5;
  second.height = 5;
  second.doors.push_back(Door{0, 0, 2, Direction::West});
  second.boss_door_wall = Direction::North;
  second.boss_door_offset = 2;
  game.rooms.push_back(second);
  return game;
}

inline std::vector<PlaySound> sounds_named(const Game& game, const std::string& group) {
  std::vector<PlaySound> out;
  for (const OutputEvent& e : game.outputs)
    if (const auto* p = std::get_if<PlaySound>(&e); p && p->group == group)
      out.push_back(*p);
  return out;
}

inline std::vector<Speak> speeches(const Game& game) {
  std::vector<Speak> out;
  for (const OutputEvent& e : game.outputs)
    if (const auto* s = std::get_if<Speak>(&e))
      out.push_back(*s);
  return out;
}

inline Boss boss_at(uint32_t number, int32_t x, int32_t y, double health) {
  Boss boss;
  boss.number = number;
  boss.x = x;
  boss.y = y;
  boss.health = health;
  boss.top_health = health;
  return boss;
}

// The fixtures' own items are numbered across the whole test program, as no one game owns them.
inline FloorItemIds fixture_item_ids;

inline FloorItem item_at(FloorItemKind kind, int32_t x, int32_t y, uint64_t value = 0) {
  FloorItem item;
  item.kind = kind;
  item.x = x;
  item.y = y;
  item.value = value;
  item.id = fixture_item_ids.take();
  return item;
}

}  // namespace tinbrawl::testing_support
