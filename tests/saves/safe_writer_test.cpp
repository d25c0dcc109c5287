/*
 * Checks how text reaches the disk: line feeds become CR LF, the bytes go through a sibling file
 * ending in ".new", and a failed write leaves what was there before. Each test that touches the
 * disk works in its own temporary folder. The failure tests block one step each: creating the
 * folder, opening the temporary file, writing to it, and renaming it.
 */
#include "saves/safe_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "saves/temp_folder.h"

namespace tinbrawl {
namespace {

namespace fs = std::filesystem;

TEST(SafeWriter, LineFeedsBecomeCarriageReturnLineFeed) {
  EXPECT_EQ(with_crlf("a\nb\n"), "a\r\nb\r\n");
  EXPECT_EQ(with_crlf("no line feed"), "no line feed");
  EXPECT_EQ(with_crlf("\n\n"), "\r\n\r\n");
  EXPECT_EQ(with_crlf(""), "");
}

TEST(SafeWriter, WritesTheTextAndLeavesNoTemporaryFile) {
  TempFolder folder;
  const fs::path path = folder / "Slot 1.txt";
  ASSERT_EQ(write_file(path, "one\ntwo\n"), WriteResult::Written);
  EXPECT_EQ(read_bytes(path), "one\r\ntwo\r\n");
  ASSERT_EQ(write_file(path, "three\n"), WriteResult::Written);
  EXPECT_EQ(read_bytes(path), "three\r\n");
  EXPECT_FALSE(fs::exists(folder / "Slot 1.txt.new"));
  // Counting the entries also catches a leftover under some other name than ".new".
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(SafeWriter, CreatesTheMissingFoldersAbove) {
  TempFolder folder;
  const fs::path path = folder.path() / "game" / "My saves" / "Settings.txt";
  ASSERT_EQ(write_file(path, "x\n"), WriteResult::Written);
  EXPECT_EQ(read_bytes(path), "x\r\n");
}

TEST(SafeWriter, ReplacesALeftoverTemporaryFile) {
  TempFolder folder;
  const fs::path path = folder / "Settings.txt";
  // The leftover is longer than the new text, so a writer that opened it without emptying it would
  // leave a tail of old bytes in the result.
  write_bytes(folder / "Settings.txt.new",
              "half a file from a crash, much longer than the new one");
  ASSERT_EQ(write_file(path, "new\n"), WriteResult::Written);
  EXPECT_EQ(read_bytes(path), "new\r\n");
  EXPECT_FALSE(fs::exists(folder / "Settings.txt.new"));
}

TEST(SafeWriter, AFolderThatCannotBeCreatedFails) {
  TempFolder folder;
  // A plain file where the saves folder should be: nothing can be created inside it.
  write_bytes(folder / "My saves", "not a folder");
  EXPECT_EQ(write_file(folder.path() / "My saves" / "Slot 1.txt", "x\n"), WriteResult::Failed);
  EXPECT_EQ(read_bytes(folder / "My saves"), "not a folder");
}

TEST(SafeWriter, ATemporaryFileThatCannotBeOpenedLeavesTheOldFile) {
  TempFolder folder;
  const fs::path path = folder / "Slot 1.txt";
  ASSERT_EQ(write_file(path, "old\n"), WriteResult::Written);
  // A folder with something in it can neither be opened for writing nor be removed as a single
  // entry, so the temporary name stays blocked.
  fs::create_directories(folder.path() / "Slot 1.txt.new" / "in the way");
  EXPECT_EQ(write_file(path, "new\n"), WriteResult::Failed);
  EXPECT_EQ(read_bytes(path), "old\r\n");
  EXPECT_TRUE(fs::is_directory(folder / "Slot 1.txt.new"));
}

TEST(SafeWriter, AFailedRenameRemovesTheTemporaryFile) {
  TempFolder folder;
  const fs::path path = folder / "Slot 1.txt";
  // A file cannot replace a folder that holds something.
  fs::create_directories(path / "in the way");
  EXPECT_EQ(write_file(path, "new\n"), WriteResult::Failed);
  EXPECT_TRUE(fs::is_directory(path / "in the way"));
  EXPECT_FALSE(fs::exists(folder / "Slot 1.txt.new"));
}

TEST(SafeWriter, AWriteThatRunsOutOfSpaceFailsAndLeavesTheOldFile) {
  if (!fs::exists("/dev/full"))
    GTEST_SKIP() << "no /dev/full to fill";
  TempFolder folder;
  const fs::path path = folder / "Settings.txt";
  ASSERT_EQ(write_file(path, "old\n"), WriteResult::Written);
  // The temporary name leads to a device on which every write fails for want of space.
  fs::create_symlink("/dev/full", folder / "Settings.txt.new");
  EXPECT_EQ(write_file(path, "new\n"), WriteResult::Failed);
  EXPECT_EQ(read_bytes(path), "old\r\n");
  // symlink_status asks about the link itself, not about the device it points to.
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "Settings.txt.new")));
}

TEST(SafeWriter, ReadGivesTheBytesOrNothing) {
  TempFolder folder;
  // The length is passed because the leading zero byte would otherwise end the string at once.
  write_bytes(folder / "a", std::string("\0\xFF\r\n", 4));
  EXPECT_EQ(read_file(folder / "a"), std::string("\0\xFF\r\n", 4));
  EXPECT_EQ(read_file(folder / "missing"), std::nullopt);
  // A folder and a missing file both give nullopt, while an empty file gives an empty string, so
  // callers can tell "nothing there" from "nothing in it".
  EXPECT_EQ(read_file(folder.path()), std::nullopt);
  write_bytes(folder / "empty", "");
  EXPECT_EQ(read_file(folder / "empty"), "");
}

}  // namespace
}  // namespace tinbrawl
