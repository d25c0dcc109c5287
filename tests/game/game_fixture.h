#pragma once

#include <string>
#include <vector>

#include "game/game.h"

namespace tinbrawl::testing_support {

// A game in one hand-made room, for tests that need exact positions rather than a generated
// level. Player at (x, y) facing north, Normal, AMD, 3 lives, full health 100, fists and power
// cord.
inline Game room_game(int32_t width, int32_t height, int32_t x, int32_t y) {
  Game game;
  game.rng = Rng(1);
  Room room;
  room.width = width;
  room.height = height;
  room.visited = true;
  game.rooms.push_back(room);
  game.x = x;
  game.y = y;
  game.lives = 3;
  game.health = 100;
  game.top_health = 100;
  game.weapons = {Weapon::Fists, Weapon::PowerCord};
  return game;
}

inline Thing thing_at(ThingKind kind, int32_t x, int32_t y, double health = 10.0, int32_t id = 1) {
  Thing t;
  t.kind = kind;
  t.x = x;
  t.y = y;
  t.health = health;
  t.id = id;
  t.action_timer = 100.0;  // out of the way unless a test wants it to act
  return t;
}

// Texts of the Speak outputs, in order.
inline std::vector<std::string> spoken(const Game& game) {
  std::vector<std::string> out;
  for (const OutputEvent& e : game.outputs)
    if (const auto* s = std::get_if<Speak>(&e))
      out.push_back(s->text);
  return out;
}

// Groups of the PlaySound outputs, in order.
inline std::vector<std::string> sounds(const Game& game) {
  std::vector<std::string> out;
  for (const OutputEvent& e : game.outputs)
    if (const auto* p = std::get_if<PlaySound>(&e))
      out.push_back(p->group);
  return out;
}

inline const PlaySound* find_sound(const Game& game, const std::string& group) {
  for (const OutputEvent& e : game.outputs)
    if (const auto* p = std::get_if<PlaySound>(&e); p && p->group == group)
      return p;
  return nullptr;
}

}  // namespace tinbrawl::testing_support
