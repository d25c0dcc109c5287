/*
 * Runs the file writers on real folders and reads the bytes back from disk. write_file takes text:
 * it turns line feeds into CRLF, creates missing folders and goes through a temporary name, the
 * target plus ".new", which a rename then puts in place. replace_file and write_in_place take
 * bytes as they are and fail when the folder is missing. The failure tests put a file or folder in
 * the way of one step at a time, then check both the result and what is left on disk.
 */
#include "files/safe_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

// The renames that commit a file are followed by syncing its folder; only a folder can be.
TEST(SafeWriter, AFolderCanBeSyncedAndNothingElse) {
  TempFolder folder;
  // The u8 literal is read as UTF-8 whatever the narrow encoding of the system, so this folder
  // name really holds a letter outside ASCII.
  const fs::path named = folder.path() / fs::path(u8"\u0141ukasz");
  fs::create_directories(named);
  EXPECT_TRUE(sync_folder(folder.path()));
  EXPECT_TRUE(sync_folder(named));
  EXPECT_FALSE(sync_folder(folder / "missing"));
}

TEST(SafeWriter, WritesTheTextAndLeavesNoTemporaryFile) {
  TempFolder folder;
  const fs::path path = folder / "Slot 1.txt";
  ASSERT_EQ(write_file(path, "one\ntwo\n"), WriteResult::Written);
  EXPECT_EQ(read_bytes(path), "one\r\ntwo\r\n");
  // The second write meets an existing, longer file, and none of the old lines may remain after
  // it.
  ASSERT_EQ(write_file(path, "three\n"), WriteResult::Written);
  EXPECT_EQ(read_bytes(path), "three\r\n");
  EXPECT_FALSE(fs::exists(folder / "Slot 1.txt.new"));
  // Counting the entries also catches a temporary file left under some other name than ".new".
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(SafeWriter, CreatesTheMissingFoldersAbove) {
  TempFolder folder;
  // Two levels are missing here, "game" and "My saves", so creating just the last one would not be
  // enough.
  const fs::path path = folder.path() / "game" / "My saves" / "Settings.txt";
  ASSERT_EQ(write_file(path, "x\n"), WriteResult::Written);
  EXPECT_EQ(read_bytes(path), "x\r\n");
}

TEST(SafeWriter, ReplacesALeftoverTemporaryFile) {
  TempFolder folder;
  const fs::path path = folder / "Settings.txt";
  // The leftover is longer than the five bytes of "new\r\n", so opening it without emptying it
  // would leave a tail that the next check sees.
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
  // The folder at the temporary name holds something, so a plain remove cannot clear it. The write
  // has to fail before the rename, with the old text still in place.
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
  // Here the temporary file can be written and only the rename fails, so the writer has to clean
  // up after itself.
  EXPECT_EQ(write_file(path, "new\n"), WriteResult::Failed);
  EXPECT_TRUE(fs::is_directory(path / "in the way"));
  EXPECT_FALSE(fs::exists(folder / "Slot 1.txt.new"));
}

TEST(SafeWriter, ALeftoverEmptyFolderAtTheTemporaryNameIsCleared) {
  TempFolder folder;
  const fs::path path = folder / "Slot 1.txt";
  // Unlike a folder with something inside, an empty one can be removed, so the write goes on and
  // succeeds.
  fs::create_directories(folder / "Slot 1.txt.new");
  ASSERT_EQ(write_file(path, "new\n"), WriteResult::Written);
  EXPECT_EQ(read_bytes(path), "new\r\n");
  EXPECT_FALSE(fs::exists(folder / "Slot 1.txt.new"));
}

TEST(SafeWriter, BytesAreWrittenExactlyAsGiven) {
  TempFolder folder;
  // The length is given because the literal holds a zero byte: without it the string would end
  // after "MZ". The lone line feed would show up as two bytes if either writer converted line
  // ends.
  const std::string bytes("MZ\0\n\r\n\xFF", 7);
  ASSERT_EQ(replace_file(folder / "prism.dll", bytes), WriteResult::Written);
  EXPECT_EQ(read_bytes(folder / "prism.dll"), bytes);
  ASSERT_EQ(write_in_place(folder / "licence.txt", bytes), WriteResult::Written);
  EXPECT_EQ(read_bytes(folder / "licence.txt"), bytes);
  // An old, longer file is replaced whole, not written over.
  write_bytes(folder / "manual.html", std::string(100, 'x'));
  ASSERT_EQ(write_in_place(folder / "manual.html", "short"), WriteResult::Written);
  EXPECT_EQ(read_bytes(folder / "manual.html"), "short");
  EXPECT_FALSE(fs::exists(folder / "prism.dll.new"));
}

TEST(SafeWriter, OnlyTheTextWriterMakesFolders) {
  TempFolder folder;
  EXPECT_EQ(replace_file(folder / "missing" / "prism.dll", "x"), WriteResult::Failed);
  EXPECT_EQ(write_in_place(folder / "missing" / "licence.txt", "x"), WriteResult::Failed);
  EXPECT_FALSE(fs::exists(folder / "missing"));
}

TEST(SafeWriter, AFolderInTheWayOfADirectWriteStays) {
  TempFolder folder;
  // The inner folder keeps the outer one from being removed as if it were an old file.
  fs::create_directories(folder / "licence.txt" / "inside");
  EXPECT_EQ(write_in_place(folder / "licence.txt", "x"), WriteResult::Failed);
  EXPECT_TRUE(fs::is_directory(folder / "licence.txt" / "inside"));
}

}  // namespace
}  // namespace tinbrawl
