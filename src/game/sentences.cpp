/*
 * Turns game values into the text of spoken messages, from level flow and weapons to the radar,
 * status commands and the shop. Most builders put their values into a fill template, one value per
 * {} in order. Counts that need a noun go through count_text or money_text first, and bare numbers
 * go through number(). Names and ready-worded parts are passed in by the caller, and
 * capitalize_first is applied where such a part opens a sentence. Closing periods are written in
 * the templates, so a part passed in should normally come without one.
 */
#include "game/sentences.h"

#include "game/wording.h"
#include "things/pickups.h"
#include "things/volume.h"
#include "things/weapons.h"
#include "update/version.h"

namespace tinbrawl {

namespace {

// The two overloads match the unsigned and signed 64-bit values used below. A plain int argument
// would be ambiguous between them, so other integer types have to be converted at the call.
std::string number(uint64_t n) {
  return std::to_string(n);
}

std::string number(int64_t n) {
  return std::to_string(n);
}

// Cuts periods off the end until another character or nothing is left: "Loud.." gives "Loud", and
// "..." gives an empty text. The empty test has to come first, because back() on an empty view is
// undefined.
std::string without_trailing_periods(std::string_view text) {
  while (!text.empty() && text.back() == '.') text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

// Like the other counted words here, this supplies both noun forms, so sentences built on it need
// no singular case of their own.
std::string lives_text(uint64_t lives) {
  return count_text(lives, "life", "lives");
}

std::string points_text(uint64_t points) {
  return count_text(points, "point", "points");
}

std::string uses_text(uint64_t uses) {
  return count_text(uses, "use", "uses");
}

std::string doors_text(uint64_t doors) {
  return count_text(doors, "door", "doors");
}

std::string things_text(uint64_t things) {
  return count_text(things, "thing", "things");
}

// The unit words come from the ammo table, so a new ammo kind needs both forms there and no change
// here.
std::string ammo_count_text(AmmoKind kind, uint64_t count) {
  const AmmoInfo& ammo = info(kind);
  return count_text(count, ammo.unit_singular, ammo.unit_plural);
}

// The table holds the whole plural, because adding an s at the end would not work for a name such
// as "can of compressed air".
std::string pickup_count_text(PickupKind kind, uint64_t count) {
  const PickupInfo& pickup = info(kind);
  return count_text(count, pickup.name, pickup.plural);
}

// The empty result means that the weapon's key does not select it on this computer. Callers should
// test for it before building a "Press ..." sentence.
std::string weapon_key_label(Weapon weapon, Computer computer) {
  const WeaponInfo& w = info(weapon);
  if (!key_selects_on(w.key_computers, computer))
    return {};
  // The cast picks the unsigned overload of number(), whatever integer type the table uses for the
  // digit.
  const std::string digit = number(static_cast<uint64_t>(w.key_digit));
  return w.key_shifted ? fill("Shift+{}", digit) : digit;
}

// The amount is worded by money_text, so the template adds no currency word of its own.
std::string boss_reward_money_sentence(uint64_t amount) {
  return fill("You get {}.", money_text(amount));
}

std::string extra_life_sentence(uint64_t lives) {
  return fill("Extra life! You have {}.", lives_text(lives));
}

std::string life_lost_sentence(uint64_t lives) {
  return fill("You lost a life! {} left.", lives_text(lives));
}

std::string free_life_sentence(uint64_t lives) {
  return fill("Free extra life! You have {}.", lives_text(lives));
}

std::string game_over_sentence(uint64_t points) {
  return fill("Game over. Your score: {}.", points_text(points));
}

// The template supplies "the", so boss_name must come without an article.
std::string boss_beaten_sentence(std::string_view boss_name, uint64_t points) {
  return fill("You beat the {}! {}.", boss_name, points_text(points));
}

std::string every_level_beaten_sentence(uint64_t points) {
  // The levels still to come after this release.
  constexpr uint64_t LEVELS_COMING = 16;
  // The values go in as version name, score, then levels to come. That last count is a constant
  // rather than something worked out from the level data, so it has to be edited by hand when
  // levels are added.
  return fill("You beat every level in {}! Your score: {}. The other {} levels are coming soon.",
              running_version_name(), points_text(points), number(LEVELS_COMING));
}

std::string boss_prize_won_sentence(std::string_view prize_name, uint64_t uses) {
  return fill("Boss prize: {}. You have {}.", prize_name, uses_text(uses));
}

// The prize name opens this sentence and is capitalized; in boss_prize_won_sentence it follows a
// colon and stays as given.
std::string boss_prize_uses_sentence(std::string_view prize_name, uint64_t uses) {
  return fill("{}, {}.", capitalize_first(prize_name), uses_text(uses));
}

// The first parameter is not called number as in the header, because that name would hide the
// number() helper inside this body.
std::string room_sentence(uint64_t number_from_one, uint64_t rooms,
                          std::string_view kind_with_article) {
  return fill("Room {} of {}, {}.", number(number_from_one), number(rooms), kind_with_article);
}

// Expects the finished result of room_sentence, closing period included, so a single space is
// enough to join the two sentences.
std::string room_with_things_sentence(std::string_view room_sentence_text, uint64_t things) {
  return fill("{} {} to smash.", room_sentence_text, things_text(things));
}

std::string weapon_switched_sentence(std::string_view weapon_name) {
  return fill("{}.", capitalize_first(weapon_name));
}

// ammo_count is a worded count such as ammo_count_text returns, not a bare figure.
std::string weapon_switched_with_ammo_sentence(std::string_view weapon_name,
                                               std::string_view ammo_count) {
  return fill("{}, {}.", capitalize_first(weapon_name), ammo_count);
}

// key_label must not be empty, or the sentence would name no key; weapon_key_label can return an
// empty one.
std::string weapon_found_sentence(std::string_view weapon_name, std::string_view key_label) {
  return fill("You found the {}! Press {} to use it.", weapon_name, key_label);
}

std::string weapon_found_with_ammo_sentence(std::string_view weapon_name,
                                            std::string_view key_label,
                                            std::string_view ammo_count) {
  return fill("You found the {}! Press {} to use it. {}.", weapon_name, key_label, ammo_count);
}

// The last placeholder brings its own comma, so an item on the floor gets "name, offset" with
// nothing trailing.
std::string radar_entry(std::string_view name, std::string_view offset, Height height) {
  return fill("{}, {}{}", name, offset, height == Height::UpHigh ? ", up high" : "");
}

// Any state other than Open reads as "locked", so a new DoorState value would need its own case
// here.
std::string door_entry(uint64_t other_room_number, std::string_view offset, DoorState state) {
  return fill("door to room {}, {}, {}", number(other_room_number), offset,
              state == DoorState::Open ? "open" : "locked");
}

std::string door_count_sentence(uint64_t doors) {
  return fill("{}.", capitalize_first(doors_text(doors)));
}

std::string hidden_door_entry(std::string_view offset) {
  return fill("hidden door, {}", offset);
}

// The boss name opens the sentence but is not capitalized here, so it is spoken with the capitals
// the caller gives it.
std::string boss_health_sentence(std::string_view boss_name, uint64_t health, uint64_t top) {
  return fill("{}, health {} of {}.", boss_name, number(health), number(top));
}

// The count follows the name as a bare figure, which avoids needing a plural for upgrade names.
std::string upgrade_item(std::string_view upgrade_name, uint64_t count) {
  return fill("{} {}", upgrade_name, number(count));
}

// Meant for at least one upgrade; computer_without_upgrades_sentence words the case with none.
std::string computer_with_upgrades_sentence(std::string_view computer_name,
                                            std::span<const std::string> upgrade_items) {
  return fill("{}. Upgrades: {}.", computer_name, join_items(upgrade_items));
}

std::string computer_without_upgrades_sentence(std::string_view computer_name) {
  return fill("{}. No upgrades yet.", computer_name);
}

std::string score_sentence(uint64_t points) {
  return fill("Score: {}.", points_text(points));
}

std::string lives_sentence(uint64_t lives) {
  return fill("{}.", capitalize_first(lives_text(lives)));
}

std::string money_sentence(uint64_t money) {
  return fill("{}.", capitalize_first(money_text(money)));
}

std::string inventory_sentence(std::span<const std::string> carried) {
  return fill("You're carrying {}.", join_items(carried));
}

std::string ammo_list_sentence(std::span<const std::string> counts) {
  return fill("{}.", join_items(counts));
}

// Both values are signed and printed without clamping: a health of -5 would read "Health -5 of
// 100."
std::string health_sentence(int64_t health, int64_t top_health) {
  return fill("Health {} of {}.", number(health), number(top_health));
}

std::string level_position_sentence(uint64_t level, uint64_t room_number, uint64_t rooms,
                                    std::string_view kind_with_article) {
  return fill("Level {}, room {} of {}, {}.", number(level), number(room_number), number(rooms),
              kind_with_article);
}

std::string facing_sentence(std::string_view direction_name) {
  return fill("Facing {}.", direction_name);
}

std::string volume_sentence(uint64_t volume) {
  // The braces give number() an exact uint64_t, and they refuse to compile if the constant could
  // not be held in one.
  return fill("Volume {} of {}.", number(volume), number(uint64_t{MOST_VOLUME}));
}

std::string targeting_beep_sentence(bool on) {
  return fill("Targeting beep {}.", on ? "on" : "off");
}

std::string out_of_sentence(std::string_view ammo_name) {
  return fill("Out of {}.", ammo_name);
}

std::string up_high_item_sentence(std::string_view item_name) {
  return fill("{} is up high. Jump to get it.", capitalize_first(item_name));
}

// Takes the plural form, since "any more" needs it whatever amount is carried.
std::string cannot_carry_sentence(std::string_view plural_name) {
  return fill("You can't carry any more {}.", plural_name);
}

std::string picked_up_sentence(std::string_view name) {
  return fill("{}.", capitalize_first(name));
}

std::string ammo_added_sentence(std::string_view ammo_count) {
  return fill("{}.", ammo_count);
}

std::string item_cursor_sentence(std::string_view pickup_name, uint64_t carried) {
  return fill("{}, {}.", capitalize_first(pickup_name), number(carried));
}

std::string effect_seconds_sentence(std::string_view effect_label, uint64_t seconds) {
  return fill("{}: {} seconds.", effect_label, number(seconds));
}

std::string surge_protector_sentence(int64_t charges) {
  return fill("Surge protector: it blocks your next {} hits.", number(charges));
}

// The position is printed as given, so the caller has to count from 1 for the last line to read "5
// of 5".
std::string menu_line(std::string_view item, uint64_t position, uint64_t count) {
  return fill("{}, {} of {}", item, number(position), number(count));
}

std::string shop_title(uint64_t money) {
  return fill("The shop. You have {}.", money_text(money));
}

// Builds "name, price. description" and, when there is a tail, adds it as a further sentence. With
// the description "Hits hard." and the tail "You have 1 of 3", the end reads "Hits hard. You have
// 1 of 3".
std::string shop_entry(std::string_view name, uint64_t price, std::string_view description,
                       std::optional<std::string_view> tail) {
  // The description loses its own periods first, so that the ". " added before a tail does not
  // double them.
  std::string text =
      fill("{}, {}. {}", name, money_text(price), without_trailing_periods(description));
  if (tail) {
    text += ". ";
    text += *tail;
  }
  // This second trim covers a tail that ends in a period, so the entry closes without one either
  // way.
  return without_trailing_periods(text);
}

std::string shop_save_entry(uint64_t price) {
  return fill("Save your game, {}", money_text(price));
}

// Has no closing period, in keeping with the entries that shop_entry builds.
std::string shop_stock(uint64_t held, uint64_t limit) {
  return fill("You have {} of {}", number(held), number(limit));
}

std::string cannot_afford_sentence(uint64_t price, uint64_t money) {
  return fill("You need {}. You have {}.", money_text(price), money_text(money));
}

// The pack size is a bare figure and the noun is used as given, so ammo_name has to suit the
// number.
std::string no_room_for_ammo_sentence(uint64_t pack, std::string_view ammo_name) {
  return fill("You don't have room for {} more {}.", number(pack), ammo_name);
}

// money_left is the balance after the purchase; nothing is subtracted here. It starts a sentence
// of its own, hence the capital.
std::string weapon_bought_sentence(std::string_view weapon_name, std::string_view key_label,
                                   uint64_t money_left) {
  return fill("Bought: {}. Press {} to use it. {} left.", weapon_name, key_label,
              capitalize_first(money_text(money_left)));
}

std::string purchase_sentence(std::string_view purchase, uint64_t money_left) {
  return fill("Bought: {}. {} left.", purchase, capitalize_first(money_text(money_left)));
}

std::string save_bought_sentence(uint64_t slot, uint64_t money_left) {
  return fill("Saved in slot {}. {} left.", number(slot), capitalize_first(money_text(money_left)));
}

}  // namespace tinbrawl
