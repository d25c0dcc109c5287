#include <algorithm>
#include <optional>

#include "game/flow.h"
#include "game/game.h"

namespace tinbrawl {

namespace {

constexpr double STEP_SECONDS = 0.3;
constexpr double STEP_SECONDS_INTEL = 0.25;
constexpr double TURBO_SPEED_UP = 1.5;

// The directions of the polled arrows, in PolledKey order.
constexpr std::array<Direction, 4> POLLED_DIRECTIONS = {Direction::North, Direction::South,
                                                        Direction::West, Direction::East};

void let_go(std::vector<Direction>& held, Direction direction) {
  held.erase(std::remove(held.begin(), held.end(), direction), held.end());
}

}  // namespace

double Game::step_interval() const {
  const double interval = computer == Computer::Intel ? STEP_SECONDS_INTEL : STEP_SECONDS;
  return turbo > 0.0 ? interval / TURBO_SPEED_UP : interval;
}

void Game::press_arrow(Direction direction) {
  if (!game_is_playing(*this))
    return;
  let_go(held_directions, direction);
  held_directions.push_back(direction);
  // A new press reports an obstacle again, even the one just reported.
  bumped = false;
  if (timer_ran_out(step_timer)) {
    step(direction);
    step_timer = step_interval();
  } else {
    queued_direction = direction;
  }
}

void Game::press_control() {
  if (!game_is_playing(*this))
    return;
  attack_held = true;
  if (timer_ran_out(attack_timer))
    attack();
}

void Game::key_up(Key key) {
  for (const KeyAction action : keys.held_actions_of(key)) {
    if (action == KeyAction::Attack)
      attack_held = false;
    else
      let_go(held_directions, info(action).direction);
  }
}

// Catches key-ups that went to another window: a key is let go only once a poll has seen it
// down, so a press that the poll missed is ended by its own key-up.
void Game::poll_held_keys(const HeldKeys& physically_down) {
  for (size_t i = 0; i < physically_down.size(); ++i) {
    const bool is_control = i == index_of(PolledKey::Control);
    const bool held = is_control ? attack_held
                                 : std::find(held_directions.begin(), held_directions.end(),
                                             POLLED_DIRECTIONS[i]) != held_directions.end();
    if (!held) {
      seen_down[i] = false;
    } else if (physically_down[i]) {
      seen_down[i] = true;
    } else if (seen_down[i]) {
      seen_down[i] = false;
      if (is_control)
        attack_held = false;
      else
        let_go(held_directions, POLLED_DIRECTIONS[i]);
    }
  }
}

void Game::release_held_keys() {
  held_directions.clear();
  attack_held = false;
}

}  // namespace tinbrawl
