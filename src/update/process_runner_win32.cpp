#include "update/process_runner_win32.h"

#include <windows.h>

#include <array>
#include <chrono>
#include <memory>
#include <utility>

#include "text/utf16.h"
#include "text/wide.h"

namespace tinbrawl {
namespace {

// Closes what it holds when it goes out of scope.
struct Handle {
  HANDLE value = nullptr;
  Handle() = default;
  explicit Handle(HANDLE h) : value(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  Handle(Handle&& other) noexcept : value(std::exchange(other.value, nullptr)) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle& operator=(Handle&&) = delete;
  ~Handle() { reset(); }
  void reset() {
    if (value)
      ::CloseHandle(value);
    value = nullptr;
  }
};

// A job whose processes all end when its last handle is closed.
Handle killing_job() {
  Handle job(::CreateJobObjectW(nullptr, nullptr));
  if (!job.value)
    return job;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!::SetInformationJobObject(job.value, JobObjectExtendedLimitInformation, &limits,
                                 sizeof limits))
    job.reset();
  return job;
}

// Once the program itself has ended, whatever it left running goes too: its leftovers might
// otherwise hold the output pipe open for ever.
VOID CALLBACK end_leftovers(PVOID job, BOOLEAN) {
  ::TerminateJobObject(job, 1);
}

Handle open_nul(DWORD access) {
  // The handle must be inheritable, or it could not be passed on through the child's handle list.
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
      // Held back until the next character shows whether the run needs doubling. For a\"b one
      // backslash is pending at the quote, so 1 * 2 + 1 = 3 are written before it: a\\\"b.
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
  // The surrounding quotes are written even for an empty argument, which would otherwise vanish
  // from the command line.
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

ProcessRun Win32ProcessRunner::run_with(const std::filesystem::path& program,
                                        const std::vector<std::string>& arguments,
                                        uint64_t output_limit, const ProcessOptions& options) {
  ProcessControl own_control;
  ProcessControl& control = options.control ? *options.control : own_control;
  ProcessRun result;
  if (control.stopped())
    return result;
  // Without a job nothing could end the program's own children: it is not started.
  Handle job = killing_job();
  if (!job.value)
    return result;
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
                       CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED, nullptr,
                       options.working_folder.empty() ? nullptr : options.working_folder.c_str(),
                       &startup.StartupInfo, &process);
  ::DeleteProcThreadAttributeList(list);
  if (!created)
    return result;
  Handle child(process.hProcess);
  Handle thread(process.hThread);
  // In the job before it runs a single instruction, so that nothing it starts escapes it.
  if (!::AssignProcessToJobObject(job.value, child.value)) {
    ::TerminateProcess(child.value, 1);
    ::WaitForSingleObject(child.value, INFINITE);
    return result;
  }
  result.started = true;
  HANDLE job_handle = job.value;
  control.started([job_handle] { ::TerminateJobObject(job_handle, 1); });
  HANDLE ended_wait = nullptr;
  if (!::RegisterWaitForSingleObject(&ended_wait, child.value, end_leftovers, job_handle, INFINITE,
                                     WT_EXECUTEONLYONCE))
    ended_wait = nullptr;
  ::ResumeThread(thread.value);
  // The pipe ends when the child (and whatever it started) closes its copy.
  write_end.reset();
  input.reset();
  errors.reset();

  const RunWatch watch(options);
  const auto stop = [&] {
    result.stopped = true;
    ::TerminateJobObject(job_handle, 1);
  };
  std::array<char, 65536> buffer;
  while (true) {
    // Watched, the pipe is read only when it holds something (or is broken, when a read ends at
    // once), so that the deadline is kept while the program is silent.
    if (watch.active()) {
      DWORD waiting = 0;
      if (::PeekNamedPipe(read_end.value, nullptr, 0, nullptr, &waiting, nullptr) && waiting == 0) {
        if (watch.says_stop()) {
          stop();
          break;
        }
        // Once the program has ended, whatever it wrote is in the pipe already; a program it
        // started may hold the pipe open, so nothing more is waited for.
        if (::WaitForSingleObject(child.value, static_cast<DWORD>(RunWatch::PERIOD.count())) ==
                WAIT_OBJECT_0 &&
            ::PeekNamedPipe(read_end.value, nullptr, 0, nullptr, &waiting, nullptr) && waiting == 0)
          break;
        continue;
      }
      // A chatty program keeps its deadline too.
      if (watch.says_stop()) {
        stop();
        break;
      }
    }
    DWORD got = 0;
    if (!::ReadFile(read_end.value, buffer.data(), static_cast<DWORD>(buffer.size()), &got,
                    nullptr) ||
        got == 0)
      break;
    result.output.append(buffer.data(), got);
    control.collected(result.output.size());
    if (result.output.size() > output_limit) {
      result.output_too_long = true;
      ::TerminateJobObject(job.value, 1);
      break;
    }
  }
  read_end.reset();
  // A program that closed its output may still run on: the watch holds for it too.
  if (watch.active() && !result.stopped && !result.output_too_long) {
    while (::WaitForSingleObject(child.value, static_cast<DWORD>(RunWatch::PERIOD.count())) ==
           WAIT_TIMEOUT) {
      if (watch.says_stop()) {
        stop();
        break;
      }
    }
  }
  ::WaitForSingleObject(child.value, INFINITE);
  // The job must outlive the callback that may still end it.
  if (ended_wait)
    ::UnregisterWaitEx(ended_wait, INVALID_HANDLE_VALUE);
  control.finished();
  // Whatever the program left running ends with it.
  ::TerminateJobObject(job.value, 1);
  // A stop wins over an end that came at the same moment: the run counts as stopped.
  if (control.stopped())
    result.stopped = true;
  DWORD code = 0;
  if (!result.output_too_long && !result.stopped && ::GetExitCodeProcess(child.value, &code))
    result.exit_code = static_cast<int>(code);
  return result;
}

}  // namespace tinbrawl
