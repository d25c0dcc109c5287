/*
 * Lists what the shop offers, words and prices each entry, and carries out Enter on it. The stock
 * tables give the goods and their order, and a ShopEntry names one by its kind and its id within
 * that kind. Buying runs through refused, then the price, then the payment, and only then hands
 * over the goods. Saving, replaying and going on are entries of the same list but have functions
 * of their own, which check their own rules. Money, goods and level live in the held game, which
 * most of these functions need to be there.
 */
#include "front/shop.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "front/front.h"
#include "front/slot_menus.h"
#include "game/carrying.h"
#include "game/flow.h"
#include "game/sentences.h"
#include "game/wording.h"
#include "things/difficulty.h"
#include "things/pickups.h"
#include "things/spoken_names.h"
#include "things/weapons.h"

namespace tinbrawl {

namespace {

// One thing for sale. The descriptions carry no final period; an empty computer-specific
// description means the general one holds there too.
struct Stock {
  // A Weapon, PickupKind, AmmoKind or UpgradeKind value, depending on the table. The same number
  // can occur in several tables, so an id means something only together with its ShopEntryKind.
  uint8_t id;
  // Before the computer's price factor and the rounding; for ammunition it pays for a whole pack.
  int64_t base_price;
  // Used for the list only. The sentence after buying takes its name from info or name_of, so a
  // renamed thing has to be changed in both places.
  std::string_view name;
  // Numbers in these texts are typed by hand. "Comes with 25 screws" has to be kept in step with
  // AMMO_PACK, which decides what is handed over.
  std::string_view description;
  std::string_view amd_description = {};
  std::string_view apple_description = {};
  uint32_t first_level = 1;  // listed after this level and later
};

// The stronger ranged weapons and their ammunition come into the shop halfway through.
constexpr uint32_t LATE_STOCK_LEVEL = 5;

// clang-format off
constexpr std::array<Stock, 12> WEAPON_STOCK = {{
  {uint8_t(Weapon::Hammer), 150, "Hammer", "A close-up weapon"},
  {uint8_t(Weapon::Stars), 150, "Floppy disk throwing stars",
   "Thrown. Faster than CDs, a little weaker. Comes with 25 floppy disks"},
  {uint8_t(Weapon::Bat), 200, "Baseball bat", "Close-up. Slower than the hammer, but it hits harder"},
  {uint8_t(Weapon::Crowbar), 400, "Crowbar",
   "Close-up. Extra damage against things with cases, like drives and modems"},
  {uint8_t(Weapon::Screws), 500, "Screw launcher",
   "Shoots screws fast, like a nail gun. Comes with 25 screws"},
  {uint8_t(Weapon::Magnet), 900, "Big magnet",
   "Close-up. Wipes out floppy disks, hard drives and tapes in one hit, but it's weak against "
   "everything else"},
  {uint8_t(Weapon::Crt), 1000, "Old CRT monitor slam", "Close-up. Very slow, very heavy, huge hit"},
  {uint8_t(Weapon::Sledge), 1200, "Sledgehammer", "Close-up. The best regular smashing tool"},
  {uint8_t(Weapon::Laser), 1500, "Laser",
   "Pulled from an old laser printer. Long range, and it goes straight through small things to "
   "hit what's behind them. Comes with 20 laser charges", {}, {}, LATE_STOCK_LEVEL},
  {uint8_t(Weapon::Toner), 1300, "Toner bomb",
   "It bursts where it lands, 3 squares ahead, and hits everything right around that spot. "
   "Comes with 5 toner cartridges", {}, {}, LATE_STOCK_LEVEL},
  {uint8_t(Weapon::Lightning), 400, "Lightning cable whip",
   "Apple only. Close-up, with a long reach, so it can hit two squares ahead"},
  {uint8_t(Weapon::Boomerang), 500, "Magic Mouse boomerang",
   "Apple only. Thrown. It flies out and comes back to you, so it needs no ammo"},
}};

// The bigger power supply comes last.
constexpr std::array<Stock, PICKUP_KIND_COUNT> PICKUP_STOCK = {{
  {uint8_t(PickupKind::CompressedAir), 20, "Can of compressed air", "Heals 10", {}, "Heals 15"},
  {uint8_t(PickupKind::Coolant), 50, "Bottle of coolant", "Heals 30", {}, "Heals 45"},
  {uint8_t(PickupKind::Antivirus), 40, "Antivirus scan",
   "Heals 20, and clears anything slowing you down", {},
   "Heals 30, and clears anything slowing you down"},
  {uint8_t(PickupKind::RestoreDisk), 200, "System restore disk", "Heals you all the way"},
  {uint8_t(PickupKind::TurboButton), 50, "Turbo button",
   "You move and attack half again as fast, for 20 seconds"},
  {uint8_t(PickupKind::MathCoprocessor), 50, "Math coprocessor chip",
   "Your hits do half again as much damage, for 20 seconds"},
  {uint8_t(PickupKind::ThermalPaste), 30, "Thermal paste",
   "Your hits are a quarter stronger, for 15 seconds", "No overheating for 30 seconds"},
  {uint8_t(PickupKind::SurgeProtector), 60, "Surge protector", "Blocks your next 3 hits"},
  {uint8_t(PickupKind::Firewall), 60, "Firewall", "Blocks thrown and shot things for 20 seconds"},
  {uint8_t(PickupKind::PowerSupply), 750, "Bigger power supply",
   "Your top health goes up 25 for good"},
}};

// The names are made from the pack and the ammunition's name ("25 CDs").
constexpr std::array<Stock, 5> AMMO_STOCK = {{
  {uint8_t(AmmoKind::Cds), 25, {}, "For the throwing CDs"},
  {uint8_t(AmmoKind::FloppyDisks), 25, {}, "For the floppy disk throwing stars"},
  {uint8_t(AmmoKind::Screws), 25, {}, "For the screw launcher"},
  {uint8_t(AmmoKind::LaserCharges), 50, {}, "For the laser", {}, {}, LATE_STOCK_LEVEL},
  {uint8_t(AmmoKind::TonerCartridges), 75, {}, "For the toner bomb", {}, {}, LATE_STOCK_LEVEL},
}};

// The order here is the order in the shop's list, as with the other tables.
constexpr std::array<Stock, UPGRADE_KIND_COUNT> UPGRADE_STOCK = {{
  {uint8_t(UpgradeKind::MoreMemory), 300, "More memory", "Carry 25 more of each kind of ammo"},
  {uint8_t(UpgradeKind::BiggerHardDrive), 300, "Bigger hard drive", "Carry 10 more of each pickup"},
  {uint8_t(UpgradeKind::BetterCoolingFan), 400, "Better cooling fan",
   "Power boosts last 5 seconds longer", "You heat up a third slower"},
  {uint8_t(UpgradeKind::FasterCpu), 600, "Faster CPU", "You attack a tenth faster"},
  {uint8_t(UpgradeKind::BetterGraphicsCard), 600, "Better graphics card",
   "Thrown and shot weapons reach 1 step farther and hit a tenth harder"},
}};
// clang-format on

// A pack of each ammunition kind, by AmmoKind; mice are never sold. A weapon that comes with
// ammunition brings one pack.
constexpr std::array<int64_t, AMMO_KIND_COUNT> AMMO_PACK = {25, 25, 25, 0, 20, 5};

// Prices are the base times this, by Computer, rounded to whole 5 dollars.
constexpr std::array<double, COMPUTER_COUNT> PRICE_FACTOR = {0.9, 1.1, 1.0};
// In dollars. shop_price divides by it, rounds to a whole number and multiplies back.
constexpr double PRICE_STEP = 5.0;

constexpr uint32_t AUTO_SAVE_EVERY = 5;

constexpr std::string_view NOT_COMPATIBLE = "Not compatible with your system";

// Gives a pointer into the table itself, which is taken by reference and lasts for the whole run,
// or null when the id is not sold. Mice, for example, have no row in AMMO_STOCK.
template <size_t N>
const Stock* find_stock(const std::array<Stock, N>& stock, uint8_t id) {
  const auto found =
      std::find_if(stock.begin(), stock.end(), [id](const Stock& s) { return s.id == id; });
  return found == stock.end() ? nullptr : &*found;
}

// Null also for saving, replaying and the next level, which have no stock row; callers check
// before they use it.
const Stock* stock_of(ShopEntry entry) {
  switch (entry.kind) {
    case ShopEntryKind::Weapon:
      return find_stock(WEAPON_STOCK, entry.id);
    case ShopEntryKind::Pickup:
      return find_stock(PICKUP_STOCK, entry.id);
    case ShopEntryKind::Ammo:
      return find_stock(AMMO_STOCK, entry.id);
    case ShopEntryKind::Upgrade:
      return find_stock(UPGRADE_STOCK, entry.id);
    default:
      return nullptr;
  }
}

// An empty special description falls back to the general one. Thermal paste has a special text for
// one computer only, so the other two get the text about stronger hits.
std::string_view description_of(const Stock& stock, Computer computer) {
  if (computer == Computer::Amd && !stock.amd_description.empty())
    return stock.amd_description;
  if (computer == Computer::Apple && !stock.apple_description.empty())
    return stock.apple_description;
  return stock.description;
}

// A weapon's key exists exactly on the computers that can use it.
bool usable_on(Weapon weapon, Computer computer) {
  return key_selects_on(info(weapon).key_computers, computer);
}

// The weapon that fires an ammunition kind.
Weapon weapon_for(AmmoKind kind) {
  // Takes the first weapon that uses this kind. Weapons without ammunition hold an empty optional,
  // which equals no kind. If none matches, the answer is Fists, so callers should pass a kind that
  // some weapon fires.
  for (size_t i = 0; i < WEAPONS.size(); ++i)
    if (WEAPONS[i].ammo == kind)
      return static_cast<Weapon>(i);
  return Weapon::Fists;
}

// Ammunition follows its weapon: it can be used exactly where the weapon that fires it can.
bool ammo_usable_on(AmmoKind kind, Computer computer) {
  return usable_on(weapon_for(kind), computer);
}

bool upgrade_usable_on(UpgradeKind kind, Computer computer) {
  return !(kind == UpgradeKind::BetterGraphicsCard && computer == Computer::Apple);
}

// Counts the ones already used as well as those still carried. With 1 used and 1 carried the
// result is 2, so under a limit of 2 no more are sold; counting only the used ones would let the
// player stock up past the limit.
int64_t power_supplies_had(const Game& game) {
  return static_cast<int64_t>(game.power_supplies_used) +
         game.carried[index_of(PickupKind::PowerSupply)];
}

int64_t power_supply_limit(const Game& game) {
  return info(game.difficulty).most_power_supplies;
}

std::string ammo_pack_name(AmmoKind kind) {
  return fill("{} {}", std::to_string(AMMO_PACK[index_of(kind)]), info(kind).name);
}

// True after level 5, false after level 6. Both the automatic save and the refusal of a bought
// save ask here, so the two cannot disagree.
bool auto_saved_level(const Game& game) {
  return game.level % AUTO_SAVE_EVERY == 0;
}

void refuse(FrontEnd& front, Cue sound, std::string text) {
  front.play(sound);
  front.say(std::move(text), Interrupt::Yes);
}

// The checks before paying, in their order; the first that fails speaks and stops the purchase.
bool refused(FrontEnd& front, const Game& game, ShopEntry entry) {
  switch (entry.kind) {
    case ShopEntryKind::Weapon: {
      const auto weapon = static_cast<Weapon>(entry.id);
      // Comes before the ownership check, in the same order as shop_tail, so the refusal matches
      // what the list said about the weapon.
      if (!usable_on(weapon, game.computer)) {
        refuse(front, Cue::NotCompatible, "Not compatible with your system.");
        return true;
      }
      if (pickups::owns_weapon(game, weapon)) {
        refuse(front, Cue::NotAllowed, "You already have it.");
        return true;
      }
      return false;
    }
    case ShopEntryKind::Pickup: {
      const auto kind = static_cast<PickupKind>(entry.id);
      // The limit for the whole game comes before the carry limit, so a player who has reached
      // both hears the one that using up pickups will not lift.
      if (kind == PickupKind::PowerSupply && power_supplies_had(game) >= power_supply_limit(game)) {
        refuse(front, Cue::NotAllowed, "You can't use any more bigger power supplies.");
        return true;
      }
      if (game.carried[index_of(kind)] >= pickups::carry_limit(game)) {
        refuse(front, Cue::NotAllowed, cannot_carry_sentence(info(kind).plural));
        return true;
      }
      return false;
    }
    case ShopEntryKind::Ammo: {
      const auto kind = static_cast<AmmoKind>(entry.id);
      if (!ammo_usable_on(kind, game.computer)) {
        refuse(front, Cue::NotCompatible, "Not compatible with your system.");
        return true;
      }
      const Weapon weapon = weapon_for(kind);
      // Ammunition is sold only to the owner of its weapon, and the sentence names the weapon to
      // buy first.
      if (!pickups::owns_weapon(game, weapon)) {
        refuse(front, Cue::NotAllowed, fill("You need the {} first.", info(weapon).name));
        return true;
      }
      const int64_t pack = AMMO_PACK[index_of(kind)];
      // A whole pack has to fit, as packs are not split. With a limit of 100 and 80 held, a pack
      // of 25 would make 105 and is refused, though 20 would still fit.
      if (pickups::ammo_limit(game, kind) < game.ammo[index_of(kind)] + pack) {
        refuse(front, Cue::NotAllowed, no_room_for_ammo_sentence(dollars(pack), info(kind).name));
        return true;
      }
      return false;
    }
    case ShopEntryKind::Upgrade: {
      const auto kind = static_cast<UpgradeKind>(entry.id);
      if (!upgrade_usable_on(kind, game.computer)) {
        refuse(front, Cue::NotCompatible, "Not compatible with your system.");
        return true;
      }
      if (game.upgrades[index_of(kind)] >= MOST_UPGRADES_OF_A_KIND) {
        // The 3 is part of the text, so it has to change together with MOST_UPGRADES_OF_A_KIND.
        refuse(front, Cue::NotAllowed, "Your computer already has 3 of these.");
        return true;
      }
      return false;
    }
    // Entries that are not goods count as refused, without a sound or a word, so that buy never
    // takes money for them.
    default:
      return true;
  }
}

}  // namespace

// A negative amount becomes 0; cast directly, -1 would be spoken as 18446744073709551615. It also
// converts plain counts, such as ammunition, for sentences that take unsigned numbers.
uint64_t dollars(int64_t amount) {
  return static_cast<uint64_t>(std::max<int64_t>(amount, 0));
}

int64_t save_price(const Game& game) {
  return SAVE_PRICE_PER_LEVEL * game.level;
}

// The first entry of the kind, so for goods it is the start of their part of the list. None when
// the kind is left out, such as SaveGame on Insane.
std::optional<uint32_t> shop_position(const Game& game, ShopEntryKind kind) {
  const std::vector<ShopEntry> entries = shop_entries(game);
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].kind == kind)
      return static_cast<uint32_t>(i);
  return std::nullopt;
}

// Depends only on the level and the difficulty, so buying does not change the list and the cursor
// stays on the same entry. Things the computer cannot use are listed too, and shop_tail says so.
// At level 4 there are 10 weapons, from level 5 on all 12.
std::vector<ShopEntry> shop_entries(const Game& game) {
  std::vector<ShopEntry> entries;
  const auto add_stock = [&](const auto& stock, ShopEntryKind kind) {
    for (const Stock& s : stock)
      if (game.level >= s.first_level)
        entries.push_back(ShopEntry{kind, s.id});
  };
  add_stock(WEAPON_STOCK, ShopEntryKind::Weapon);
  add_stock(PICKUP_STOCK, ShopEntryKind::Pickup);
  add_stock(AMMO_STOCK, ShopEntryKind::Ammo);
  add_stock(UPGRADE_STOCK, ShopEntryKind::Upgrade);
  // Hard keeps the bought save but has no replay, and Insane has neither. NextLevel is added
  // without a condition, so the list is never empty and ends with the way out.
  if (game.difficulty != Difficulty::Insane)
    entries.push_back(ShopEntry{ShopEntryKind::SaveGame, 0});
  if (game.difficulty == Difficulty::Easy || game.difficulty == Difficulty::Normal)
    entries.push_back(ShopEntry{ShopEntryKind::Replay, 0});
  entries.push_back(ShopEntry{ShopEntryKind::NextLevel, 0});
  return entries;
}

int64_t shop_price(const Game& game, ShopEntry entry) {
  if (entry.kind == ShopEntryKind::SaveGame)
    return save_price(game);
  const Stock* stock = stock_of(entry);
  // Replay and NextLevel cost nothing; saving has its own price above.
  if (!stock)
    return 0;
  // For a base of 25 and a factor of 0.9 this is 22.5; divided by 5 that is 4.5, which rounds away
  // from zero to 5 and gives 25 dollars. A base of 40 at 1.1 is 44, then 8.8, then 9, so 45
  // dollars.
  const double adjusted =
      static_cast<double>(stock->base_price) * PRICE_FACTOR[index_of(game.computer)];
  return round_half_away(adjusted / PRICE_STEP) * static_cast<int64_t>(PRICE_STEP);
}

// The last part of an entry's line: why it cannot be used, or how much the player has. None when
// there is nothing to add, as for a pickup the player carries none of.
std::optional<std::string> shop_tail(const Game& game, ShopEntry entry) {
  switch (entry.kind) {
    case ShopEntryKind::Weapon: {
      const auto weapon = static_cast<Weapon>(entry.id);
      if (!usable_on(weapon, game.computer))
        return std::string(NOT_COMPATIBLE);
      if (pickups::owns_weapon(game, weapon))
        return std::string("You have it");
      return std::nullopt;
    }
    case ShopEntryKind::Pickup: {
      const auto kind = static_cast<PickupKind>(entry.id);
      // Shown even at 0, with the limit, because the number counts the used ones too and would be
      // wrong as "You have".
      if (kind == PickupKind::PowerSupply)
        return shop_stock(dollars(power_supplies_had(game)), dollars(power_supply_limit(game)));
      const int64_t carried = game.carried[index_of(kind)];
      if (carried >= 1)
        return fill("You have {}", std::to_string(carried));
      return std::nullopt;
    }
    case ShopEntryKind::Ammo: {
      const auto kind = static_cast<AmmoKind>(entry.id);
      if (!ammo_usable_on(kind, game.computer))
        return std::string(NOT_COMPATIBLE);
      return shop_stock(dollars(game.ammo[index_of(kind)]),
                        dollars(pickups::ammo_limit(game, kind)));
    }
    case ShopEntryKind::Upgrade: {
      const auto kind = static_cast<UpgradeKind>(entry.id);
      if (!upgrade_usable_on(kind, game.computer))
        return std::string(NOT_COMPATIBLE);
      return shop_stock(game.upgrades[index_of(kind)], MOST_UPGRADES_OF_A_KIND);
    }
    default:
      return std::nullopt;
  }
}

std::string shop_entry_text(const Game& game, ShopEntry entry) {
  switch (entry.kind) {
    case ShopEntryKind::SaveGame:
      return shop_save_entry(dollars(save_price(game)));
    case ShopEntryKind::Replay:
      return fill(
          "Replay level {}, free. Replay a level to try for more money. A replay is random, so "
          "you might get more or less",
          std::to_string(game.level));
    case ShopEntryKind::NextLevel:
      // There is no level to name after the last one. At level 7 the text is "Next level, level
      // 8".
      if (game.level >= LAST_LEVEL)
        return "Leave the shop";
      return fill("Next level, level {}", std::to_string(game.level + 1));
    default:
      break;
  }
  const Stock* stock = stock_of(entry);
  if (!stock)
    return {};
  const std::string name = entry.kind == ShopEntryKind::Ammo
                               ? ammo_pack_name(static_cast<AmmoKind>(entry.id))
                               : std::string(stock->name);
  // Kept in a named variable because the call below passes only a view of the string, which must
  // stay alive until shop_entry returns.
  const std::optional<std::string> tail = shop_tail(game, entry);
  return shop_entry(name, dollars(shop_price(game, entry)), description_of(*stock, game.computer),
                    tail ? std::optional<std::string_view>(*tail) : std::nullopt);
}

// Needs a held game. The automatic save runs before the shop is shown and only when coming from a
// level, so other visits do not save again. The title does not interrupt, so words already being
// spoken are finished.
void enter_shop(FrontEnd& front, ShopVisit visit) {
  Game& game = *front.game();
  if (visit == ShopVisit::AfterLevel && auto_saved_level(game))
    auto_save(front);
  front.show(screen::Shop{0});
  front.play(Cue::EnterShop);
  speak_menu(front, shop_title(dollars(game.money)), Interrupt::No);
}

void shop_enter(FrontEnd& front) {
  if (!front.game())
    return;
  const std::vector<ShopEntry> entries = shop_entries(*front.game());
  const uint32_t index = front.shown<screen::Shop>().index;
  // The list is built anew for each Enter, so a cursor past its end does nothing.
  if (index >= entries.size())
    return;
  const ShopEntry entry = entries[index];
  switch (entry.kind) {
    case ShopEntryKind::SaveGame:
      save_from_shop(front);
      break;
    case ShopEntryKind::Replay:
      replay_from_shop(front);
      break;
    case ShopEntryKind::NextLevel:
      next_level_from_shop(front);
      break;
    default:
      buy(front, entry);
      break;
  }
}

void buy(FrontEnd& front, ShopEntry entry) {
  Game& game = *front.game();
  // Asked before the price, so a player who could not use the thing hears that and not that the
  // money is short.
  if (refused(front, game, entry))
    return;
  const int64_t price = shop_price(game, entry);
  // Exactly enough is enough: with 135 dollars a thing for 135 is sold and 0 is left.
  if (game.money < price) {
    refuse(front, Cue::CannotAfford, cannot_afford_sentence(dollars(price), dollars(game.money)));
    return;
  }
  // Paid before the messages are made, because they tell the money that is left.
  game.money -= price;
  std::string message;
  switch (entry.kind) {
    case ShopEntryKind::Weapon: {
      const auto weapon = static_cast<Weapon>(entry.id);
      game.weapons.push_back(weapon);
      // A weapon that fires ammunition brings one pack, the same size as the shop sells. The
      // magnet and the boomerang, among others, have none to bring.
      if (const std::optional<AmmoKind> ammo = info(weapon).ammo)
        game.add_ammo(*ammo, AMMO_PACK[index_of(*ammo)]);
      message = weapon_bought_sentence(info(weapon).name, weapon_key_label(weapon, game.computer),
                                       dollars(game.money));
      break;
    }
    case ShopEntryKind::Pickup: {
      const auto kind = static_cast<PickupKind>(entry.id);
      ++game.carried[index_of(kind)];
      message = purchase_sentence(info(kind).name, dollars(game.money));
      break;
    }
    case ShopEntryKind::Ammo: {
      const auto kind = static_cast<AmmoKind>(entry.id);
      game.add_ammo(kind, AMMO_PACK[index_of(kind)]);
      message = purchase_sentence(ammo_pack_name(kind), dollars(game.money));
      break;
    }
    case ShopEntryKind::Upgrade: {
      const auto kind = static_cast<UpgradeKind>(entry.id);
      ++game.upgrades[index_of(kind)];
      message = purchase_sentence(name_of(kind), dollars(game.money));
      break;
    }
    default:
      return;
  }
  front.play(Cue::Buy);
  front.say(std::move(message), Interrupt::Yes);
}

// Only checks the rules and opens the slot list; no money is taken here. The order decides which
// reason is heard: the difficulty first, then a level that was saved automatically, and the price
// last.
void save_from_shop(FrontEnd& front) {
  const Game& game = *front.game();
  // The entry is not listed on Insane, but S still asks.
  if (game.difficulty == Difficulty::Insane) {
    refuse(front, Cue::NotAllowed, "No bought saves on Insane.");
    return;
  }
  if (auto_saved_level(game)) {
    refuse(front, Cue::NotAllowed, "The auto-save already saved your game after this level.");
    return;
  }
  if (game.money < save_price(game)) {
    refuse(front, Cue::CannotAfford,
           cannot_afford_sentence(dollars(save_price(game)), dollars(game.money)));
    return;
  }
  front.play(Cue::MenuSelect);
  front.show(screen::SaveSlot{0});
  speak_menu(front, "Save in which slot?", Interrupt::Yes);
}

void replay_from_shop(FrontEnd& front) {
  Game& game = *front.game();
  // The list leaves the entry out on these two difficulties, and this check keeps the rule for a
  // call that does not come from the list.
  if (game.difficulty == Difficulty::Hard || game.difficulty == Difficulty::Insane) {
    refuse(front, Cue::NotAllowed, fill("No replays on {}.", name_of(game.difficulty)));
    return;
  }
  front.play(Cue::Replay);
  // Counted after the Replay cue is queued and before the level restarts, so play_begins_at gets a
  // position behind the cue. Taken later, it could also skip what the restart itself puts out.
  const size_t first = front.outputs().size();
  game.replay_level();
  front.show(screen::Playing{});
  front.play_begins_at(first);
}

void next_level_from_shop(FrontEnd& front) {
  front.play(Cue::MenuSelect);
  const size_t first = front.outputs().size();
  // Comes before holder_request is read below, so that the request can reflect the end of the
  // game. The Playing screen is already shown by then, and front_tick can replace it with the main
  // menu.
  front.game()->next_level();
  front.show(screen::Playing{});
  front.play_begins_at(first);
  // After the last level this ends the game and returns to the main menu.
  front_tick(front, front.game()->holder_request());
}

}  // namespace tinbrawl
