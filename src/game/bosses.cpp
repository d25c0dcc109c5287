/*
 * Runs the boss fight one tick at a time: a countdown brings the boss out of a hidden door, then
 * each tick lowers its timers and lets it ram, walk, use its special move and fire. Each action
 * refills its own timer from the difficulty's timings, in most cases changed by an anger factor.
 * What the boss sends out goes into the game's shared lists: helpers among the room's things,
 * shots among the projectiles, and bombs in a list with its own update. A hit can end the game, so
 * the code checks for that before it goes on with the fight.
 */
#include <algorithm>
#include <cstdlib>
#include <string>

#include "game/actors.h"
#include "game/game.h"
#include "game/wording.h"
#include "level/generate.h"
#include "things/bosses.h"

namespace tinbrawl {

namespace {

using actors::in_line_within;
using actors::is_playing;
using actors::player_cell;
using actors::steps_between;

// Seconds left on the arrival countdown when the door is heard.
constexpr double HIDDEN_DOOR_HEARD_AT = 1.6;

// "At the boss with floor 0.5": placed as usual, never softer than half volume.
constexpr double NEAR_FLOOR = 0.5;
constexpr double SHIELD_SOUND_FLOOR = 0.3;
constexpr double MISSILE_SOUND_FLOOR = 0.4;
constexpr double HELPERS_ARRIVE_DELAY = 0.3;

// Damage is twice the boss's number plus 6: number 3 hits for 12, number 7 for 20.
constexpr double RAM_DAMAGE_PER_NUMBER = 2.0;
constexpr double RAM_DAMAGE_BASE = 6.0;
constexpr double SECOND_RAM_PITCH = 1.1;
constexpr double SECOND_RAM_DELAY = 0.25;

// The boss fires at up to 8 cells, and the shot carries 9, so a player at the very edge of the
// reach is still within its range.
constexpr int32_t MISSILE_REACH = 8;
constexpr double MISSILE_RANGE_CELLS = 9.0;
constexpr double MISSILE_SPEED = 7.0;
// Used for a missile that has no damage of its own: at level 4 it does 10.
constexpr double MISSILE_DAMAGE_ABOVE_LEVEL = 6.0;
// Wait before looking again when the player is out of line, much shorter than a reload.
constexpr double MISSILE_RETRY_SECONDS = 0.5;

constexpr int JUMP_TRIES = 50;
constexpr int32_t JUMP_MIN_DISTANCE = 2;  // the new spot is farther than this from the player

constexpr double PLAYER_STUNNED_VOLUME = 0.9;
constexpr double BEEP_DAMAGE = 5.0;

constexpr int32_t SID_REACH = 7;
constexpr double SID_DAMAGE = 14.0;

// A draw of 0 to 4 less the centre of 2 shifts a bomb by -2 to 2 cells.
constexpr uint64_t BOMB_SPREAD_DRAW = 5;
constexpr int32_t BOMB_SPREAD_CENTRE = 2;
constexpr double BOMB_FUSE_SECONDS = 1.5;
constexpr double BOMB_DAMAGE = 14.0;

constexpr double ROLLING_BALL_DAMAGE = 12.0;
constexpr double ROLLING_BALL_SPEED = 4.0;
constexpr double GURU_PITCH = 0.6;

constexpr double NOTE_PITCH = 1.5;
constexpr double NOTE_RANGE_CELLS = 12.0;
constexpr double NOTE_DAMAGE = 9.0;
constexpr double NOTE_SPEED = 7.0;

const BossTimings& timings(const Game& game) {
  return boss_timings(game.difficulty);
}

Cell cell_of(const Boss& b) {
  return {b.x, b.y};
}

// The boss lives in the last room; while the player is elsewhere it holds still.
bool in_boss_room(const Game& game) {
  return !game.rooms.empty() && game.room + 1 == game.rooms.size();
}

// Places the sound by the boss's offset from the player, so a boss to the east has a positive
// first argument. Needs a boss in the game.
void play_near_boss(Game& game, std::string_view group, double floor, double pitch = 1.0,
                    double delay_seconds = 0.0) {
  const Boss& b = *game.boss;
  const Placement p = place_sound(b.x - game.x, b.y - game.y, 1.0, floor);
  game.play(PlaySound{.group = std::string(group),
                      .pan = p.pan,
                      .volume = p.volume,
                      .pitch = pitch,
                      .delay_seconds = delay_seconds});
}

// Full volume wherever the player is; only the pan tells where the boss stands.
void play_full_at_boss(Game& game, std::string_view group, double pitch = 1.0) {
  const Boss& b = *game.boss;
  const Placement p = place_sound(b.x - game.x, b.y - game.y, 1.0);
  game.play(PlaySound{.group = std::string(group), .pan = p.pan, .volume = 1.0, .pitch = pitch});
}

// Helpers come with their wake-up sound and, a moment later, the arrival, from one place.
void play_helpers_call(Game& game, std::string_view group) {
  const Boss& b = *game.boss;
  const Placement p = place_sound(b.x - game.x, b.y - game.y, 1.0, NEAR_FLOOR);
  game.play(PlaySound{.group = std::string(group), .pan = p.pan, .volume = p.volume});
  game.play(PlaySound{.group = "helpers_arrive",
                      .pan = p.pan,
                      .volume = p.volume,
                      .delay_seconds = HELPERS_ARRIVE_DELAY});
}

int32_t id_from_counter(Game& game) {
  return static_cast<int32_t>(game.next_id++);
}

// The projectile starts on the given cell itself and is moved elsewhere; here it only gets its
// heading, range and speed.
void add_projectile(Game& game, std::string_view sound, Cell from, Step heading, double range,
                    double damage, double speed) {
  Projectile p;
  p.sound = std::string(sound);
  p.x = from.x;
  p.y = from.y;
  p.range = range;
  p.damage = damage;
  p.speed = speed;
  p.dx = heading.dx;
  p.dy = heading.dy;
  p.id = id_from_counter(game);
  game.projectiles.push_back(std::move(p));
}

// Helpers draw from the same counter as projectiles, but their ids are shifted by
// HELPER_ID_OFFSET.
void add_helper(Game& game, const BossHelper& helper, Cell c) {
  Thing t;
  t.kind = helper.kind;
  t.x = c.x;
  t.y = c.y;
  t.health = helper.health[index_of(game.difficulty)];
  t.action_timer = helper.first_action_timer;
  t.id = static_cast<int32_t>(game.next_id++ + HELPER_ID_OFFSET);
  game.current_room().things.push_back(t);
}

// A random free cell of the room, unless it is the player's or the boss's.
void add_helper_somewhere(Game& game, const BossHelper& helper) {
  // One draw only: if it lands on the player or the boss, no helper comes this time.
  const Cell c = random_free_cell(game.current_room(), game.room, game.rng);
  if (c == player_cell(game) || c == cell_of(*game.boss))
    return;
  add_helper(game, helper, c);
}

size_t count_of(const Room& room, ThingKind kind) {
  return static_cast<size_t>(std::count_if(room.things.begin(), room.things.end(),
                                           [kind](const Thing& t) { return t.kind == kind; }));
}

void stun_player(Game& game, std::string_view sentence) {
  // Sets the stun rather than adding to it, so a second stun restarts the time. Held directions
  // are dropped so that none from before the stun stays registered.
  game.stun_timer = timings(game).stun_seconds;
  game.held_directions.clear();
  game.play(PlaySound{.group = "stunned", .volume = PLAYER_STUNNED_VOLUME});
  game.say(std::string(sentence), Interrupt::No);
}

void jump_elsewhere(Game& game) {
  const Cell player = player_cell(game);
  // The limit keeps a small or crowded room from looping forever. If no try gives a cell at least
  // 3 steps away, the boss stays where it is and makes no sound.
  for (int attempt = 0; attempt < JUMP_TRIES; ++attempt) {
    const Cell c = random_free_cell(game.current_room(), game.room, game.rng);
    if (c == player || steps_between(c, player) <= JUMP_MIN_DISTANCE)
      continue;
    Boss& b = *game.boss;
    b.x = c.x;
    b.y = c.y;
    // A wind-up begun at the old place is dropped. The ram timer is left alone, so the boss can
    // start a new wind-up as soon as it stands beside the player again.
    b.winding = false;
    b.ram_wind = 0.0;
    game.play_at({.group = "boss1_move", .cell = c});
    return;
  }
}

void call_disk_drives(Game& game) {
  // At the limit the move is skipped in silence, and the boss still waits a full interval, because
  // the special timer was refilled before this call.
  if (count_of(game.current_room(), DISK_II_HELPER.kind) >= timings(game).helpers)
    return;
  play_helpers_call(game, "boss2_move");
  add_helper_somewhere(game, DISK_II_HELPER);
}

void power_on_beep(Game& game) {
  // The beep sounds even when the player is too far away to be stunned or hurt.
  play_full_at_boss(game, "boss3_move");
  if (steps_between(cell_of(*game.boss), player_cell(game)) > timings(game).beep_reach)
    return;
  stun_player(game, "Stunned!");
  game.hurt_player(BEEP_DAMAGE, HitRange::Close);
}

void joysticks_or_sid(Game& game, int32_t k) {
  // The two moves take turns: k is 0 on the first use, so the sound attack comes first and the
  // joysticks second. The joysticks are not counted beforehand, so each odd turn tries to add a
  // full set.
  if (k % 2 == 1) {
    play_near_boss(game, "helpers_arrive", NEAR_FLOOR);
    for (uint32_t i = 0; i < timings(game).helpers; ++i)
      add_helper_somewhere(game, JOYSTICK_HELPER);
    return;
  }
  play_full_at_boss(game, "boss4_move");
  if (in_line_within(cell_of(*game.boss), player_cell(game), SID_REACH))
    game.hurt_player(SID_DAMAGE, HitRange::Close);
}

void throw_bombs(Game& game, int32_t k) {
  if (k == 0)
    game.say("Hello.", Interrupt::No);
  const Room& room = game.current_room();
  for (uint32_t i = 0; i < timings(game).helpers; ++i) {
    Cell target = player_cell(game);
    // The first bomb falls exactly where the player stands now, so standing still is always
    // punished; the others scatter around that cell.
    if (i > 0) {
      const auto spread = [&game] {
        return static_cast<int32_t>(game.rng.below(BOMB_SPREAD_DRAW)) - BOMB_SPREAD_CENTRE;
      };
      // Two separate statements fix the order of the random draws. As arguments of one call, their
      // order would be up to the compiler.
      const int32_t dx = spread();
      const int32_t dy = spread();
      // Keeps the target inside the room: in a room 9 wide, a player at x 8 with a shift of 2
      // gives 10, which becomes 8.
      target.x = std::clamp(target.x + dx, 0, room.width - 1);
      target.y = std::clamp(target.y + dy, 0, room.height - 1);
    }
    game.bombs.push_back({BOMB_FUSE_SECONDS, BOMB_DAMAGE, target.x, target.y});
  }
}

void turbo(Game& game) {
  play_near_boss(game, "boss7_move", NEAR_FLOOR);
  // Takes effect on the next tick, because update_boss works out its speed factor before the
  // special move runs.
  game.boss->turbo_timer = timings(game).turbo_seconds;
}

// The ball rolls along the player's row from the wall on the boss's side; a boss in the
// player's column goes by the half of the room it stands in, split at the integer half of the
// width like the centre cell (an odd width's middle column is in the east half).
void guru_or_ball(Game& game, int32_t k) {
  // Even turns roll the ball and odd ones freeze the player, so the fight's first special is the
  // ball.
  if (k % 2 == 1) {
    play_full_at_boss(game, "boss8_move", GURU_PITCH);
    stun_player(game, "Guru Meditation! You're frozen.");
    return;
  }
  const Room& room = game.current_room();
  const Boss& b = *game.boss;
  const bool in_east_half = b.x >= room.width / 2;
  bool from_west = b.x < game.x || (b.x == game.x && in_east_half);
  if (game.x == (from_west ? 0 : room.width - 1))
    from_west = !from_west;
  const Cell start = {from_west ? 0 : room.width - 1, game.y};
  // One cell more than the room's width, enough range to cross the whole row from wall to wall.
  add_projectile(game, "boss8_move", start, {from_west ? 1 : -1, 0}, room.width + 1.0,
                 ROLLING_BALL_DAMAGE, ROLLING_BALL_SPEED);
}

void four_notes(Game& game) {
  play_full_at_boss(game, "boss9_move", NOTE_PITCH);
  const Cell from = cell_of(*game.boss);
  for (const Direction d : {Direction::North, Direction::South, Direction::East, Direction::West})
    add_projectile(game, "boss9_move", from, step_of(d), NOTE_RANGE_CELLS, NOTE_DAMAGE, NOTE_SPEED);
}

void call_expansion_cards(Game& game) {
  if (count_of(game.current_room(), EXPANSION_CARD_HELPER.kind) >= timings(game).helpers)
    return;
  play_helpers_call(game, "boss10_move");
  const Room& room = game.current_room();
  const Cell from = cell_of(*game.boss);
  // Tries the four neighbours in this fixed order and takes the first free one, so a card appears
  // next to the boss when it can. One card is added per call.
  for (const Direction d : {Direction::North, Direction::South, Direction::East, Direction::West}) {
    const Cell c = actors::moved(from, step_of(d));
    if (inside(room, c.x, c.y) && c != player_cell(game) && !actors::thing_on(room, c) &&
        !actors::item_on(room, c) && !actors::door_on(room, c)) {
      add_helper(game, EXPANSION_CARD_HELPER, c);
      return;
    }
  }
  // All four neighbours are taken, so a random cell has to do.
  add_helper_somewhere(game, EXPANSION_CARD_HELPER);
}

// k is the number of specials used before this one. Only the bosses that alternate moves or greet
// the player need it.
void special_move(Game& game, int32_t k) {
  switch (boss_number(game.boss->number)) {
    case BossNumber::Intel8086:
      jump_elsewhere(game);
      break;
    case BossNumber::AppleII:
      call_disk_drives(game);
      break;
    case BossNumber::IbmPc:
      power_on_beep(game);
      break;
    case BossNumber::Commodore64:
      joysticks_or_sid(game, k);
      break;
    // This boss has no special move; its shield runs on a timer of its own in update_boss.
    case BossNumber::Intel286:
      break;
    case BossNumber::Macintosh:
      throw_bombs(game, k);
      break;
    case BossNumber::Intel386:
      turbo(game);
      break;
    case BossNumber::Amiga:
      guru_or_ball(game, k);
      break;
    case BossNumber::AtariSt:
      four_notes(game);
      break;
    case BossNumber::MacintoshII:
      call_expansion_cards(game);
      break;
  }
}

void flip_shield(Game& game) {
  Boss& b = *game.boss;
  const BossTimings& t = timings(game);
  // Toggled first, so the timer set below is the length of the state just entered. Anger changes
  // the raised and the lowered time by separate factors.
  b.shield_up = !b.shield_up;
  if (b.shield_up) {
    b.shield_timer = t.shield_up_seconds * (b.angry ? ANGRY_SHIELD_UP_FACTOR : 1.0);
    game.play_at({.group = "boss5_shield_up", .cell = {b.x, b.y}, .floor = SHIELD_SOUND_FLOOR});
  } else {
    b.shield_timer = t.shield_down_seconds * (b.angry ? ANGRY_SHIELD_DOWN_FACTOR : 1.0);
    game.play_at({.group = "boss5_shield_down", .cell = {b.x, b.y}, .floor = SHIELD_SOUND_FLOOR});
  }
}

// A cell the boss cannot step onto; it walks over doors and floor items.
bool blocked_for_boss(const Game& game, Cell c) {
  const Room& room = game.current_room();
  return !inside(room, c.x, c.y) || c == player_cell(game) || actors::thing_on(room, c);
}

void walk_toward_player(Game& game, double speed_factor) {
  Boss& b = *game.boss;
  // Refilled before the steps are tried, so a boss that is blocked both ways waits a full interval
  // before trying again.
  b.move_timer = timings(game).move_interval * (b.angry ? ANGRY_MOVE_FACTOR : 1.0) * speed_factor;
  const int32_t dx = game.x - b.x;
  const int32_t dy = game.y - b.y;
  const Step along_x = {actors::sign(dx), 0};
  const Step along_y = {0, actors::sign(dy)};
  // The longer distance goes first, and a tie goes along the row. A boss at (2,2) with the player
  // at (5,3) tries (3,2), and if that is blocked, (2,3).
  const bool x_first = std::abs(dx) >= std::abs(dy);
  for (const Step s : {x_first ? along_x : along_y, x_first ? along_y : along_x}) {
    if (s.dx == 0 && s.dy == 0)
      continue;
    const Cell target = actors::moved(cell_of(b), s);
    if (!blocked_for_boss(game, target)) {
      b.x = target.x;
      b.y = target.y;
      return;
    }
  }
}

// The ram lands; the Intel 386 rams a second time if the first did not end the game.
void ram(Game& game) {
  const Boss& b = *game.boss;
  // The number, damage and placement are worked out before the first hit, so nothing after it has
  // to read the boss again.
  const BossNumber number = boss_number(b.number);
  const double damage = RAM_DAMAGE_PER_NUMBER * b.number + RAM_DAMAGE_BASE;
  const Placement p = place_sound(b.x - game.x, b.y - game.y, 1.0, NEAR_FLOOR);
  game.play(PlaySound{.group = "boss_ram", .pan = p.pan, .volume = p.volume});
  game.hurt_player(damage, HitRange::Close);
  if (number == BossNumber::Intel386 && is_playing(game)) {
    game.play(PlaySound{.group = "boss_ram",
                        .pan = p.pan,
                        .volume = p.volume,
                        .pitch = SECOND_RAM_PITCH,
                        .delay_seconds = SECOND_RAM_DELAY});
    game.hurt_player(damage, HitRange::Close);
  }
}

void fire_missile(Game& game, const BossMissile& missile) {
  Boss& b = *game.boss;
  const Cell from = cell_of(b);
  const Cell to = player_cell(game);
  // False also when both share a cell, so a shot that is fired always has a real direction.
  if (!in_line_within(from, to, MISSILE_REACH)) {
    b.missile_timer = MISSILE_RETRY_SECONDS;
    return;
  }
  const Placement p = place_sound(b.x - game.x, b.y - game.y, 1.0, MISSILE_SOUND_FLOOR);
  game.play(PlaySound{.group = std::string(missile.launch_sound),
                      .pan = p.pan,
                      .volume = p.volume,
                      .pitch = missile.launch_pitch});
  b.missile_timer = timings(game).missile_interval * (b.angry ? ANGRY_MISSILE_FACTOR : 1.0);
  const double damage = missile.damage.value_or(game.level + MISSILE_DAMAGE_ABOVE_LEVEL);
  add_projectile(game, missile.flying_sound, from, actors::toward(from, to), MISSILE_RANGE_CELLS,
                 damage, MISSILE_SPEED);
}

// Where the ram stands after this tick: the boss is free to walk, held by its wind-up, or has
// rammed, which ends its tick.
enum class RamStep : uint8_t { Free, Held, Rammed };

// Two phases: beside the player with the ram timer run out, the boss starts a wind-up and is held;
// once that has run down, it hits or misses. The ram timer keeps falling below zero while the
// player is away, so the wind-up can start on the first tick the two are side by side.
[[nodiscard]] RamStep wind_up_or_ram(Game& game, double dt, double speed_factor, int32_t distance) {
  Boss& b = *game.boss;
  const BossTimings& t = timings(game);
  if (b.winding) {
    b.ram_wind -= dt;
    if (b.ram_wind > 0)
      return RamStep::Held;
    b.winding = false;
    // Refilled for a hit and a miss alike, so stepping away wins the player a whole interval.
    // After a miss the boss may walk in the same tick.
    b.ram_timer = t.ram_interval * (b.angry ? ANGRY_RAM_FACTOR : 1.0) * speed_factor;
    // A player who stepped away during the wind-up is missed without a sound.
    if (distance != 1)
      return RamStep::Free;
    ram(game);
    return RamStep::Rammed;
  }
  if (distance == 1 && b.ram_timer <= 0) {
    play_near_boss(game, "enemy_windup", NEAR_FLOOR);
    b.winding = true;
    b.ram_wind = t.ram_wind_up;
    return RamStep::Held;
  }
  return RamStep::Free;
}

enum class AfterSpecial : uint8_t { FightGoesOn, TickEnded };

[[nodiscard]] AfterSpecial special_when_due(Game& game) {
  Boss& b = *game.boss;
  if (b.special_timer > 0)
    return AfterSpecial::FightGoesOn;
  // Refilled before the move runs, so a move that does nothing still uses up its turn.
  b.special_timer = timings(game).special_interval * (b.angry ? ANGRY_SPECIAL_FACTOR : 1.0);
  // The move gets the count from before the increase: 0 for the first special, then 1, 2 and so
  // on.
  const int32_t k = b.specials;
  b.specials += 1;
  special_move(game, k);
  // A special that costs the last life ends the fight's tick.
  return !is_playing(game) || !game.boss ? AfterSpecial::TickEnded : AfterSpecial::FightGoesOn;
}

}  // namespace

void Game::update_boss_arrival(double dt) {
  // The countdown stands still while the player is outside the last room.
  if (!boss_arrival || !in_boss_room(*this))
    return;
  const Room& here = current_room();
  const std::optional<Cell> door = boss_door_cell(here);
  if (!door)
    return;
  *boss_arrival -= dt;
  // The flag makes the door sound once, although this condition stays true on every later tick.
  if (*boss_arrival <= HIDDEN_DOOR_HEARD_AT && !door_heard) {
    door_heard = true;
    play_at({.group = "hidden_door", .cell = *door});
  }
  if (*boss_arrival > 0)
    return;
  // With the countdown cleared, later calls return at the top, so the boss arrives once.
  boss_arrival.reset();

  // Out of the door, or a step further in when something stands in the doorway.
  const Step inward = step_of(opposite(*here.boss_door_wall));
  Cell c = *door;
  if (actors::thing_on(here, c) || c == player_cell(*this)) {
    c = actors::moved(c, inward);
    // Needed when a thing fills the doorway and the player stands right behind it: the boss then
    // comes out two cells from the door.
    if (c == player_cell(*this))
      c = actors::moved(c, inward);
  }

  const BossTimings& t = timings(*this);
  Boss b;
  b.number = level;
  b.x = c.x;
  b.y = c.y;
  b.health = b.top_health = boss_top_health(level, difficulty);
  b.move_timer = t.first_move_timer;
  b.ram_timer = t.first_ram_timer;
  b.special_timer = t.first_special_timer;
  b.missile_timer = t.first_missile_timer;
  // Only this boss has its shield timer started, and update_boss counts it down for no other.
  if (boss_number(level) == BossNumber::Intel286)
    b.shield_timer = t.first_shield_timer;
  boss = b;
  play_at({.group = "boss_intro", .cell = c});
  say(fill("The {} walks out of a hidden door!", boss_info(level).name), Interrupt::No);
}

void Game::update_boss(double dt) {
  if (!boss || !in_boss_room(*this))
    return;
  Boss& b = *boss;
  // Returns before any other timer moves, so a freeze pauses the whole boss, even a wind-up
  // already begun.
  if (b.frozen_timer > 0) {
    b.frozen_timer -= dt;
    return;
  }
  if (b.turbo_timer > 0)
    b.turbo_timer = std::max(0.0, b.turbo_timer - dt);
  // Scales the refilled walk and ram intervals only; the specials and missiles keep their usual
  // pace.
  const double speed_factor = b.turbo_timer > 0 ? TURBO_SPEED_FACTOR : 1.0;

  const BossNumber number = boss_number(b.number);
  if (number == BossNumber::Intel286) {
    b.shield_timer -= dt;
    if (b.shield_timer <= 0)
      flip_shield(*this);
  }

  b.missile_timer -= dt;
  b.special_timer -= dt;
  b.move_timer -= dt;
  b.ram_timer -= dt;
  // Measured once, before the boss walks. The special and the missile look up the positions again,
  // since a walk or a jump may have changed them.
  const int32_t d = steps_between(cell_of(b), player_cell(*this));
  const RamStep ram_step = wind_up_or_ram(*this, dt, speed_factor, d);
  // A ram uses up the tick. A special or missile that is already due waits for the next one, with
  // its timer still at or below zero.
  if (ram_step == RamStep::Rammed)
    return;
  // A boss that is winding up does not walk, but it can still use its special or fire below.
  if (ram_step == RamStep::Free && b.move_timer <= 0 && d > 1)
    walk_toward_player(*this, speed_factor);
  // The boss may be gone by now, so nothing below may touch it in that case.
  if (special_when_due(*this) == AfterSpecial::TickEnded)
    return;

  if (const BossMissile* missile = boss_missile(number); missile && boss->missile_timer <= 0)
    fire_missile(*this, *missile);
}

void Game::update_bombs(double dt) {
  // The index moves on only past a bomb that is still burning. After an erase the next bomb slides
  // into the same place and must be looked at there.
  for (size_t i = 0; i < bombs.size();) {
    bombs[i].fuse -= dt;
    if (bombs[i].fuse > 0) {
      ++i;
      continue;
    }
    // Copied because the erase destroys the entry, while its cell and damage are still needed.
    const FallingBomb landed = bombs[i];
    bombs.erase(bombs.begin() + static_cast<std::ptrdiff_t>(i));
    play_at({.group = "bomb_burst", .cell = {landed.x, landed.y}});
    // The burst covers a square of 3 by 3 cells, corners included: a bomb on (4,4) hits a player
    // at (5,3) but not at (6,4).
    if (std::abs(x - landed.x) <= 1 && std::abs(y - landed.y) <= 1)
      hurt_player(landed.damage, HitRange::Ranged);
    // Once a burst has ended the game, the remaining bombs stay as they are.
    if (!is_playing(*this))
      return;
  }
}

}  // namespace tinbrawl
