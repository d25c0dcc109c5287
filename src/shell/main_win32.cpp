/*
 * Runs the check mode or the Windows shell, whichever the command line asks for, and ends with its
 * exit code.
 */
#include <windows.h>

#include <shellapi.h>

#include <string>

#include "shell/check_mode.h"
#include "shell/shell_win32.h"
#include "text/utf16.h"
#include "text/wide.h"
#include "update/platform.h"

namespace {

// The check mode's answer goes to whatever standard output the caller gave this window program.
void write_out(std::string_view text) {
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  // A window program may have been started with no standard output; the answer is then dropped and
  // the exit code alone tells the result.
  if (!out || out == INVALID_HANDLE_VALUE)
    return;
  const std::string line = std::string(text) + "\r\n";
  DWORD written = 0;
  ::WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int count = 0;
  LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  // The program's name counts as argument 0, so one argument gives a count of 2. If splitting the
  // command line fails, the game starts normally.
  const bool check = arguments && tinbrawl::asks_for_check_mode(count, [arguments](int i) {
                       return tinbrawl::utf8_from_utf16(tinbrawl::utf16_from_wide(arguments[i]));
                     });
  // The strings live in this one block, so it is freed only after the check has read them.
  if (arguments)
    ::LocalFree(arguments);
  if (check) {
    const std::shared_ptr<tinbrawl::UpdatePlatform> platform =
        tinbrawl::make_system_update_platform();
    return tinbrawl::run_check_mode(platform->own_program_path(), write_out);
  }
  return tinbrawl::run_windows_shell();
}
