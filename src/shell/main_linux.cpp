/*
 * Starts the Linux shell and returns its exit code.
 */
#include "shell/shell_sdl.h"

int main() {
  return tinbrawl::run_linux_shell();
}
