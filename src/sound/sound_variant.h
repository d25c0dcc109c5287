#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tinbrawl {

// One decoded recording: mono samples, nominally -1 to 1. Never changed after decoding, so the
// group table and every voice playing it share it read-only, the audio thread included.
struct SoundVariant {
  std::vector<float> samples;
  uint32_t sample_rate = 0;
};

using SharedVariant = std::shared_ptr<const SoundVariant>;

// Lets the table be searched with a std::string_view, so a lookup never builds a string.
struct GroupNameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

// Group name (byte-wise, case-sensitive) to its variants in their sorted order; a group that
// exists has at least one variant. Built once, then only read.
using GroupTable =
    std::unordered_map<std::string, std::vector<SharedVariant>, GroupNameHash, std::equal_to<>>;

}  // namespace tinbrawl
