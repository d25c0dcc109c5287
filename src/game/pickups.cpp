#include "game/carrying.h"

#include <algorithm>
#include <cmath>

#include "game/flow.h"
#include "game/sentences.h"
#include "game/wording.h"
#include "things/difficulty.h"
#include "things/pickups.h"
#include "things/sound_cues.h"
#include "things/spoken_names.h"
#include "things/weapons.h"

namespace tinbrawl {

namespace pickups {

int64_t carry_limit(const Game& game) {
  return 20 + 10 * static_cast<int64_t>(game.upgrades[index_of(UpgradeKind::BiggerHardDrive)]);
}

int64_t ammo_limit(const Game& game, AmmoKind kind) {
  const auto memory = static_cast<int64_t>(game.upgrades[index_of(UpgradeKind::MoreMemory)]);
  if (kind == AmmoKind::Mice || kind == AmmoKind::TonerCartridges)
    return 10 + 5 * memory;
  return 50 + 25 * memory;
}

std::vector<PickupKind> carried_list(const Game& game) {
  std::vector<PickupKind> list;
  for (size_t i = 0; i < PICKUP_KIND_COUNT; ++i)
    if (game.carried[i] >= 1)
      list.push_back(static_cast<PickupKind>(i));
  return list;
}

std::string floor_item_name(const FloorItem& item) {
  switch (item.kind) {
    case FloorItemKind::Pins:
      return std::string(PINS_NAME);
    case FloorItemKind::Board:
      return std::string(BOARD_NAME);
    case FloorItemKind::Money:
      return std::string(MONEY_NAME);
    case FloorItemKind::Pickup:
      return std::string(info(item.pickup).name);
    case FloorItemKind::BackupDisk:
      return std::string(BACKUP_DISK_NAME);
    case FloorItemKind::Ammo: {
      const AmmoInfo& ammo = info(item.ammo);
      if (item.ammo_count == 1 && !ammo.item_name_one.empty())
        return std::string(ammo.item_name_one);
      return fill(ammo.item_name, std::to_string(item.ammo_count));
    }
    case FloorItemKind::Weapon:
      return std::string(info(item.weapon).name);
    case FloorItemKind::Mouse:
      return std::string(MOUSE_NAME);
  }
  return {};
}

bool owns_weapon(const Game& game, Weapon weapon) {
  return std::find(game.weapons.begin(), game.weapons.end(), weapon) != game.weapons.end();
}

}  // namespace pickups

namespace {

using pickups::ammo_limit;
using pickups::owns_weapon;

constexpr double JUMP_SECONDS = 0.6;
constexpr int64_t SURGE_CHARGES_PER_PROTECTOR = 3;
constexpr int64_t POWER_SUPPLY_HEALTH = 25;
constexpr double BOOST_SECONDS = 20.0;
constexpr double AMD_PASTE_SECONDS = 30.0;
constexpr double PASTE_SECONDS = 15.0;
constexpr double SECONDS_PER_COOLING_FAN = 5.0;

// What a found weapon brings with it, never past the carrying limit.
struct FoundAmmo {
  Weapon weapon;
  AmmoKind kind;
  int64_t amount;
};
constexpr FoundAmmo FOUND_AMMO[] = {
    {Weapon::Cds, AmmoKind::Cds, 15},
    {Weapon::Stars, AmmoKind::FloppyDisks, 25},
    {Weapon::Mice, AmmoKind::Mice, 3},
};

std::string_view ammo_pickup_sound(AmmoKind kind) {
  switch (kind) {
    case AmmoKind::TonerCartridges:
      return "pickup_toner";
    case AmmoKind::LaserCharges:
      return "pickup_laser";
    case AmmoKind::Screws:
      return "pickup_screws";
    case AmmoKind::Cds:
    case AmmoKind::FloppyDisks:
    case AmmoKind::Mice:
      return "pickup_discs";
  }
  return "pickup_discs";
}

uint64_t as_count(int64_t n) {
  return static_cast<uint64_t>(std::max<int64_t>(n, 0));
}

void say_not_carrying(Game& game) {
  game.play(Cue::NothingToUse);
  game.say("You're not carrying anything.", Interrupt::Yes);
}

// Whether the item was taken.
[[nodiscard]] bool take(Game& game, const FloorItem& item) {
  switch (item.kind) {
    case FloorItemKind::Pins:
    case FloorItemKind::Money:
    case FloorItemKind::Board:
      game.money += static_cast<int64_t>(item.value);
      game.play(
          PlaySound{.group = item.kind == FloorItemKind::Board ? "pickup_board" : "pickup_pins",
                    .volume = 0.8});
      return true;

    case FloorItemKind::Pickup: {
      const PickupInfo& pickup = info(item.pickup);
      int64_t& held = game.carried[index_of(item.pickup)];
      if (held >= pickups::carry_limit(game)) {
        game.say(cannot_carry_sentence(pickup.plural), Interrupt::Yes);
        return false;
      }
      held += 1;
      game.play(PlaySound{.group = std::string(pickup.pickup_sound), .volume = 0.8});
      game.say_extra(picked_up_sentence(pickup.name));
      return true;
    }

    case FloorItemKind::BackupDisk: {
      const std::optional<int64_t> most = info(game.difficulty).lives_limit;
      if (most && game.lives >= *most) {
        game.say("You have the most lives you can.", Interrupt::Yes);
        return false;
      }
      game.lives += 1;
      game.play(Cue::PickupBackup);
      game.say(extra_life_sentence(as_count(game.lives)), Interrupt::Yes);
      return true;
    }

    case FloorItemKind::Ammo: {
      if (game.ammo[index_of(item.ammo)] >= ammo_limit(game, item.ammo)) {
        game.say(cannot_carry_sentence(info(item.ammo).name), Interrupt::Yes);
        return false;
      }
      const int64_t added = game.add_ammo(item.ammo, static_cast<int64_t>(item.ammo_count));
      game.play(PlaySound{.group = std::string(ammo_pickup_sound(item.ammo)), .volume = 0.8});
      game.say_extra(ammo_added_sentence(ammo_count_text(item.ammo, as_count(added))));
      return true;
    }

    case FloorItemKind::Weapon: {
      if (!owns_weapon(game, item.weapon))
        game.weapons.push_back(item.weapon);
      std::optional<std::string> brought;
      for (const FoundAmmo& found : FOUND_AMMO)
        if (found.weapon == item.weapon)
          brought = ammo_count_text(found.kind, as_count(game.add_ammo(found.kind, found.amount)));
      game.play(Cue::WeaponSwitch);
      const std::string_view name = info(item.weapon).name;
      const std::string key = weapon_key_label(item.weapon, game.computer);
      game.say(brought ? weapon_found_with_ammo_sentence(name, key, *brought)
                       : weapon_found_sentence(name, key),
               Interrupt::Yes);
      return true;
    }

    case FloorItemKind::Mouse: {
      int64_t& mice = game.ammo[index_of(AmmoKind::Mice)];
      if (mice >= ammo_limit(game, AmmoKind::Mice))
        return false;
      mice += 1;
      if (owns_weapon(game, Weapon::Mice)) {
        game.play(Cue::PickupDiscs);
        game.say_extra(picked_up_sentence(MOUSE_NAME));
      } else {
        game.weapons.push_back(Weapon::Mice);
        game.play(Cue::WeaponSwitch);
        game.say(weapon_found_with_ammo_sentence(info(Weapon::Mice).name,
                                                 weapon_key_label(Weapon::Mice, game.computer),
                                                 ammo_count_text(AmmoKind::Mice, 1)),
                 Interrupt::Yes);
      }
      return true;
    }
  }
  return false;
}

void heal(Game& game, int64_t amount) {
  game.health = std::min(game.health + amount, game.top_health);
}

double boost_seconds(const Game& game) {
  const double fans = game.upgrades[index_of(UpgradeKind::BetterCoolingFan)];
  return BOOST_SECONDS + (game.computer == Computer::Amd ? 0.0 : SECONDS_PER_COOLING_FAN * fans);
}

double paste_seconds(const Game& game) {
  const double fans = game.upgrades[index_of(UpgradeKind::BetterCoolingFan)];
  return game.computer == Computer::Amd ? AMD_PASTE_SECONDS
                                        : PASTE_SECONDS + SECONDS_PER_COOLING_FAN * fans;
}

}  // namespace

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
    if (take(*this, item))
      here.items.erase(here.items.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
  check_room_cleared();
}

int64_t Game::add_ammo(AmmoKind kind, int64_t amount) {
  int64_t& held = ammo[index_of(kind)];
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
    position = ((found - list.begin() + direction) % n + n) % n;
  } else {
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
  if (std::find(list.begin(), list.end(), selected_item) == list.end())
    selected_item = list.front();
  const PickupKind kind = selected_item;
  const bool apple = computer == Computer::Apple;
  const bool below_top = health < top_health;

  std::string words;
  switch (kind) {
    case PickupKind::CompressedAir:
    case PickupKind::Coolant:
    case PickupKind::RestoreDisk:
    case PickupKind::Antivirus: {
      const bool clears_stun = kind == PickupKind::Antivirus && stun_timer > 0;
      if (!below_top && !clears_stun) {
        say("You're already at full health.", Interrupt::Yes);
        return;
      }
      if (kind == PickupKind::CompressedAir)
        heal(*this, apple ? 15 : 10);
      else if (kind == PickupKind::Coolant)
        heal(*this, apple ? 45 : 30);
      else if (kind == PickupKind::RestoreDisk)
        health = top_health;
      else
        heal(*this, apple ? 30 : 20);
      if (clears_stun) {
        stun_timer = 0.0;
        play(Cue::StatusCleared);
      }
      words = health_sentence(health, top_health);
      break;
    }
    case PickupKind::PowerSupply:
      if (power_supplies_used >= info(difficulty).most_power_supplies) {
        say("You can't use any more bigger power supplies.", Interrupt::Yes);
        return;
      }
      power_supplies_used += 1;
      top_health += POWER_SUPPLY_HEALTH;
      heal(*this, POWER_SUPPLY_HEALTH);
      words = health_sentence(health, top_health);
      break;
    case PickupKind::TurboButton:
      turbo = boost_seconds(*this);
      words = effect_seconds_sentence("Turbo", as_count(std::llround(turbo)));
      break;
    case PickupKind::MathCoprocessor:
      math_coprocessor = boost_seconds(*this);
      words = effect_seconds_sentence("Math coprocessor", as_count(std::llround(math_coprocessor)));
      break;
    case PickupKind::ThermalPaste:
      thermal_paste = paste_seconds(*this);
      words = effect_seconds_sentence("Thermal paste", as_count(std::llround(thermal_paste)));
      break;
    case PickupKind::Firewall:
      firewall = boost_seconds(*this);
      words = effect_seconds_sentence("Firewall", as_count(std::llround(firewall)));
      break;
    case PickupKind::SurgeProtector:
      surge_charges += SURGE_CHARGES_PER_PROTECTOR;
      words = surge_protector_sentence(surge_charges);
      break;
  }
  if (above_low_health(*this))
    low_health = false;

  carried[index_of(kind)] -= 1;
  play(PlaySound{.group = std::string(info(kind).use_sound), .volume = 0.9});
  say(std::move(words), Interrupt::Yes);
  check_low_health();
}

}  // namespace tinbrawl
