/*
 * Stands in for real file attributes in tests: each set call is appended to a log and also
 * overwrites the path's entry in a map, so a test can check both the order of calls and the final
 * state.
 */
#pragma once

#include <filesystem>
#include <map>
#include <vector>

#include "saves/file_attributes.h"

namespace tinbrawl {

// Remembers every call and the hidden state it leaves each path in.
class RecordingFileAttributes final : public FileAttributes {
 public:
  enum class Change { Normal, Hidden };
  struct Call {
    Change change;
    std::filesystem::path path;
    friend bool operator==(const Call&, const Call&) = default;
  };

  void set_normal(const std::filesystem::path& path) override {
    calls.push_back({Change::Normal, path});
    hidden[path] = false;
  }
  void set_hidden(const std::filesystem::path& path) override {
    calls.push_back({Change::Hidden, path});
    hidden[path] = true;
  }

  // A path that was not set counts as not hidden, and asking adds no entry.
  bool is_hidden(const std::filesystem::path& path) const {
    const auto it = hidden.find(path);
    return it != hidden.end() && it->second;
  }

  std::vector<Call> calls;
  std::map<std::filesystem::path, bool> hidden;
};

}  // namespace tinbrawl
