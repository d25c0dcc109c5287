#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "update/process_runner.h"

namespace tinbrawl {

// One argument quoted so that the program's command-line parser (CommandLineToArgvW and the C
// runtime's) gives it back unchanged, whatever quotes, backslashes or spaces it holds.
std::u16string quoted_argument(std::u16string_view argument);

// The whole command line: the program, then each argument (UTF-8), all quoted, separated by
// spaces.
std::u16string command_line(const std::filesystem::path& program,
                            const std::vector<std::string>& arguments);

// CreateProcessW without a console window (CREATE_NO_WINDOW) and without any search: `program`
// is a full path, and arguments are UTF-8. Standard input and error are the NUL device;
// standard output comes back through a pipe. Only the pipe's handle is inherited, so workers
// may run programs at the same time without holding each other's pipes open. Each program runs in
// a job object of its own that kills everything in it once its last handle is closed: when the
// run is stopped (through its control, at its deadline or by its watch) or ends, and when the
// game itself ends or is killed, whatever the program started goes with it.
class Win32ProcessRunner final : public ProcessRunner {
 public:
  ProcessRun run_with(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments, uint64_t output_limit,
                      const ProcessOptions& options) override;
};

}  // namespace tinbrawl
