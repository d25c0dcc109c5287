#pragma once

#include "saves/file_attributes.h"

namespace tinbrawl {

// Linux hides only names that begin with a dot, and renaming the backup would break the slot's
// file names, so the backup simply stays visible.
class LinuxFileAttributes final : public FileAttributes {
 public:
  void set_normal(const std::filesystem::path& path) override;
  void set_hidden(const std::filesystem::path& path) override;
};

}  // namespace tinbrawl
