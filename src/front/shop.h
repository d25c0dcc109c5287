#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "front/front_end.h"
#include "game/game.h"

// The shop between levels: what is for sale, at what price, what the player already has, and
// the three actions (save, replay, next level).
namespace tinbrawl {

enum class ShopEntryKind : uint8_t {
  Weapon = 0,
  Pickup = 1,
  Ammo = 2,
  Upgrade = 3,
  SaveGame = 4,
  Replay = 5,
  NextLevel = 6,
};

// The id is a Weapon, PickupKind, AmmoKind or UpgradeKind by the kind; the actions carry none.
struct ShopEntry {
  ShopEntryKind kind = ShopEntryKind::NextLevel;
  uint8_t id = 0;
  friend bool operator==(const ShopEntry&, const ShopEntry&) = default;

  static constexpr ShopEntry of(Weapon w) { return {ShopEntryKind::Weapon, uint8_t(w)}; }
  static constexpr ShopEntry of(PickupKind p) { return {ShopEntryKind::Pickup, uint8_t(p)}; }
  static constexpr ShopEntry of(AmmoKind a) { return {ShopEntryKind::Ammo, uint8_t(a)}; }
  static constexpr ShopEntry of(UpgradeKind u) { return {ShopEntryKind::Upgrade, uint8_t(u)}; }
};

// Everything on offer after the game's level, in menu order. Every computer sees every entry;
// what it cannot use says so.
std::vector<ShopEntry> shop_entries(const Game& game);

// Where the first entry of a kind stands in the list, if it is there.
std::optional<uint32_t> shop_position(const Game& game, ShopEntryKind kind);

// Whole dollars for this game's computer; the saves cost the same everywhere. 0 for what is
// never sold.
int64_t shop_price(const Game& game, ShopEntry entry);

// A save costs the same on every computer, more on every level.
inline constexpr int64_t SAVE_PRICE_PER_LEVEL = 50;
[[nodiscard]] int64_t save_price(const Game& game);

// An amount as it is spoken: never below 0.
[[nodiscard]] uint64_t dollars(int64_t amount);

// What the player already has of an entry: "You have it", "You have 2 of 3", none.
std::optional<std::string> shop_tail(const Game& game, ShopEntry entry);

// The menu text of an entry, without its position.
std::string shop_entry_text(const Game& game, ShopEntry entry);

// Opens the shop on its first entry. After a level (not after loading), every fifth level is
// saved into the auto-save slot first.
enum class ShopVisit : uint8_t { AfterLevel, AfterLoading };
void enter_shop(FrontEnd& front, ShopVisit visit);

// Enter on the shop screen; its letters are in the key tables.
void shop_enter(FrontEnd& front);

// The shop's actions, also reached by keys.
void buy(FrontEnd& front, ShopEntry entry);
void save_from_shop(FrontEnd& front);
void replay_from_shop(FrontEnd& front);
void next_level_from_shop(FrontEnd& front);

}  // namespace tinbrawl
