/*
 * These tests pin down how the sound catalogue's text becomes lines and aliases. The first runs
 * small texts through parse_catalogue, with lines_of copying each result into a tuple of owned
 * strings that can be compared whole. The second feeds catalogue_aliases a text that mixes alias
 * lines with near misses. The last applies the same function to the built-in catalogue and holds
 * the result against GAME_ALIASES.
 */
#include "sound/catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "resources/sound_catalogue_text.h"
#include "sound/game_aliases.h"

namespace tinbrawl {
namespace {

using Line = std::tuple<std::string, std::string, std::string>;

std::vector<Line> lines_of(std::string_view text) {
  std::vector<Line> lines;
  for (const CatalogueLine& l : parse_catalogue(text)) {
    lines.emplace_back(std::string(l.group), std::string(l.path), std::string(l.options));
  }
  return lines;
}

TEST(Catalogue, SplitsTrimsAndSkipsLikeTheSoundTool) {
  struct Case {
    const char* name;
    std::string_view text;
    std::vector<Line> expected;
  };
  // Only the first two bars split a line, so "a | b | c | d" keeps "c | d" as its options. A lone
  // bar still yields a line of three empty columns, while text without a bar yields none. The hash
  // must be the very first character, as it is looked for before trimming.
  const Case cases[] = {
      {"three columns",
       " step_wood | wood/step.wav | cut=steps;gain=3 ",
       {{"step_wood", "wood/step.wav", "cut=steps;gain=3"}}},
      {"one bar leaves the options empty", "turn|turn.wav", {{"turn", "turn.wav", ""}}},
      {"options keep further bars", "a | b | c | d", {{"a", "b", "c | d"}}},
      {"empty columns", "|", {{"", "", ""}}},
      {"comment", "# group | path | options", {}},
      {"a hash after white space is no comment", "  #a | b", {{"#a", "b", ""}}},
      {"blank lines", "\n   \n\t\r\n", {}},
      {"no bar", "step_wood wood.wav", {}},
      {"CR before LF is dropped", "a | b | c\r\nd | e\r\n", {{"a", "b", "c"}, {"d", "e", ""}}},
      {"a CR inside a line stays", "a\rb | c", {{"a\rb", "c", ""}}},
      {"last line without LF", "a | b\nc | d", {{"a", "b", ""}, {"c", "d", ""}}},
      {"Unicode white space is trimmed too",
       "\xC2\xA0"
       "a\xE3\x80\x80|\tb\xC2\x85",
       {{"a", "b", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines_of(c.text), c.expected);
  }
}

TEST(Catalogue, AliasLinesHaveAPathStartingWithEquals) {
  // The equals sign counts only at the start of the trimmed path, so "x=y" and a group named "=e"
  // give no alias. A bare "=" still gives one, with an empty target.
  const std::string_view text =
      "# aliases\n"
      "buy | =cash_register\n"
      "b | = a  | ignored options\r\n"
      "c | =\n"
      "d | x=y\n"
      "=e | f\n"
      "  g   |   =  h  \n";
  std::vector<std::pair<std::string, std::string>> aliases;
  for (const SoundAlias& a : catalogue_aliases(text)) {
    aliases.emplace_back(std::string(a.group), std::string(a.target));
  }
  EXPECT_EQ(aliases, (std::vector<std::pair<std::string, std::string>>{
                         {"buy", "cash_register"}, {"b", "a"}, {"c", ""}, {"g", "h"}}));
}

TEST(Catalogue, TheBuiltInCatalogueHoldsTheGamesAliasesInOrder) {
  std::vector<std::pair<std::string, std::string>> expected;
  for (const auto& [alias, target] : GAME_ALIASES) expected.emplace_back(alias, target);

  std::vector<std::pair<std::string, std::string>> aliases;
  for (const SoundAlias& a : catalogue_aliases(sound_catalogue_text())) {
    aliases.emplace_back(std::string(a.group), std::string(a.target));
  }
  // Comparing whole vectors makes a missing, extra, repeated or reordered alias fail.
  EXPECT_EQ(aliases, expected);
}

}  // namespace
}  // namespace tinbrawl
