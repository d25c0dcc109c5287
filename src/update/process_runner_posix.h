#pragma once

#include "update/process_runner.h"

namespace tinbrawl {

// posix_spawn with an argument vector (no shell): standard input and error go to /dev/null,
// standard output comes back through a pipe. Safe to use from several threads at once.
class PosixProcessRunner final : public ProcessRunner {
 public:
  ProcessRun run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 uint64_t output_limit) override;
  ProcessRun run_with(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments, uint64_t output_limit,
                      const ProcessOptions& options) override;
};

}  // namespace tinbrawl
