/*
 * Builds the short English phrases of the game from numbers, lists and templates. Each function
 * returns a new string and keeps no state; the step counts of offset_text go through count_text,
 * so singular and plural are chosen in one place.
 */
#include "game/wording.h"

#include <cstdlib>

namespace tinbrawl {

std::string count_text(uint64_t n, std::string_view singular, std::string_view plural) {
  std::string out = std::to_string(n);
  out += ' ';
  out += (n == 1) ? singular : plural;
  return out;
}

std::string money_text(uint64_t n) {
  return n == 1 ? "1 dollar" : std::to_string(n) + " dollars";
}

std::string capitalize_first(std::string_view text) {
  std::string out(text);
  // The range test leaves an empty text and a first byte outside a to z untouched, without
  // depending on the locale.
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z')
    out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

std::string offset_text(int64_t dx, int64_t dy) {
  // Distances lose their sign here; the sign picks the compass word instead. With dx = 1 and dy =
  // -2 the result is "2 south, 1 east".
  const uint64_t ax = static_cast<uint64_t>(std::llabs(dx));
  const uint64_t ay = static_cast<uint64_t>(std::llabs(dy));
  const std::string_view north_south = dy > 0 ? "north" : "south";
  const std::string_view east_west = dx > 0 ? "east" : "west";
  if (dx == 0 && dy == 0)
    return "right here";
  if (dx == 0)
    return count_text(ay, "step", "steps") + " " + std::string(north_south);
  if (dy == 0)
    return count_text(ax, "step", "steps") + " " + std::string(east_west);
  return std::to_string(ay) + " " + std::string(north_south) + ", " + std::to_string(ax) + " " +
         std::string(east_west);
}

std::string join_items(std::span<const std::string> items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0)
      out += ", ";
    out += items[i];
  }
  return out;
}

std::string join_sentences(std::span<const std::string> sentences) {
  std::string out;
  for (size_t i = 0; i < sentences.size(); ++i) {
    if (i > 0)
      out += ". ";
    out += sentences[i];
  }
  // The separator puts periods only between sentences, so the last one is added here; an empty
  // list gives just ".".
  return out + ".";
}

std::string fill(std::string_view template_text, std::span<const std::string_view> values) {
  std::string out;
  out.reserve(template_text.size() + 32);
  size_t next_value = 0;
  for (size_t i = 0; i < template_text.size(); ++i) {
    if (template_text[i] == '{' && i + 1 < template_text.size() && template_text[i + 1] == '}' &&
        next_value < values.size()) {
      // Values go straight to the output and are not scanned again, so a "{}" inside a value stays
      // as text.
      out += values[next_value++];
      ++i;
    } else {
      out += template_text[i];
    }
  }
  return out;
}

}  // namespace tinbrawl
