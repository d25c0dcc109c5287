#include <array>
#include <cmath>
#include <string_view>

#include "game/effects.h"
#include "game/flow.h"
#include "game/game.h"
#include "game/practice.h"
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

// The level starts over with full health, a cool computer and no effect running.
void restart_after_lost_life(Game& game) {
  game.health = game.top_health;
  if (above_low_health(game))
    game.low_health = false;
  game.heat = 0.0;
  game.overheat_timer = 0.0;
  for (double Game::*timer : EFFECT_TIMERS) game.*timer = 0.0;
  game.start_level(game.level, LevelStart::Restart);
}

void count_down_player_timers(Game& game, double dt) {
  game.step_timer -= dt;
  game.attack_timer -= dt;
  game.since_attack += dt;
  if (runs_out(game.jump_timer, dt))
    game.play(Cue::JumpLanding);
  if (game.stun_timer > 0.0)
    game.stun_timer = std::max(0.0, game.stun_timer - dt);
  if (runs_out(game.overheat_timer, dt))
    game.play(Cue::CooledDown);
  if (game.computer == Computer::Amd && game.since_attack > HEAT_REST_SECONDS)
    game.heat = std::max(0.0, game.heat - HEAT_DRAIN_PER_SECOND * dt);
}

// Every timer runs first; then the endings are told, in effect order.
void end_effects(Game& game, double dt) {
  std::array<bool, TIMED_EFFECT_COUNT> ended{};
  for (size_t i = 0; i < TIMED_EFFECT_COUNT; ++i) ended[i] = runs_out(game.*EFFECT_TIMERS[i], dt);
  for (size_t i = 0; i < TIMED_EFFECT_COUNT; ++i) {
    if (!ended[i])
      continue;
    game.play(Cue::WearsOff);
    game.say_extra(fill("{} wore off.", name_of(static_cast<TimedEffect>(i))));
  }
}

void repeat_low_health_warning(Game& game, double dt) {
  if (!game.low_health)
    return;
  game.low_health_timer -= dt;
  if (game.low_health_timer <= 0.0) {
    game.low_health_timer = LOW_HEALTH_REPEAT_SECONDS;
    game.play(Cue::LowHealth);
  }
}

// A direction pressed while the step timer ran goes first, then the held arrow; a held Control
// attacks whenever the attack timer allows.
void step_and_attack(Game& game) {
  if (game.queued_direction && timer_ran_out(game.step_timer)) {
    const Direction direction = *game.queued_direction;
    game.queued_direction.reset();
    game.step(direction);
    game.step_timer = game.step_interval();
  } else if (timer_ran_out(game.step_timer) && !game.held_directions.empty()) {
    game.step(game.held_directions.back());
    game.step_timer = game.step_interval();
  }
  if (game.attack_held && timer_ran_out(game.attack_timer))
    game.attack();
}

}  // namespace

void Game::advance(double dt) {
  if (auto* dying = std::get_if<game_state::Dying>(&state)) {
    dying->seconds_left -= dt;
    if (dying->seconds_left <= 0.0)
      restart_after_lost_life(*this);
    return;
  }
  if (auto* done = std::get_if<game_state::LevelDone>(&state)) {
    done->seconds_left -= dt;
    return;
  }
  if (!game_is_playing(*this))
    return;

  count_down_player_timers(*this, dt);
  end_effects(*this, dt);
  repeat_low_health_warning(*this, dt);
  step_and_attack(*this);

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
  follow_practice();
}

GameRequest Game::update(double dt) {
  advance(dt);
  return holder_request();
}

GameRequest Game::holder_request() const {
  if (practice_finished(*this))
    return GameRequest::EndPractice;
  if (std::holds_alternative<game_state::GameOver>(state))
    return GameRequest::GameOver;
  if (const auto* done = std::get_if<game_state::LevelDone>(&state);
      done && done->seconds_left <= 0.0)
    return GameRequest::OpenShop;
  if (std::holds_alternative<game_state::Won>(state))
    return GameRequest::Won;
  return GameRequest::None;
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
