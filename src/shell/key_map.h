#pragma once

#include <optional>
#include <span>

#include "game/key.h"

namespace tinbrawl {

// The shape both shells map their keys with: one row per key the system names, and the
// modifiers as the game reads them.
template <typename SystemKey>
struct KeyMapping {
  SystemKey system;
  KeyCode code;
};

template <typename SystemKey>
std::optional<Key> mapped_key(std::span<const KeyMapping<SystemKey>> table, SystemKey key) {
  for (const KeyMapping<SystemKey>& row : table)
    if (row.system == key)
      return Key::of(row.code);
  return std::nullopt;
}

}  // namespace tinbrawl
