/*
 * Moves items from the floor into the player's keeping and turns carried pickups into effects.
 * collect_items hands the items within reach on the player's cell to take, whose helpers update
 * the Game and answer Taken or Left; only a taken item is erased from the room. use_item works in
 * the other direction: apply_pickup changes the Game and returns the words to speak, or nothing
 * when it refuses, and only a success uses up the pickup. The carrying limits are computed from
 * the upgrades at each call, so a new upgrade counts at once.
 */
#include "game/carrying.h"

#include <algorithm>
#include <cmath>

#include "game/effects.h"
#include "game/flow.h"
#include "game/sentences.h"
#include "game/wording.h"
#include "things/difficulty.h"
#include "things/floor_items.h"
#include "things/pickups.h"
#include "things/sound_cues.h"
#include "things/spoken_names.h"
#include "things/weapons.h"

namespace tinbrawl {

namespace pickups {

// The limit applies to each kind of pickup separately, not to the total. Two hard drive upgrades
// give 20 + 10 * 2 = 40 of each.
int64_t carry_limit(const Game& game) {
  return 20 + 10 * static_cast<int64_t>(game.upgrades[index_of(UpgradeKind::BiggerHardDrive)]);
}

// With a base of 30 and 10 per memory upgrade, two upgrades allow 50.
int64_t ammo_limit(const Game& game, AmmoKind kind) {
  const auto memory = static_cast<int64_t>(game.upgrades[index_of(UpgradeKind::MoreMemory)]);
  const AmmoInfo& ammo = info(kind);
  return ammo.carry_base + ammo.carry_per_memory * memory;
}

// The list follows the order of PickupKind, which is therefore the order in which next_item moves
// through the pickups.
std::vector<PickupKind> carried_list(const Game& game) {
  std::vector<PickupKind> list;
  for (size_t i = 0; i < PICKUP_KIND_COUNT; ++i)
    if (game.carried[i] >= 1)
      list.push_back(static_cast<PickupKind>(i));
  return list;
}

std::string floor_item_name(const FloorItem& item) {
  switch (item.kind) {
    case FloorItemKind::Pickup:
      return std::string(info(item.pickup).name);
    case FloorItemKind::Ammo: {
      const AmmoInfo& ammo = info(item.ammo);
      // The singular name is used only if the ammo has one; otherwise even a count of 1 goes into
      // the general wording.
      if (item.ammo_count == 1 && !ammo.item_name_one.empty())
        return std::string(ammo.item_name_one);
      return fill(ammo.item_name, std::to_string(item.ammo_count));
    }
    case FloorItemKind::Weapon:
      return std::string(info(item.weapon).name);
    default:
      return std::string(info(item.kind).name);
  }
}

bool owns_weapon(const Game& game, Weapon weapon) {
  return std::find(game.weapons.begin(), game.weapons.end(), weapon) != game.weapons.end();
}

}  // namespace pickups

namespace {

using pickups::ammo_limit;
using pickups::owns_weapon;

constexpr double JUMP_SECONDS = 0.6;
constexpr double PICKUP_SOUND_VOLUME = 0.8;
constexpr double USE_SOUND_VOLUME = 0.9;

uint64_t as_count(int64_t n) {
  return static_cast<uint64_t>(std::max<int64_t>(n, 0));
}

void say_not_carrying(Game& game) {
  game.play(Cue::NothingToUse);
  game.say("You're not carrying anything.", Interrupt::Yes);
}

// Whether a floor item was taken up or left where it lies.
enum class Taking : uint8_t { Left, Taken };

// Money has no carrying limit, so it is never left on the floor.
Taking take_money(Game& game, const FloorItem& item) {
  game.money += static_cast<int64_t>(item.value);
  game.play(
      PlaySound{.group = std::string(info(item.kind).pickup_sound), .volume = PICKUP_SOUND_VOLUME});
  return Taking::Taken;
}

Taking take_pickup(Game& game, PickupKind kind) {
  const PickupInfo& pickup = info(kind);
  int64_t& held = game.carried[index_of(kind)];
  if (held >= pickups::carry_limit(game)) {
    game.say(cannot_carry_sentence(pickup.plural), Interrupt::Yes);
    return Taking::Left;
  }
  held += 1;
  game.play(PlaySound{.group = std::string(pickup.pickup_sound), .volume = PICKUP_SOUND_VOLUME});
  game.say_extra(picked_up_sentence(pickup.name));
  return Taking::Taken;
}

Taking take_backup_disk(Game& game) {
  // No value means the difficulty sets no limit on lives.
  const std::optional<int64_t> most = info(game.difficulty).lives_limit;
  if (most && game.lives >= *most) {
    game.say("You have the most lives you can.", Interrupt::Yes);
    return Taking::Left;
  }
  game.lives += 1;
  game.play(Cue::PickupBackup);
  game.say(extra_life_sentence(as_count(game.lives)), Interrupt::Yes);
  return Taking::Taken;
}

// A partly usable box is still used up: with 45 held and a limit of 50, a box of 20 adds 5 and the
// other 15 are lost. The sentence gives the 5 added, not the size of the box.
Taking take_ammo(Game& game, AmmoKind kind, uint64_t count) {
  if (game.ammo[index_of(kind)] >= ammo_limit(game, kind)) {
    game.say(cannot_carry_sentence(info(kind).name), Interrupt::Yes);
    return Taking::Left;
  }
  const int64_t added = game.add_ammo(kind, static_cast<int64_t>(count));
  game.play(
      PlaySound{.group = std::string(info(kind).pickup_sound), .volume = PICKUP_SOUND_VOLUME});
  game.say_extra(ammo_added_sentence(ammo_count_text(kind, as_count(added))));
  return Taking::Taken;
}

// A weapon already owned is taken again for its ammo, without a second entry in the list. The new
// weapon is not selected here. If its ammo is already at the limit, brought still holds a text,
// for a count of 0.
Taking take_weapon(Game& game, Weapon weapon) {
  if (!owns_weapon(game, weapon))
    game.weapons.push_back(weapon);
  // What a found weapon brings with it, never past the carrying limit.
  const WeaponInfo& found = info(weapon);
  std::optional<std::string> brought;
  if (found.ammo && found.found_ammo > 0)
    brought = ammo_count_text(*found.ammo, as_count(game.add_ammo(*found.ammo, found.found_ammo)));
  game.play(Cue::WeaponSwitch);
  const std::string key = weapon_key_label(weapon, game.computer);
  game.say(brought ? weapon_found_with_ammo_sentence(found.name, key, *brought)
                   : weapon_found_sentence(found.name, key),
           Interrupt::Yes);
  return Taking::Taken;
}

// A thrown mouse lying on the floor: one more to throw, and the weapon itself the first time.
Taking take_mouse(Game& game) {
  int64_t& mice = game.ammo[index_of(AmmoKind::Mice)];
  // At the limit the mouse stays on the floor with no sound or sentence, unlike the other
  // refusals.
  if (mice >= ammo_limit(game, AmmoKind::Mice))
    return Taking::Left;
  mice += 1;
  if (owns_weapon(game, Weapon::Mice)) {
    game.play(Cue::PickupDiscs);
    game.say_extra(picked_up_sentence(info(FloorItemKind::Mouse).name));
    return Taking::Taken;
  }
  game.weapons.push_back(Weapon::Mice);
  game.play(Cue::WeaponSwitch);
  game.say(weapon_found_with_ammo_sentence(info(Weapon::Mice).name,
                                           weapon_key_label(Weapon::Mice, game.computer),
                                           ammo_count_text(AmmoKind::Mice, 1)),
           Interrupt::Yes);
  return Taking::Taken;
}

// The answer decides whether collect_items erases the item, so a helper must return Taken only
// after it has given the player something or accepted the item.
[[nodiscard]] Taking take(Game& game, const FloorItem& item) {
  switch (item.kind) {
    case FloorItemKind::Pins:
    case FloorItemKind::Money:
    case FloorItemKind::Board:
      return take_money(game, item);
    case FloorItemKind::Pickup:
      return take_pickup(game, item.pickup);
    case FloorItemKind::BackupDisk:
      return take_backup_disk(game);
    case FloorItemKind::Ammo:
      return take_ammo(game, item.ammo, item.ammo_count);
    case FloorItemKind::Weapon:
      return take_weapon(game, item.weapon);
    case FloorItemKind::Mouse:
      return take_mouse(game);
  }
  return Taking::Left;
}

void heal(Game& game, int64_t amount) {
  game.health = std::min(game.health + amount, game.top_health);
}

// How long a timed effect of a pickup lasts on the player's computer.
double effect_seconds(const Game& game, const PickupInfo& pickup) {
  // On this computer the duration is fixed, and cooling fan upgrades do not lengthen it.
  if (game.computer == Computer::Amd)
    return pickup.amd_effect_seconds;
  const double fans = game.upgrades[index_of(UpgradeKind::BetterCoolingFan)];
  return pickup.effect_seconds + EFFECT_SECONDS_PER_COOLING_FAN * fans;
}

// The health sentence; nothing, and the reason spoken, when there is nothing to repair.
std::optional<std::string> repair(Game& game, const PickupInfo& pickup) {
  // Worked out before any change, because the stun timer is zeroed further down. A pickup that
  // clears stun can thus be used at full health while the player is stunned.
  const bool clears_stun = pickup.clears_stun && game.stun_timer > 0;
  if (game.health >= game.top_health && !clears_stun) {
    game.say("You're already at full health.", Interrupt::Yes);
    return std::nullopt;
  }
  if (pickup.restores_all_health)
    game.health = game.top_health;
  else
    heal(game, game.computer == Computer::Apple ? pickup.apple_health : pickup.health);
  if (clears_stun) {
    game.stun_timer = 0.0;
    game.play(Cue::StatusCleared);
  }
  return health_sentence(game.health, game.top_health);
}

std::optional<std::string> fit_power_supply(Game& game, const PickupInfo& pickup) {
  if (game.power_supplies_used >= info(game.difficulty).most_power_supplies) {
    game.say("You can't use any more bigger power supplies.", Interrupt::Yes);
    return std::nullopt;
  }
  game.power_supplies_used += 1;
  // The top must rise before heal, which caps at it. At 100 of 100, a supply adding 25 gives 125
  // of 125; in the reverse order health would stay at 100.
  game.top_health += pickup.top_health_added;
  heal(game, pickup.top_health_added);
  return health_sentence(game.health, game.top_health);
}

std::string start_effect(Game& game, const PickupInfo& pickup) {
  double& timer = effect_timer(game, pickup.effect);
  // Replaces the remaining time instead of adding to it, so using a second pickup early forfeits
  // what was left. Only the spoken number is rounded: 12.5 seconds is read as 13.
  timer = effect_seconds(game, pickup);
  return effect_seconds_sentence(capitalize_first(name_of(pickup.effect)),
                                 as_count(std::llround(timer)));
}

// What using the pickup says; nothing when it cannot be used now (the reason is spoken).
[[nodiscard]] std::optional<std::string> apply_pickup(Game& game, const PickupInfo& pickup) {
  switch (pickup.use) {
    case PickupUse::Repair:
      return repair(game, pickup);
    case PickupUse::BiggerPowerSupply:
      return fit_power_supply(game, pickup);
    case PickupUse::Effect:
      return start_effect(game, pickup);
    case PickupUse::SurgeProtector:
      // Charges add up across uses, with no upper limit applied here.
      game.surge_charges += pickup.surge_charges;
      return surge_protector_sentence(game.surge_charges);
  }
  return std::nullopt;
}

}  // namespace

// Items are collected at takeoff, not on landing. Being in the air only adds the high ones: items
// on the floor of the same cell are taken as well. A stunned or already jumping player gets no new
// jump.
void Game::jump() {
  if (jump_timer > 0 || stun_timer > 0)
    return;
  jump_timer = JUMP_SECONDS;
  play(Cue::JumpTakeoff);
  collect_items(Stance::InAir);
}

void Game::collect_items(Stance stance) {
  Room& here = current_room();
  for (size_t i = 0; i < here.items.size();) {
    const FloorItem item = here.items[i];
    if (item.x != x || item.y != y) {
      ++i;
      continue;
    }
    if (item.up_high && stance == Stance::OnFloor) {
      say(up_high_item_sentence(pickups::floor_item_name(item)), Interrupt::Yes);
      ++i;
      continue;
    }
    // Erasing slides the next item into index i, so i advances only when the item stays. Advancing
    // after an erase would skip the second of two items on one cell.
    if (take(*this, item) == Taking::Taken)
      here.items.erase(here.items.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
  // Runs even when nothing was picked up, so a step or jump on an empty cell also checks the room.
  check_room_cleared();
}

int64_t Game::add_ammo(AmmoKind kind, int64_t amount) {
  int64_t& held = ammo[index_of(kind)];
  // With 45 held, a limit of 50 and an amount of 20, 5 are added. The outer max turns a negative
  // result into 0, so ammo already above the limit is not taken away.
  const int64_t added = std::max<int64_t>(0, std::min(ammo_limit(*this, kind) - held, amount));
  held += added;
  return added;
}

void Game::next_item(int direction) {
  const std::vector<PickupKind> list = pickups::carried_list(*this);
  if (list.empty()) {
    say_not_carrying(*this);
    return;
  }
  const auto n = static_cast<int64_t>(list.size());
  const auto found = std::find(list.begin(), list.end(), selected_item);
  int64_t position = 0;
  if (found != list.end()) {
    // The remainder of a negative number is negative in C++, so n is added before the second one.
    // Going back from position 0 of 4: -1 % 4 is -1, plus 4 is 3, the last item.
    position = ((found - list.begin() + direction) % n + n) % n;
  } else {
    // The selected pickup may have run out. Going back then starts from the end of the list, and
    // going forward from its beginning.
    position = direction < 0 ? n - 1 : 0;
  }
  selected_item = list[static_cast<size_t>(position)];
  play(Cue::NextItem);
  say(item_cursor_sentence(info(selected_item).name, as_count(carried[index_of(selected_item)])),
      Interrupt::Yes);
}

void Game::use_item() {
  const std::vector<PickupKind> list = pickups::carried_list(*this);
  if (list.empty()) {
    say_not_carrying(*this);
    return;
  }
  // The selection is not changed when its last pickup is used, so it may name something no longer
  // carried; the first carried kind takes its place.
  if (std::find(list.begin(), list.end(), selected_item) == list.end())
    selected_item = list.front();
  const PickupKind kind = selected_item;
  std::optional<std::string> words = apply_pickup(*this, info(kind));
  // A refusal has already been explained aloud, and returning here keeps the pickup.
  if (!words)
    return;
  if (above_low_health(*this))
    low_health = false;

  // Cannot fall below zero, because the kind comes from carried_list, which holds only counts of
  // at least 1.
  carried[index_of(kind)] -= 1;
  play(PlaySound{.group = std::string(info(kind).use_sound), .volume = USE_SOUND_VOLUME});
  say(std::move(*words), Interrupt::Yes);
  check_low_health();
}

}  // namespace tinbrawl
