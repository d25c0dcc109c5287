/*
 * Finds programs, replaces and removes files, opens the manual and starts new copies of the game
 * through the Win32 API. Program lookup reads PATH and walks it entry by entry, while the path of
 * tar is built from the system root alone. Both ways of starting a program share one helper that
 * returns a process handle the caller must close: one closes it at once, the other passes it to
 * the object it returns.
 */
#include "update/platform_win32.h"

#include <windows.h>

#include <shellapi.h>

#include <vector>

#include "text/utf16.h"
#include "text/wide.h"

namespace tinbrawl {
namespace {

constexpr std::u16string_view DEFAULT_SYSTEM_ROOT = u"C:\\Windows";

// "C:tools" fails here: without a slash after the colon it depends on the current folder of that
// drive.
bool is_absolute_folder(std::u16string_view folder) {
  // "C:\..." or a network share "\\server\...".
  return (folder.size() >= 3 && folder[1] == u':' && (folder[2] == u'\\' || folder[2] == u'/')) ||
         (folder.size() >= 2 && folder[0] == u'\\' && folder[1] == u'\\');
}

bool is_file(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

// Gives up silently after 20 tries 50 ms apart, about a second, so the path may still exist on
// return.
void Win32FileSystem::remove_all(const Path& path) {
  constexpr int TRIES = 20;
  constexpr DWORD BETWEEN_TRIES_MS = 50;
  for (int attempt = 0; attempt < TRIES; ++attempt) {
    files_.remove_all(path);
    if (!files_.exists(path))
      return;
    ::Sleep(BETWEEN_TRIES_MS);
  }
}

bool Win32FileSystem::copy_over(const Path& from, const Path& to) {
  return ::CopyFileW(from.c_str(), to.c_str(), FALSE) != 0;
}

std::optional<std::u16string> environment_variable(const wchar_t* name) {
  std::vector<wchar_t> value(256);
  while (true) {
    const DWORD length =
        ::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (length == 0)
      return ::GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt
                                                        : std::optional<std::u16string>(u"");
    // On success the length leaves out the terminating null; when the buffer is too small it
    // counts it. A value of 300 characters first yields 301, the buffer grows to that, and the
    // next call yields 300, which fits.
    if (length < value.size())
      return utf16_from_wide(std::wstring_view(value.data(), length));
    value.resize(length);
  }
}

std::optional<std::filesystem::path> search_program(std::u16string_view name,
                                                    std::u16string_view search) {
  if (name.empty())
    return std::nullopt;
  while (true) {
    // The last entry has no ";" after it: `end` is then npos and substr takes all that is left.
    const size_t end = search.find(u';');
    std::u16string_view folder = search.substr(0, end);
    if (folder.size() >= 2 && folder.front() == u'"' && folder.back() == u'"')
      folder = folder.substr(1, folder.size() - 2);
    // An empty entry fails this check too, so `candidate.back()` below has a character to look at.
    if (is_absolute_folder(folder)) {
      std::u16string candidate(folder);
      if (candidate.back() != u'\\' && candidate.back() != u'/')
        candidate += u'\\';
      candidate += name;
      if (std::wstring file = wide(candidate); is_file(file))
        return std::filesystem::path(std::move(file));
    }
    if (end == std::u16string_view::npos)
      return std::nullopt;
    search.remove_prefix(end + 1);
  }
}

std::optional<std::wstring> own_module_path() {
  std::vector<wchar_t> path(MAX_PATH);
  // A cut-off path is reported as the full buffer size, so only a smaller length counts as whole.
  // The buffer doubles from 260 up to 33280, the last size within the bound.
  while (path.size() <= 32768 * 2) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0)
      return std::nullopt;
    if (length < path.size())
      return std::wstring(path.data(), length);
    path.resize(path.size() * 2);
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> Win32UpdatePlatform::find_program(std::string_view name) {
  std::u16string file = utf16_from_utf8(name);
  // "curl" becomes "curl.exe", but a name with a dot anywhere stays as it is.
  if (file.find(u'.') == std::u16string::npos)
    file += u".exe";
  const std::optional<std::u16string> search = environment_variable(L"PATH");
  if (!search)
    return std::nullopt;
  return search_program(file, *search);
}

std::filesystem::path Win32UpdatePlatform::tar_program() {
  std::u16string root = environment_variable(L"SystemRoot").value_or(u"");
  // Covers unset and empty alike, and keeps `root.back()` valid.
  if (root.empty())
    root = DEFAULT_SYSTEM_ROOT;
  if (root.back() != u'\\' && root.back() != u'/')
    root += u'\\';
  return std::filesystem::path(wide(root + u"System32\\tar.exe"));
}

std::optional<std::filesystem::path> Win32UpdatePlatform::own_program_path() {
  std::optional<std::wstring> path = own_module_path();
  if (!path)
    return std::nullopt;
  return std::filesystem::path(*path);
}

bool Win32UpdatePlatform::open_in_browser(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(file, error);
  if (error)
    return false;
  const std::wstring folder = full.parent_path().wstring();
  const HINSTANCE result =
      ::ShellExecuteW(nullptr, L"open", full.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL);
  // ShellExecuteW returns no real handle: values up to 32 are error codes.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

namespace {

// The new copy's process, by its handle; nothing is inherited, so it lives on after this one.
HANDLE start_process(const std::filesystem::path& program) {
  const std::wstring application = program.wstring();
  // CreateProcessW may write into its command line, so it gets a modifiable string. The quoting
  // keeps a path with spaces one argument.
  std::wstring line = wide(quoted_argument(utf16_from_wide(application)));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process))
    return nullptr;
  ::CloseHandle(process.hThread);
  return process.hProcess;
}

// Owns the process handle, so a copy would close it twice. Destroying this object leaves the
// program running.
class Win32StartedProgram final : public StartedProgram {
 public:
  explicit Win32StartedProgram(HANDLE process) : process_(process) {}
  Win32StartedProgram(const Win32StartedProgram&) = delete;
  Win32StartedProgram& operator=(const Win32StartedProgram&) = delete;
  ~Win32StartedProgram() override { ::CloseHandle(process_); }
  // TerminateProcess returns before the process is gone, hence the wait, which lasts ten seconds
  // at most.
  void end() override {
    ::TerminateProcess(process_, 1);
    ::WaitForSingleObject(process_, 10000);
  }

 private:
  HANDLE process_;
};

}  // namespace

void Win32UpdatePlatform::start_program(const std::filesystem::path& program) {
  // No arguments, nothing inherited: the new copy lives on after this one ends.
  if (const HANDLE process = start_process(program))
    ::CloseHandle(process);
}

std::unique_ptr<StartedProgram> Win32UpdatePlatform::start_followed_program(
    const std::filesystem::path& program) {
  const HANDLE process = start_process(program);
  // Null would mean that the program runs but cannot be followed.
  if (!process)
    return std::make_unique<ProgramNotStarted>();
  return std::make_unique<Win32StartedProgram>(process);
}

std::shared_ptr<UpdatePlatform> make_system_update_platform() {
  return std::make_shared<Win32UpdatePlatform>();
}

}  // namespace tinbrawl
