#include "sound/catalogue.h"

namespace tinbrawl {
namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::vector<CatalogueLine> parse_catalogue(std::string_view text) {
  std::vector<CatalogueLine> lines;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t feed = text.find('\n', start);
    const bool has_feed = feed != std::string_view::npos;
    std::string_view line = text.substr(start, has_feed ? feed - start : std::string_view::npos);
    start = has_feed ? feed + 1 : text.size() + 1;
    if (has_feed && line.ends_with('\r'))
      line.remove_suffix(1);

    if (trim(line).empty() || line.front() == '#')
      continue;
    const size_t first_bar = line.find('|');
    if (first_bar == std::string_view::npos)
      continue;
    const std::string_view rest = line.substr(first_bar + 1);
    const size_t second_bar = rest.find('|');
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
