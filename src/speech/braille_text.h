#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tinbrawl {

// What a braille display of `cells` cells shows of a message: its first `cells` characters,
// padded with spaces to exactly that many, as UTF-8. Control characters (line breaks, tabs, NUL)
// become spaces, and what is not UTF-8 becomes U+FFFD, so the display is always handed exactly
// as many characters as it has cells.
std::string braille_line(std::string_view text, std::size_t cells);

enum class PanDirection : uint8_t { Forward, Back };
enum class PanResult : uint8_t { Moved, AtEnd };

// The newest message on a display, a display's width at a time: shown from its start, and panned
// forward and back through the rest. Each window ends at a space between words when one falls
// within it, so no word is cut in two unless it is longer than the display; the spaces at a
// break are not shown. One thread, the one that shows the messages.
class BraillePanner {
 public:
  // The message replaces the one before and is shown from its start.
  void show(std::string_view text, std::size_t cells);

  // Moves one window; at either end nothing moves.
  PanResult pan(PanDirection direction);

  // The window in view, as braille_line hands it to the display: exactly `cells` characters.
  [[nodiscard]] std::string line() const;

  [[nodiscard]] std::size_t window() const { return window_; }
  [[nodiscard]] std::size_t window_count() const { return starts_.size(); }

 private:
  std::u16string characters_;  // the message as the display gets it, control characters as spaces
  std::vector<std::size_t> units_;   // where each character starts in characters_, and the end
  std::vector<std::size_t> starts_;  // first character of each window
  std::vector<std::size_t> ends_;    // one past its last character shown
  std::size_t cells_ = 0;
  std::size_t window_ = 0;
};

}  // namespace tinbrawl
