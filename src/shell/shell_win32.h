#pragma once

namespace tinbrawl {

// The Windows program: start-up in order, the window and its 20 ms timer, keys, message boxes
// and shutdown with the restart after an update. Returns the process's exit code.
int run_windows_shell();

}  // namespace tinbrawl
