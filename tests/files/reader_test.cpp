#include "files/reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "files/read_to_end.h"
#include "saves/temp_folder.h"

namespace tinbrawl {
namespace {

namespace fs = std::filesystem;

TEST(Reader, GivesTheBytesOrNothing) {
  TempFolder folder;
  write_bytes(folder / "a", std::string("\0\xFF\r\n", 4));
  EXPECT_EQ(read_file(folder / "a", 4), std::string("\0\xFF\r\n", 4));
  EXPECT_EQ(read_file(folder / "missing", 4), std::nullopt);
  EXPECT_EQ(read_file(folder.path(), 4), std::nullopt);
  write_bytes(folder / "empty", "");
  EXPECT_EQ(read_file(folder / "empty", 0), "");
}

TEST(Reader, AFileOverItsLimitIsRefused) {
  TempFolder folder;
  write_bytes(folder / "ten", "0123456789");
  EXPECT_EQ(read_file(folder / "ten", 10), "0123456789");
  EXPECT_EQ(read_file(folder / "ten", 9), std::nullopt);
  EXPECT_EQ(read_file(folder / "ten", 0), std::nullopt);
}

TEST(Reader, AHugeSparseFileIsRefusedWithoutBeingRead) {
  TempFolder folder;
  const fs::path huge = folder / "sounds.dat";
  write_bytes(huge, "TBSND001");
  // Six gigabytes that take no room on the disk: reading them would.
  fs::resize_file(huge, 6 * 1024 * MEBIBYTE);
  EXPECT_EQ(read_file(huge, SOUNDS_READ_LIMIT), std::nullopt);
  EXPECT_EQ(read_file(huge, SETTINGS_READ_LIMIT), std::nullopt);
}

// A file that keeps growing while it is read, with the size it gave when it was opened.
struct GrowingFile {
  uint64_t handed_out = 0;
  uint64_t largest_request = 0;
  uint64_t stops_at;  // the end of the file, once it stops growing

  int64_t operator()(char* into, size_t most) {
    largest_request = std::max<uint64_t>(largest_request, most);
    const uint64_t left = stops_at - handed_out;
    const size_t now = static_cast<size_t>(std::min<uint64_t>({most, left, 1000}));
    std::fill(into, into + now, 'x');
    handed_out += now;
    return static_cast<int64_t>(now);
  }
};

TEST(Reader, AFileThatGrowsPastItsLimitWhileReadIsRefused) {
  struct Case {
    uint64_t size_at_open;
    uint64_t size_at_end;
    uint64_t limit;
    bool read;
  };
  const Case cases[] = {
      {10, 10, 10, true},            // as it was
      {10, 5'000, 100'000, true},    // grew, within the limit
      {10, 100'000, 100'000, true},  // grew to exactly the limit
      {10, 100'001, 100'000, false},
      {0, UINT64_MAX, 300'000, false},  // never ends, as a device that gives bytes forever
      {500, 400, 1'000, true},          // shrank
  };
  for (const Case& c : cases) {
    GrowingFile file{0, 0, c.size_at_end};
    const std::optional<std::string> bytes =
        files_backend::read_to_end(c.size_at_open, c.limit, std::ref(file));
    EXPECT_EQ(bytes.has_value(), c.read) << c.size_at_end;
    if (bytes) {
      EXPECT_EQ(bytes->size(), c.size_at_end);
    }
    // Never more asked for at once than the limit and the one byte that shows it was passed.
    EXPECT_LE(file.handed_out, c.limit + 1);
    EXPECT_LE(file.largest_request, c.limit + 1);
  }
}

}  // namespace
}  // namespace tinbrawl
