#pragma once

#include "saves/file_attributes.h"

namespace tinbrawl {

// SetFileAttributesW; a failure leaves the file as it was.
class Win32FileAttributes final : public FileAttributes {
 public:
  void set_normal(const std::filesystem::path& path) override;
  void set_hidden(const std::filesystem::path& path) override;
};

}  // namespace tinbrawl
