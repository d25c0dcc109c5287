#include <algorithm>
#include <optional>
#include <string>

#include "game/flow.h"
#include "game/game.h"
#include "game/wording.h"
#include "things/bosses.h"
#include "things/rooms.h"
#include "things/sound_cues.h"
#include "things/spoken_names.h"
#include "things/thing_kinds.h"

namespace tinbrawl {

namespace {

// Rooms this big answer every footstep with an echo that comes later the bigger they are.
constexpr int32_t ECHO_FROM_CELLS = 300;
constexpr double ECHO_VOLUME = 0.18;

double echo_delay(int32_t cells) {
  return 0.06 + 0.12 * static_cast<double>(cells) / 900.0;
}

// Says what stands in the way once, until the player moves again.
void bump(Game& game, Cue cue, std::string text) {
  if (game.bumped)
    return;
  game.bumped = true;
  game.play(cue);
  game.say(std::move(text), Interrupt::Yes);
}

// What stands on a cell of the room and keeps the player out: a thing on the floor, the boss.
std::optional<std::string_view> blocker_on(const Game& game, Cell cell) {
  const Room& here = game.current_room();
  const auto thing = std::find_if(here.things.begin(), here.things.end(), [cell](const Thing& t) {
    return t.x == cell.x && t.y == cell.y && !t.up_high;
  });
  if (thing != here.things.end())
    return info(thing->kind).name;
  if (boss_on_cell(game, cell))
    return boss_info(game.boss->number).name;
  return std::nullopt;
}

// Turbo runs on its own steps loop; otherwise each step sounds, with its echo in big rooms.
void play_footsteps(Game& game) {
  if (game.turbo > 0.0)
    return;
  const Room& here = game.current_room();
  const std::string_view footsteps = footstep_group(here.kind);
  game.play(PlaySound{.group = std::string(footsteps), .volume = FOOTSTEP_VOLUME});
  const int32_t cells = here.width * here.height;
  if (cells >= ECHO_FROM_CELLS)
    game.play(PlaySound{.group = std::string(footsteps),
                        .volume = ECHO_VOLUME,
                        .delay_seconds = echo_delay(cells)});
}

void step_inside(Game& game, Cell target) {
  if (const std::optional<std::string_view> blocker = blocker_on(game, target)) {
    bump(game, Cue::WallBumpSoft, std::string(*blocker));
    return;
  }
  game.bumped = false;
  game.x = target.x;
  game.y = target.y;
  play_footsteps(game);
  game.collect_items(Stance::OnFloor);
}

void enter_room_through(Game& game, const Door& door) {
  game.room = door.other_room;
  const Room& entered = game.current_room();
  const Door& arrival = entered.doors[door.other_door];
  const Cell cell = door_cell(entered, arrival);
  game.x = cell.x;
  game.y = cell.y;
  game.facing = opposite(arrival.wall);
  game.projectiles.clear();
  game.bombs.clear();
  game.held_directions.clear();
  game.beep_active = false;
  game.play(Cue::DoorWalk);
  const bool first_visit = !entered.visited;
  if (first_visit) {
    game.current_room().visited = true;
    game.play(Cue::EnterRoom);
  }
  game.say(room_announcement(game, first_visit ? ThingsToSmash::Tell : ThingsToSmash::Leave),
           Interrupt::Yes);
}

// Reaching the last room with every room clear calls the boss out.
void call_boss_when_all_clear(Game& game) {
  const bool every_room_cleared =
      std::all_of(game.rooms.begin(), game.rooms.end(), [](const Room& r) { return r.cleared; });
  if (game.room + 1 == game.rooms.size() && !game.boss && !game.boss_arrival && !game.practice &&
      every_room_cleared) {
    game.play(Cue::LastRoomCleared);
    game.boss_arrival = BOSS_ARRIVAL_SECONDS;
    game.door_heard = false;
  }
}

// A step into the wall: through a door of that wall where the player stands, if it is open.
void step_out(Game& game, Direction direction) {
  const Room& here = game.current_room();
  const auto door = std::find_if(here.doors.begin(), here.doors.end(), [&](const Door& d) {
    return d.wall == direction && door_cell(here, d) == Cell{game.x, game.y};
  });
  if (door == here.doors.end()) {
    bump(game, Cue::WallBump, fill("{} wall", name_of(direction)));
    return;
  }
  if (!here.cleared) {
    game.play(Cue::NotAllowed);
    game.say("Locked. Clear this room first.", Interrupt::Yes);
    return;
  }
  if (door->other_room >= game.rooms.size() ||
      door->other_door >= game.rooms[door->other_room].doors.size())
    return;
  enter_room_through(game, *door);
  call_boss_when_all_clear(game);
}

}  // namespace

void Game::step(Direction direction) {
  facing = direction;
  if (stun_timer > 0.0)
    return;
  const Step delta = step_of(direction);
  const Cell target = {x + delta.dx, y + delta.dy};
  if (inside(current_room(), target.x, target.y))
    step_inside(*this, target);
  else
    step_out(*this, direction);
}

}  // namespace tinbrawl
