/*
 * Turns version texts such as "0.3.0" into lists of numbers, orders them and names them for the
 * player. parse_version is the gate: version_name builds on its result and falls back to the raw
 * text when there is none. is_newer takes lists that are already parsed.
 */
#include "update/version.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "text/numbers.h"
#include "text/white_space.h"
#include "update/build_version.h"

namespace tinbrawl {
namespace {

std::string joined(const Version& parts, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0)
      text += '.';
    text += std::to_string(parts[i]);
  }
  return text;
}

// The parts up to the last one that is not 0.
std::span<const uint32_t> without_trailing_zeros(const Version& parts) {
  size_t count = parts.size();
  while (count > 0 && parts[count - 1] == 0) --count;
  // The span points into parts, so parts must outlive it.
  return std::span<const uint32_t>(parts).first(count);
}

}  // namespace

std::string_view running_version() {
  return TINBRAWL_VERSION;
}

std::string running_version_name() {
  return version_name(running_version());
}

std::optional<Version> parse_version(std::string_view text) {
  text = trim(text);
  if (text.size() > MAX_VERSION_TEXT_LENGTH)
    return std::nullopt;
  Version parts;
  while (true) {
    const size_t dot = text.find('.');
    // With no dot left, substr takes the rest of the text. A trailing dot leaves an empty last
    // part, which is refused.
    const std::optional<uint64_t> part = parse_unsigned(trim(text.substr(0, dot)), UINT32_MAX);
    if (!part)
      return std::nullopt;
    parts.push_back(static_cast<uint32_t>(*part));
    if (dot == std::string_view::npos)
      return parts;
    text.remove_prefix(dot + 1);
  }
}

bool is_newer(const Version& candidate, const Version& than) {
  const std::span<const uint32_t> a = without_trailing_zeros(candidate);
  const std::span<const uint32_t> b = without_trailing_zeros(than);
  // The arguments are swapped on purpose: true when `than` sorts before the candidate, so equal
  // versions are not newer.
  return std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end());
}

std::string version_name(std::string_view version_text) {
  const std::optional<Version> parts = parse_version(version_text);
  if (parts && parts->size() >= 3 && (*parts)[2] != 0)
    return "Beta " + joined(*parts, 3);
  if (parts && parts->size() >= 2)
    return "Beta " + joined(*parts, 2);
  return "version " + std::string(version_text);
}

}  // namespace tinbrawl
