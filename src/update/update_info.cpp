/*
 * Turns the bytes of an update answer into an UpdateInfo, or into none when a needed part is
 * absent. The bytes are first brought to valid UTF-8 with plain line feeds, because the cut
 * between head and notes looks for '\n' alone. The head is then read line by line into four
 * optionals, and only a full set gives a result.
 */
#include "update/update_info.h"

#include <cstdint>
#include <string>

#include "text/ascii.h"
#include "text/numbers.h"
#include "text/utf8.h"
#include "text/white_space.h"
#include "update/version.h"

namespace tinbrawl {
namespace {

constexpr std::string_view FIRST_LINE = "Tinbrawl update information";
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

std::string normalised(std::string_view bytes) {
  std::string text = utf8_with_replacements(bytes);
  size_t marks = 0;
  // The count grows only after a full match, so it never passes the end of the text and compare
  // cannot throw. Several marks in a row all go.
  while (text.compare(marks, BYTE_ORDER_MARK.size(), BYTE_ORDER_MARK) == 0)
    marks += BYTE_ORDER_MARK.size();
  text.erase(0, marks);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a '\r' right before '\n' is dropped; a lone one stays in the text.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
      continue;
    out += text[i];
  }
  return out;
}

// Accepts lower case only, so the caller lowers the text first.
bool is_digest(std::string_view text) {
  if (text.size() != 64)
    return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
      return false;
  return true;
}

}  // namespace

std::optional<UpdateInfo> parse_update_information(std::string_view bytes) {
  const std::string text = normalised(bytes);
  const size_t separator = text.find("\n\n");
  if (separator == std::string::npos)
    return std::nullopt;
  const std::string_view head = std::string_view(text).substr(0, separator);
  const std::string_view body = std::string_view(text).substr(separator + 2);

  size_t line_end = head.find('\n');
  if (trim(head.substr(0, line_end)) != FIRST_LINE)
    return std::nullopt;

  std::optional<std::string> version;
  std::optional<std::string> file_name;
  std::optional<uint64_t> size;
  std::optional<std::string> digest;
  while (line_end != std::string_view::npos) {
    const size_t start = line_end + 1;
    line_end = head.find('\n', start);
    // On the last line line_end is npos; npos - start is still longer than the rest, so substr
    // takes all of it.
    const std::string_view line = head.substr(start, line_end - start);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
      continue;
    const std::string_view key = trim(line.substr(0, colon));
    const std::string_view value = trim(line.substr(colon + 1));
    // A later line with the same key replaces the earlier one, whether it reads or not.
    if (key == "Version") {
      // Parsing only decides whether the value counts; what is kept is the text itself.
      version = parse_version(value) ? std::optional<std::string>(value) : std::nullopt;
    } else if (key == "Zip") {
      file_name = value.empty() ? std::nullopt : std::optional<std::string>(value);
    } else if (key == "Size") {
      size = parse_unsigned(value, UINT64_MAX);
    } else if (key == "SHA-256") {
      std::string lower = ascii_lower(value);
      digest = is_digest(lower) ? std::optional<std::string>(std::move(lower)) : std::nullopt;
    }
  }
  if (!version || !file_name || !size || !digest)
    return std::nullopt;
  return UpdateInfo{*version, *file_name, *digest, std::string(body), *size};
}

}  // namespace tinbrawl
