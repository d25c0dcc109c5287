// What the test-only stand-ins for Windows' tools share: their arguments in UTF-8, and a record
// of every call in "stand-in calls.txt" beside the program, which the end-to-end test reads.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace stand_in {

inline std::string utf8(const std::wstring& text) {
  if (text.empty())
    return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
  return out;
}

inline std::wstring wide(const std::string& text) {
  if (text.empty())
    return {};
  const int size =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

inline std::vector<std::string> arguments(int count, wchar_t** values) {
  std::vector<std::string> out;
  for (int i = 1; i < count; ++i) out.push_back(utf8(values[i]));
  return out;
}

// One line: the program's name, each argument in quotes, and the exit code.
inline void log_call(const char* name, const std::vector<std::string>& arguments, int code) {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), MAX_PATH);
  if (length == 0 || length >= MAX_PATH)
    return;
  path.resize(length);
  path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"stand-in calls.txt";
  std::string line = name;
  for (const std::string& argument : arguments) line += " \"" + argument + "\"";
  line += " -> " + std::to_string(code) + "\n";
  const HANDLE file =
      ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return;
  DWORD written = 0;
  ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  ::CloseHandle(file);
}

}  // namespace stand_in
