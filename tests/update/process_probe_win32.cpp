// A small program for the process runner's tests. Without arguments it leaves an empty file
// "<its own file>.started" beside itself, to show where it was started from, and exits with 100.
// Otherwise its first argument says what it does:
//   echo ARGS...   writes each further argument on a line of its own, as UTF-8
//   exit CODE      writes "out" to standard output and "err" to standard error, then exits
//   flood          writes to standard output without end
//   stdin          writes how many bytes standard input held
//   console        writes whether it has a console window
//   -xf PACKAGE -C FOLDER   stands in for tar: PACKAGE holds lines "path<TAB>content", and each
//                  becomes a file below FOLDER; the content "<probe>" is a copy of this program,
//                  "<NAME>" one of the file NAME beside it
//   --check        answers as the game's check mode does
//   cwd            writes its working folder, as UTF-8
//   sleep          waits ten minutes, silent
//   parent FILE [stay]  starts a copy of itself that sleeps, writes that copy's process id into
//                  FILE, then "started" to standard output, and ends (or with "stay" sleeps too)
//   game FILE      plays the game: runs "parent FILE stay" through the game's own runner
#include <windows.h>

#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "text/utf8_path.h"
#include "update/process_runner_win32.h"

namespace {

void write(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

std::string utf8(const wchar_t* text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  out.resize(out.size() - 1);
  return out;
}

std::filesystem::path own_file() {
  std::vector<wchar_t> own(32768);
  const DWORD length = ::GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size()));
  return std::wstring(own.data(), length);
}

constexpr DWORD TEN_MINUTES = 600'000;

// A sleeping copy of this program, started as any program would start it (no job of its own).
int start_sleeper(const std::filesystem::path& pid_file) {
  std::wstring line = L"\"" + own_file().wstring() + L"\" sleep";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(own_file().c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process))
    return 3;
  std::ofstream(pid_file) << process.dwProcessId;
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return 0;
}

}  // namespace

int main() {
  // Bytes as they are: no line feed becomes a carriage return and a line feed.
  ::_setmode(::_fileno(stdout), _O_BINARY);
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (count < 2) {
    std::vector<wchar_t> own(32768);
    const DWORD length = ::GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size()));
    if (length > 0 && length < own.size())
      std::ofstream(std::filesystem::path(std::wstring(own.data(), length) + L".started"));
    return 100;
  }
  const std::wstring mode = arguments[1];
  if (mode == L"echo") {
    for (int i = 2; i < count; ++i) write(utf8(arguments[i]) + "\n");
  } else if (mode == L"exit" && count >= 3) {
    write("out");
    std::fputs("err", stderr);
    return std::wcstol(arguments[2], nullptr, 10);
  } else if (mode == L"flood") {
    const std::string line(1000, 'x');
    while (true) write(line);
  } else if (mode == L"stdin") {
    size_t total = 0;
    char buffer[256];
    while (const size_t got = std::fread(buffer, 1, sizeof buffer, stdin)) total += got;
    write(std::to_string(total));
  } else if (mode == L"-xf" && count == 5 && std::wstring(arguments[3]) == L"-C") {
    std::ifstream package{std::filesystem::path(arguments[2])};
    std::string line;
    while (std::getline(package, line)) {
      const size_t tab = line.find('\t');
      if (tab == std::string::npos)
        return 2;
      const std::filesystem::path file =
          std::filesystem::path(arguments[4]) / std::filesystem::u8path(line.substr(0, tab));
      std::filesystem::create_directories(file.parent_path());
      const std::string content = line.substr(tab + 1);
      if (content.starts_with("<") && content.ends_with(">")) {
        std::vector<wchar_t> own(32768);
        const DWORD length =
            ::GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size()));
        if (length == 0 || length >= own.size())
          return 1;
        std::filesystem::path from(std::wstring(own.data(), length));
        if (content != "<probe>")
          from = from.parent_path() / content.substr(1, content.size() - 2);
        if (!::CopyFileW(from.c_str(), file.c_str(), FALSE))
          return 1;
        continue;
      }
      std::ofstream(file, std::ios::binary) << line.substr(tab + 1);
    }
  } else if (mode == L"sleep") {
    ::Sleep(TEN_MINUTES);
  } else if (mode == L"parent" && count >= 3) {
    if (const int failed = start_sleeper(arguments[2]))
      return failed;
    write("started");
    std::fflush(stdout);
    if (count >= 4 && std::wstring(arguments[3]) == L"stay")
      ::Sleep(TEN_MINUTES);
  } else if (mode == L"game" && count >= 3) {
    tinbrawl::Win32ProcessRunner runner;
    (void)runner.run(own_file(), {"parent", tinbrawl::utf8_path(arguments[2]), "stay"}, 1000);
  } else if (mode == L"cwd") {
    std::vector<wchar_t> folder(32768);
    const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
    folder.resize(length);
    folder.push_back(L'\0');
    write(utf8(folder.data()));
  } else if (mode == L"--check") {
    write("Tinbrawl can start.\n");
  } else if (mode == L"console") {
    write(::GetConsoleWindow() ? "console" : "no console");
  } else {
    return 101;
  }
  return 0;
}
