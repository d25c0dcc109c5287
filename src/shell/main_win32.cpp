/*
 * Starts the Windows shell and returns its exit code.
 */
#include <windows.h>

#include "shell/shell_win32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return tinbrawl::run_windows_shell();
}
