#pragma once

#include <filesystem>

namespace tinbrawl {

// The hidden attribute that keeps a slot's backup out of the player's sight. The platform shell
// implements it; the calls never fail loudly, since a backup that stays visible is still a
// backup.
class FileAttributes {
 public:
  virtual ~FileAttributes() = default;
  // Clears the attributes, so that the file can be replaced.
  virtual void set_normal(const std::filesystem::path& path) = 0;
  virtual void set_hidden(const std::filesystem::path& path) = 0;
};

}  // namespace tinbrawl
