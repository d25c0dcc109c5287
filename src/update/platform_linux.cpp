#include "update/platform_linux.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#include "text/utf8_path.h"
#include "threads/start_thread.h"
#include "update/program_search.h"

extern char** environ;

namespace tinbrawl {
namespace {

// What the C library searches when PATH is not set.
constexpr std::string_view DEFAULT_SEARCH_PATH = "/usr/local/bin:/usr/bin:/bin";
// xdg-open usually hands the file on and ends at once; one that is still running after this
// is taken to be the browser itself.
constexpr std::chrono::milliseconds BROWSER_ANSWER_WAIT{2000};
constexpr std::chrono::milliseconds BROWSER_POLL{20};

// Where the child's standard input and output go.
enum class ChildStreams : uint8_t { Inherited, Discarded };
// A new copy of the game must not end with this one's terminal session.
enum class ChildSession : uint8_t { Shared, Own };

// Starts the program with the given arguments (no shell); none when it could not start.
std::optional<pid_t> spawn(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments, ChildStreams streams,
                           ChildSession session) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (streams == ChildStreams::Discarded) {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all;
  sigfillset(&all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (session == ChildSession::Own)
    flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&attributes, flags);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int error =
      ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0)
    return std::nullopt;
  return pid;
}

// Waits for the child on a thread of its own, so that it leaves no zombie behind.
void reap_later(pid_t pid) {
  // Without a thread the child stays a zombie until the game ends; nothing else is lost.
  (void)start_detached_thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  });
}

}  // namespace

bool is_executable_file(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::filesystem::path> LinuxUpdatePlatform::find_program(std::string_view name) {
  const char* path = std::getenv("PATH");
  return tinbrawl::find_program(name, path ? std::string_view(path) : DEFAULT_SEARCH_PATH, ':',
                                is_executable_file);
}

std::optional<std::filesystem::path> LinuxUpdatePlatform::own_program_path() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || path.empty())
    return std::nullopt;
  return path;
}

bool LinuxUpdatePlatform::open_in_browser(const std::filesystem::path& file) {
  const std::optional<std::filesystem::path> opener = find_program("xdg-open");
  if (!opener)
    return false;
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(file, error);
  if (error)
    return false;
  const std::optional<pid_t> pid =
      spawn(*opener, {utf8_path(full)}, ChildStreams::Discarded, ChildSession::Shared);
  if (!pid)
    return false;
  const auto deadline = std::chrono::steady_clock::now() + BROWSER_ANSWER_WAIT;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    const pid_t done = ::waitpid(*pid, &status, WNOHANG);
    if (done == *pid)
      return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (done < 0 && errno != EINTR)
      return false;
    std::this_thread::sleep_for(BROWSER_POLL);
  }
  reap_later(*pid);
  return true;
}

void LinuxUpdatePlatform::start_program(const std::filesystem::path& program) {
  // The parent ends right after this; the child is then adopted and reaped by the system.
  (void)spawn(program, {}, ChildStreams::Inherited, ChildSession::Own);
}

namespace {

class LinuxStartedProgram final : public StartedProgram {
 public:
  explicit LinuxStartedProgram(pid_t pid) : pid_(pid) {}
  void end() override {
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }

 private:
  pid_t pid_;
};

}  // namespace

std::unique_ptr<StartedProgram> LinuxUpdatePlatform::start_followed_program(
    const std::filesystem::path& program) {
  const std::optional<pid_t> pid = spawn(program, {}, ChildStreams::Inherited, ChildSession::Own);
  if (!pid)
    return std::make_unique<ProgramNotStarted>();
  return std::make_unique<LinuxStartedProgram>(*pid);
}

std::shared_ptr<UpdatePlatform> make_system_update_platform() {
  return std::make_shared<LinuxUpdatePlatform>();
}

}  // namespace tinbrawl
