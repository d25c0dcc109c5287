/*
 * Runs the check mode, printing its answer as a line on standard output, or else the Linux shell;
 * either one's result is the process's exit code.
 */
#include <cstdio>
#include <string>

#include "shell/check_mode.h"
#include "shell/shell_sdl.h"
#include "update/platform.h"

int main(int argc, char** argv) {
  if (tinbrawl::asks_for_check_mode(argc, [argv](int i) { return std::string(argv[i]); })) {
    const std::shared_ptr<tinbrawl::UpdatePlatform> platform =
        tinbrawl::make_system_update_platform();
    return tinbrawl::run_check_mode(platform->own_program_path(), [](std::string_view text) {
      std::fwrite(text.data(), 1, text.size(), stdout);
      std::fputc('\n', stdout);
      std::fflush(stdout);
    });
  }
  return tinbrawl::run_linux_shell();
}
