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
// may run programs at the same time without holding each other's pipes open.
class Win32ProcessRunner final : public ProcessRunner {
 public:
  ProcessRun run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 uint64_t output_limit) override;
  ProcessRun run_with(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments, uint64_t output_limit,
                      const ProcessOptions& options) override;
};

}  // namespace tinbrawl
