#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "front/front_end.h"

// The save slots as the front end lists, loads and fills them.
namespace tinbrawl {

// Slots 1 to 4 can be bought in the shop; the fifth is the automatic one.
inline constexpr uint32_t BOUGHT_SLOTS = 4;
inline constexpr uint32_t LOAD_SLOTS = 5;

// The lines of the slot lists. ", the auto-save" tags the automatic slot, nothing the others.
std::string slot_tag(uint64_t slot);
std::string slot_empty_line(uint64_t slot);
std::string slot_locked_line(uint64_t slot);
std::string slot_unusable_line(uint64_t slot);
std::string slot_summary_line(uint64_t slot, uint64_t level, std::string_view difficulty_name,
                              std::string_view computer_name);

// One line per slot from 1 to `slots`, as the load list (5) and the save list (4) show them:
// the lines kept with the list, read first if there are none.
const std::vector<std::string>& slot_lines(const FrontEnd& front, const screen::SlotLines& kept,
                                           uint32_t slots);

// A save exists in one of the slots 1 to 5.
bool any_slot_saved(const FrontEnd& front);

// Enter on the load list: loads the slot under the cursor into a new game in the shop.
void load_slot_enter(FrontEnd& front);

// Enter on the save list: saves at once into an empty slot, asks first over a used one.
void save_slot_enter(FrontEnd& front);

// Pays for a save and writes the game into the slot; a failed write gives the money back.
void buy_save(FrontEnd& front, uint32_t slot);

// After every fifth level the game is saved into the automatic slot for free.
void auto_save(FrontEnd& front);

}  // namespace tinbrawl
