/*
 * Calls ensure_manual on a temporary game folder and compares the file left there with
 * built_in_manual(). The calls go through a file system whose fails callback picks the operation
 * that breaks, so a test sets it before the call. gtest builds the fixture anew for each test, so
 * neither files nor failures carry over. The other tests compare the messages word for word and
 * try the values that switch zonix_flag on.
 */
#include <gtest/gtest.h>

#include <regex>

#include "update/manual.h"
#include "update/zonix.h"
#include "update_fixture.h"

namespace tinbrawl {
namespace {

using testing_support::FaultyFileSystem;
using testing_support::write_file_at;
namespace fs = std::filesystem;

class EnsureManualTest : public ::testing::Test {
 protected:
  TempFolder game;
  FaultyFileSystem files;
  // Built from game, so it has to be declared after it: members are initialised in the order of
  // their declaration.
  fs::path manual = game / "manual.html";
};

TEST_F(EnsureManualTest, AMissingManualIsWrittenFromTheBuiltInCopy) {
  EXPECT_EQ(ensure_manual(game.path(), files), manual);
  EXPECT_EQ(read_bytes(manual), built_in_manual());
  EXPECT_FALSE(fs::exists(game / "manual.html.new"));
}

TEST_F(EnsureManualTest, AnEditedManualIsReplacedAndACurrentOneLeftAlone) {
  std::string edited(built_in_manual());
  // One flipped bit keeps the length the same, so only a comparison of the contents can notice
  // this edit.
  edited[edited.size() / 2] ^= 1;
  for (const std::string& old : {edited, std::string(built_in_manual()) + "\n", std::string()}) {
    write_bytes(manual, old);
    EXPECT_EQ(ensure_manual(game.path(), files), manual);
    EXPECT_EQ(read_bytes(manual), built_in_manual());
  }
  const int writes = files.writes;
  EXPECT_EQ(ensure_manual(game.path(), files), manual);
  EXPECT_EQ(files.writes, writes);
}

TEST_F(EnsureManualTest, AnOlderManualIsUsedWhenItCannotBeReplaced) {
  write_bytes(manual, "older manual");
  for (const char* failing : {"write", "rename"}) {
    files.fails = [failing](std::string_view op, const fs::path&, const fs::path&) {
      return op == failing;
    };
    EXPECT_EQ(ensure_manual(game.path(), files), manual) << failing;
    EXPECT_EQ(read_bytes(manual), "older manual");
    EXPECT_FALSE(fs::exists(game / "manual.html.new")) << failing;
  }
}

TEST_F(EnsureManualTest, NoManualAtAllWhenNoneExistsAndNoneCanBeWritten) {
  // Only the rename fails, so the new file can already be on disk by then and has to be cleared
  // away again.
  files.fails = [](std::string_view op, const fs::path&, const fs::path&) {
    return op == "rename";
  };
  EXPECT_EQ(ensure_manual(game.path(), files), std::nullopt);
  EXPECT_FALSE(fs::exists(game / "manual.html.new"));
  EXPECT_EQ(ensure_manual(game / "no such folder", files), std::nullopt);
}

TEST(ManualMessages, WordForWord) {
  EXPECT_EQ(manual_message(ManualOutcome::Missing, "https://tinbrawl.example/game"),
            "The manual, manual.html, is missing from the game's folder, and it couldn't be put "
            "back. It comes with the game from tinbrawl.example/game.");
  EXPECT_EQ(manual_message(ManualOutcome::Opening, ""), "Opening the manual in your web browser.");
  EXPECT_EQ(manual_message(ManualOutcome::NotOpened, ""),
            "The manual couldn't be opened. It's the file manual.html in the game's folder: open "
            "it in your web browser.");
}

// The bytes C2 A0 are a no-break space in UTF-8. That literal is split before its 1 because a hex
// escape takes in every hex digit that follows.
TEST(Zonix, OnlyTheDigitOneWithWhiteSpaceAroundIt) {
  const struct {
    std::optional<std::string_view> value;
    bool zonix;
  } cases[] = {{"1", true},
               {" 1 ", true},
               {"\t1\r\n", true},
               {"\xC2\xA0"
                "1",
                true},
               {"true", false},
               {"01", false},
               {"", false},
               {std::nullopt, false},
               {"1 1", false},
               {"yes", false},
               {"1\xFF", false},
               {"+1", false}};
  for (const auto& c : cases)
    EXPECT_EQ(zonix_flag(c.value), c.zonix) << (c.value ? std::string(*c.value) : "(unset)");
}

}  // namespace
}  // namespace tinbrawl
