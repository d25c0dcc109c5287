#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "files/safe_writer.h"
#include "saves/file_attributes.h"
#include "saves/save_data.h"
#include "things/enums.h"

namespace tinbrawl {

// Slots 1 to 4 hold bought saves, slot 5 the automatic one. Every function here takes a slot
// number from 1 to SLOT_COUNT and runs on the window thread.
inline constexpr uint32_t SLOT_COUNT = 5;
inline constexpr uint32_t AUTO_SAVE_SLOT = 5;

inline constexpr std::string_view FIRST_STRIKE_RESTORED_TEXT =
    "Your save is back to what you really saved.";
inline constexpr std::string_view FIRST_STRIKE_TEXT =
    "That's strike 1. Two more, and this slot is locked.";
inline constexpr std::string_view SECOND_STRIKE_TEXT =
    "Strike 2! You lose half your money, score, ammo and pickups. One more, and this slot is "
    "locked.";
inline constexpr std::string_view THIRD_STRIKE_TEXT =
    "Strike 3, you're out! This slot is locked. Save over it from the game to use it again.";
inline constexpr std::string_view LOCKED_SLOT_TEXT =
    "This slot is locked. Save over it from the game to use it again.";

// "Slot {n}.txt": the slot has a save exactly when this file exists.
[[nodiscard]] std::filesystem::path slot_file(const std::filesystem::path& saves_folder,
                                              uint32_t slot);
// "Slot {n} backup.dat": the same text, hidden.
[[nodiscard]] std::filesystem::path backup_file(const std::filesystem::path& saves_folder,
                                                uint32_t slot);

namespace slot_summary {
struct Empty {};
struct Locked {};
struct Unusable {};
struct Summary {
  uint32_t level_done = 1;
  Difficulty difficulty = Difficulty::Normal;
  Computer computer = Computer::Amd;
  friend bool operator==(const Summary&, const Summary&) = default;
};
}  // namespace slot_summary

using SlotSummary = std::variant<slot_summary::Empty, slot_summary::Locked, slot_summary::Unusable,
                                 slot_summary::Summary>;

namespace load_result {
struct Empty {};
struct Locked {};
struct Unusable {};
// The third strike: the slot is locked and the game is not loaded.
struct LockedNow {
  std::string message;
};
struct Loaded {
  SaveData data;
  std::optional<std::string> message;  // for the load notice
};
}  // namespace load_result

using LoadResult = std::variant<load_result::Empty, load_result::Locked, load_result::Unusable,
                                load_result::LockedNow, load_result::Loaded>;

// Writes both files of the slot (shop purchase and the automatic save). Strikes carry over,
// except that saving over a locked slot unlocks it. Written exactly when "Slot {n}.txt" was
// replaced; on Failed the old file is untouched (the backup may already hold the new text).
[[nodiscard]] WriteResult save_into_slot(const std::filesystem::path& saves_folder, uint32_t slot,
                                         const SaveData& data, FileAttributes& attributes);

// What the load and save lists show of a slot. Reads only.
[[nodiscard]] SlotSummary summarize_slot(const std::filesystem::path& saves_folder, uint32_t slot);
[[nodiscard]] std::array<SlotSummary, SLOT_COUNT> summarize_slots(
    const std::filesystem::path& saves_folder);

// Loads a slot. An edited or broken save is put back to what was sealed and costs a strike,
// which rewrites both files of the slot; the third strike locks it.
[[nodiscard]] LoadResult load_slot(const std::filesystem::path& saves_folder, uint32_t slot,
                                   FileAttributes& attributes);

[[nodiscard]] bool has_save(const std::filesystem::path& saves_folder, uint32_t slot);
[[nodiscard]] bool any_save(const std::filesystem::path& saves_folder);

}  // namespace tinbrawl
