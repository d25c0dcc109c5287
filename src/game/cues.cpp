/*
 * Works out what the player hears around them: a list of looping sounds made afresh from the game
 * state, plus two timed sounds, the room's occasional noise and the targeting beep. A loop with a
 * place in the room gets its fall and pan from fall_from, then a volume for its kind of source,
 * and becomes a LoopRequest. loop_list changes nothing in the game, while the two update methods
 * count their timers down by dt and queue sounds through play.
 */
#include <algorithm>
#include <array>
#include <string>

#include "game/game.h"
#include "game/locators.h"
#include "game/sentences.h"
#include "game/weapon_rules.h"
#include "things/bosses.h"
#include "things/floor_items.h"
#include "things/pickups.h"
#include "things/rooms.h"
#include "things/sound_cues.h"
#include "things/thing_kinds.h"

namespace tinbrawl {

namespace {

// Sources quieter than this are not worth a voice.
constexpr double INAUDIBLE_FALL = 0.01;

constexpr double AMBIENCE_VOLUME = 0.3;
constexpr double THING_VOLUME = 0.55;
constexpr double ITEM_VOLUME = 0.45;
constexpr double DOOR_VOLUME = 0.35;
constexpr double BOSS_VOLUME = 0.8;
// The boss, bombs and shots are always heard, however far away.
constexpr double BOSS_LEAST_FALL = 0.25;
// Bombs and shots have no volume factor of their own, so the fall is their volume, held at or
// above these values.
constexpr double BOMB_LEAST_FALL = 0.4;
constexpr double SHOT_LEAST_FALL = 0.3;
constexpr float UP_HIGH_PITCH = 1.1f;
constexpr double FAN_WHINE_HEAT = 5.0;
constexpr double OVERHEAT_HEAT = 10.0;
constexpr double FAN_WHINE_VOLUME = 0.7;
constexpr double TURBO_STEPS_VOLUME = 0.7;
// The turbo steps go on this far past the step timer, so they do not stutter between steps.
constexpr double TURBO_STEPS_SLACK = -0.05;

constexpr double AMBIENCE_LEAST_SECONDS = 20.0;
constexpr double AMBIENCE_SPREAD_SECONDS = 25.0;
constexpr double AMBIENCE_PAN_SPREAD = 1.6;
constexpr double AMBIENCE_PAN_LEFT = -0.8;

// Repeated subtraction of dt can leave a tiny remainder instead of zero; without this margin the
// beep would come one update late.
constexpr double BEEP_DUST = 0.000000001;
constexpr int32_t SLOW_BEEP_CELLS = 3;

// The values index BEEP_RHYTHMS and are kept in Game::beep_state as plain numbers, so a new state
// needs a row at the same position there.
enum BeepState : uint32_t { Silent = 0, Slow = 1, Fast = 2, BossTone = 3 };

struct BeepRhythm {
  Cue cue = Cue::TargetingBeep;
  double pitch = 1.0;
  double interval_seconds = 0.0;
};

// By BeepState; the silent state plays nothing.
constexpr std::array<BeepRhythm, 4> BEEP_RHYTHMS = {{
    {},
    {.cue = Cue::TargetingBeepSoft, .interval_seconds = 1.0},
    {.cue = Cue::TargetingBeep, .interval_seconds = 1.0 / 3.0},
    {.cue = Cue::TargetingBeep, .pitch = 0.5, .interval_seconds = 1.0 / 3.0},
}};

struct Fall {
  double fall;
  double pan;
  SoundOffset offset;  // from the player, for headphones
};

// The placement rule of every sound in the room, without its floor: loops fade out entirely.
Fall fall_from(double dx, double dy, Height height = Height::Floor) {
  // Loudness 1.0 makes the volume a bare share from 0 to 1, which callers scale. A source 9 cells
  // east gives about 0.35.
  const Placement p = place_sound(dx, dy, 1.0, 0.0);
  return {.fall = p.volume,
          .pan = p.pan,
          .offset = {.x = static_cast<float>(dx),
                     .y = static_cast<float>(dy),
                     .z = height == Height::UpHigh ? 1.0f : 0.0f}};
}

Fall fall_at(const Game& game, double source_x, double source_y, Height height = Height::Floor) {
  return fall_from(source_x - game.x, source_y - game.y, height);
}

// A sound of the whole room: it keeps its pan in both modes.
LoopRequest request(std::string key, std::string_view group, double pan, double volume) {
  return LoopRequest{.key = std::move(key),
                     .group = std::string(group),
                     .pan = static_cast<float>(pan),
                     .volume = static_cast<float>(volume)};
}

// A sound from a place in the room.
LoopRequest request(std::string key, std::string_view group, const Fall& fall, double volume,
                    float pitch = 1.0f) {
  return LoopRequest{.key = std::move(key),
                     .group = std::string(group),
                     .pan = static_cast<float>(fall.pan),
                     .volume = static_cast<float>(volume),
                     .pitch = pitch,
                     .offset = fall.offset};
}

std::string_view item_locator(const FloorItem& item) {
  if (item.kind == FloorItemKind::Pickup)
    return info(item.pickup).locator;
  return info(item.kind).locator;
}

// What the weapon would hit comes first: a boss gives its tone even with the beep switched off, a
// thing only with it on. The slow beep is left for when nothing is in reach.
uint32_t beep_state_now(const Game& game) {
  if (const std::optional<Target> target = game.target_in_front())
    return target->kind == Target::Kind::Boss ? BossTone : (game.beep_on() ? Fast : Silent);
  if (is_thrown(game.weapon) || !game.beep_on())
    return Silent;
  const Room& here = game.current_room();
  // Starts at 1, so the player's own cell is not looked at, and stops at the room's edge before
  // any lookup outside it.
  for (int32_t i = 1; i <= SLOW_BEEP_CELLS; ++i) {
    const Cell c = weapons::cell_ahead(game, i);
    if (!inside(here, c.x, c.y))
      break;
    if (boss_on_cell(game, c) || weapons::first_thing_on(here, c))
      return Slow;
  }
  return Silent;
}

}  // namespace

std::optional<LoopRequest> locator_loop(LocatorSource source, std::string key,
                                        std::string_view group, double dx, double dy,
                                        Height height) {
  const Fall f = fall_from(dx, dy, height);
  const float pitch = height == Height::UpHigh ? UP_HIGH_PITCH : 1.0f;
  switch (source) {
    case LocatorSource::Thing:
    case LocatorSource::Item:
    case LocatorSource::Door:
      // Reached at about 17 cells. Dropping the loop here keeps far sources out of the list
      // altogether.
      if (f.fall <= INAUDIBLE_FALL)
        return std::nullopt;
      return request(std::move(key), group, f,
                     f.fall * (source == LocatorSource::Thing  ? THING_VOLUME
                               : source == LocatorSource::Item ? ITEM_VOLUME
                                                               : DOOR_VOLUME),
                     pitch);
    case LocatorSource::Boss:
      // The floor goes in before the volume factor, so the boss never falls below 0.25 * 0.8 =
      // 0.2.
      return request(std::move(key), group, f, std::max(f.fall, BOSS_LEAST_FALL) * BOSS_VOLUME);
  }
  return std::nullopt;
}

std::vector<LoopRequest> Game::loop_list() const {
  std::vector<LoopRequest> list;
  const Room& here = current_room();
  // Built every frame, so in one allocation: room for every source the list can hold.
  list.reserve(here.things.size() + here.items.size() + here.doors.size() + bombs.size() +
               projectiles.size() + 4);
  // One of the four single entries counted in the reserve, with the boss, the fan whine and the
  // turbo steps; another one means raising that number.
  list.push_back(request("ambience", info(here.kind).ambience, 0.0, AMBIENCE_VOLUME));

  const auto add = [&](std::optional<LoopRequest> loop) {
    if (loop)
      list.push_back(std::move(*loop));
  };
  // Each key starts with the kind of source, so a thing and an item with the same id stay apart.
  for (const Thing& t : here.things)
    add(locator_loop(LocatorSource::Thing, "thing " + std::to_string(t.id), info(t.kind).locator,
                     t.x - x, t.y - y, height_of(t.up_high)));
  for (const FloorItem& item : here.items)
    add(locator_loop(LocatorSource::Item, "item " + std::to_string(item.id), item_locator(item),
                     item.x - x, item.y - y, height_of(item.up_high)));
  for (size_t i = 0; i < here.doors.size(); ++i) {
    const Cell c = door_cell(here, here.doors[i]);
    add(locator_loop(LocatorSource::Door, "door " + std::to_string(i), "door_locator", c.x - x,
                     c.y - y, Height::Floor));
  }
  // boss_in_room also checks that a boss exists, which the dereferences below rely on.
  if (boss_in_room(*this))
    add(locator_loop(LocatorSource::Boss, "boss", boss_info(boss->number).locator, boss->x - x,
                     boss->y - y, Height::Floor));
  for (size_t i = 0; i < bombs.size(); ++i) {
    const Fall f = fall_at(*this, bombs[i].x, bombs[i].y);
    list.push_back(
        request("bomb " + std::to_string(i), "boss6_move", f, std::max(f.fall, BOMB_LEAST_FALL)));
  }
  for (const Projectile& shot : projectiles) {
    const Fall f = fall_at(*this, shot.x, shot.y);
    list.push_back(request("shot " + std::to_string(shot.id), shot.sound, f,
                           std::max(f.fall, SHOT_LEAST_FALL)));
  }
  // The whine starts at 5 / 10 * 0.7 = 0.35 and reaches 0.7 at a heat of 10.
  if (computer == Computer::Amd && heat >= FAN_WHINE_HEAT)
    list.push_back(request("heat", "fan_whine", 0.0, heat / OVERHEAT_HEAT * FAN_WHINE_VOLUME));
  if (turbo > 0 && !held_directions.empty() && step_timer > TURBO_STEPS_SLACK)
    list.push_back(request("turbo steps", "turbo_steps", 0.0, TURBO_STEPS_VOLUME));
  return list;
}

void Game::update_ambience(double dt) {
  ambience_timer -= dt;
  if (ambience_timer > 0)
    return;
  // Set before the checks below, so a room without a one-off sound also waits a full turn. A draw
  // of 0.5 gives 32.5 seconds.
  ambience_timer = AMBIENCE_LEAST_SECONDS + AMBIENCE_SPREAD_SECONDS * rng.next_f64();
  const RoomKindInfo& kind = info(current_room().kind);
  if (kind.one_off_sound.empty())
    return;
  std::string_view group = kind.one_off_sound;
  // The second draw is made only when there is an alternative, so the room kind affects how far
  // the generator advances.
  if (!kind.one_off_alternative.empty() && rng.next_f64() < 0.5)
    group = kind.one_off_alternative;
  // A draw of 0.25 gives -0.4, a little to the left; 0.5 is the centre.
  const double pan = rng.next_f64() * AMBIENCE_PAN_SPREAD + AMBIENCE_PAN_LEFT;
  play(PlaySound{.group = std::string(group), .pan = pan, .volume = kind.one_off_volume});
}

// A change of state sets the timer to zero, so the new rhythm sounds at once; an unchanged state
// just counts down. While beep_active is false the next call starts afresh in the same way.
void Game::update_targeting_beep(double dt) {
  const uint32_t state_now = beep_state_now(*this);
  if (state_now == beep_state && beep_active) {
    beep_timer -= dt;
  } else {
    beep_state = state_now;
    beep_timer = 0.0;
  }
  beep_active = true;
  if (state_now == Silent || beep_timer > BEEP_DUST)
    return;
  const BeepRhythm& rhythm = BEEP_RHYTHMS[state_now];
  play(rhythm.cue, {.pitch = rhythm.pitch});
  // Starts a full interval from now, so one call plays at most one beep, however long dt was.
  beep_timer = rhythm.interval_seconds;
}

}  // namespace tinbrawl
