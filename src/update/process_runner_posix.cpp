#include "update/process_runner_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <functional>

extern char** environ;

namespace tinbrawl {
namespace {

constexpr int LEFTOVER_CHECK_MILLISECONDS = 200;

// Closes what it holds when it goes out of scope.
struct Descriptor {
  // -1 means nothing is held, so reset() may be called early and again by the destructor.
  int fd = -1;
  ~Descriptor() { reset(); }
  void reset() {
    if (fd >= 0)
      ::close(fd);
    fd = -1;
  }
};

// Between fork and exec only async-signal-safe calls: the game has other threads, whose locks
// the child's copy of memory may hold.
[[noreturn]] void become_program(const char* program, char* const* argv, const char* folder,
                                 int output, int report_failure, pid_t game) {
  ::setpgid(0, 0);
  // Dies with the thread that started it; if that is already gone, the signal would never come.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != game)
    ::_exit(127);
  // Every signal at its default and none blocked, whatever the game set for itself (an ignored
  // SIGPIPE would otherwise be inherited).
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number)
    (void)::sigaction(signal_number, &default_action, nullptr);
  sigset_t none;
  sigemptyset(&none);
  (void)::sigprocmask(SIG_SETMASK, &none, nullptr);
  const int input = ::open("/dev/null", O_RDONLY);
  const int errors = ::open("/dev/null", O_WRONLY);
  if (input < 0 || errors < 0 || ::dup2(input, STDIN_FILENO) < 0 ||
      ::dup2(output, STDOUT_FILENO) < 0 || ::dup2(errors, STDERR_FILENO) < 0)
    ::_exit(127);
  if (folder == nullptr || ::chdir(folder) == 0)
    ::execve(program, argv, environ);
  const int error = errno;
  (void)!::write(report_failure, &error, sizeof error);
  ::_exit(127);
}

// Without reaping it; a program that cannot be waited for counts as ended.
bool has_ended(pid_t pid) {
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
    return info.si_pid == pid;
  return errno != EINTR;
}

// Waits for the program to end without reaping it, so that its process id (and so its group's)
// cannot be given to another process while the control may still end the group. A watch, when
// given, is looked at meanwhile and `stop` called once it says so: a program that closed its
// output may still run on.
std::optional<int> wait_for(pid_t pid, ProcessControl& control, const RunWatch* watch = nullptr,
                            const std::function<void()>& stop = nullptr) {
  if (watch && watch->active()) {
    while (!has_ended(pid)) {
      if (watch->says_stop()) {
        stop();
        break;
      }
      (void)::poll(nullptr, 0, static_cast<int>(RunWatch::PERIOD.count()));
    }
  }
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  // Whatever the program left running in its group ends with it.
  ::kill(-pid, SIGKILL);
  control.finished();
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR)
      return std::nullopt;
  if (WIFEXITED(status))
    return WEXITSTATUS(status);
  return std::nullopt;
}

}  // namespace

ProcessRun PosixProcessRunner::run_with(const std::filesystem::path& program,
                                        const std::vector<std::string>& arguments,
                                        uint64_t output_limit, const ProcessOptions& options) {
  ProcessControl own_control;
  ProcessControl& control = options.control ? *options.control : own_control;
  ProcessRun result;
  if (control.stopped())
    return result;
  // Close-on-exec, so that a program started by another worker meanwhile never holds these
  // pipes open.
  std::array<int, 2> pipe_ends{-1, -1};
  if (::pipe2(pipe_ends.data(), O_CLOEXEC) != 0)
    return result;
  Descriptor read_end{pipe_ends[0]};
  Descriptor write_end{pipe_ends[1]};
  std::array<int, 2> failure_ends{-1, -1};
  if (::pipe2(failure_ends.data(), O_CLOEXEC) != 0)
    return result;
  Descriptor failure_read{failure_ends[0]};
  Descriptor failure_write{failure_ends[1]};

  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  const char* folder = options.working_folder.empty() ? nullptr : options.working_folder.c_str();
  const pid_t game = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0)
    return result;
  if (pid == 0)
    become_program(program.c_str(), argv.data(), folder, write_end.fd, failure_write.fd, game);
  // Also from this side, so that the group exists before anyone may end it.
  (void)::setpgid(pid, pid);
  write_end.reset();
  failure_write.reset();
  control.started([pid] { ::kill(-pid, SIGKILL); });

  int exec_error = 0;
  ssize_t failure_bytes = 0;
  do {
    failure_bytes = ::read(failure_read.fd, &exec_error, sizeof exec_error);
  } while (failure_bytes < 0 && errno == EINTR);
  if (failure_bytes > 0) {
    (void)wait_for(pid, control);
    return result;
  }
  result.started = true;

  const RunWatch watch(options);
  const auto stop = [&] {
    result.stopped = true;
    ::kill(-pid, SIGKILL);
  };
  const int period =
      static_cast<int>(watch.active() ? RunWatch::PERIOD.count() : LEFTOVER_CHECK_MILLISECONDS);
  std::array<char, 65536> buffer;
  bool leftovers_ended = false;
  while (true) {
    pollfd readable{read_end.fd, POLLIN, 0};
    const int ready = ::poll(&readable, 1, period);
    if (ready < 0 && errno == EINTR)
      continue;
    // Looked at whether or not the program writes, so that a chatty one keeps its deadline too.
    if (watch.says_stop()) {
      stop();
      break;
    }
    if (ready == 0) {
      // Once the program itself has ended, whatever it left running goes too: its leftovers
      // might otherwise hold the output pipe open for ever.
      if (!leftovers_ended && has_ended(pid)) {
        ::kill(-pid, SIGKILL);
        leftovers_ended = true;
      }
      continue;
    }
    const ssize_t got = ::read(read_end.fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    result.output.append(buffer.data(), static_cast<size_t>(got));
    control.collected(result.output.size());
    if (result.output.size() > output_limit) {
      result.output_too_long = true;
      ::kill(-pid, SIGKILL);
      break;
    }
  }
  read_end.reset();
  const bool still_watched = !result.stopped && !result.output_too_long;
  result.exit_code = wait_for(pid, control, still_watched ? &watch : nullptr, stop);
  // A stop wins over an end that came at the same moment: the run counts as stopped.
  if (result.stopped || control.stopped()) {
    result.stopped = true;
    result.exit_code.reset();
  }
  return result;
}

}  // namespace tinbrawl
