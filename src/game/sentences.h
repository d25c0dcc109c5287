#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "things/enums.h"

// One builder per spoken sentence that carries values. Each takes plain values and returns a new
// text; none keeps state. Fixed texts are written where they are spoken.
namespace tinbrawl {

// Counted words shared by several sentences.
[[nodiscard]] std::string lives_text(uint64_t lives);                      // "1 life", "2 lives"
[[nodiscard]] std::string points_text(uint64_t points);                    // "1 point", "0 points"
[[nodiscard]] std::string uses_text(uint64_t uses);                        // "1 use", "3 uses"
[[nodiscard]] std::string doors_text(uint64_t doors);                      // "1 door", "3 doors"
[[nodiscard]] std::string things_text(uint64_t things);                    // "1 thing", "4 things"
[[nodiscard]] std::string ammo_count_text(AmmoKind kind, uint64_t count);  // "15 CDs", "1 mouse"
[[nodiscard]] std::string pickup_count_text(PickupKind kind,
                                            uint64_t count);  // "3 cans of compressed air"

// The key that selects a weapon on a computer: "5", "Shift+1", or empty when it has none there.
[[nodiscard]] std::string weapon_key_label(Weapon weapon, Computer computer);

// Level flow and damage.
[[nodiscard]] std::string boss_reward_money_sentence(uint64_t amount);  // "You get 120 dollars."
[[nodiscard]] std::string extra_life_sentence(uint64_t lives);  // "Extra life! You have 4 lives."
[[nodiscard]] std::string life_lost_sentence(uint64_t lives);   // "You lost a life! 2 lives left."
[[nodiscard]] std::string free_life_sentence(
    uint64_t lives);  // "Free extra life! You have 4 lives."
[[nodiscard]] std::string game_over_sentence(uint64_t points);
[[nodiscard]] std::string boss_beaten_sentence(std::string_view boss_name, uint64_t points);
[[nodiscard]] std::string every_level_beaten_sentence(uint64_t points);
[[nodiscard]] std::string boss_prize_won_sentence(std::string_view prize_name, uint64_t uses);
// "Power surge, 3 uses." when a prize is selected with Shift+B or used with B.
[[nodiscard]] std::string boss_prize_uses_sentence(std::string_view prize_name, uint64_t uses);

// "Room 2 of 3, a computer lab."; number counted from 1.
[[nodiscard]] std::string room_sentence(uint64_t number, uint64_t rooms,
                                        std::string_view kind_with_article);
// "Room 2 of 3, a computer lab. 4 things to smash."
[[nodiscard]] std::string room_with_things_sentence(std::string_view room_sentence_text,
                                                    uint64_t things);

// Weapons.
[[nodiscard]] std::string weapon_switched_sentence(
    std::string_view weapon_name);  // "Sledgehammer."
// "Throwing CDs, 15 CDs."
[[nodiscard]] std::string weapon_switched_with_ammo_sentence(std::string_view weapon_name,
                                                             std::string_view ammo_count);
[[nodiscard]] std::string weapon_found_sentence(std::string_view weapon_name,
                                                std::string_view key_label);
[[nodiscard]] std::string weapon_found_with_ammo_sentence(std::string_view weapon_name,
                                                          std::string_view key_label,
                                                          std::string_view ammo_count);

// The radar and the door list. Entries carry no period; the list closes with one.
enum class Height : uint8_t { Floor, UpHigh };
enum class DoorState : uint8_t { Locked, Open };
[[nodiscard]] constexpr Height height_of(bool up_high) {
  return up_high ? Height::UpHigh : Height::Floor;
}
[[nodiscard]] std::string radar_entry(std::string_view name, std::string_view offset,
                                      Height height);
[[nodiscard]] std::string door_entry(uint64_t other_room_number, std::string_view offset,
                                     DoorState state);
[[nodiscard]] std::string door_count_sentence(uint64_t doors);  // "3 doors."
[[nodiscard]] std::string hidden_door_entry(std::string_view offset);

// Status commands.
[[nodiscard]] std::string boss_health_sentence(std::string_view boss_name, uint64_t health,
                                               uint64_t top);
[[nodiscard]] std::string upgrade_item(std::string_view upgrade_name,
                                       uint64_t count);  // "more memory 1"
[[nodiscard]] std::string computer_with_upgrades_sentence(
    std::string_view computer_name, std::span<const std::string> upgrade_items);
[[nodiscard]] std::string computer_without_upgrades_sentence(std::string_view computer_name);
[[nodiscard]] std::string score_sentence(uint64_t points);  // "Score: 1250 points."
[[nodiscard]] std::string lives_sentence(uint64_t lives);   // "3 lives."
[[nodiscard]] std::string money_sentence(uint64_t money);   // "1 dollar."
[[nodiscard]] std::string inventory_sentence(
    std::span<const std::string> carried);  // "You're carrying ..."
[[nodiscard]] std::string ammo_list_sentence(
    std::span<const std::string> counts);  // "10 CDs, 3 mice."
[[nodiscard]] std::string health_sentence(int64_t health,
                                          int64_t top_health);  // "Health 80 of 100."
[[nodiscard]] std::string level_position_sentence(uint64_t level, uint64_t room_number,
                                                  uint64_t rooms,
                                                  std::string_view kind_with_article);
[[nodiscard]] std::string facing_sentence(std::string_view direction_name);  // "Facing north."
[[nodiscard]] std::string volume_sentence(uint64_t volume);                  // "Volume 7 of 10."
[[nodiscard]] std::string targeting_beep_sentence(bool on);                  // "Targeting beep on."

// Weapons, pickups and items in use.
[[nodiscard]] std::string out_of_sentence(std::string_view ammo_name);  // "Out of CDs."
[[nodiscard]] std::string up_high_item_sentence(std::string_view item_name);
[[nodiscard]] std::string cannot_carry_sentence(std::string_view plural_name);
[[nodiscard]] std::string picked_up_sentence(std::string_view name);         // "Bottle of coolant."
[[nodiscard]] std::string ammo_added_sentence(std::string_view ammo_count);  // "10 CDs."
[[nodiscard]] std::string item_cursor_sentence(std::string_view pickup_name, uint64_t carried);
[[nodiscard]] std::string effect_seconds_sentence(std::string_view effect_label, uint64_t seconds);
[[nodiscard]] std::string surge_protector_sentence(int64_t charges);

// Menus and the shop.
[[nodiscard]] std::string menu_line(std::string_view item, uint64_t position, uint64_t count);
[[nodiscard]] std::string shop_title(uint64_t money);
[[nodiscard]] std::string shop_entry(std::string_view name, uint64_t price,
                                     std::string_view description,
                                     std::optional<std::string_view> tail);
[[nodiscard]] std::string shop_save_entry(uint64_t price);
[[nodiscard]] std::string shop_stock(uint64_t held, uint64_t limit);
[[nodiscard]] std::string cannot_afford_sentence(uint64_t price, uint64_t money);
[[nodiscard]] std::string no_room_for_ammo_sentence(uint64_t pack, std::string_view ammo_name);
[[nodiscard]] std::string weapon_bought_sentence(std::string_view weapon_name,
                                                 std::string_view key_label, uint64_t money_left);
[[nodiscard]] std::string purchase_sentence(std::string_view purchase, uint64_t money_left);
[[nodiscard]] std::string save_bought_sentence(uint64_t slot, uint64_t money_left);

}  // namespace tinbrawl
