#include "game/weapon_rules.h"

#include <cmath>
#include <string>

#include "game/sentences.h"
#include "things/difficulty.h"
#include "things/sound_cues.h"
#include "things/thing_kinds.h"
#include "things/weapons.h"

namespace tinbrawl {

namespace weapons {

int32_t reach(const Game& game, Weapon weapon) {
  const WeaponInfo& w = info(weapon);
  const int32_t graphics =
      static_cast<int32_t>(game.upgrades[index_of(UpgradeKind::BetterGraphicsCard)]);
  return w.reach + (w.reach_grows_with_graphics ? graphics : 0);
}

double multiplier(const Game& game, Weapon weapon) {
  double m = 1.0 + 0.05 * game.bosses_beaten;
  if (game.computer == Computer::Amd)
    m *= 1.2;
  if (game.math_coprocessor > 0)
    m *= 1.5;
  if (game.computer != Computer::Amd && game.thermal_paste > 0)
    m *= 1.25;
  if (is_thrown(weapon))
    m *= std::pow(1.1, game.upgrades[index_of(UpgradeKind::BetterGraphicsCard)]);
  return m;
}

Cell cell_ahead(const Game& game, int32_t steps) {
  const Step s = step_of(game.facing);
  return {game.x + s.dx * steps, game.y + s.dy * steps};
}

std::optional<size_t> first_thing_on(const Room& room, Cell cell) {
  for (size_t i = 0; i < room.things.size(); ++i)
    if (room.things[i].x == cell.x && room.things[i].y == cell.y)
      return i;
  return std::nullopt;
}

int32_t toner_landing_steps(const Game& game) {
  const Room& room = game.current_room();
  for (int32_t s = reach(game, Weapon::Toner); s > 0; --s) {
    const Cell c = cell_ahead(game, s);
    if (inside(room, c.x, c.y))
      return s;
  }
  return 0;
}

}  // namespace weapons

namespace {

using weapons::cell_ahead;
using weapons::first_thing_on;

// Attacks refused while the computer cools retry this often while Control is held.
constexpr double OVERHEATED_RETRY_SECONDS = 0.3;
// An empty weapon waits this long so a held Control does not repeat the message at once.
constexpr double OUT_OF_AMMO_SECONDS = 0.6;
constexpr double OVERHEAT_SECONDS = 3.0;
// Heat is counted in attacks; this many without a pause overheat an AMD computer.
constexpr double OVERHEAT_HEAT = 10.0;
// Heat grows in thirds with cooling fans; a sum of thirds must reach the mark it means to.
constexpr double HEAT_DUST = 1e-9;
constexpr double COOLING_FAN_HEAT_FACTOR = 2.0 / 3.0;
constexpr double DODGE_CHANCE = 0.2;
constexpr double MAGNET_WIPE_DAMAGE = 1'000'000'000.0;
constexpr double THROWN_DELAY_PER_CELL = 0.05;
constexpr double LASER_DELAY_PER_CELL = 0.02;
constexpr double TONER_FUSE_SECONDS = 0.3;
constexpr double BOOMERANG_RETURN_SECONDS = 0.2;
constexpr double BOOMERANG_RETURN_PER_CELL = 0.1;
constexpr double SWING_VOLUME = 0.8;

bool owns(const Game& game, Weapon weapon) {
  for (const Weapon w : game.weapons)
    if (w == weapon)
      return true;
  return false;
}

FloorItem mouse_item(int32_t x, int32_t y, uint32_t id) {
  FloorItem item;
  item.kind = FloorItemKind::Mouse;
  item.id = id;
  item.x = x;
  item.y = y;
  return item;
}

void fire_laser(Game& game) {
  const Room& room = game.current_room();
  const double damage = info(Weapon::Laser).damage * game.hit_multiplier();
  const int32_t reach = weapons::reach(game, Weapon::Laser);
  for (int32_t i = 1; i <= reach; ++i) {
    const Cell c = cell_ahead(game, i);
    if (!inside(room, c.x, c.y))
      return;
    const double delay = LASER_DELAY_PER_CELL * i;
    if (boss_on_cell(game, c)) {
      game.hit_boss(damage, info(Weapon::Laser).hit_sound, delay);
      return;
    }
    const std::optional<size_t> hit = first_thing_on(game.current_room(), c);
    if (!hit)
      continue;
    const ThingKind kind = game.current_room().things[*hit].kind;
    game.weapon_hit_thing(*hit, Weapon::Laser, delay);
    if (!info(kind).small)
      return;
  }
}

void throw_toner(Game& game) {
  const int32_t steps = weapons::toner_landing_steps(game);
  const Cell burst = cell_ahead(game, steps);
  const double delay = TONER_FUSE_SECONDS + THROWN_DELAY_PER_CELL * steps;
  game.play_at({.group = info(Weapon::Toner).hit_sound, .cell = burst, .delay_seconds = delay});
  const double damage = info(Weapon::Toner).damage * game.hit_multiplier();
  // From the back of the list, so a smashed thing does not shift those still to be hit.
  for (size_t i = game.current_room().things.size(); i-- > 0;) {
    const Thing& t = game.current_room().things[i];
    if (weapons::in_burst(burst, t.x, t.y))
      game.hit_thing(i, damage, delay);
  }
  if (boss_in_room(game) && weapons::in_burst(burst, game.boss->x, game.boss->y))
    game.hit_boss(damage, std::nullopt, delay);
}

// A thrown mouse that hit nothing lands as far out as it could fly inside the room; thrown from
// the edge at the wall it comes straight back into the pack.
void land_missed_mouse(Game& game) {
  Room& room = game.current_room();
  for (int32_t i = weapons::reach(game, Weapon::Mice); i >= 1; --i) {
    const Cell c = cell_ahead(game, i);
    if (inside(room, c.x, c.y)) {
      room.items.push_back(mouse_item(c.x, c.y, game.item_ids.take()));
      return;
    }
  }
  game.add_ammo(AmmoKind::Mice, 1);
}

enum class Ammo : uint8_t { Spent, Empty };

// One round of the weapon's ammunition, if it uses any; an empty weapon says so.
[[nodiscard]] Ammo spend_ammo(Game& game, const WeaponInfo& w) {
  if (!w.ammo)
    return Ammo::Spent;
  int64_t& held = game.ammo[index_of(*w.ammo)];
  if (held <= 0) {
    game.play(Cue::OutOfAmmo);
    game.say(out_of_sentence(info(*w.ammo).name), Interrupt::Yes);
    game.attack_timer = OUT_OF_AMMO_SECONDS;
    return Ammo::Empty;
  }
  held -= 1;
  return Ammo::Spent;
}

// Seconds until the next attack: the weapon's, shortened by the computer and its boosts.
double attack_seconds(const Game& game, const WeaponInfo& w) {
  double seconds = w.attack_seconds;
  if (game.computer == Computer::Intel)
    seconds /= 1.2;
  if (game.turbo > 0)
    seconds /= 1.5;
  seconds /= std::pow(1.1, game.upgrades[index_of(UpgradeKind::FasterCpu)]);
  if (game.overclock > 0)
    seconds /= 2.0;
  return seconds;
}

// An AMD computer without thermal paste heats with every attack and overheats at the mark.
void heat_up(Game& game) {
  if (game.computer != Computer::Amd || game.thermal_paste > 0)
    return;
  game.heat +=
      (game.overclock > 0 ? 2.0 : 1.0) *
      std::pow(COOLING_FAN_HEAT_FACTOR, game.upgrades[index_of(UpgradeKind::BetterCoolingFan)]);
  if (game.heat >= OVERHEAT_HEAT - HEAT_DUST) {
    game.heat = 0.0;
    game.overheat_timer = OVERHEAT_SECONDS;
    game.play(Cue::Overheated);
    game.say("Overheated! Cooling down.", Interrupt::Yes);
  }
}

// The blow itself, once the attack is paid for: the laser and the toner bomb go their own way,
// everything else hits what is in front, if anything.
void strike(Game& game, Weapon with) {
  if (with == Weapon::Laser) {
    fire_laser(game);
    return;
  }
  if (with == Weapon::Toner) {
    throw_toner(game);
    return;
  }
  const WeaponInfo& w = info(with);
  const std::optional<Target> target = game.target_in_front();
  const int32_t distance = target ? target->distance : weapons::reach(game, with);
  const double delay = is_thrown(with) ? THROWN_DELAY_PER_CELL * distance : 0.0;

  if (with == Weapon::Boomerang)
    game.play(Cue::BoomerangBack,
              {.delay_seconds = BOOMERANG_RETURN_SECONDS + BOOMERANG_RETURN_PER_CELL * distance});

  if (!target) {
    if (with == Weapon::Mice)
      land_missed_mouse(game);
    return;
  }
  if (target->kind == Target::Kind::Boss) {
    game.hit_boss(w.damage * game.hit_multiplier(), w.hit_sound, delay);
    return;
  }
  if (with == Weapon::Mice) {
    const Thing& t = game.current_room().things[target->thing_index];
    game.current_room().items.push_back(mouse_item(t.x, t.y, game.item_ids.take()));
  }
  game.weapon_hit_thing(target->thing_index, with, delay);
}

}  // namespace

void Game::switch_weapon(uint8_t digit, bool shift) {
  const std::optional<Weapon> chosen = weapon_for_key(digit, shift, computer);
  if (!chosen || !owns(*this, *chosen)) {
    play(Cue::NotAllowedSoft);
    say("Empty", Interrupt::Yes);
    return;
  }
  weapon = *chosen;
  play(Cue::WeaponSwitchSoft);
  const WeaponInfo& w = info(weapon);
  if (w.ammo) {
    const int64_t held = ammo[index_of(*w.ammo)];
    say(weapon_switched_with_ammo_sentence(
            w.name, ammo_count_text(*w.ammo, static_cast<uint64_t>(held > 0 ? held : 0))),
        Interrupt::Yes);
  } else {
    say(weapon_switched_sentence(w.name), Interrupt::Yes);
  }
  beep_active = false;
}

void Game::attack() {
  if (stun_timer > 0)
    return;
  if (overheat_timer > 0) {
    attack_timer = OVERHEATED_RETRY_SECONDS;
    return;
  }
  const WeaponInfo& w = info(weapon);
  if (spend_ammo(*this, w) == Ammo::Empty)
    return;
  attack_timer = attack_seconds(*this, w);
  since_attack = 0.0;
  heat_up(*this);
  play(PlaySound{.group = std::string(w.swing_sound), .volume = SWING_VOLUME});
  strike(*this, weapon);
}

std::optional<Target> Game::target_in_front() const {
  const Room& here = current_room();
  if (weapon == Weapon::Toner) {
    const int32_t steps = weapons::toner_landing_steps(*this);
    const Cell burst = cell_ahead(*this, steps);
    if (boss_in_room(*this) && weapons::in_burst(burst, boss->x, boss->y))
      return Target{Target::Kind::Boss, 0, steps};
    for (size_t i = 0; i < here.things.size(); ++i)
      if (weapons::in_burst(burst, here.things[i].x, here.things[i].y))
        return Target{Target::Kind::Thing, i, steps};
    return std::nullopt;
  }

  const bool thrown = is_thrown(weapon);
  const bool in_the_air = jump_timer > 0;
  const int32_t reach = weapons::reach(*this, weapon);
  for (int32_t i = 1; i <= reach; ++i) {
    const Cell c = cell_ahead(*this, i);
    if (!inside(here, c.x, c.y))
      break;
    if (boss_on_cell(*this, c))
      return Target{Target::Kind::Boss, 0, i};
    if (const std::optional<size_t> t = first_thing_on(here, c)) {
      if (thrown || !here.things[*t].up_high || in_the_air)
        return Target{Target::Kind::Thing, *t, i};
      // A close-up swing from the floor stops at the shelf.
      return std::nullopt;
    }
  }
  if (!thrown && in_the_air) {
    if (const std::optional<size_t> t = first_thing_on(here, {x, y}); t && here.things[*t].up_high)
      return Target{Target::Kind::Thing, *t, 0};
  }
  return std::nullopt;
}

double Game::hit_multiplier() const {
  return weapons::multiplier(*this, weapon);
}

void Game::weapon_hit_thing(size_t thing_index, Weapon with, double delay_seconds) {
  const Thing& t = current_room().things[thing_index];
  if (!is_thrown(with) && info(t.kind).dodger &&
      t.counter < info(difficulty).hops_before_giving_up && rng.chance(DODGE_CHANCE)) {
    play_at({.group = "dodge", .cell = {t.x, t.y}, .loudness = 0.9});
    hop_away(thing_index);
    return;
  }
  const WeaponInfo& w = info(with);
  double damage = w.damage * weapons::multiplier(*this, with);
  if (info(t.kind).cased)
    damage *= w.cased_damage_factor;
  if (w.wipes_out_magnetic && info(t.kind).magnetic)
    damage = MAGNET_WIPE_DAMAGE;
  play_at(
      {.group = w.hit_sound, .cell = {t.x, t.y}, .loudness = 0.9, .delay_seconds = delay_seconds});
  hit_thing(thing_index, damage, delay_seconds);
}

}  // namespace tinbrawl
