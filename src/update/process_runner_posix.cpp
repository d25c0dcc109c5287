#include "update/process_runner_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>

extern char** environ;

namespace tinbrawl {
namespace {

// Closes what it holds when it goes out of scope.
struct Descriptor {
  int fd = -1;
  ~Descriptor() { reset(); }
  void reset() {
    if (fd >= 0)
      ::close(fd);
    fd = -1;
  }
};

// The child starts with every signal at its default and none blocked, whatever the game set
// for itself (an ignored SIGPIPE would otherwise be inherited).
struct SpawnAttributes {
  posix_spawnattr_t value;
  SpawnAttributes() {
    posix_spawnattr_init(&value);
    sigset_t all;
    sigfillset(&all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&value, &all);
    posix_spawnattr_setsigmask(&value, &none);
    posix_spawnattr_setflags(&value, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&value); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
};

struct FileActions {
  posix_spawn_file_actions_t value;
  FileActions() { posix_spawn_file_actions_init(&value); }
  ~FileActions() { posix_spawn_file_actions_destroy(&value); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
};

// How often a run with a deadline or a watch looks at its program.
constexpr std::chrono::milliseconds WATCH_PERIOD{100};

std::optional<int> wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR)
      return std::nullopt;
  if (WIFEXITED(status))
    return WEXITSTATUS(status);
  return std::nullopt;
}

}  // namespace

ProcessRun PosixProcessRunner::run(const std::filesystem::path& program,
                                   const std::vector<std::string>& arguments,
                                   uint64_t output_limit) {
  return run_with(program, arguments, output_limit, {});
}

ProcessRun PosixProcessRunner::run_with(const std::filesystem::path& program,
                                        const std::vector<std::string>& arguments,
                                        uint64_t output_limit, const ProcessOptions& options) {
  ProcessRun result;
  std::array<int, 2> pipe_ends{-1, -1};
  // Close-on-exec, so that a program started by another worker meanwhile never holds this
  // pipe open.
  if (::pipe2(pipe_ends.data(), O_CLOEXEC) != 0)
    return result;
  Descriptor read_end{pipe_ends[0]};
  Descriptor write_end{pipe_ends[1]};

  FileActions actions;
  posix_spawn_file_actions_addopen(&actions.value, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions.value, write_end.fd, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions.value, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (!options.working_folder.empty() &&
      posix_spawn_file_actions_addchdir_np(&actions.value, options.working_folder.c_str()) != 0)
    return result;
  SpawnAttributes attributes;

  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  if (::posix_spawn(&pid, program.c_str(), &actions.value, &attributes.value, argv.data(),
                    environ) != 0)
    return result;
  result.started = true;
  write_end.reset();

  const bool watched = options.deadline || options.keep_going;
  const auto started_at = std::chrono::steady_clock::now();
  const auto must_stop = [&] {
    return (options.deadline &&
            std::chrono::steady_clock::now() - started_at >= *options.deadline) ||
           (options.keep_going && !options.keep_going());
  };
  const auto stop = [&] {
    result.stopped = true;
    ::kill(pid, SIGKILL);
  };
  std::array<char, 65536> buffer;
  while (true) {
    if (watched) {
      pollfd readable{.fd = read_end.fd, .events = POLLIN, .revents = 0};
      const int ready = ::poll(&readable, 1, static_cast<int>(WATCH_PERIOD.count()));
      if (ready < 0 && errno != EINTR)
        break;
      if (must_stop()) {
        stop();
        break;
      }
      if (ready <= 0)
        continue;
    }
    const ssize_t got = ::read(read_end.fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    result.output.append(buffer.data(), static_cast<size_t>(got));
    if (result.output.size() > output_limit) {
      result.output_too_long = true;
      ::kill(pid, SIGKILL);
      break;
    }
  }
  read_end.reset();
  // A program that closed its output may still run on: the deadline holds for it too.
  if (watched && !result.stopped && !result.output_too_long) {
    int status = 0;
    while (true) {
      const pid_t done = ::waitpid(pid, &status, WNOHANG);
      if (done == pid) {
        if (WIFEXITED(status))
          result.exit_code = WEXITSTATUS(status);
        return result;
      }
      if (done < 0 && errno != EINTR)
        return result;
      if (must_stop()) {
        stop();
        break;
      }
      ::poll(nullptr, 0, static_cast<int>(WATCH_PERIOD.count()));
    }
  }
  result.exit_code = wait_for(pid);
  if (result.stopped)
    result.exit_code.reset();
  return result;
}

}  // namespace tinbrawl
