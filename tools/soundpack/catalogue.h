#pragma once

// The sound catalogue as the production tool reads it: every line that makes recordings, with
// its parsed options, and the alias lines.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tinbrawl::soundpack {

struct LineOptions {
  std::optional<double> start_seconds;
  std::optional<double> length_seconds;
  bool cut_steps = false;
  double gain_db = 0.0;
  std::string standin;  // why a stand-in is used; empty for a final sound
};

// Where a line's sound comes from: a synthesis recipe of this tool, or a recording file.
struct SynthSource {
  std::string recipe;
  int take = 1;
};

struct CatalogueLine {
  size_t line_number = 0;
  std::string group;
  std::string path;
  std::string options_text;
  bool alias = false;
  std::string target;  // alias lines only
  LineOptions options;
  std::optional<SynthSource> synth;  // absent for a recording line
};

struct Catalogue {
  std::vector<CatalogueLine> lines;  // in the order of the text
  std::vector<std::string> errors;   // "line N: ..." for everything the tool refuses
};

// Splits and checks the catalogue text. Lines are split as the game splits them; on top of that
// the tool insists on known options, well-formed paths and aliases whose targets have recordings.
Catalogue parse_catalogue(std::string_view text);

}  // namespace tinbrawl::soundpack
