/*
 * Builds the spoken lines of the slot lists and moves games between the slot files and play. Enter
 * on the load list reads a slot; only a successful read leaves the list, through a fresh game that
 * takes over the saved values and opens in the shop. Enter on the save list pays and writes at
 * once into a free slot, or shows a confirmation first. Paid saves and the auto-save write through
 * the same call, but only the paid one touches the money and the screen. The lines of a list are
 * kept with its screen, so a change to the files under an open list must drop them.
 */
#include "front/slot_menus.h"

#include <algorithm>
#include <type_traits>

#include "front/front.h"
#include "front/shop.h"
#include "game/sentences.h"
#include "game/wording.h"
#include "saves/save_data.h"
#include "saves/slots.h"
#include "things/spoken_names.h"

namespace tinbrawl {

namespace {

constexpr std::string_view SAVE_QUIP =
    "Busted! Your save file is sealed tighter than a brand new Mac. Hands off!";
constexpr std::string_view NOT_SAVED =
    "Your game couldn't be saved. The folder My saves, next to the game, couldn't be written.";

// The last branch takes whatever alternative is left, so a new kind of summary without level,
// difficulty and computer fails to compile here.
std::string slot_line(uint32_t slot, const SlotSummary& summary) {
  return std::visit(
      [slot](const auto& s) {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, slot_summary::Empty>)
          return slot_empty_line(slot);
        else if constexpr (std::is_same_v<S, slot_summary::Locked>)
          return slot_locked_line(slot);
        else if constexpr (std::is_same_v<S, slot_summary::Unusable>)
          return slot_unusable_line(slot);
        else
          return slot_summary_line(slot, s.level_done, name_of(s.difficulty), name_of(s.computer));
      },
      summary);
}

// Tells the player in a message box that a save was tampered with or broken.
void load_notice(FrontEnd& front, std::string_view text) {
  front.emit(CheatReport{fill("{} {}", SAVE_QUIP, text)});
}

// The position comes from this game's own list; without a save entry the cursor falls back to the
// first one.
uint32_t save_entry_position(const Game& game) {
  return shop_position(game, ShopEntryKind::SaveGame).value_or(0);
}

// Builds the game completely before handing it over: new game, saved values, state, folder.
// Nothing may use the local game after the move.
void load(FrontEnd& front, uint32_t slot, const SaveData& data,
          const std::optional<std::string>& message) {
  front.play(Cue::MenuSelect);
  const uint64_t seed = front.rng.next_u64();
  Game game = new_game(data.computer, data.difficulty, seed);
  // The new game's opening words and level are never heard: the save picks up after its level.
  game.outputs.clear();
  apply_save_data(data, game);
  // Outside of play Game::key_down ignores keys, so the level doesn't react while the shop is
  // open.
  game.wait_between_levels();
  game.saves_folder = front.saves_folder;
  front.hold_game(std::move(game));
  front.say(fill("Slot {} loaded.", std::to_string(slot)), Interrupt::Yes);
  if (message)
    load_notice(front, *message);
  // AfterLoading keeps the shop from auto-saving a game that was just read.
  enter_shop(front, ShopVisit::AfterLoading);
}

}  // namespace

// The tag brings its own comma, so it fits straight after the number: "Slot 5, the auto-save,
// empty" but "Slot 2, empty".
std::string slot_tag(uint64_t slot) {
  return slot == AUTO_SAVE_SLOT ? ", the auto-save" : "";
}

std::string slot_empty_line(uint64_t slot) {
  return fill("Slot {}{}, empty", std::to_string(slot), slot_tag(slot));
}

std::string slot_locked_line(uint64_t slot) {
  return fill("Slot {}{}, locked", std::to_string(slot), slot_tag(slot));
}

std::string slot_unusable_line(uint64_t slot) {
  return fill("Slot {}{}, can't be used", std::to_string(slot), slot_tag(slot));
}

std::string slot_summary_line(uint64_t slot, uint64_t level, std::string_view difficulty_name,
                              std::string_view computer_name) {
  return fill("Slot {}{}, level {} done, {}, {}", std::to_string(slot), slot_tag(slot),
              std::to_string(level), difficulty_name, computer_name);
}

// The files are read on the first call only; later calls return the kept lines. The reference is
// good only until those lines are reset.
const std::vector<std::string>& slot_lines(const FrontEnd& front, const screen::SlotLines& kept,
                                           uint32_t slots) {
  if (!kept.lines) {
    auto lines = std::make_shared<std::vector<std::string>>();
    // Slots count from 1 and lines from 0, which is why the Enter handlers add 1 to the cursor.
    for (uint32_t slot = 1; slot <= slots; ++slot)
      lines->push_back(slot_line(slot, summarize_slot(front.saves_folder, slot)));
    kept.lines = std::move(lines);
  }
  return *kept.lines;
}

bool any_slot_saved(const FrontEnd& front) {
  return any_save(front.saves_folder);
}

void load_slot_enter(FrontEnd& front) {
  const uint32_t slot = front.shown<screen::LoadGame>().index + 1;
  if (slot > LOAD_SLOTS)
    return;
  const LoadResult result = load_slot(front.saves_folder, slot, *front.file_attributes);
  if (const auto* loaded = std::get_if<load_result::Loaded>(&result)) {
    load(front, slot, loaded->data, loaded->message);
    return;
  }
  // The player stays on the list.
  front.play(Cue::NotAllowed);
  if (std::holds_alternative<load_result::Empty>(result))
    front.say("Empty", Interrupt::Yes);
  else if (std::holds_alternative<load_result::Locked>(result))
    front.say(std::string(LOCKED_SLOT_TEXT), Interrupt::Yes);
  else if (std::holds_alternative<load_result::Unusable>(result))
    load_notice(front, "This save can't be used.");
  else if (const auto* locked_now = std::get_if<load_result::LockedNow>(&result)) {
    // The third strike rewrote the slot's files: the list reads them again.
    front.shown<screen::LoadGame>().slots.lines.reset();
    load_notice(front, locked_now->message);
  }
}

void save_slot_enter(FrontEnd& front) {
  const uint32_t slot = front.shown<screen::SaveSlot>().index + 1;
  // Index 4 would be slot 5, the automatic one, which can't be bought.
  if (slot > BOUGHT_SLOTS)
    return;
  // A locked or broken save counts as something to overwrite too.
  if (has_save(front.saves_folder, slot)) {
    front.play(Cue::MenuSelect);
    // Nothing is paid or written yet; the screen carries the slot number on to the answer.
    front.show(screen::ConfirmOverwrite{slot, 0});
    speak_menu(front, "Something is already saved here. Are you sure?", Interrupt::Yes);
    return;
  }
  buy_save(front, slot);
}

// Needs a running game. With 400 dollars and a price of 150, the file holds 250; if the write
// fails, the player has 400 again. Money equal to the price is enough.
void buy_save(FrontEnd& front, uint32_t slot) {
  Game& game = *front.game();
  const int64_t price = save_price(game);
  if (game.money < price) {
    front.show(screen::Shop{0});
    front.play(Cue::CannotAfford);
    front.say(cannot_afford_sentence(dollars(price), dollars(game.money)), Interrupt::Yes);
    return;
  }
  // The save holds the money after the payment.
  game.money -= price;
  const WriteResult written =
      save_into_slot(front.saves_folder, slot, save_data_from(game), *front.file_attributes);
  // Shown before the result is known, so that the menu read after a failure is the shop's.
  front.show(screen::Shop{save_entry_position(game)});
  if (written == WriteResult::Written) {
    front.play(Cue::SavePaid);
    front.say(save_bought_sentence(slot, dollars(game.money)), Interrupt::Yes);
    return;
  }
  game.money += price;
  front.say(std::string(NOT_SAVED), Interrupt::Yes);
  // Queued after the failure, so that it does not cut the failure off.
  speak_menu(front, std::nullopt, Interrupt::No);
}

// Doesn't check the level itself: the caller decides when a save is due. Both messages wait their
// turn instead of cutting off current speech.
void auto_save(FrontEnd& front) {
  const WriteResult written = save_into_slot(front.saves_folder, AUTO_SAVE_SLOT,
                                             save_data_from(*front.game()), *front.file_attributes);
  if (written == WriteResult::Written) {
    front.play(Cue::AutoSave);
    // The number is written out here, so it has to change together with AUTO_SAVE_SLOT.
    front.say("Your game was saved in slot 5, the auto-save.", Interrupt::No);
  } else {
    front.say(std::string(NOT_SAVED), Interrupt::No);
  }
}

}  // namespace tinbrawl
