#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tinbrawl {

struct ProcessRun {
  bool started = false;
  std::optional<int> exit_code;  // none when the program did not end by itself
  std::string output;            // its standard output
  bool output_too_long = false;  // it was stopped for writing more than the limit
  bool stopped = false;          // it was stopped at its deadline or by its watch

  bool succeeded() const { return started && exit_code == 0 && !output_too_long && !stopped; }
};

// What a run may add to the program and its arguments.
struct ProcessOptions {
  // The folder the program starts in; empty for this process's own.
  std::filesystem::path working_folder;
  // The program is stopped once it has run this long.
  std::optional<std::chrono::milliseconds> deadline;
  // Asked about every tenth of a second while the program runs; false stops it. Called on the
  // thread that runs the program.
  std::function<bool()> keep_going;

  bool empty() const { return working_folder.empty() && !deadline && !keep_going; }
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
  // The same with a working folder, a deadline or a watch. A runner that cannot honour them
  // starts nothing.
  virtual ProcessRun run_with(const std::filesystem::path& program,
                              const std::vector<std::string>& arguments, uint64_t output_limit,
                              const ProcessOptions& options) {
    if (!options.empty())
      return {};
    return run(program, arguments, output_limit);
  }
};

}  // namespace tinbrawl
