/*
 * Runs the things in the current room for one time step. update_things calls act for each in turn,
 * which counts down its timers, measures its distance to the player and hands over to the routine
 * for its kind's behaviour. Shooters launch projectiles, while blasters and chargers wind up first
 * and then hurt the player directly. The routines share fields on Thing: action_timer holds off
 * the next action, winding marks an attack in preparation, and counter means hops for one
 * behaviour and a sound already played for another.
 */
#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "game/actors.h"
#include "game/game.h"
#include "things/difficulty.h"
#include "things/thing_kinds.h"

namespace tinbrawl {

namespace {

using actors::in_line_within;
using actors::open_for_thing;
using actors::player_cell;
using actors::steps_between;

constexpr int32_t FLEE_RANGE = 3;
constexpr double HOP_PAUSE_SECONDS = 2.0;
constexpr double HOP_LOUDNESS = 0.8;
// The largest uint8_t value; hop_away stops counting here instead of going past it.
constexpr uint8_t MOST_HOPS_COUNTED = 255;

constexpr int32_t SCREECH_RANGE = 3;
// Kept well above SCREECH_RANGE, so a player who wavers between 3 and 4 steps away does not set
// off a screech each time.
constexpr int32_t SCREECH_REARM_DISTANCE = 6;
constexpr double SCREECH_LOUDNESS = 0.8;

constexpr int32_t SHOOTER_REACH = 7;
constexpr double SHOT_LOUDNESS = 0.9;
constexpr double SHOT_RANGE_CELLS = 8.0;
constexpr double SHOT_SPEED = 7.0;

constexpr double BLAST_LOUDNESS = 1.0;
constexpr double WIND_UP_LOUDNESS = 0.9;

constexpr int32_t CHARGE_RANGE = 6;
constexpr double CHARGER_STEP_SECONDS = 0.6;
constexpr double CHARGER_WIND_UP_SECONDS = 0.8;
constexpr double RAM_LOUDNESS = 0.8;
constexpr double GRIND_LOUDNESS = 1.0;

// A fighter that finds nobody to aim at looks again this soon.
constexpr double RETRY_SECONDS = 0.4;
// The jitter r is drawn in [0, 1); centring it keeps the mean on the kind's interval.
constexpr double JITTER_CENTRE = 0.5;

// Multiplies waiting times, so a larger factor makes things act less often.
double speed_factor(const Game& game) {
  return info(game.difficulty).thing_speed_factor;
}

// After a shot or a blast the next one comes after the kind's interval, give or take half a
// second, so fighters of one kind drift apart.
double jittered_interval(Game& game, const ThingKindInfo& kind) {
  const double r = game.rng.next_f64();
  // With an interval of 3 the sum runs from 2.5 to just under 3.5 seconds. The factor then scales
  // the jitter too: at 2 the wait is 5 to just under 7.
  return (kind.interval + r - JITTER_CENTRE) * speed_factor(game);
}

Cell cell_of(const Thing& t) {
  return {t.x, t.y};
}

// At 4 or 5 steps the flag keeps its value. A player moving through distances 3, 5, 3, 6, 3 hears
// a screech at the first 3 and at the last.
void screech(Game& game, Thing& t, int32_t d) {
  if (d <= SCREECH_RANGE && !t.screeched) {
    t.screeched = true;
    game.play_at(
        {.group = info(t.kind).behaviour_sound, .cell = cell_of(t), .loudness = SCREECH_LOUDNESS});
  }
  if (d >= SCREECH_REARM_DISTANCE)
    t.screeched = false;
}

// The timer keeps falling below zero while the player is far off, so the first hop comes as soon
// as the player is in range. With a limit of 4, a thing stops fleeing after four completed hops.
void flee(Game& game, size_t index, int32_t d) {
  const Thing& t = game.current_room().things[index];
  if (d <= FLEE_RANGE && t.action_timer <= 0 &&
      t.counter < info(game.difficulty).hops_before_giving_up)
    game.hop_away(index);
}

void shoot(Game& game, Thing& t) {
  if (t.action_timer > 0)
    return;
  const Cell from = cell_of(t);
  const Cell to = player_cell(game);
  if (!in_line_within(from, to, SHOOTER_REACH)) {
    // A short wait instead of the full interval, so the shooter reacts soon after the player steps
    // into line.
    t.action_timer = RETRY_SECONDS;
    return;
  }
  const ThingKindInfo& kind = info(t.kind);
  game.play_at({.group = kind.attack_sound, .cell = cell_of(t), .loudness = SHOT_LOUDNESS});
  // The direction is fixed from the player's cell at the moment of firing.
  const Step heading = actors::toward(from, to);
  Projectile shot;
  shot.sound = std::string(kind.shot_sound);
  shot.x = t.x;
  shot.y = t.y;
  shot.range = SHOT_RANGE_CELLS;
  shot.damage = kind.damage;
  shot.speed = SHOT_SPEED;
  shot.dx = heading.dx;
  shot.dy = heading.dy;
  shot.id = static_cast<int32_t>(game.next_id++);
  game.projectiles.push_back(std::move(shot));
  t.action_timer = jittered_interval(game, kind);
}

// Works in two stages over several updates: a ready blaster with the player in reach starts a
// wind-up, and the blast comes when wind_timer runs out. The full interval follows whether the
// blast hits or misses.
void blast(Game& game, size_t index, double dt) {
  Thing& t = game.current_room().things[index];
  const ThingKindInfo& kind = info(t.kind);
  const Cell from = cell_of(t);
  if (t.winding) {
    t.wind_timer -= dt;
    if (t.wind_timer > 0)
      return;
    t.winding = false;
    game.play_at({.group = kind.attack_sound, .cell = cell_of(t), .loudness = BLAST_LOUDNESS});
    // Aimed where the player stands now: stepping out of line during the wind-up dodges it.
    if (in_line_within(from, player_cell(game), kind.blaster_reach))
      game.hurt_player(kind.damage, HitRange::Close);
    game.current_room().things[index].action_timer = jittered_interval(game, kind);
    return;
  }
  if (t.action_timer > 0)
    return;
  if (in_line_within(from, player_cell(game), kind.blaster_reach)) {
    t.winding = true;
    t.wind_timer = kind.wind_up;
    game.play_at({.group = "enemy_windup", .cell = cell_of(t), .loudness = WIND_UP_LOUDNESS});
  } else {
    t.action_timer = RETRY_SECONDS;
  }
}

// One step toward the player along the longer axis first (x on a tie), the other axis when that
// cell is taken; it stays when both are.
void charger_step(Game& game, Thing& t) {
  const int32_t dx = game.x - t.x;
  const int32_t dy = game.y - t.y;
  const Step along_x = {actors::sign(dx), 0};
  const Step along_y = {0, actors::sign(dy)};
  const bool y_first = std::abs(dx) < std::abs(dy);
  for (const Step s : {y_first ? along_y : along_x, y_first ? along_x : along_y}) {
    // When the charger is already level with the player on one axis, that step is zero and is
    // skipped, leaving the other axis to be tried. With dx 3 and dy -1 it tries x first, then y.
    if (s.dx == 0 && s.dy == 0)
      continue;
    const Cell target = actors::moved(cell_of(t), s);
    if (open_for_thing(game, target)) {
      t.x = target.x;
      t.y = target.y;
      game.beep_active = false;
      return;
    }
  }
}

// Chases from 2 to 6 steps away and winds up at 1. If the player is no longer one step away when
// the wind-up ends, the ram does no harm but the interval still has to pass.
void charge(Game& game, size_t index, double dt, int32_t d) {
  Thing& t = game.current_room().things[index];
  const ThingKindInfo& kind = info(t.kind);
  if (t.winding) {
    t.wind_timer -= dt;
    if (t.wind_timer > 0)
      return;
    t.winding = false;
    // Set before hurt_player, so t is not touched after that call. Unlike the fighters' wait, this
    // one has no jitter.
    t.action_timer = kind.interval * speed_factor(game);
    if (d == 1) {
      game.play_at({.group = "boss_ram", .cell = cell_of(t), .loudness = RAM_LOUDNESS});
      game.hurt_player(kind.damage, HitRange::Close);
    }
    return;
  }
  if (t.action_timer > 0)
    return;
  if (d == 1) {
    t.winding = true;
    t.wind_timer = CHARGER_WIND_UP_SECONDS;
    game.play_at({.group = "enemy_windup", .cell = cell_of(t), .loudness = WIND_UP_LOUDNESS});
  } else if (d >= 2 && d <= CHARGE_RANGE) {
    // Here counter is a flag: the sound plays once per chase, and getting more than 6 steps away
    // resets it.
    if (t.counter == 0) {
      t.counter = 1;
      if (!kind.behaviour_sound.empty())
        game.play_at(
            {.group = kind.behaviour_sound, .cell = cell_of(t), .loudness = GRIND_LOUDNESS});
    }
    charger_step(game, t);
    t.action_timer = CHARGER_STEP_SECONDS;
  } else if (d > CHARGE_RANGE) {
    t.counter = 0;
    t.action_timer = RETRY_SECONDS;
  }
}

void act(Game& game, size_t index, double dt) {
  Thing& t = game.current_room().things[index];
  // A frozen thing returns before its other timers are reduced, so a wind-up pauses and carries on
  // after the thaw.
  if (t.frozen_timer > 0) {
    t.frozen_timer -= dt;
    return;
  }
  t.action_timer -= dt;
  const int32_t d = steps_between(cell_of(t), player_cell(game));
  switch (info(t.kind).behaviour) {
    case Behaviour::None:
      break;
    case Behaviour::Screeches:
      screech(game, t, d);
      break;
    case Behaviour::Flees:
      flee(game, index, d);
      break;
    case Behaviour::Shooter:
      shoot(game, t);
      break;
    case Behaviour::Blaster:
      blast(game, index, dt);
      break;
    case Behaviour::Charger:
      charge(game, index, dt, d);
      break;
  }
}

}  // namespace

void Game::update_things(double dt) {
  for (size_t i = 0; i < current_room().things.size(); ++i) {
    act(*this, i, dt);
    // An attack can end play, and the remaining things must then not act in the same update.
    if (!actors::is_playing(*this))
      return;
  }
}

// Tries the four neighbouring cells and moves to the open one farthest from the player. On a tie
// the earlier direction in the list wins, since a later cell has to be strictly farther.
void Game::hop_away(size_t thing_index) {
  Thing& t = current_room().things[thing_index];
  const Cell player = player_cell(*this);
  const int32_t present = steps_between(cell_of(t), player);
  std::optional<Cell> best;
  int32_t best_distance = 0;
  for (const Direction d : {Direction::North, Direction::South, Direction::East, Direction::West}) {
    const Cell c = actors::moved(cell_of(t), step_of(d));
    if (!open_for_thing(*this, c))
      continue;
    const int32_t distance = steps_between(c, player);
    if (!best || distance > best_distance) {
      best = c;
      best_distance = distance;
    }
  }
  // Set before the early return, so a cornered thing also waits 2 seconds before it tries again,
  // though no hop is counted.
  t.action_timer = HOP_PAUSE_SECONDS;
  // A hop must gain distance: from 2 steps away, a best cell that is also 2 steps away is refused.
  if (!best || best_distance <= present)
    return;
  t.x = best->x;
  t.y = best->y;
  if (t.counter < MOST_HOPS_COUNTED)
    ++t.counter;
  const std::string_view hop_sound = info(t.kind).behaviour_sound;
  if (!hop_sound.empty())
    play_at({.group = hop_sound, .cell = cell_of(t), .loudness = HOP_LOUDNESS});
  beep_active = false;
}

}  // namespace tinbrawl
