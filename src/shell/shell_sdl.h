#pragma once

namespace tinbrawl {

// The Linux program: start-up in order, the window, the 20 ms tick, keys, message boxes and
// shutdown. Returns the process's exit code.
int run_linux_shell();

}  // namespace tinbrawl
