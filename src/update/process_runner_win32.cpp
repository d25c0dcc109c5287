#include "update/process_runner_win32.h"

#include <windows.h>

#include <array>
#include <chrono>
#include <memory>

#include "text/utf16.h"
#include "text/wide.h"

namespace tinbrawl {
namespace {

// Closes what it holds when it goes out of scope.
struct Handle {
  HANDLE value = nullptr;
  Handle() = default;
  explicit Handle(HANDLE h) : value(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { reset(); }
  void reset() {
    if (value)
      ::CloseHandle(value);
    value = nullptr;
  }
};

// How often a run with a deadline or a watch looks at its program.
constexpr DWORD WATCH_PERIOD_MS = 100;

Handle open_nul(DWORD access) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return Handle(::CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              OPEN_EXISTING, 0, nullptr));
}

}  // namespace

std::u16string quoted_argument(std::u16string_view argument) {
  std::u16string out = u"\"";
  size_t backslashes = 0;
  for (const char16_t c : argument) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal unless a quote follows them: then each one must be doubled, and
    // the quote itself escaped.
    if (c == u'"')
      backslashes = backslashes * 2 + 1;
    out.append(backslashes, u'\\');
    backslashes = 0;
    out += c;
  }
  // The closing quote follows: the backslashes before it are doubled too.
  out.append(backslashes * 2, u'\\');
  out += u'"';
  return out;
}

std::u16string command_line(const std::filesystem::path& program,
                            const std::vector<std::string>& arguments) {
  std::u16string line = quoted_argument(utf16_from_wide(program.native()));
  for (const std::string& argument : arguments) {
    line += u' ';
    line += quoted_argument(utf16_from_utf8(argument));
  }
  return line;
}

ProcessRun Win32ProcessRunner::run(const std::filesystem::path& program,
                                   const std::vector<std::string>& arguments,
                                   uint64_t output_limit) {
  return run_with(program, arguments, output_limit, {});
}

ProcessRun Win32ProcessRunner::run_with(const std::filesystem::path& program,
                                        const std::vector<std::string>& arguments,
                                        uint64_t output_limit, const ProcessOptions& options) {
  ProcessRun result;
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_raw = nullptr;
  HANDLE write_raw = nullptr;
  if (!::CreatePipe(&read_raw, &write_raw, &inherit, 0))
    return result;
  Handle read_end(read_raw);
  Handle write_end(write_raw);
  // Only the child's end is inherited.
  ::SetHandleInformation(read_end.value, HANDLE_FLAG_INHERIT, 0);
  Handle input = open_nul(GENERIC_READ);
  Handle errors = open_nul(GENERIC_WRITE);
  if (!input.value || !errors.value)
    return result;

  std::array<HANDLE, 3> inherited = {input.value, write_end.value, errors.value};
  SIZE_T list_size = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
  auto list_memory = std::make_unique<unsigned char[]>(list_size);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_memory.get());
  if (!::InitializeProcThreadAttributeList(list, 1, 0, &list_size))
    return result;
  const bool listed =
      ::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(),
                                  sizeof inherited, nullptr, nullptr) != 0;

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input.value;
  startup.StartupInfo.hStdOutput = write_end.value;
  startup.StartupInfo.hStdError = errors.value;
  startup.lpAttributeList = list;

  std::wstring line = wide(command_line(program, arguments));
  PROCESS_INFORMATION process{};
  const BOOL created =
      listed &&
      ::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                       CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr,
                       options.working_folder.empty() ? nullptr : options.working_folder.c_str(),
                       &startup.StartupInfo, &process);
  ::DeleteProcThreadAttributeList(list);
  if (!created)
    return result;
  result.started = true;
  Handle child(process.hProcess);
  Handle thread(process.hThread);
  // The pipe ends when the child (and whatever it started) closes its copy.
  write_end.reset();
  input.reset();
  errors.reset();

  const bool watched = options.deadline || options.keep_going;
  const auto started_at = std::chrono::steady_clock::now();
  const auto must_stop = [&] {
    return (options.deadline &&
            std::chrono::steady_clock::now() - started_at >= *options.deadline) ||
           (options.keep_going && !options.keep_going());
  };
  std::array<char, 65536> buffer;
  while (true) {
    // Watched, the pipe is read only when it holds something (or is broken, when a read ends at
    // once), so that the deadline is kept while the program is silent.
    if (watched) {
      DWORD waiting = 0;
      if (::PeekNamedPipe(read_end.value, nullptr, 0, nullptr, &waiting, nullptr) && waiting == 0) {
        if (must_stop()) {
          result.stopped = true;
          ::TerminateProcess(child.value, 1);
          break;
        }
        // Once the program has ended, whatever it wrote is in the pipe already; a program it
        // started may hold the pipe open, so nothing more is waited for.
        if (::WaitForSingleObject(child.value, WATCH_PERIOD_MS) == WAIT_OBJECT_0 &&
            ::PeekNamedPipe(read_end.value, nullptr, 0, nullptr, &waiting, nullptr) && waiting == 0)
          break;
        continue;
      }
    }
    DWORD got = 0;
    if (!::ReadFile(read_end.value, buffer.data(), static_cast<DWORD>(buffer.size()), &got,
                    nullptr) ||
        got == 0)
      break;
    result.output.append(buffer.data(), got);
    if (result.output.size() > output_limit) {
      result.output_too_long = true;
      ::TerminateProcess(child.value, 1);
      break;
    }
  }
  read_end.reset();
  // A program that closed its output may still run on: the deadline holds for it too.
  if (watched && !result.stopped && !result.output_too_long) {
    while (::WaitForSingleObject(child.value, WATCH_PERIOD_MS) == WAIT_TIMEOUT) {
      if (must_stop()) {
        result.stopped = true;
        ::TerminateProcess(child.value, 1);
        break;
      }
    }
  }
  ::WaitForSingleObject(child.value, INFINITE);
  DWORD code = 0;
  if (!result.output_too_long && !result.stopped && ::GetExitCodeProcess(child.value, &code))
    result.exit_code = static_cast<int>(code);
  return result;
}

}  // namespace tinbrawl
