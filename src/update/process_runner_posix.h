#pragma once

#include "update/process_runner.h"

namespace tinbrawl {

// fork and exec with an argument vector (no shell): standard input and error go to /dev/null,
// standard output comes back through a pipe, and the child enters the working folder before it
// becomes the program. The program runs in a process group of its own, which is ended whole
// when the run is stopped (through its control, at its deadline or by its watch), when it writes
// too much, and once the program itself has ended; and it is killed by the system if the thread
// that started it dies (Linux's parent-death signal), so that nothing it runs outlives a game
// that was killed. Safe to use from several threads at once.
class PosixProcessRunner final : public ProcessRunner {
 public:
  ProcessRun run_with(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments, uint64_t output_limit,
                      const ProcessOptions& options) override;
};

}  // namespace tinbrawl
