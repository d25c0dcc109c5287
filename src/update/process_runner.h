#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tinbrawl {

struct ProcessRun {
  bool started = false;
  std::optional<int> exit_code;  // none when the program did not end by itself
  std::string output;            // its standard output
  bool output_too_long = false;  // it was stopped for writing more than the limit

  bool succeeded() const { return started && exit_code == 0 && !output_too_long; }
};

// Starts a program by its path with an argument vector, never through a shell, without a
// console window; collects its standard output in memory, throws its standard error away and
// waits for it to end. Arguments are UTF-8 (a path among them goes through utf8_path, so that it
// arrives whole). Implementations must allow several workers to run programs at once.
class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // The program is stopped once its output grows past `output_limit` bytes.
  virtual ProcessRun run(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments, uint64_t output_limit) = 0;
};

}  // namespace tinbrawl
