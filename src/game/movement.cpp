#include <algorithm>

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

}  // namespace

void Game::step(Direction direction) {
  facing = direction;
  if (stun_timer > 0.0)
    return;

  const Room& here = current_room();
  const Step delta = step_of(direction);
  const int32_t tx = x + delta.dx;
  const int32_t ty = y + delta.dy;

  if (inside(here, tx, ty)) {
    const auto blocker = std::find_if(here.things.begin(), here.things.end(), [&](const Thing& t) {
      return t.x == tx && t.y == ty && !t.up_high;
    });
    std::optional<std::string_view> bumped_into;
    if (blocker != here.things.end())
      bumped_into = info(blocker->kind).name;
    else if (boss_on_cell(*this, {tx, ty}))
      bumped_into = boss_info(boss->number).name;
    if (bumped_into) {
      if (!bumped) {
        bumped = true;
        play(Cue::WallBumpSoft);
        say(std::string(*bumped_into), Interrupt::Yes);
      }
      return;
    }

    bumped = false;
    x = tx;
    y = ty;
    if (turbo <= 0.0) {
      const std::string_view footsteps = footstep_group(here.kind);
      play(PlaySound{.group = std::string(footsteps), .volume = FOOTSTEP_VOLUME});
      const int32_t cells = here.width * here.height;
      if (cells >= ECHO_FROM_CELLS)
        play(PlaySound{.group = std::string(footsteps),
                       .volume = ECHO_VOLUME,
                       .delay_seconds = echo_delay(cells)});
    }
    collect_items(Stance::OnFloor);
    return;
  }

  const auto door = std::find_if(here.doors.begin(), here.doors.end(), [&](const Door& d) {
    return d.wall == direction && door_cell(here, d) == Cell{x, y};
  });
  if (door == here.doors.end()) {
    if (!bumped) {
      bumped = true;
      play(Cue::WallBump);
      say(fill("{} wall", name_of(direction)), Interrupt::Yes);
    }
    return;
  }
  if (!here.cleared) {
    play(Cue::NotAllowed);
    say("Locked. Clear this room first.", Interrupt::Yes);
    return;
  }
  if (door->other_room >= rooms.size() || door->other_door >= rooms[door->other_room].doors.size())
    return;

  // Through the door.
  room = door->other_room;
  const Room& entered = current_room();
  const Door& arrival = entered.doors[door->other_door];
  const Cell cell = door_cell(entered, arrival);
  x = cell.x;
  y = cell.y;
  facing = opposite(arrival.wall);
  projectiles.clear();
  bombs.clear();
  held_directions.clear();
  beep_active = false;
  play(Cue::DoorWalk);
  const bool first_visit = !entered.visited;
  if (first_visit) {
    current_room().visited = true;
    play(Cue::EnterRoom);
  }
  say(room_announcement(*this, first_visit ? ThingsToSmash::Tell : ThingsToSmash::Leave),
      Interrupt::Yes);

  const bool every_room_cleared =
      std::all_of(rooms.begin(), rooms.end(), [](const Room& r) { return r.cleared; });
  if (room + 1 == rooms.size() && !boss && !boss_arrival && every_room_cleared) {
    play(Cue::LastRoomCleared);
    boss_arrival = BOSS_ARRIVAL_SECONDS;
    door_heard = false;
  }
}

}  // namespace tinbrawl
