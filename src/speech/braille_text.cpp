/*
 * Fits a message to a fixed number of cells, counting in UTF-16 so that a surrogate pair takes one
 * cell.
 */
#include "speech/braille_text.h"

#include "text/utf16.h"

namespace tinbrawl {
namespace {

bool is_high_surrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

}  // namespace

std::string braille_line(std::string_view text, std::size_t cells) {
  const std::u16string wide = utf16_from_utf8(text);
  std::u16string line;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < wide.size() && characters < cells; ++i, ++characters) {
    const char16_t unit = wide[i];
    if (is_high_surrogate(unit) && i + 1 < wide.size()) {
      line.push_back(unit);
      // The extra step takes the pair's second half, so the cut never splits it.
      line.push_back(wide[++i]);
    } else {
      line.push_back(unit < 0x20 || unit == 0x7F ? u' ' : unit);
    }
  }
  // Cannot wrap, as the loop stops at cells.
  line.append(cells - characters, u' ');
  return utf8_from_utf16(line);
}

}  // namespace tinbrawl
