/*
 * Keeps each save slot as two files with the same text and counts strikes against edited or broken
 * saves. Loading and summarizing first check both files through their seals, then choose which one
 * to trust for data, the main file before the backup. The strike count has no store of its own: it
 * is sealed inside the body, so changing it means rewriting the slot.
 */
#include "saves/slots.h"

#include <algorithm>
#include <system_error>

#include "saves/seal.h"

namespace tinbrawl {

namespace {

bool is_slot(uint32_t slot) {
  return slot >= 1 && slot <= SLOT_COUNT;
}

// Null unless the check is Valid. The pointer leads into the check, so the check must outlive it.
const seal_check::Valid* valid(const SealCheck& check) {
  return std::get_if<seal_check::Valid>(&check);
}

struct SlotFiles {
  SealCheck main;
  SealCheck backup;
  uint8_t strikes;  // the larger of the counts sealed in the valid files
};

// Taking the larger count means that a main file with 1 strike beside a backup with 2 gives 2, so
// putting back one older file does not lower it.
SlotFiles look_at(const std::filesystem::path& saves_folder, uint32_t slot) {
  SlotFiles files{check_file(slot_file(saves_folder, slot)),
                  check_file(backup_file(saves_folder, slot)), 0};
  for (const SealCheck* check : {&files.main, &files.backup}) {
    if (const auto* v = valid(*check))
      files.strikes = std::max(files.strikes, v->strikes);
  }
  return files;
}

// The backup is made visible for the write and hidden again once written. Only the main file's
// result is returned, as that file decides whether the slot has a save.
WriteResult write_slot_files(const std::filesystem::path& saves_folder, uint32_t slot,
                             const SaveData& data, uint8_t strikes, FileAttributes& attributes) {
  const std::string text = file_text(body_text(data, strikes));
  const std::filesystem::path backup = backup_file(saves_folder, slot);
  std::error_code error;
  // The backup is a second chance only; a backup that cannot be written does not stop a save.
  if (std::filesystem::exists(backup, error))
    attributes.set_normal(backup);
  if (write_file(backup, text) == WriteResult::Written && std::filesystem::exists(backup, error))
    attributes.set_hidden(backup);
  return write_file(slot_file(saves_folder, slot), text);
}

// Integer division drops the remainder, so 7 becomes 3 and 1 becomes 0.
SaveData halved(SaveData data) {
  data.money /= 2;
  data.points /= 2;
  for (int64_t& n : data.ammo) n /= 2;
  for (int64_t& n : data.carried) n /= 2;
  return data;
}

std::string joined(const std::vector<std::string>& messages) {
  std::string text;
  for (const std::string& message : messages) {
    text += message;
    text += ' ';
  }
  text += FIRST_STRIKE_RESTORED_TEXT;
  text += ' ';
  text += FIRST_STRIKE_TEXT;
  return text;
}

}  // namespace

std::filesystem::path slot_file(const std::filesystem::path& saves_folder, uint32_t slot) {
  return saves_folder / ("Slot " + std::to_string(slot) + ".txt");
}

std::filesystem::path backup_file(const std::filesystem::path& saves_folder, uint32_t slot) {
  return saves_folder / ("Slot " + std::to_string(slot) + " backup.dat");
}

WriteResult save_into_slot(const std::filesystem::path& saves_folder, uint32_t slot,
                           const SaveData& data, FileAttributes& attributes) {
  if (!is_slot(slot))
    return WriteResult::Failed;
  // The count must be read before the write replaces the files that hold it. A count of 2 is kept,
  // while 3 becomes 0.
  const uint8_t strikes = look_at(saves_folder, slot).strikes;
  return write_slot_files(saves_folder, slot, data, strikes == MOST_STRIKES ? 0 : strikes,
                          attributes);
}

SlotSummary summarize_slot(const std::filesystem::path& saves_folder, uint32_t slot) {
  if (!is_slot(slot))
    return slot_summary::Empty{};
  const SlotFiles files = look_at(saves_folder, slot);
  // Without a main file the slot is empty, even if a valid backup remains.
  if (std::holds_alternative<seal_check::NotFound>(files.main))
    return slot_summary::Empty{};
  if (files.strikes == MOST_STRIKES)
    return slot_summary::Locked{};
  const seal_check::Valid* source = valid(files.main);
  if (!source)
    source = valid(files.backup);
  if (!source)
    return slot_summary::Unusable{};
  return slot_summary::Summary{source->data.level_done, source->data.difficulty,
                               source->data.computer};
}

std::array<SlotSummary, SLOT_COUNT> summarize_slots(const std::filesystem::path& saves_folder) {
  std::array<SlotSummary, SLOT_COUNT> summaries;
  for (uint32_t slot = 1; slot <= SLOT_COUNT; ++slot)
    summaries[slot - 1] = summarize_slot(saves_folder, slot);
  return summaries;
}

LoadResult load_slot(const std::filesystem::path& saves_folder, uint32_t slot,
                     FileAttributes& attributes) {
  if (!is_slot(slot))
    return load_result::Empty{};
  const SlotFiles files = look_at(saves_folder, slot);
  if (std::holds_alternative<seal_check::NotFound>(files.main))
    return load_result::Empty{};
  if (files.strikes == MOST_STRIKES)
    return load_result::Locked{};
  const seal_check::Valid* main = valid(files.main);
  // An unedited main file loads without any write or new strike, whatever state the backup is in.
  if (main && !main->edited)
    return load_result::Loaded{main->data, std::nullopt};

  // An edited main file still supplies its own sealed data; the backup serves only when main is
  // not valid. The pointer leads into files.
  const seal_check::Valid* source = main ? main : valid(files.backup);
  if (!source)
    return load_result::Unusable{};
  // Main's messages say what was put back; restoring from the backup has nothing to compare.
  const std::vector<std::string> no_messages;
  const std::vector<std::string>& messages = main ? main->messages : no_messages;

  // The results of these writes are ignored: the strike stands for this load either way.
  switch (files.strikes) {
    // The rewrite seals the restored data with the new count, so once it succeeds the next load
    // finds an unedited file and adds no strike.
    case 0:
      (void)write_slot_files(saves_folder, slot, source->data, 1, attributes);
      return load_result::Loaded{source->data, joined(messages)};
    case 1: {
      // The halved data is both stored and returned: 101 money becomes 50 in the file, and later
      // loads give 50 without halving again.
      const SaveData data = halved(source->data);
      (void)write_slot_files(saves_folder, slot, data, 2, attributes);
      return load_result::Loaded{data, std::string(SECOND_STRIKE_TEXT)};
    }
    // Only a count of 2 gets here, since 3 returned Locked above. The data is stored unhalved with
    // 3 strikes, which later loads read as locked.
    default:
      (void)write_slot_files(saves_folder, slot, source->data, MOST_STRIKES, attributes);
      return load_result::LockedNow{std::string(THIRD_STRIKE_TEXT)};
  }
}

// Tests existence alone, so a locked or unusable save counts too. The error code keeps a file
// system error from throwing; it then reads as no save.
bool has_save(const std::filesystem::path& saves_folder, uint32_t slot) {
  std::error_code error;
  return is_slot(slot) && std::filesystem::exists(slot_file(saves_folder, slot), error);
}

bool any_save(const std::filesystem::path& saves_folder) {
  for (uint32_t slot = 1; slot <= SLOT_COUNT; ++slot) {
    if (has_save(saves_folder, slot))
      return true;
  }
  return false;
}

}  // namespace tinbrawl
