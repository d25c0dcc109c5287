/*
 * Runs refresh_speech_libraries on temporary folders and checks both the state it reports for each
 * of the four files and the bytes left on disk. A state is Replaced when the program's copy was
 * written, Current when nothing had to be, and NotReplaced when writing failed. prism_loadable
 * then sums up whether the prism.dll lying there may be loaded. Failures are provoked by putting a
 * folder where a file should go, and leftover ".new" files are looked for afterwards.
 */
#include "speech/speech_libraries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "saves/temp_folder.h"

namespace tinbrawl {
namespace {

namespace fs = std::filesystem;

const std::string NVDA_LICENSE = "GNU LESSER GENERAL PUBLIC LICENSE\n";
// The length is given because of the null after "MZ"; without it the string would end there and
// the test would not notice a library cut short at a null.
const std::string NVDA_LIBRARY = std::string("MZ\0nvda", 7);
const std::string PRISM_LICENSES = "Mozilla Public License Version 2.0\n";
const std::string PRISM_LIBRARY = std::string("MZ\0prism\xFF", 9);

SpeechFileCopies all_copies() {
  return {NVDA_LICENSE, NVDA_LIBRARY, PRISM_LICENSES, PRISM_LIBRARY};
}

bool any_new_file(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".new")
      return true;
  return false;
}

// Something that is not a file and cannot be written or renamed over.
void block_with_folder(const fs::path& path) {
  // The inner folder keeps the outer one from being empty, so a rename cannot take its place.
  fs::create_directories(path / "inside");
}

TEST(SpeechLibraries, MissingFilesAreWrittenInOrderAndNoNewFileRemains) {
  TempFolder folder;
  const SpeechLibraryFiles files = refresh_speech_libraries(folder.path(), all_copies());
  // A file that was missing is reported as Replaced, just like one with other content.
  for (const FileState state : files.states) EXPECT_EQ(state, FileState::Replaced);
  EXPECT_TRUE(files.prism_loadable());
  EXPECT_EQ(read_bytes(folder / "NVDA controller client license.txt"), NVDA_LICENSE);
  EXPECT_EQ(read_bytes(folder / "nvdaControllerClient.dll"), NVDA_LIBRARY);
  EXPECT_EQ(read_bytes(folder / "Prism licenses.txt"), PRISM_LICENSES);
  EXPECT_EQ(read_bytes(folder / "prism.dll"), PRISM_LIBRARY);
  EXPECT_FALSE(any_new_file(folder.path()));
}

TEST(SpeechLibraries, CurrentFilesAreLeftAloneAndChangedOnesRewritten) {
  TempFolder folder;
  (void)refresh_speech_libraries(folder.path(), all_copies());
  // This file is longer than the program's copy and the next one is shorter, so comparing only the
  // common bytes would miss both changes.
  write_bytes(folder / "Prism licenses.txt", PRISM_LICENSES + "edited");
  // One byte shorter: the lengths differ, the common bytes do not.
  write_bytes(folder / "prism.dll", PRISM_LIBRARY.substr(0, PRISM_LIBRARY.size() - 1));

  const SpeechLibraryFiles files = refresh_speech_libraries(folder.path(), all_copies());
  EXPECT_EQ(files.state(SpeechFile::NvdaLicense), FileState::Current);
  EXPECT_EQ(files.state(SpeechFile::NvdaLibrary), FileState::Current);
  EXPECT_EQ(files.state(SpeechFile::PrismLicenses), FileState::Replaced);
  EXPECT_EQ(files.state(SpeechFile::PrismLibrary), FileState::Replaced);
  EXPECT_EQ(read_bytes(folder / "Prism licenses.txt"), PRISM_LICENSES);
  EXPECT_EQ(read_bytes(folder / "prism.dll"), PRISM_LIBRARY);
}

TEST(SpeechLibraries, ALibraryThatCannotBeReplacedKeepsPrismUnloadedAndLeavesNoNewFile) {
  TempFolder folder;
  block_with_folder(folder / "prism.dll");
  block_with_folder(folder / "nvdaControllerClient.dll");
  const SpeechLibraryFiles files = refresh_speech_libraries(folder.path(), all_copies());
  EXPECT_EQ(files.state(SpeechFile::PrismLibrary), FileState::NotReplaced);
  EXPECT_EQ(files.state(SpeechFile::NvdaLibrary), FileState::NotReplaced);
  // What lies at prism.dll is not the program's copy, so it must not be loaded.
  EXPECT_FALSE(files.prism_loadable());
  EXPECT_FALSE(any_new_file(folder.path()));
  // The texts beside them were still written.
  EXPECT_EQ(files.state(SpeechFile::PrismLicenses), FileState::Replaced);
}

TEST(SpeechLibraries, ALicenceThatCannotBeWrittenIsSkipped) {
  TempFolder folder;
  block_with_folder(folder / "NVDA controller client license.txt");
  const SpeechLibraryFiles files = refresh_speech_libraries(folder.path(), all_copies());
  EXPECT_EQ(files.state(SpeechFile::NvdaLicense), FileState::NotReplaced);
  // A licence that fails does not hold back the library that belongs to it.
  EXPECT_EQ(files.state(SpeechFile::NvdaLibrary), FileState::Replaced);
  EXPECT_TRUE(files.prism_loadable());
}

TEST(SpeechLibraries, WithoutTheProgramsCopiesNothingIsWrittenAndWhatLiesThereCounts) {
  TempFolder folder;
  write_bytes(folder / "prism.dll", "someone else's prism");
  const SpeechLibraryFiles files = refresh_speech_libraries(folder.path(), SpeechFileCopies{});
  // With no copy to compare against, even an absent file counts as Current, so that state does not
  // prove that the file exists.
  for (const FileState state : files.states) EXPECT_EQ(state, FileState::Current);
  EXPECT_TRUE(files.prism_loadable());
  EXPECT_EQ(read_bytes(folder / "prism.dll"), "someone else's prism");
  EXPECT_FALSE(fs::exists(folder / "nvdaControllerClient.dll"));
  EXPECT_FALSE(fs::exists(folder / "Prism licenses.txt"));
}

TEST(SpeechLibraries, AFolderThatDoesNotExistIsNotMade) {
  TempFolder folder;
  const fs::path missing = folder / "not there";
  const SpeechLibraryFiles files = refresh_speech_libraries(missing, all_copies());
  // The missing folder makes the write of each file fail, which is reported in the states.
  for (const FileState state : files.states) EXPECT_EQ(state, FileState::NotReplaced);
  EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
}  // namespace tinbrawl
