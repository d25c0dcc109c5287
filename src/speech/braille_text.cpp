/*
 * Turns UTF-8 messages into fixed-width lines for a braille display, working in UTF-16 in between
 * so that a surrogate pair counts as one cell. One function cuts a message to a single line; the
 * panner splits it into windows once, in show(), after which pan() only moves an index and line()
 * builds the text in view.
 */
#include "speech/braille_text.h"

#include "text/utf16.h"

namespace tinbrawl {
namespace {

bool is_high_surrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

char16_t shown(char16_t unit) {
  return unit < 0x20 || unit == 0x7F ? u' ' : unit;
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
      line.push_back(wide[++i]);
    } else {
      line.push_back(shown(unit));
    }
  }
  // Cannot underflow: the loop stops once characters reaches cells.
  line.append(cells - characters, u' ');
  return utf8_from_utf16(line);
}

void BraillePanner::show(std::string_view text, std::size_t cells) {
  const std::u16string wide = utf16_from_utf8(text);
  characters_.clear();
  units_.clear();
  for (std::size_t i = 0; i < wide.size(); ++i) {
    units_.push_back(characters_.size());
    if (is_high_surrogate(wide[i]) && i + 1 < wide.size()) {
      characters_.push_back(wide[i]);
      characters_.push_back(wide[++i]);
    } else {
      characters_.push_back(shown(wide[i]));
    }
  }
  const std::size_t count = units_.size();
  // The extra entry lets line() take units_[end] even when a window ends at the last character.
  units_.push_back(characters_.size());
  cells_ = cells;
  window_ = 0;
  starts_.assign(1, 0);
  ends_.clear();
  const auto is_space = [&](std::size_t c) { return characters_[units_[c]] == u' '; };
  std::size_t start = 0;
  // More than `cells` characters remain here, so is_space(end) stays within the message. With 5
  // cells, "ab cd ef" finds the space at 5, shows "ab cd" and starts the next window at 6.
  while (cells > 0 && count - start > cells) {
    // The last space within one display's width past the start, or the character just after it.
    std::size_t end = start + cells;
    while (end > start && !is_space(end)) --end;
    if (end == start)
      end = start + cells;  // one word longer than the display
    std::size_t next = end;
    while (next < count && is_space(next)) ++next;
    ends_.push_back(end);
    if (next == count) {
      starts_.resize(ends_.size());
      return;
    }
    starts_.push_back(next);
    start = next;
  }
  // With zero cells the single window is empty, so line() returns no characters.
  ends_.push_back(cells > 0 ? count : 0);
}

PanResult BraillePanner::pan(PanDirection direction) {
  if (direction == PanDirection::Forward) {
    if (window_ + 1 >= starts_.size())
      return PanResult::AtEnd;
    ++window_;
  } else {
    if (window_ == 0)
      return PanResult::AtEnd;
    --window_;
  }
  return PanResult::Moved;
}

// Needs an earlier show(), which fills starts_ and ends_. No window spans more than cells_
// characters, so the padding count cannot go below zero.
std::string BraillePanner::line() const {
  std::u16string line;
  const std::size_t first = starts_[window_];
  const std::size_t end = ends_[window_];
  line.append(characters_, units_[first], units_[end] - units_[first]);
  line.append(cells_ - (end - first), u' ');
  return utf8_from_utf16(line);
}

}  // namespace tinbrawl
