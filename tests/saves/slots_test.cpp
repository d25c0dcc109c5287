/*
 * Checks save slots, each kept as a readable main file and a hidden backup with the same text.
 * Tests save through save_into_slot, alter the files on disk behind its back, then load or
 * summarize the slot and compare results, messages and exact bytes. A detected edit restores the
 * backup's data and adds a strike to both files: the second strike also halves possessions, and
 * the third locks the slot. Summaries only read, while a load writes only when it gives a strike.
 * Saving over a locked slot clears its strikes, but a single strike survives a new save.
 */
#include "saves/slots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "saves/file_attributes_linux.h"
#include "saves/recording_file_attributes.h"
#include "saves/sample_save.h"
#include "saves/seal.h"
#include "saves/temp_folder.h"

namespace tinbrawl {
namespace {

namespace fs = std::filesystem;

// What both files of a slot hold after writing this data with these strikes.
std::string slot_text(const SaveData& data, uint8_t strikes) {
  // The strike count is part of the body, so two texts with the same data but different strikes
  // differ. Line ends are converted last, which is why the result can be compared with the raw
  // bytes on disk.
  return with_crlf(file_text(body_text(data, strikes)));
}

// Changes only the first match and leaves the seal line as it was, so the text and its seal no
// longer agree. A missing pattern is reported as a failure, since otherwise a test could pass
// without having edited anything.
void edit(const fs::path& path, std::string_view from, std::string_view to) {
  std::string text = read_bytes(path);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  write_bytes(path, text);
}

// Changes the digit after the last dash, so the body stays intact and only the tag is wrong. A '0'
// becomes '1' and anything else becomes '0', which guarantees a different character. The text must
// contain a dash.
void break_seal(const fs::path& path) {
  std::string text = read_bytes(path);
  const size_t tag_digit = text.rfind('-') + 1;
  text[tag_digit] = text[tag_digit] == '0' ? '1' : '0';
  write_bytes(path, text);
}

// Gives each test its own folder and its own record of attribute calls. The saves folder below it
// is not created here, so the first save of a test must do that itself.
class Slots : public ::testing::Test {
 protected:
  fs::path saves() const { return folder.path() / "My saves"; }
  fs::path main_file(uint32_t slot) const { return slot_file(saves(), slot); }
  fs::path backup(uint32_t slot) const { return backup_file(saves(), slot); }

  // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
  // after reporting the failure.
  void save(uint32_t slot, const SaveData& data) {
    ASSERT_EQ(save_into_slot(saves(), slot, data, attributes), WriteResult::Written);
  }
  LoadResult load(uint32_t slot) { return load_slot(saves(), slot, attributes); }

  // Both files hold exactly this text.
  void expect_both(uint32_t slot, const std::string& text) {
    EXPECT_EQ(read_bytes(main_file(slot)), text);
    EXPECT_EQ(read_bytes(backup(slot)), text);
  }

  TempFolder folder;
  // Calls pile up here over the whole test, so a test that wants to see those of one save must
  // clear the list first.
  RecordingFileAttributes attributes;
};

// On any other result this records a failure and returns an empty Loaded, so the caller can go on
// comparing fields without dereferencing a null pointer.
load_result::Loaded loaded(const LoadResult& result) {
  const auto* l = std::get_if<load_result::Loaded>(&result);
  EXPECT_NE(l, nullptr) << "not Loaded, variant " << result.index();
  return l ? *l : load_result::Loaded{};
}

TEST_F(Slots, FileNames) {
  EXPECT_EQ(slot_file("My saves", 1), fs::path("My saves") / "Slot 1.txt");
  EXPECT_EQ(backup_file("My saves", 5), fs::path("My saves") / "Slot 5 backup.dat");
}

TEST_F(Slots, ASaveWritesBothFilesAndHidesOnlyTheBackup) {
  save(2, sample_save());
  expect_both(2, slot_text(sample_save(), 0));
  EXPECT_TRUE(attributes.is_hidden(backup(2)));
  EXPECT_FALSE(attributes.is_hidden(main_file(2)));
  using Call = RecordingFileAttributes::Call;
  using Change = RecordingFileAttributes::Change;
  // No backup existed before this first save, so there is nothing to make normal and the only call
  // is the one that hides the new file.
  EXPECT_EQ(attributes.calls, (std::vector<Call>{{Change::Hidden, backup(2)}}));

  // Over an existing backup: made normal so it can be replaced, then hidden again.
  attributes.calls.clear();
  save(2, sample_save());
  EXPECT_EQ(attributes.calls,
            (std::vector<Call>{{Change::Normal, backup(2)}, {Change::Hidden, backup(2)}}));
  EXPECT_TRUE(attributes.is_hidden(backup(2)));
}

TEST_F(Slots, AnUntouchedSaveLoadsWithoutWritingAnything) {
  save(1, sample_save());
  // With the backup gone, the load has only the main file to rely on. That the backup is still
  // missing afterwards shows that a clean load does not recreate it.
  fs::remove(backup(1));
  const load_result::Loaded l = loaded(load(1));
  EXPECT_EQ(l.data, sample_save());
  EXPECT_EQ(l.message, std::nullopt);
  EXPECT_FALSE(fs::exists(backup(1)));
}

TEST_F(Slots, ThreeStrikesForHandEdits) {
  SaveData data = sample_save();
  // Odd amounts are used here so that halving later shows which way it rounds.
  data.carried[0] = 7;
  data.ammo = {15, 25, 3, 0, 1, 5};
  data.prizes = {3, 1, 0, 0};
  save(2, data);

  // First edit: put back, strike 1.
  edit(main_file(2), "money=420", "money=9999");
  const load_result::Loaded first = loaded(load(2));
  EXPECT_EQ(first.data, data);
  EXPECT_EQ(first.message,
            "Your money is back to 420 dollars. Your save is back to what you really saved. "
            "That's strike 1. Two more, and this slot is locked.");
  expect_both(2, slot_text(data, 1));
  EXPECT_TRUE(attributes.is_hidden(backup(2)));

  // Second edit: put back and halved, strike 2.
  edit(main_file(2), "money=420", "money=9999");
  const load_result::Loaded second = loaded(load(2));
  SaveData halved = data;
  // Halving rounds down: 15 becomes 7, 25 becomes 12, 3 becomes 1, 1 becomes 0, and carried[0]
  // goes from 7 to 3. Lives, health, top health and prizes are left alone, as the checks below
  // confirm.
  halved.money = 210;
  halved.points = 937;
  halved.ammo = {7, 12, 1, 0, 0, 2};
  halved.carried[0] = 3;
  halved.carried[2] = 0;
  EXPECT_EQ(second.data, halved);
  EXPECT_EQ(second.data.lives, data.lives);
  EXPECT_EQ(second.data.health, data.health);
  EXPECT_EQ(second.data.top_health, data.top_health);
  EXPECT_EQ(second.data.prizes, data.prizes);
  EXPECT_EQ(second.message,
            "Strike 2! You lose half your money, score, ammo and pickups. One more, and this slot "
            "is locked.");
  expect_both(2, slot_text(halved, 2));

  // Third edit: locked, not loaded.
  edit(main_file(2), "points=937", "points=1");
  const LoadResult third = load(2);
  ASSERT_TRUE(std::holds_alternative<load_result::LockedNow>(third));
  EXPECT_EQ(std::get<load_result::LockedNow>(third).message,
            "Strike 3, you're out! This slot is locked. Save over it from the game to use it "
            "again.");
  expect_both(2, slot_text(halved, 3));
  EXPECT_TRUE(std::holds_alternative<slot_summary::Locked>(summarize_slot(saves(), 2)));

  // Locked from then on, and nothing is written.
  edit(main_file(2), "points=937", "points=1");
  // LockedNow is reported once, by the load that gives the third strike. Later loads give Locked
  // and must not repair the edit, so the edited text is kept to compare with.
  const std::string edited = read_bytes(main_file(2));
  EXPECT_TRUE(std::holds_alternative<load_result::Locked>(load(2)));
  EXPECT_EQ(read_bytes(main_file(2)), edited);
  EXPECT_EQ(read_bytes(backup(2)), slot_text(halved, 3));

  // Saving over it unlocks it.
  save(2, sample_save());
  // A save over a locked slot starts again at zero strikes in both files, and the next load has no
  // message.
  expect_both(2, slot_text(sample_save(), 0));
  EXPECT_EQ(loaded(load(2)).message, std::nullopt);
}

// Goes on searching after the inserted text, because that text may contain the pattern: "\r\r\n"
// contains "\r\n", and searching it again would never end. The pattern must not be empty for the
// same reason.
std::string replaced_all(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

TEST_F(Slots, EditsThatAreNotEditsCostNothing) {
  const struct {
    const char* name;
    std::string (*change)(std::string);
  } cases[] = {
      {"blank lines added",
       [](std::string t) { return replaced_all(t, "lives=3\r\n", "lives=3\r\n\r\n  \r\n"); }},
      {"line feeds only", [](std::string t) { return replaced_all(t, "\r\n", "\n"); }},
      {"carriage returns doubled", [](std::string t) { return replaced_all(t, "\r\n", "\r\r\n"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Saving over a slot keeps a strike, so a strike wrongly given in one round would also show up
    // in the rounds after it.
    save(1, sample_save());
    const std::string text = c.change(read_bytes(main_file(1)));
    write_bytes(main_file(1), text);
    const load_result::Loaded l = loaded(load(1));
    EXPECT_EQ(l.data, sample_save());
    EXPECT_EQ(l.message, std::nullopt);
    // Loading must accept the altered layout as it stands and not tidy the file back to its usual
    // form.
    EXPECT_EQ(read_bytes(main_file(1)), text) << "nothing rewritten";
    EXPECT_EQ(read_bytes(backup(1)), slot_text(sample_save(), 0));
  }
  // Taking one of the added blank lines out again is no edit either.
  save(1, sample_save());
  write_bytes(main_file(1),
              replaced_all(read_bytes(main_file(1)), "lives=3\r\n", "lives=3\r\n\r\n\r\n"));
  edit(main_file(1), "lives=3\r\n\r\n", "lives=3\r\n");
  // Confirms that exactly one of the two added blank lines is left, so the load below really sees
  // a partly undone change.
  EXPECT_NE(read_bytes(main_file(1)).find("lives=3\r\n\r\nhealth"), std::string::npos);
  EXPECT_EQ(loaded(load(1)).message, std::nullopt);
}

TEST_F(Slots, EditsWithoutAMessageStillStrike) {
  // Unlike added blank lines, these small changes within a line do count as edits. The message
  // names no particular value, unlike the one for changed money, and starts directly with the
  // restored save.
  const struct {
    const char* name;
    const char* from;
    const char* to;
  } cases[] = {
      {"one indented line", "\r\nlives=3", "\r\n lives=3"},
      {"a weapon name mistyped", "weapons=Fists", "weapons=Fist"},
      {"the strike count lowered", "strikes=0", "strikes=+0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own folder: a strike survives saving over the slot, so the second case
    // would otherwise reach strike 2 and halve the data.
    TempFolder own;
    RecordingFileAttributes own_attributes;
    const fs::path saves = own.path();
    ASSERT_EQ(save_into_slot(saves, 4, sample_save(), own_attributes), WriteResult::Written);
    edit(slot_file(saves, 4), c.from, c.to);
    const LoadResult result = load_slot(saves, 4, own_attributes);
    EXPECT_EQ(loaded(result).data, sample_save());
    EXPECT_EQ(loaded(result).message,
              "Your save is back to what you really saved. That's strike 1. Two more, and this "
              "slot is locked.");
    EXPECT_EQ(read_bytes(slot_file(saves, 4)), slot_text(sample_save(), 1));
    EXPECT_EQ(read_bytes(backup_file(saves, 4)), slot_text(sample_save(), 1));
  }
}

TEST_F(Slots, ABrokenSealIsRestoredFromTheBackup) {
  SaveData data = sample_save();
  data.level_done = 4;
  save(3, data);
  for (const bool delete_seal_line : {false, true}) {
    SCOPED_TRACE(delete_seal_line ? "seal line deleted" : "tag changed");
    save(3, data);
    if (delete_seal_line) {
      std::string text = read_bytes(main_file(3));
      // Cuts everything from the seal line to the end and adds a money line, so the file has no
      // seal at all and also claims a changed value.
      text.erase(text.find("seal="));
      write_bytes(main_file(3), text + "money=99999\r\n");
    } else {
      break_seal(main_file(3));
    }
    // Summarizing comes before the load because the load repairs the main file. At this point
    // level 4 can be confirmed only by the backup.
    const SlotSummary summary = summarize_slot(saves(), 3);
    ASSERT_TRUE(std::holds_alternative<slot_summary::Summary>(summary));
    EXPECT_EQ(std::get<slot_summary::Summary>(summary),
              (slot_summary::Summary{4, Difficulty::Normal, Computer::Intel}));

    const load_result::Loaded l = loaded(load(3));
    EXPECT_EQ(l.data, data);
    EXPECT_EQ(l.message,
              "Your save is back to what you really saved. That's strike 1. Two more, and this "
              "slot is locked.");
    expect_both(3, slot_text(data, 1));
    // Saving over a slot with a strike keeps it.
    save(3, data);
    expect_both(3, slot_text(data, 1));
    // Removing both files takes the strike with them. If the slot were only saved over, the second
    // round would begin with one strike and end with two.
    fs::remove(main_file(3));
    fs::remove(backup(3));
  }
}

TEST_F(Slots, BothSealsBrokenMakeTheSlotUnusableAndNothingIsWritten) {
  save(3, sample_save());
  break_seal(main_file(3));
  break_seal(backup(3));
  // With neither file passing its check there is nothing to restore from, so both texts are kept
  // here to show that the load leaves them alone and adds no strike.
  const std::string main_before = read_bytes(main_file(3));
  const std::string backup_before = read_bytes(backup(3));
  EXPECT_TRUE(std::holds_alternative<slot_summary::Unusable>(summarize_slot(saves(), 3)));
  EXPECT_TRUE(std::holds_alternative<load_result::Unusable>(load(3)));
  EXPECT_EQ(read_bytes(main_file(3)), main_before);
  EXPECT_EQ(read_bytes(backup(3)), backup_before);

  // Without a backup at all, the same.
  fs::remove(backup(3));
  EXPECT_TRUE(std::holds_alternative<load_result::Unusable>(load(3)));
  EXPECT_FALSE(fs::exists(backup(3)));
}

TEST_F(Slots, TheStrikesAreTheLargerOfTheTwoFiles) {
  // A backup with 2 strikes and a fresh, edited main file: the next strike is the third.
  save(1, sample_save());
  // Writes a backup with a valid seal and 2 strikes beside a main file that says 0. The larger
  // count is used, so the edit below makes 2 + 1 = 3 and locks the slot.
  write_bytes(backup(1), slot_text(sample_save(), 2));
  edit(main_file(1), "money=420", "money=421");
  EXPECT_TRUE(std::holds_alternative<load_result::LockedNow>(load(1)));

  // A backup with 3 strikes locks the slot even when the main file is untouched.
  save(1, sample_save());
  write_bytes(backup(1), slot_text(sample_save(), 3));
  EXPECT_TRUE(std::holds_alternative<load_result::Locked>(load(1)));
  EXPECT_TRUE(std::holds_alternative<slot_summary::Locked>(summarize_slot(saves(), 1)));
  save(1, sample_save());
  expect_both(1, slot_text(sample_save(), 0));
}

TEST_F(Slots, SummariesShowWhatWasReallySavedAndWriteNothing) {
  SaveData data = sample_save();
  data.level_done = 5;
  data.difficulty = Difficulty::Hard;
  data.computer = Computer::Amd;
  save(AUTO_SAVE_SLOT, data);
  // The summary must report 5 from the backup and not the 9 now in the main file.
  edit(main_file(AUTO_SAVE_SLOT), "level_done=5", "level_done=9");
  const std::string edited = read_bytes(main_file(AUTO_SAVE_SLOT));

  const auto summaries = summarize_slots(saves());
  // The summaries are indexed from zero, so slot n is at n - 1 and the automatic save in slot 5 is
  // at index 4.
  for (uint32_t slot = 1; slot < AUTO_SAVE_SLOT; ++slot)
    EXPECT_TRUE(std::holds_alternative<slot_summary::Empty>(summaries[slot - 1])) << slot;
  ASSERT_TRUE(std::holds_alternative<slot_summary::Summary>(summaries[4]));
  EXPECT_EQ(std::get<slot_summary::Summary>(summaries[4]),
            (slot_summary::Summary{5, Difficulty::Hard, Computer::Amd}));
  EXPECT_EQ(read_bytes(main_file(AUTO_SAVE_SLOT)), edited);
  // The backup still has zero strikes: looking at an edited slot costs nothing, only loading it
  // does.
  EXPECT_EQ(read_bytes(backup(AUTO_SAVE_SLOT)), slot_text(data, 0));
}

TEST_F(Slots, ABackupAloneIsNoSave) {
  save(2, sample_save());
  fs::remove(main_file(2));
  // The main file alone decides whether a slot is in use. A player who deletes it has emptied the
  // slot, and a load must not bring it back from the backup.
  EXPECT_FALSE(has_save(saves(), 2));
  EXPECT_FALSE(any_save(saves()));
  EXPECT_TRUE(std::holds_alternative<slot_summary::Empty>(summarize_slot(saves(), 2)));
  EXPECT_TRUE(std::holds_alternative<load_result::Empty>(load(2)));
  EXPECT_FALSE(fs::exists(main_file(2)));

  save(2, sample_save());
  EXPECT_TRUE(has_save(saves(), 2));
  EXPECT_TRUE(any_save(saves()));
  expect_both(2, slot_text(sample_save(), 0));
}

TEST_F(Slots, AnySaveLooksAtEverySlot) {
  EXPECT_FALSE(any_save(saves()));
  // This file has the right name but lies one folder too high, beside the saves folder, so it must
  // not count.
  write_bytes(folder / "Slot 5.txt", "");
  EXPECT_FALSE(any_save(saves()));
  fs::create_directories(saves());
  // Being in use depends on the file existing, not on its content: the slot counts as a save and
  // yet its summary is Unusable.
  write_bytes(main_file(5), "not even a save");
  EXPECT_TRUE(any_save(saves()));
  EXPECT_TRUE(has_save(saves(), 5));
  EXPECT_TRUE(std::holds_alternative<slot_summary::Unusable>(summarize_slot(saves(), 5)));
}

TEST_F(Slots, SlotNumbersOutsideOneToFiveHoldNothing) {
  // Tries the numbers just below and just above the valid range. The save must be refused before
  // anything touches the disk, which is why the saves folder may not exist afterwards.
  for (const uint32_t slot : {0u, 6u}) {
    EXPECT_EQ(save_into_slot(saves(), slot, sample_save(), attributes), WriteResult::Failed);
    EXPECT_FALSE(has_save(saves(), slot));
    EXPECT_TRUE(std::holds_alternative<load_result::Empty>(load(slot)));
  }
  EXPECT_FALSE(fs::exists(saves()));
}

TEST_F(Slots, AFolderThatCannotBeCreatedRefusesTheSave) {
  // A regular file takes the folder's name, so the folder cannot be created. The save must give up
  // without changing that file or any attributes.
  write_bytes(saves(), "a file where the saves folder should be");
  EXPECT_EQ(save_into_slot(saves(), 1, sample_save(), attributes), WriteResult::Failed);
  EXPECT_TRUE(attributes.calls.empty());
  EXPECT_EQ(read_bytes(saves()), "a file where the saves folder should be");
}

TEST_F(Slots, AFailedSaveLeavesTheOldSlotFile) {
  save(1, sample_save());
  const std::string old_text = read_bytes(main_file(1));
  // Blocks the name Slot 1.txt.new with a folder that is not empty, so the new text cannot be put
  // there and the main file must stay as it was.
  fs::create_directories(saves() / "Slot 1.txt.new" / "in the way");
  SaveData newer = sample_save();
  newer.money = 5;
  EXPECT_EQ(save_into_slot(saves(), 1, newer, attributes), WriteResult::Failed);
  EXPECT_EQ(read_bytes(main_file(1)), old_text);
  EXPECT_EQ(loaded(load(1)).data, sample_save());
}

// On Linux both calls must leave content and names alone, and a missing path must be neither an
// error nor created. The final count of one entry shows that no file was added.
TEST(LinuxFileAttributes, LeaveTheFileAsItIs) {
  TempFolder folder;
  write_bytes(folder / "Slot 1 backup.dat", "text");
  LinuxFileAttributes attributes;
  attributes.set_normal(folder / "Slot 1 backup.dat");
  attributes.set_hidden(folder / "Slot 1 backup.dat");
  attributes.set_hidden(folder / "missing");
  EXPECT_EQ(read_bytes(folder / "Slot 1 backup.dat"), "text");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace tinbrawl
