#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "speech/braille_brlapi.h"

namespace tinbrawl {

// The payloads of the write packets a fake display was given, from the server's thread.
struct BrlapiWrites {
  std::mutex mutex;
  std::condition_variable added;
  std::vector<std::string> payloads;

  void add(std::string_view payload) {
    const std::lock_guard lock(mutex);
    payloads.emplace_back(payload);
    added.notify_all();
  }
  // The payloads once there are `count` of them, or as many as came within `limit`.
  std::vector<std::string> await(size_t count, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex);
    added.wait_for(lock, limit, [&] { return payloads.size() >= count; });
    return payloads;
  }
};

// A BrlAPI server on a loopback port, for tests and the fuzzer: it greets each client and answers
// each packet the client sends with what `answer` returns (raw bytes, headers included: any junk
// can be sent), then hangs up when `answer` says so. Every connection is served in turn on one
// thread of its own; each connection starts with a fresh `answer` from `make_answer`.
class FakeBrlapiServer {
 public:
  struct Reply {
    std::string bytes;
    bool hang_up = false;
  };
  // Given the type and payload of the client's packet; an empty type (0) is the greeting.
  using Answer = std::function<Reply(uint32_t type, std::string_view payload)>;
  using MakeAnswer = std::function<Answer()>;

  static std::string packet(uint32_t type, std::string_view payload) {
    std::string bytes = word(static_cast<uint32_t>(payload.size())) + word(type);
    bytes.append(payload);
    return bytes;
  }
  static std::string word(uint32_t value) {
    const uint32_t network = htonl(value);
    return std::string(reinterpret_cast<const char*>(&network), sizeof network);
  }

  // What brltty says to a client that asks nothing of it: its version, no key needed, a display
  // of `columns` x `rows` cells, every other packet acknowledged. The texts written are kept.
  static MakeAnswer display(uint32_t columns, uint32_t rows, BrlapiWrites* written) {
    return [=] {
      return [=](uint32_t type, std::string_view payload) -> Reply {
        switch (type) {
          case 0:
            return {packet('v', word(8))};
          case 'v':
            return {packet('a', word('N'))};
          case 's':
            return {packet('s', word(columns) + word(rows))};
          case 'w':
            written->add(payload);
            return {};  // writes are not acknowledged
          default:
            return {packet('A', "")};
        }
      };
    };
  }

  // `quiet_limit`: a client that says nothing for this long is waiting for more than the answers
  // give, and is hung up on (none: it is waited for until the server goes).
  explicit FakeBrlapiServer(MakeAnswer make_answer,
                            std::optional<std::chrono::milliseconds> quiet_limit = std::nullopt)
      : make_answer_(std::move(make_answer)), quiet_limit_(quiet_limit) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port_ = ntohs(address.sin_port);
    // BrlAPI names ports as offsets from 4101; the system's own choice is always far above it.
    if (port_ > 4101 && ::listen(listener_, 8) == 0)
      thread_ = std::thread([this] { serve(); });
  }
  ~FakeBrlapiServer() {
    stopping_ = true;
    if (thread_.joinable())
      thread_.join();
    ::close(listener_);
  }
  FakeBrlapiServer(const FakeBrlapiServer&) = delete;
  FakeBrlapiServer& operator=(const FakeBrlapiServer&) = delete;

  bool listening() const { return thread_.joinable(); }
  // The settings through which a BrlapiDisplay reaches this server.
  BrlapiSettings settings() const { return {"127.0.0.1:" + std::to_string(port_ - 4101), "none"}; }
  // The local server whose number leads libbrlapi, when it finds no local socket, to this port.
  std::string local_host() const { return ":" + std::to_string(port_ - 4101); }
  int connections() const { return connections_; }

 private:
  bool wait_readable(int fd, std::optional<std::chrono::milliseconds> limit = std::nullopt) const {
    pollfd wanted{.fd = fd, .events = POLLIN, .revents = 0};
    const auto give_up = std::chrono::steady_clock::now() + limit.value_or(std::chrono::hours(1));
    while (!stopping_ && std::chrono::steady_clock::now() < give_up) {
      if (::poll(&wanted, 1, 10) > 0)
        return true;
    }
    return false;
  }

  bool read_exactly(int fd, char* into, size_t size) const {
    size_t got = 0;
    while (got < size) {
      if (!wait_readable(fd, quiet_limit_))
        return false;
      const ssize_t read = ::read(fd, into + got, size - got);
      if (read <= 0)
        return false;
      got += static_cast<size_t>(read);
    }
    return true;
  }

  static bool send_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0)
        return false;
      bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
  }

  void serve() {
    while (!stopping_) {
      if (!wait_readable(listener_))
        return;
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0)
        continue;
      ++connections_;
      talk(client);
      ::close(client);
    }
  }

  void talk(int client) {
    const Answer answer = make_answer_();
    Reply reply = answer(0, {});
    while (send_all(client, reply.bytes) && !reply.hang_up) {
      char header[8];
      if (!read_exactly(client, header, sizeof header))
        return;
      uint32_t size = 0;
      uint32_t type = 0;
      std::memcpy(&size, header, 4);
      std::memcpy(&type, header + 4, 4);
      size = ntohl(size);
      type = ntohl(type);
      if (size > 65536)
        return;
      std::string payload(size, '\0');
      if (!read_exactly(client, payload.data(), size))
        return;
      reply = answer(type, payload);
    }
  }

  MakeAnswer make_answer_;
  std::optional<std::chrono::milliseconds> quiet_limit_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  std::atomic<int> connections_ = 0;
  std::thread thread_;
};

}  // namespace tinbrawl
