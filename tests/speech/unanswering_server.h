#pragma once

// A stand-in speech-dispatcher on a unix socket that speaks just enough of the server's protocol
// for libspeechd, and at one chosen point stops answering until the test lets it go on: the hung
// server of a desktop without working audio.

#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tinbrawl {

enum class StopsAnswering {
  AtConnect,  // the client's first command, which spd_open2 waits for
  AtSpeak,    // the first SPEAK, which spd_say waits for
  Never,      // answers every command (with what `hostile` says, where it says something)
};

// What a hostile server sends instead of its answer to a command (or to a spoken text, "text
// ..."), and whether it hangs up after it; none: the usual answer.
struct HostileAnswer {
  std::string bytes;
  bool hang_up = false;
};
using HostileAnswers = std::function<std::optional<HostileAnswer>(const std::string& line)>;

class UnansweringServer {
 public:
  explicit UnansweringServer(StopsAnswering when, HostileAnswers hostile = {})
      : when_(when), hostile_(std::move(hostile)) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tinbrawl-hung-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr)
      return;
    dir_ = pattern;
    listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket_path();
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (listener_ < 0 ||
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 4) != 0) {
      return;
    }
    thread_ = std::thread([this] { serve(); });
  }
  ~UnansweringServer() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
      thread_.join();
    if (listener_ >= 0)
      close(listener_);
    if (!dir_.empty())
      std::filesystem::remove_all(dir_);
  }
  UnansweringServer(const UnansweringServer&) = delete;
  UnansweringServer& operator=(const UnansweringServer&) = delete;

  bool listening() const { return thread_.joinable(); }
  std::string socket_path() const { return dir_ / "speechd.sock"; }

  // True while the server holds back its answer.
  bool stuck() {
    const std::lock_guard lock(mutex_);
    return stuck_;
  }
  // Waits up to ten seconds for the client to reach the point where the server stops answering.
  bool await_stuck() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return stuck_; });
  }
  // From now on every command is answered, the held-back one first.
  void answer_again() {
    {
      const std::lock_guard lock(mutex_);
      answering_ = true;
    }
    changed_.notify_all();
  }

  // What the clients sent, in order: "text ..." for each spoken text, the commands as they came.
  std::vector<std::string> received() {
    const std::lock_guard lock(mutex_);
    return received_;
  }
  // Waits up to ten seconds for `line` to arrive.
  bool await_received(std::string_view line) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] {
      for (const std::string& got : received_) {
        if (got == line)
          return true;
      }
      return false;
    });
  }

 private:
  bool should_stop() {
    const std::lock_guard lock(mutex_);
    return stopping_;
  }

  void serve() {
    while (!should_stop()) {
      pollfd waiting{listener_, POLLIN, 0};
      if (poll(&waiting, 1, 50) <= 0)
        continue;
      const int client = accept(listener_, nullptr, nullptr);
      if (client < 0)
        continue;
      talk_to(client);
      close(client);
    }
  }

  // One client until it hangs up or the server stops.
  void talk_to(int client) {
    std::string buffer;
    std::string text;
    bool in_text = false;
    int message_id = 0;
    for (;;) {
      std::size_t end = 0;
      while ((end = buffer.find("\r\n")) != std::string::npos) {
        const std::string line = buffer.substr(0, end);
        buffer.erase(0, end + 2);
        if (in_text) {
          if (line != ".") {
            text += text.empty() ? line : "\r\n" + line;
            continue;
          }
          in_text = false;
          record("text " + text);
          if (const std::optional<HostileAnswer> answer = hostile_answer("text " + text)) {
            reply(client, answer->bytes);
            if (answer->hang_up)
              return;
            text.clear();
            continue;
          }
          text.clear();
          reply(client, "225-" + std::to_string(++message_id) + "\r\n225 OK MESSAGE QUEUED\r\n");
          continue;
        }
        record(line);
        const bool is_speak = line == "speak" || line == "SPEAK";
        const bool hang_here =
            when_ == StopsAnswering::AtConnect || (when_ == StopsAnswering::AtSpeak && is_speak);
        if (hang_here && !hold_back_answer())
          return;
        if (const std::optional<HostileAnswer> answer = hostile_answer(line)) {
          reply(client, answer->bytes);
          if (answer->hang_up)
            return;
          in_text = is_speak;
          continue;
        }
        if (is_speak) {
          in_text = true;
          reply(client, "230 OK RECEIVING DATA\r\n");
        } else if (line.starts_with("SET SELF CLIENT_NAME")) {
          reply(client, "208 OK CLIENT NAME SET\r\n");
        } else if (line.starts_with("SET")) {
          reply(client, "202 OK PRIORITY SET\r\n");
        } else if (line.starts_with("CANCEL")) {
          reply(client, "210 OK CANCELED\r\n");
        } else {
          reply(client, "300 ERR UNKNOWN COMMAND\r\n");
        }
      }
      pollfd readable{client, POLLIN, 0};
      if (poll(&readable, 1, 50) <= 0) {
        if (should_stop())
          return;
        continue;
      }
      char chunk[512];
      const ssize_t got = read(client, chunk, sizeof chunk);
      if (got <= 0)
        return;
      buffer.append(chunk, static_cast<std::size_t>(got));
    }
  }

  std::optional<HostileAnswer> hostile_answer(const std::string& line) const {
    return hostile_ ? hostile_(line) : std::nullopt;
  }

  // Until answer_again; false when the server stops meanwhile, which hangs up unanswered.
  bool hold_back_answer() {
    std::unique_lock lock(mutex_);
    stuck_ = !answering_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return answering_ || stopping_; });
    stuck_ = false;
    return !stopping_;
  }

  void record(std::string line) {
    {
      const std::lock_guard lock(mutex_);
      received_.push_back(std::move(line));
    }
    changed_.notify_all();
  }

  static void reply(int client, std::string_view answer) {
    send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
  }

  const StopsAnswering when_;
  const HostileAnswers hostile_;
  std::filesystem::path dir_;
  int listener_ = -1;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stuck_ = false;
  bool answering_ = false;
  bool stopping_ = false;
  std::vector<std::string> received_;
};

}  // namespace tinbrawl
