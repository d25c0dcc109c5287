#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tinbrawl::files_backend {

// Reads an open file to its end, holding at most `limit` + 1 bytes however the file changes:
// the buffer starts at the size the file gave when opened (plus one byte, to notice that it grew)
// and only ever grows towards the limit. `read_some(into, most)` returns the bytes read, 0 at the
// end of the file, a negative number on an error.
template <typename ReadSome>
std::optional<std::string> read_to_end(uint64_t known_size, uint64_t limit, ReadSome read_some) {
  if (known_size > limit)
    return std::nullopt;
  constexpr uint64_t FIRST_GROWTH = 64 * 1024;
  std::string bytes(static_cast<size_t>(known_size) + 1, '\0');
  size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (bytes.size() > limit)
        return std::nullopt;
      const uint64_t grown = std::max<uint64_t>(bytes.size() * 2, FIRST_GROWTH);
      bytes.resize(static_cast<size_t>(std::min<uint64_t>(grown, limit + 1)));
    }
    const int64_t got = read_some(bytes.data() + filled, bytes.size() - filled);
    if (got < 0)
      return std::nullopt;
    if (got == 0)
      break;
    filled += static_cast<size_t>(got);
  }
  if (filled > limit)
    return std::nullopt;
  bytes.resize(filled);
  return bytes;
}

}  // namespace tinbrawl::files_backend
