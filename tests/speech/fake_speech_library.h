#pragma once

// What the fake speech libraries share: each keeps a log of the calls it gets in a text file
// beside itself, one line a call, so that a test (or a whole program run) can read what reached
// the library and with which arguments.

#include <windows.h>

#include <cstdio>
#include <string>

namespace tinbrawl::fake_speech {

inline std::wstring own_folder() {
  HMODULE self = nullptr;
  ::GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&own_folder), &self);
  wchar_t path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(self, path, MAX_PATH);
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

inline bool file_beside(const wchar_t* name) {
  return ::GetFileAttributesW((own_folder() + name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline std::string utf8_of(const wchar_t* text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size > 0 ? size : 1), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  out.resize(out.size() - 1);
  return out;
}

// Appends one line; several processes may share the log, so each line is one write.
inline void log_line(const wchar_t* log_name, const std::string& line) {
  FILE* log = ::_wfopen((own_folder() + log_name).c_str(), L"ab");
  if (!log)
    return;
  const std::string text = line + "\n";
  std::fwrite(text.data(), 1, text.size(), log);
  std::fclose(log);
}

}  // namespace tinbrawl::fake_speech
