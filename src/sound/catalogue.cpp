/*
 * Cuts catalogue text into trimmed views line by line, then filters that list for aliases; no text
 * is copied, so it must outlive both results.
 */
#include "sound/catalogue.h"

#include "text/split.h"
#include "text/white_space.h"

namespace tinbrawl {

// Blank lines, white space and line ends are read as in the settings file.
std::vector<CatalogueLine> parse_catalogue(std::string_view text) {
  std::vector<CatalogueLine> lines;
  for (const std::string_view line : split_lines(text)) {
    // The blank test runs first because front() needs a non-empty line.
    if (is_blank(line) || line.front() == '#')
      continue;
    const size_t first_bar = line.find('|');
    if (first_bar == std::string_view::npos)
      continue;
    const std::string_view rest = line.substr(first_bar + 1);
    const size_t second_bar = rest.find('|');
    // With no second bar, npos takes all of the rest; further bars stay in the options, so
    // "a|b|c|d" gives "c|d".
    const std::string_view path = rest.substr(0, second_bar);
    const std::string_view options =
        second_bar == std::string_view::npos ? std::string_view() : rest.substr(second_bar + 1);
    lines.push_back(CatalogueLine{trim(line.substr(0, first_bar)), trim(path), trim(options)});
  }
  return lines;
}

std::vector<SoundAlias> catalogue_aliases(std::string_view text) {
  std::vector<SoundAlias> aliases;
  for (const CatalogueLine& line : parse_catalogue(text)) {
    if (line.path.starts_with('=')) {
      aliases.push_back(SoundAlias{line.group, trim(line.path.substr(1))});
    }
  }
  return aliases;
}

}  // namespace tinbrawl
