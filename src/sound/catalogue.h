#pragma once

#include <string_view>
#include <vector>

namespace tinbrawl {

// One line "group | path | options" of the sound catalogue, trimmed. The views point into the
// catalogue text. The path and options describe how the sound-production tool made the
// recordings; the program itself only uses alias lines, whose path is "=target".
struct CatalogueLine {
  std::string_view group;
  std::string_view path;
  std::string_view options;
};

// Every line that has at least one "|", in text order. Empty, blank and "#" comment lines and
// lines without "|" are left out.
std::vector<CatalogueLine> parse_catalogue(std::string_view text);

// A group with no recordings of its own that shares those of `target`.
struct SoundAlias {
  std::string_view group;
  std::string_view target;
};

// The alias lines of the catalogue, in text order.
std::vector<SoundAlias> catalogue_aliases(std::string_view text);

}  // namespace tinbrawl
