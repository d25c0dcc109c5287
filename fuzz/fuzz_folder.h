#pragma once

// A folder for one fuzz run, in memory where the system has it (every write is flushed to the
// disk: in memory that costs nothing, so the fuzzer runs many more), removed at exit.
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace tinbrawl {

class FuzzFolder {
 public:
  explicit FuzzFolder(std::string_view name)
      : path(in_memory_if_possible() / ("tinbrawl-" + std::string(name) + "-fuzz-" +
                                        std::to_string(std::random_device{}()))) {
    std::filesystem::create_directories(path);
  }
  FuzzFolder(const FuzzFolder&) = delete;
  FuzzFolder& operator=(const FuzzFolder&) = delete;
  ~FuzzFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }

  std::filesystem::path path;

 private:
  static std::filesystem::path in_memory_if_possible() {
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error))
      return "/dev/shm";
    return std::filesystem::temp_directory_path();
  }
};

}  // namespace tinbrawl
