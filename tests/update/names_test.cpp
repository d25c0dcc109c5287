/*
 * Checks the naming, encoding, search and web address helpers against fixed inputs and answers.
 * The program search gets a lambda that decides which paths are executable, so the result doesn't
 * depend on what is installed.
 */
#include <gtest/gtest.h>

#include "update/fetch.h"
#include "update/names.h"
#include "update/program_search.h"

namespace tinbrawl {
namespace {

TEST(PackageNames, ThoseThatCouldLeaveTheWebsitesFolderAreUnusual) {
  const struct {
    const char* name;
    bool unusual;
  } cases[] = {
      {"Tinbrawl 0.4.zip", false}, {"a.b.zip", false},   {"..", true},     {"../up.zip", true},
      {"sub/p.zip", true},         {"sub\\p.zip", true}, {"p..zip", true}, {"/p.zip", true},
      {".hidden.zip", false}};
  for (const auto& c : cases) EXPECT_EQ(is_unusual_package_name(c.name), c.unusual) << c.name;
}

// Encoding goes byte by byte, not letter by letter: the two UTF-8 bytes of one accented letter
// become %C3%BC. The tilde is encoded as well, and hex digits are upper case.
TEST(PackageNames, PercentEncodingKeepsOnlyLettersDigitsAndThreeMarks) {
  const struct {
    const char* text;
    const char* encoded;
  } cases[] = {{"AZaz09-._", "AZaz09-._"},    {"Tinbrawl 0.4.zip", "Tinbrawl%200.4.zip"},
               {"a&from=x", "a%26from%3Dx"},  {"100%", "100%25"},
               {"~+?#", "%7E%2B%3F%23"},      {"\xC3\xBC", "%C3%BC"},
               {"\x01\x7F\xFF", "%01%7F%FF"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(percent_encode(c.text), c.encoded) << c.text;
}

TEST(ProgramSearch, TakesTheFirstAbsoluteFolderThatHoldsTheProgram) {
  // The relative bin/curl counts as executable on purpose. When the search below finds nothing in
  // bin, it's because the entry was passed over, not because the program was missing.
  const auto executable = [](const std::filesystem::path& path) {
    return path == "/opt/bin/curl" || path == "/usr/bin/curl" || path == "bin/curl";
  };
  EXPECT_EQ(find_program("curl", "/usr/local/bin:/opt/bin:/usr/bin", ':', executable),
            "/opt/bin/curl");
  EXPECT_EQ(find_program("curl", "/usr/bin", ':', executable), "/usr/bin/curl");
  // Empty and relative entries would search wherever the current folder happens to be.
  EXPECT_EQ(find_program("curl", ":bin::/usr/bin", ':', executable), "/usr/bin/curl");
  EXPECT_FALSE(find_program("curl", "bin:/nowhere", ':', executable));
  EXPECT_FALSE(find_program("curl", "", ':', executable));
  EXPECT_FALSE(find_program("", "/usr/bin", ':', executable));
}

TEST(Website, BaseAndNameWithoutScheme) {
  // The slash at the end is dropped, so a path can be joined on with a slash of its own.
  EXPECT_EQ(website_base("https://a.example/game/"), "https://a.example/game");
  EXPECT_EQ(website_base("http://127.0.0.1:8000"), "http://127.0.0.1:8000");
  EXPECT_EQ(website_without_scheme("https://a.example/game"), "a.example/game");
  EXPECT_EQ(website_without_scheme("a.example"), "a.example");
}

}  // namespace
}  // namespace tinbrawl
