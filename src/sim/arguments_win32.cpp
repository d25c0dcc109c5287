/*
 * Splits the process's wide command line by the shell's rules and returns the arguments after the
 * program name as UTF-8, or an empty list if the split fails.
 */
#include <windows.h>

#include <shellapi.h>

#include "sim/arguments.h"
#include "text/utf16.h"
#include "text/wide.h"

namespace tinbrawl::sim {

std::vector<std::string> command_line_arguments(int, char**) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (!wide)
    return arguments;
  for (int i = 1; i < count; ++i) {
    const std::wstring_view argument = wide[i];
    arguments.push_back(utf8_from_utf16(utf16_from_wide(argument)));
  }
  ::LocalFree(wide);
  return arguments;
}

}  // namespace tinbrawl::sim
