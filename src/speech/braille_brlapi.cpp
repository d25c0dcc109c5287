#include "speech/braille_brlapi.h"

#include <brlapi.h>
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include "files/problem_report.h"
#include "speech/braille_text.h"
#include "threads/start_thread_posix.h"

namespace tinbrawl {

// The calls of libbrlapi this display makes, on the thread only. The library stays loaded for the
// life of the process.
struct BrlapiDisplay::Library {
  using GetHandleSize = size_t (*)();
  using OpenConnection = brlapi_fileDescriptor (*)(brlapi_handle_t*,
                                                   const brlapi_connectionSettings_t*,
                                                   brlapi_connectionSettings_t*);
  using CloseConnection = void (*)(brlapi_handle_t*);
  using SetExceptionHandler = brlapi__exceptionHandler_t (*)(brlapi_handle_t*,
                                                             brlapi__exceptionHandler_t);
  using EnterTtyMode = int (*)(brlapi_handle_t*, int, const char*);
  using EnterTtyModeWithPath = int (*)(brlapi_handle_t*, const int*, int, const char*);
  using GetDisplaySize = int (*)(brlapi_handle_t*, unsigned int*, unsigned int*);
  using Write = int (*)(brlapi_handle_t*, const brlapi_writeArguments_t*);

  GetHandleSize get_handle_size = nullptr;
  OpenConnection open_connection = nullptr;
  CloseConnection close_connection = nullptr;
  SetExceptionHandler set_exception_handler = nullptr;
  EnterTtyMode enter_tty_mode = nullptr;
  EnterTtyModeWithPath enter_tty_mode_with_path = nullptr;
  GetDisplaySize get_display_size = nullptr;
  Write write = nullptr;

  bool complete() const {
    return get_handle_size && open_connection && close_connection && set_exception_handler &&
           enter_tty_mode && enter_tty_mode_with_path && get_display_size && write;
  }
};

struct BrlapiDisplay::State {
  State(const Library& calls_with, BrlapiSettings settings_with)
      : calls(calls_with), settings(std::move(settings_with)) {}

  const Library calls;
  const BrlapiSettings settings;

  // Guarded by the worker's lock.
  std::optional<std::string> wanted;  // the newest text not yet shown
  bool connect_wanted = true;         // connecting starts as the thread does
  bool connecting = false;
  bool connected = false;
  bool writing = false;

  bool idle() const { return !wanted && !connect_wanted && !connecting && !writing; }
};

namespace {

template <typename F>
F symbol(void* library, const char* name) {
  return reinterpret_cast<F>(::dlsym(library, name));
}

// BrlAPI reports errors that come back from the server through a handler, whose default ends the
// whole program. Every call is made on the display's thread, so the handler only marks the
// connection there as broken.
thread_local bool connection_broken = false;

void note_broken_connection(brlapi_handle_t* /*handle*/, int /*error*/,
                            brlapi_packetType_t /*type*/, const void* /*packet*/, size_t /*size*/) {
  connection_broken = true;
}

// The local socket of a server named by no host or by ":N" (N a number), else none: a host that
// names a computer is reached over the network as named.
std::optional<std::string> local_socket_of(const BrlapiSettings& settings) {
  std::string_view host;
  if (settings.host) {
    host = *settings.host;
  } else if (const char* from_environment = std::getenv("BRLAPI_HOST")) {
    host = from_environment;
  }
  if (!host.empty() && host.front() != ':')
    return std::nullopt;
  std::string_view number = host.empty() ? std::string_view("0") : host.substr(1);
  if (number.empty())
    number = "0";
  unsigned value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // Anything else is libbrlapi's to refuse; it is still no reason to reach for the network.
  if (error != std::errc() || end != number.data() + number.size())
    return std::string(BRLAPI_SOCKETPATH "/") + std::string(number);
  return std::string(BRLAPI_SOCKETPATH "/") + std::to_string(value);
}

bool is_socket(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

bool is_local_connection(int fd) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  return ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
         address.ss_family == AF_UNIX;
}

// One open connection with the display taken over; closed when dropped.
class Connection {
 public:
  Connection(const BrlapiDisplay::Library& calls, const BrlapiSettings& settings)
      : calls_(calls), handle_((calls.get_handle_size() + 7) / 8) {
    brlapi_connectionSettings_t wanted{settings.auth ? settings.auth->c_str() : nullptr,
                                       settings.host ? settings.host->c_str() : nullptr};
    connection_broken = false;
    // Without brltty's socket libbrlapi would try 127.0.0.1:4101 next.
    const std::optional<std::string> local_socket = local_socket_of(settings);
    if (local_socket && !is_socket(*local_socket))
      return;
    const brlapi_fileDescriptor fd = calls_.open_connection(this->handle(), &wanted, nullptr);
    if (fd == BRLAPI_INVALID_FILE_DESCRIPTOR)
      return;
    open_ = true;
    if (local_socket && !is_local_connection(fd)) {
      report_problem("no braille: brltty's local socket went away; the network port is not tried");
      return;
    }
    calls_.set_exception_handler(this->handle(), note_broken_connection);
    // The terminal the game runs in, where brltty knows it; otherwise the root of every
    // terminal, which still reaches a display that nothing else is showing on.
    if (calls_.enter_tty_mode(this->handle(), BRLAPI_TTY_DEFAULT, nullptr) < 0 &&
        calls_.enter_tty_mode_with_path(this->handle(), nullptr, 0, nullptr) < 0) {
      return;
    }
    unsigned int columns = 0;
    unsigned int rows = 0;
    if (calls_.get_display_size(this->handle(), &columns, &rows) < 0 || columns == 0)
      return;
    // Each message is padded to every cell: a size no display has would take all memory.
    const std::uint64_t cells = std::uint64_t{columns} * (rows == 0 ? 1 : rows);
    if (cells > BRLAPI_MOST_CELLS) {
      report_problem("no braille: the server names a display larger than any real one",
                     std::to_string(columns) + " x " + std::to_string(rows) + " cells");
      return;
    }
    cells_ = static_cast<std::size_t>(cells);
  }
  ~Connection() {
    if (open_)
      calls_.close_connection(handle());
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool usable() const { return open_ && cells_ > 0 && !connection_broken; }

  bool show(std::string_view text) {
    const std::string line = braille_line(text, cells_);
    brlapi_writeArguments_t arguments = BRLAPI_WRITEARGUMENTS_INITIALIZER;
    arguments.regionBegin = 1;
    arguments.regionSize = static_cast<int>(cells_);
    arguments.text = line.c_str();
    arguments.textSize = static_cast<int>(line.size());
    arguments.cursor = BRLAPI_CURSOR_OFF;
    arguments.charset = "UTF-8";
    return calls_.write(handle(), &arguments) == 0 && !connection_broken;
  }

 private:
  brlapi_handle_t* handle() { return reinterpret_cast<brlapi_handle_t*>(handle_.data()); }

  const BrlapiDisplay::Library& calls_;
  std::vector<std::uint64_t> handle_;  // BrlAPI's opaque handle, suitably aligned
  bool open_ = false;
  std::size_t cells_ = 0;
};

}  // namespace

std::unique_ptr<BrlapiDisplay> BrlapiDisplay::load(MonotonicClock& clock, BrlapiSettings settings) {
  void* library = ::dlopen("libbrlapi.so.0.8", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr)
    return nullptr;
  Library calls;
  calls.get_handle_size = symbol<Library::GetHandleSize>(library, "brlapi_getHandleSize");
  calls.open_connection = symbol<Library::OpenConnection>(library, "brlapi__openConnection");
  calls.close_connection = symbol<Library::CloseConnection>(library, "brlapi__closeConnection");
  calls.set_exception_handler =
      symbol<Library::SetExceptionHandler>(library, "brlapi__setExceptionHandler");
  calls.enter_tty_mode = symbol<Library::EnterTtyMode>(library, "brlapi__enterTtyMode");
  calls.enter_tty_mode_with_path =
      symbol<Library::EnterTtyModeWithPath>(library, "brlapi__enterTtyModeWithPath");
  calls.get_display_size = symbol<Library::GetDisplaySize>(library, "brlapi__getDisplaySize");
  calls.write = symbol<Library::Write>(library, "brlapi__write");
  if (!calls.complete()) {
    report_problem("no braille: libbrlapi.so.0.8 lacks some of its calls");
    return nullptr;
  }
  return std::unique_ptr<BrlapiDisplay>(new BrlapiDisplay(clock, calls, std::move(settings)));
}

BrlapiDisplay::BrlapiDisplay(MonotonicClock& clock, const Library& calls, BrlapiSettings settings)
    : clock_(clock),
      worker_(run_thread, BRLAPI_STOP_WAIT, calls, std::move(settings)),
      next_connect_(clock_.now_seconds() + BRLAPI_RECONNECT_INTERVAL_SECONDS) {
  // Without its thread nothing is ever shown.
  if (!worker_.started())
    report_problem("no braille: the braille thread cannot be started");
}

// The worker lets the connection go, or is left behind waiting for a server that does not answer.
BrlapiDisplay::~BrlapiDisplay() = default;

void BrlapiDisplay::show(std::string_view text) {
  const double now = clock_.now_seconds();
  worker_.with_lock([&](Shared& s) {
    if (s.finished)
      return;
    // A connection being made shows the newest message once it is there.
    s.wanted = std::string(text);
    if (!s.connected && !s.connecting && !s.connect_wanted &&
        (!next_connect_ || now >= *next_connect_)) {
      next_connect_ = now + BRLAPI_RECONNECT_INTERVAL_SECONDS;
      s.connect_wanted = true;
    }
    s.wake.notify_one();
  });
}

bool BrlapiDisplay::wait_until_idle(std::chrono::milliseconds limit) {
  return worker_.wait_until(limit, [](const Shared& s) { return s.idle(); });
}

bool BrlapiDisplay::connected() {
  return worker_.with_lock([](const Shared& s) { return s.connected; });
}

void BrlapiDisplay::run_thread(Shared& s, std::unique_lock<std::mutex>& lock) {
  std::unique_ptr<Connection> connection;
  bool retried = false;  // a failed write has already been answered by a new connection
  const auto drop_connection = [&] {
    s.connected = false;
    lock.unlock();
    connection.reset();
    lock.lock();
  };
  for (;;) {
    if (s.stopping)
      break;
    if (s.connect_wanted) {
      s.connect_wanted = false;
      s.connecting = true;
      lock.unlock();
      connection.reset();
      auto opened = std::make_unique<Connection>(s.calls, s.settings);
      if (!opened->usable())
        opened.reset();
      lock.lock();
      connection = std::move(opened);
      s.connected = connection != nullptr;
      s.connecting = false;
      s.changed.notify_all();
      continue;
    }
    if (s.wanted) {
      std::string text = std::move(*s.wanted);
      s.wanted.reset();
      if (!connection) {
        s.changed.notify_all();
        continue;
      }
      s.writing = true;
      lock.unlock();
      const bool shown = connection->show(text);
      lock.lock();
      s.writing = false;
      if (!shown) {
        drop_connection();
        // brltty may have started again since: one new connection, at once, for this message.
        if (!retried) {
          retried = true;
          s.connect_wanted = true;
          if (!s.wanted)
            s.wanted = std::move(text);
        }
      } else {
        retried = false;
      }
      s.changed.notify_all();
      continue;
    }
    s.changed.notify_all();
    s.wake.wait(lock, [&] { return s.stopping || s.connect_wanted || s.wanted; });
  }
  drop_connection();
}

}  // namespace tinbrawl
