#include <array>
#include <cmath>
#include <string_view>

#include "game/effects.h"
#include "game/flow.h"
#include "game/game.h"
#include "game/wording.h"
#include "things/sound_cues.h"

namespace tinbrawl {

namespace {

// AMD heat drains only after this long without an attack, at this many units per second.
constexpr double HEAT_REST_SECONDS = 1.5;
constexpr double HEAT_DRAIN_PER_SECOND = 4.0;

// Counts a timer down; true when this tick made it run out.
[[nodiscard]] bool runs_out(double& timer, double dt) {
  if (timer <= 0.0)
    return false;
  timer -= dt;
  if (timer > 0.0)
    return false;
  timer = 0.0;
  return true;
}

}  // namespace

void Game::update(double dt) {
  if (auto* dying = std::get_if<game_state::Dying>(&state)) {
    dying->seconds_left -= dt;
    if (dying->seconds_left > 0.0)
      return;
    health = top_health;
    if (above_low_health(*this))
      low_health = false;
    heat = 0.0;
    overheat_timer = 0.0;
    for (double Game::*timer : EFFECT_TIMERS) this->*timer = 0.0;
    start_level(level, LevelStart::Restart);
    return;
  }
  if (auto* done = std::get_if<game_state::LevelDone>(&state)) {
    done->seconds_left -= dt;
    if (done->seconds_left <= 0.0)
      ready_for_shop = true;
    return;
  }
  if (!game_is_playing(*this))
    return;

  step_timer -= dt;
  attack_timer -= dt;
  since_attack += dt;

  if (runs_out(jump_timer, dt))
    play(Cue::JumpLanding);
  if (stun_timer > 0.0)
    stun_timer = std::max(0.0, stun_timer - dt);
  if (runs_out(overheat_timer, dt))
    play(Cue::CooledDown);
  if (computer == Computer::Amd && since_attack > HEAT_REST_SECONDS)
    heat = std::max(0.0, heat - HEAT_DRAIN_PER_SECOND * dt);

  std::array<bool, TIMED_EFFECT_COUNT> ended{};
  for (size_t i = 0; i < TIMED_EFFECT_COUNT; ++i) ended[i] = runs_out(this->*EFFECT_TIMERS[i], dt);
  for (size_t i = 0; i < TIMED_EFFECT_COUNT; ++i) {
    if (!ended[i])
      continue;
    play(Cue::WearsOff);
    say_extra(fill("{} wore off.", name_of(static_cast<TimedEffect>(i))));
  }

  if (low_health) {
    low_health_timer -= dt;
    if (low_health_timer <= 0.0) {
      low_health_timer = LOW_HEALTH_REPEAT_SECONDS;
      play(Cue::LowHealth);
    }
  }

  if (queued_direction && timer_ran_out(step_timer)) {
    const Direction direction = *queued_direction;
    queued_direction.reset();
    step(direction);
    step_timer = step_interval();
  } else if (timer_ran_out(step_timer) && !held_directions.empty()) {
    step(held_directions.back());
    step_timer = step_interval();
  }
  if (attack_held && timer_ran_out(attack_timer))
    attack();

  // A beaten boss or a lost life ends the tick here: the level is over or about to start over.
  if (!game_is_playing(*this))
    return;
  update_things(dt);
  if (!game_is_playing(*this))
    return;
  if (boss_arrival)
    update_boss_arrival(dt);
  if (boss)
    update_boss(dt);
  move_projectiles(dt);
  update_bombs(dt);
  update_ambience(dt);
  update_targeting_beep(dt);
}

void Game::move_projectiles(double dt) {
  for (size_t i = 0; i < projectiles.size();) {
    Projectile& shot = projectiles[i];
    const double travelled = shot.speed * dt;
    shot.x += travelled * shot.dx;
    shot.y += travelled * shot.dy;
    shot.range -= travelled;
    const auto cell_x = static_cast<int32_t>(std::lround(shot.x));
    const auto cell_y = static_cast<int32_t>(std::lround(shot.y));

    if (cell_x == x && cell_y == y) {
      const double damage = shot.damage;
      projectiles.erase(projectiles.begin() + static_cast<std::ptrdiff_t>(i));
      // In the air the player lets it fly underneath.
      if (jump_timer > 0.0)
        continue;
      hurt_player(damage, HitRange::Ranged);
      if (!game_is_playing(*this))
        return;
      continue;
    }
    if (!inside(current_room(), cell_x, cell_y) || shot.range <= 0.0) {
      projectiles.erase(projectiles.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
}

}  // namespace tinbrawl
