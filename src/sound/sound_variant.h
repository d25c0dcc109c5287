#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tinbrawl {

// The samples of one recording, read-only: a stretch of memory that it shares the ownership of,
// either an array of its own or its part of the one block a whole sounds file was decoded into
// (shared, because the block lives as long as any of its recordings is in a table or a voice).
class Samples {
 public:
  using value_type = float;
  using const_iterator = const float*;
  using iterator = const_iterator;

  Samples() = default;
  // An array of its own, as a recording decoded on its own has. Not explicit: the samples are
  // the array's values, so `SoundVariant{std::move(samples), rate}` reads as it means.
  Samples(std::vector<float> own)
      : owner_(std::make_shared<const std::vector<float>>(std::move(own))),
        view_(*static_cast<const std::vector<float>*>(owner_.get())) {}
  // A part of memory that `owner` keeps alive.
  Samples(std::shared_ptr<const void> owner, std::span<const float> view)
      : owner_(std::move(owner)), view_(view) {}

  [[nodiscard]] const float* data() const { return view_.data(); }
  [[nodiscard]] size_t size() const { return view_.size(); }
  [[nodiscard]] bool empty() const { return view_.empty(); }
  const float& operator[](size_t i) const { return view_[i]; }
  [[nodiscard]] const_iterator begin() const { return view_.data(); }
  [[nodiscard]] const_iterator end() const { return view_.data() + view_.size(); }

  friend bool operator==(const Samples& a, const Samples& b) {
    return std::ranges::equal(a.view_, b.view_);
  }
  friend bool operator==(const Samples& a, const std::vector<float>& b) {
    return std::ranges::equal(a.view_, b);
  }

 private:
  std::shared_ptr<const void> owner_;
  std::span<const float> view_;
};

// One decoded recording: mono samples, nominally -1 to 1. Never changed after decoding, so the
// group table and every voice playing it share it read-only, the audio thread included.
struct SoundVariant {
  Samples samples;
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
