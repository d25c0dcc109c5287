/*
 * Cuts text at line feeds or commas into views that copy nothing, so the pieces are valid only
 * while the original characters are.
 */
#include "text/split.h"

namespace tinbrawl {

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos)
      break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::vector<std::string_view> split_commas(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const size_t comma = text.find(',');
    pieces.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos)
      return pieces;
    // After a final comma the text is empty and the next pass adds it: "a," gives "a" and "".
    text.remove_prefix(comma + 1);
  }
}

}  // namespace tinbrawl
