/*
 * Pins down how parse_update_information reads the text of update.txt: a title line, "Key: value"
 * lines up to an empty line, then free notes. The helpers build a well-formed text, and the tests
 * bend one part of it at a time. Small differences in white space, line ends or unknown lines are
 * read past, while a missing or unreadable value makes the whole result empty, with no half-filled
 * information.
 */
#include <gtest/gtest.h>

#include <string>

#include "update/update_info.h"

namespace tinbrawl {
namespace {

const std::string DIGEST = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// head_lines must end with a newline, so that the one added here makes the empty line that
// separates the keys from the notes.
std::string file_with(const std::string& head_lines, const std::string& notes = "Notes.\n") {
  return "Tinbrawl update information\n" + head_lines + "\n" + notes;
}

std::string good_head(const std::string& version = "0.4.0") {
  return "Version: " + version + "\nZip: Tinbrawl 0.4.zip\nSize: 1234\nSHA-256: " + DIGEST + "\n";
}

TEST(UpdateInformation, ReadsEveryKeyAndKeepsTheNotes) {
  const auto info = parse_update_information(file_with(good_head(), "Line one.\n\nLine two.\n"));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->version, "0.4.0");
  EXPECT_EQ(info->file_name, "Tinbrawl 0.4.zip");
  EXPECT_EQ(info->size, 1234u);
  EXPECT_EQ(info->sha256, DIGEST);
  EXPECT_EQ(info->notes, "Line one.\n\nLine two.\n");
}

TEST(UpdateInformation, ByteOrderMarksAndWindowsLineEndsReadLikeAPlainFile) {
  std::string windows = file_with(good_head());
  // After the replacement the newline sits at at + 1, so the search goes on from at + 2. From at +
  // 1 it would find the same newline again and never end.
  for (size_t at = windows.find('\n'); at != std::string::npos; at = windows.find('\n', at + 2))
    windows.replace(at, 1, "\r\n");
  const auto plain = parse_update_information(file_with(good_head()));
  for (const std::string& text :
       {"\xEF\xBB\xBF" + windows, "\xEF\xBB\xBF\xEF\xBB\xBF" + windows, windows}) {
    const auto info = parse_update_information(text);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->version, plain->version);
    EXPECT_EQ(info->file_name, plain->file_name);
    EXPECT_EQ(info->notes, plain->notes);
  }
}

TEST(UpdateInformation, ValuesAreTrimmedAndKeysSplitAtTheFirstColon) {
  // The plus sign of the size is accepted, and the second colon stays in the file name. Lines with
  // no colon or an unknown key are skipped, not refused.
  const auto info = parse_update_information(
      "  Tinbrawl update information \n"
      " Version :  0.5 \n"
      "Zip:  a:b.zip\n"
      "Size: +77\n"
      "Comment without colon\n"
      "Other: ignored\n"
      "SHA-256:  " +
      std::string(64, 'A') + "\n\n");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->version, "0.5");
  EXPECT_EQ(info->file_name, "a:b.zip");
  EXPECT_EQ(info->size, 77u);
  EXPECT_EQ(info->sha256, std::string(64, 'a'));  // stored in lower case
  EXPECT_EQ(info->notes, "");
}

TEST(UpdateInformation, ALaterLineReplacesAnEarlierOne) {
  const auto info =
      parse_update_information(file_with(good_head() + "Version: 0.6\nZip: second.zip\n"));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->version, "0.6");
  EXPECT_EQ(info->file_name, "second.zip");
  // A later unreadable value replaces a good one, and the file is then unreadable.
  EXPECT_FALSE(parse_update_information(file_with(good_head() + "Size: many\n")));
}

TEST(UpdateInformation, UnreadableFiles) {
  const std::string digest_line = "SHA-256: " + DIGEST + "\n";
  const std::string rest = "Zip: p.zip\nSize: 1\n" + digest_line;
  // Each text is meant to have one fault. The size is 2^64, one more than 64 bits can hold, and
  // the digest ending in "g" still has 64 characters, so its length can't be what refuses it. With
  // lone carriage returns the title line runs on into the version line.
  const struct {
    const char* why;
    std::string text;
  } cases[] = {
      {"no empty line", "Tinbrawl update information\n" + good_head()},
      {"another first line", "Tinbrawl update info\n" + good_head() + "\n"},
      {"empty", ""},
      {"version 1.x", file_with("Version: 1.x\n" + rest)},
      {"no version", file_with(rest)},
      {"a version no real one is as long as",
       file_with("Version: " + std::string(900000, '0') + "1\n" + rest)},
      {"keys are case-sensitive", file_with("version: 0.4\n" + rest)},
      {"empty zip", file_with("Version: 0.4\nZip:  \nSize: 1\n" + digest_line)},
      {"negative size", file_with("Version: 0.4\nZip: p.zip\nSize: -1\n" + digest_line)},
      {"size too large",
       file_with("Version: 0.4\nZip: p.zip\nSize: 18446744073709551616\n" + digest_line)},
      {"63-digit digest",
       file_with("Version: 0.4\nZip: p.zip\nSize: 1\nSHA-256: " + DIGEST.substr(1) + "\n")},
      {"digest with a non-hex digit",
       file_with("Version: 0.4\nZip: p.zip\nSize: 1\nSHA-256: " + DIGEST.substr(1) + "g\n")},
      {"no digest", file_with("Version: 0.4\nZip: p.zip\nSize: 1\n")},
      {"lone carriage returns", "Tinbrawl update information\r" + good_head() + "\r\r"},
  };
  for (const auto& c : cases) EXPECT_FALSE(parse_update_information(c.text)) << c.why;
}

TEST(UpdateInformation, InvalidBytesAreReplacedNotRefused) {
  // 0xE9 alone is not valid UTF-8. It becomes U+FFFD, the bytes EF BF BD, and the newline after it
  // is kept.
  const auto info = parse_update_information(file_with(good_head(), "Caf\xE9\n"));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->notes, "Caf\xEF\xBF\xBD\n");
}

}  // namespace
}  // namespace tinbrawl
