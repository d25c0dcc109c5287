/*
 * Checks the hidden attribute on real files in temporary folders, first by setting and clearing it
 * directly, then through save_into_slot, by reading the attributes back from Windows.
 */
#include "saves/file_attributes_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "saves/sample_save.h"
#include "saves/slots.h"
#include "saves/temp_folder.h"

namespace tinbrawl {
namespace {

// A path whose attributes cannot be read counts as not hidden.
bool hidden(const std::filesystem::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
}

TEST(Win32FileAttributes, HidesAndShowsAFile) {
  TempFolder folder;
  write_bytes(folder / "backup.dat", "x");
  Win32FileAttributes attributes;
  attributes.set_hidden(folder / "backup.dat");
  EXPECT_TRUE(hidden(folder / "backup.dat"));
  attributes.set_normal(folder / "backup.dat");
  EXPECT_FALSE(hidden(folder / "backup.dat"));
  attributes.set_hidden(folder / "not there.dat");  // ignored
}

TEST(Win32FileAttributes, TheSlotsBackupIsHiddenAfterEverySaveAndTheSlotFileIsNot) {
  TempFolder base;
  Win32FileAttributes attributes;
  // A folder name with a space and one with letters outside ASCII take the same path through the
  // wide-character calls.
  for (const char8_t* name : {u8"My saves", u8"Zo\u00EB \u65E5\u672C"}) {
    const std::filesystem::path saves = base.path() / std::filesystem::path(name);
    // The second round saves over a backup that the first has already hidden.
    for (int save = 0; save < 2; ++save) {
      ASSERT_EQ(save_into_slot(saves, 2, sample_save(), attributes), WriteResult::Written);
      EXPECT_TRUE(hidden(backup_file(saves, 2))) << save;
      EXPECT_FALSE(hidden(slot_file(saves, 2))) << save;
    }
  }
}

}  // namespace
}  // namespace tinbrawl
