/*
 * Parses the catalogue text line by line, then checks the lines against each other. A line is
 * split at its bars into group, path and options; an alias takes its target from the path, while
 * other lines go through parse_options and parse_source, which return an empty string on success.
 * Problems are collected as messages instead of ending the parse, so one run can report several.
 * The alias checks wait until the lines are read, because a target may stand further down than its
 * alias.
 */
#include "soundpack/catalogue.h"

#include <charconv>
#include <map>
#include <set>

namespace tinbrawl::soundpack {
namespace {

// Returns a view into the caller's text, so that text must outlive the result.
std::string_view trim(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

std::optional<double> parse_number(std::string_view text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be used up: "1.5s" is refused because parsing stops at the s.
  if (ec != std::errc() || ptr != end)
    return std::nullopt;
  return value;
}

// Also checks recipe names in parse_source. The explicit ranges keep the answer independent of the
// locale.
bool valid_group_name(std::string_view name) {
  if (name.empty())
    return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok)
      return false;
  }
  return true;
}

// A recording path stays inside the catalogue's folder, so that a build never reads files from
// elsewhere on the machine.
bool valid_recording_path(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.front() == '\\')
    return false;
  // A colon would allow a drive prefix such as "C:".
  if (path.find(':') != std::string_view::npos)
    return false;
  size_t start = 0;
  // The <= gives a trailing slash one more, empty part, so "hits/" is refused just as "a//b" is.
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos)
      end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..")
      return false;
    start = end + 1;
  }
  return true;
}

// Stops at the first error and returns it, leaving the options set before it in place. When a key
// is repeated, the later value wins.
std::string parse_options(std::string_view text, LineOptions& options) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string_view::npos)
      end = text.size();
    const std::string_view item = trim(text.substr(start, end - start));
    start = end + 1;
    // Empty items are skipped, so a trailing ';' or an empty options text is fine.
    if (item.empty())
      continue;
    // Only the first '=' splits, so a standin reason may contain '=' itself, though not ';'.
    const size_t eq = item.find('=');
    if (eq == std::string_view::npos)
      return "option without '=': " + std::string(item);
    const std::string_view key = trim(item.substr(0, eq));
    const std::string_view value = trim(item.substr(eq + 1));
    if (key == "standin") {
      if (value.empty())
        return "standin= needs a reason";
      options.standin = std::string(value);
    } else if (key == "cut") {
      if (value != "steps")
        return "cut= only knows 'steps'";
      options.cut_steps = true;
    } else if (key == "start" || key == "len" || key == "gain") {
      const std::optional<double> number = parse_number(value);
      if (!number)
        return std::string(key) + "= needs a number";
      if (key == "start") {
        if (*number < 0.0)
          return "start= must not be negative";
        options.start_seconds = *number;
      } else if (key == "len") {
        // Negating the comparison refuses NaN along with zero and negative lengths.
        if (!(*number > 0.0))
          return "len= must be positive";
        options.length_seconds = *number;
      } else {
        if (*number < -60.0 || *number > 40.0)
          return "gain= must lie between -60 and 40";
        options.gain_db = *number;
      }
    } else {
      return "unknown option: " + std::string(key);
    }
  }
  return {};
}

// For "synth:boom/3" this sets recipe boom and take 3; without the slash the take stays 1.
// line.synth is filled only after the checks pass, and stays empty for a recording path.
std::string parse_source(CatalogueLine& line) {
  constexpr std::string_view kSynth = "synth:";
  const std::string_view path = line.path;
  if (path.substr(0, kSynth.size()) != kSynth) {
    return valid_recording_path(path) ? std::string()
                                      : "recording path must be relative: " + line.path;
  }
  std::string_view rest = path.substr(kSynth.size());
  SynthSource source;
  const size_t slash = rest.find('/');
  if (slash != std::string_view::npos) {
    const std::string_view take = rest.substr(slash + 1);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(take.data(), take.data() + take.size(), value);
    // An empty take, trailing characters as in "2/3" and a number too large for int all fail here.
    if (ec != std::errc() || ptr != take.data() + take.size() || value < 1) {
      return "take must be a positive number: " + line.path;
    }
    source.take = value;
    rest = rest.substr(0, slash);
  }
  if (!valid_group_name(rest))
    return "bad recipe name: " + line.path;
  source.recipe = std::string(rest);
  line.synth = source;
  return {};
}

}  // namespace

Catalogue parse_catalogue(std::string_view text) {
  Catalogue catalogue;
  const auto fail = [&](size_t number, const std::string& what) {
    catalogue.errors.push_back("line " + std::to_string(number) + ": " + what);
  };
  size_t number = 0;
  size_t start = 0;
  // A final newline does not start another line. Blank and comment lines still count, so reported
  // numbers match the text.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view raw = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!raw.empty() && raw.back() == '\r')
      raw.remove_suffix(1);
    // A comment needs its '#' in the first column; after leading spaces it is read as data.
    if (trim(raw).empty() || raw.front() == '#')
      continue;
    const size_t bar = raw.find('|');
    if (bar == std::string_view::npos) {
      fail(number, "no '|' in the line");
      continue;
    }
    const std::string_view rest = raw.substr(bar + 1);
    const size_t bar2 = rest.find('|');
    CatalogueLine line;
    line.line_number = number;
    line.group = std::string(trim(raw.substr(0, bar)));
    // Without a second bar, bar2 is npos and the path takes the whole rest. Further bars stay in
    // the options text.
    line.path = std::string(trim(rest.substr(0, bar2)));
    if (bar2 != std::string_view::npos)
      line.options_text = std::string(trim(rest.substr(bar2 + 1)));
    if (!valid_group_name(line.group)) {
      fail(number, "bad group name: " + line.group);
      // A line with a bad group name is dropped, so it takes no part in the alias checks.
      continue;
    }
    if (!line.path.empty() && line.path.front() == '=') {
      line.alias = true;
      line.target = std::string(trim(std::string_view(line.path).substr(1)));
      if (!line.options_text.empty())
        fail(number, "an alias takes no options");
    } else {
      if (std::string error = parse_options(line.options_text, line.options); !error.empty()) {
        fail(number, error);
      }
      if (std::string error = parse_source(line); !error.empty())
        fail(number, error);
    }
    // A line with bad options or a bad path is kept, so its group still counts as recorded and an
    // alias to it raises no follow-up error. Callers must look at errors before using lines.
    catalogue.lines.push_back(std::move(line));
  }

  std::set<std::string> recorded;
  std::map<std::string, size_t> aliased;
  for (const CatalogueLine& line : catalogue.lines) {
    if (line.alias) {
      // emplace keeps the first alias of a group, so the error lands on the later line.
      if (!aliased.emplace(line.group, line.line_number).second) {
        fail(line.line_number, "a second alias line for " + line.group);
      }
    } else {
      recorded.insert(line.group);
    }
  }
  for (const CatalogueLine& line : catalogue.lines) {
    if (!line.alias) {
      // These messages follow the ones from parsing, so errors is not sorted by line number.
      if (aliased.count(line.group)) {
        fail(line.line_number, line.group + " has recordings but its alias would replace them");
      }
    } else if (!recorded.count(line.target)) {
      fail(line.line_number, "alias target " + line.target + " has no recordings of its own");
    }
  }
  return catalogue;
}

}  // namespace tinbrawl::soundpack
