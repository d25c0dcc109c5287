/*
 * Checks that utf8_path and path_from_utf8 carry file names between paths and UTF-8 text without
 * loss. The same table of names is read in both directions and through a round trip, with the
 * standard library's own char8_t conversion as the yardstick. Further tests use a real folder on
 * disk and names that are not valid text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>

#include "saves/temp_folder.h"
#include "text/utf8_path.h"

namespace tinbrawl {
namespace {

namespace fs = std::filesystem;

// True on Windows, where paths hold wide characters; false where they hold plain bytes, as on
// Linux.
constexpr bool WIDE_PATHS = std::is_same_v<fs::path::value_type, wchar_t>;

// The library's char8_t constructor, an independent reading of UTF-8 for valid text.
fs::path library_path(std::u8string_view text) {
  return fs::path(text);
}

struct Name {
  const char* what;
  std::u8string_view text;
  // Written as escapes so that the expected bytes depend on neither converter.
  std::string_view bytes;  // its UTF-8, written out
};

constexpr Name NAMES[] = {
    {"ASCII", u8"C:/Games/My saves", "C:/Games/My saves"},
    {"two-byte letter", u8"C:/Users/Zo\u00EB/My saves", "C:/Users/Zo\xC3\xAB/My saves"},
    {"Polish", u8"/home/\u0141ukasz/gry", "/home/\xC5\x81ukasz/gry"},
    {"CJK", u8"\u65E5\u672C/\u30B2\u30FC\u30E0",
     "\xE6\x97\xA5\xE6\x9C\xAC/\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0"},
    {"beyond the BMP", u8"saves \U0001F3AE", "saves \xF0\x9F\x8E\xAE"},
    {"empty", u8"", ""},
};

TEST(Utf8Path, GivesTheNameAsUtf8Bytes) {
  for (const Name& name : NAMES)
    EXPECT_EQ(utf8_path(library_path(name.text)), name.bytes) << name.what;
}

TEST(Utf8Path, ReadsUtf8BytesAsTheNameTheyWrite) {
  for (const Name& name : NAMES)
    EXPECT_EQ(path_from_utf8(name.bytes), library_path(name.text)) << name.what;
}

TEST(Utf8Path, TheRoundTripGivesThePathBack) {
  for (const Name& name : NAMES) {
    const fs::path path = library_path(name.text);
    const fs::path back = path_from_utf8(utf8_path(path));
    EXPECT_EQ(back, path) << name.what;
    // Path equality compares element by element, so a doubled separator would pass it; the native
    // strings must match exactly.
    EXPECT_EQ(back.native(), path.native()) << name.what;
  }
}

// The round trip reaches the same file on disk, not a look-alike.
TEST(Utf8Path, AFileWrittenThroughTheTextIsFoundUnderItsOwnName) {
  TempFolder base;
  const fs::path folder = base.path() / library_path(u8"Zo\u00EB \u65E5\u672C");
  fs::create_directories(folder);
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // it is looked for.
  std::ofstream(path_from_utf8(utf8_path(folder)) / "file.txt") << "x";
  EXPECT_TRUE(fs::exists(folder / "file.txt"));
  // The listing gives the names the disk really holds; a second, differently spelt folder would
  // show up here.
  std::vector<fs::path> entries;
  for (const auto& entry : fs::directory_iterator(base.path())) entries.push_back(entry.path());
  EXPECT_EQ(entries, std::vector<fs::path>{folder});
}

TEST(Utf8Path, WhatUtf8CannotHoldIsReplacedWithoutThrowing) {
  if constexpr (WIDE_PATHS) {
    // D800 is a high surrogate with no low one after it. It has no UTF-8 form, so EF BF BD is
    // expected in its place.
    std::wstring lone = L"C:\\x";
    lone += static_cast<wchar_t>(0xD800);
    EXPECT_EQ(utf8_path(fs::path(lone)), "C:\\x\xEF\xBF\xBD");
    EXPECT_EQ(path_from_utf8("a\xFF"
                             "b"),
              library_path(u8"a\uFFFDb"));
  } else {
    // A Linux name is bytes, whatever they are, and keeps them.
    const std::string bytes =
        "a\xFF\xC3"
        "b";
    EXPECT_EQ(utf8_path(fs::path(bytes)), bytes);
    EXPECT_EQ(path_from_utf8(bytes).native(), bytes);
  }
}

}  // namespace
}  // namespace tinbrawl
