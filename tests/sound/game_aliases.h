#pragma once

#include <string_view>
#include <utility>

namespace tinbrawl {

// The alias lines the game's catalogue must hold, in order: alias group, then its target. The
// catalogue tests and the built-pack tests both check against this one list.
inline constexpr std::pair<std::string_view, std::string_view> GAME_ALIASES[] = {
    {"loc_expansion_card", "loc_sound_card"},
    {"smash_hard_drive", "smash_floppy_drive"},
    {"smash_dialup_modem", "smash_modem"},
    {"smash_expansion_card", "smash_sound_card"},
    {"bomb_burst", "toner_burst"},
    {"throw_mouse", "swing_mouse_cord"},
    {"throw_boomerang", "throw_cd"},
    {"hit_fists", "hit_close"},
    {"hit_mouse_cord", "hit_thrown_mouse"},
    {"hit_bat", "hit_hammer"},
    {"pickup_power_supply", "pickup_surge"},
    {"pickup_discs", "hit_thrown_disc"},
    {"use_power_supply", "use_surge"},
    {"amb_warehouse", "amb_attic"},
    {"amb_bedroom", "amb_lab"},
    {"buy", "cash_register"},
    {"auto_save", "save_paid"},
    {"level_restart", "use_backup"},
};

}  // namespace tinbrawl
