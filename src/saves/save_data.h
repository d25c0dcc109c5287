#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "things/enums.h"
#include "things/possessions.h"

namespace tinbrawl {

struct Game;

// All that a save keeps of a game between levels: the possessions and the level just finished.
// The level itself is generated anew.
struct SaveData : Possessions {
  uint32_t level_done = 1;

  friend bool operator==(const SaveData&, const SaveData&) = default;
};

// Strikes for hand-edited saves travel beside the data; three lock the slot.
inline constexpr uint8_t MOST_STRIKES = 3;

// The weapons as the save file names them, by `Weapon`.
inline constexpr std::array<NameRow<Weapon>, WEAPON_COUNT> WEAPON_SAVE_NAME_ROWS = {{
    {Weapon::Fists, "Fists"},
    {Weapon::PowerCord, "PowerCord"},
    {Weapon::Keyboard, "Keyboard"},
    {Weapon::MouseCord, "MouseCord"},
    {Weapon::Hammer, "Hammer"},
    {Weapon::Bat, "Bat"},
    {Weapon::Crowbar, "Crowbar"},
    {Weapon::Crt, "Crt"},
    {Weapon::Sledge, "Sledge"},
    {Weapon::Magnet, "Magnet"},
    {Weapon::Lightning, "Lightning"},
    {Weapon::Cds, "Cds"},
    {Weapon::Stars, "Stars"},
    {Weapon::Mice, "Mice"},
    {Weapon::Screws, "Screws"},
    {Weapon::Laser, "Laser"},
    {Weapon::Toner, "Toner"},
    {Weapon::Boomerang, "Boomerang"},
}};
static_assert(rows_in_order(WEAPON_SAVE_NAME_ROWS, &NameRow<Weapon>::key));
inline constexpr std::array<std::string_view, WEAPON_COUNT> WEAPON_SAVE_NAMES =
    names_of(WEAPON_SAVE_NAME_ROWS);

// The save of a game between levels: the level just finished and the player's possessions.
SaveData save_data_from(const Game& game);

// Puts a save into a game just created for the save's difficulty and computer (as a new game
// is): the possessions (with fists and the power cord always owned) and the level done. The
// game's flow, and what its creation queued to say and play, are its holder's to settle.
void apply_save_data(const SaveData& data, Game& game);

// The body of a save file, lines ended by line feeds.
std::string body_text(const SaveData& data, uint8_t strikes);

// Reads a body; nothing when a key is missing or any value does not read.
std::optional<SaveData> parse_body(std::string_view body);

// The sealed strike count of a body, 0 to 3.
uint8_t strikes_of(std::string_view body);

// "Your ... back to ..." for every protected value in which the visible data differs from the
// sealed data, in the order of the body, stating the sealed value.
[[nodiscard]] std::vector<std::string> restore_messages(const SaveData& sealed,
                                                        const SaveData& visible);

}  // namespace tinbrawl
