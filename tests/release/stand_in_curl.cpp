// A test-only curl.exe for Wine, which ships none: the one command line the game runs,
//   curl -q -s -f -L -N -m SECONDS --speed-limit BYTES --speed-time SECONDS
//        --connect-timeout SECONDS --max-filesize BYTES -A AGENT http://127.0.0.1[:PORT]/PATH
// fetched with an HTTP/1.0 GET over Winsock. The body of a 200 answer goes to standard output as it
// comes (as curl's -N has it);
// the exit codes are curl's: 2 for any other command line, 3 for another address, 7 when no
// connection is made, 22 for an error status, 28 on timeout (of the whole or of the connection) or
// when fewer than the speed limit's
// bytes a second came for the speed time, 63 over the size limit, 47 for too many redirects, 56
// for a broken answer. Each call and its outcome is appended to
// "stand-in calls.txt" beside the program.
// Winsock's headers must come before windows.h, which would pull in the old winsock.h.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "release/stand_in_log.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Address {
  uint16_t port = 80;
  std::string path;
};

struct Answer {
  int code = 0;  // the exit code when the fetch itself failed
  int status = 0;
  std::string location;
  std::string body;
};

std::optional<uint64_t> number(const std::string& text) {
  if (text.empty() || text.size() > 19)
    return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value;
}

// Only the local test server's addresses: anything else is no business of a test.
std::optional<Address> parse_address(const std::string& url) {
  const std::string scheme = "http://127.0.0.1";
  if (url.compare(0, scheme.size(), scheme) != 0)
    return std::nullopt;
  std::string rest = url.substr(scheme.size());
  Address address;
  if (!rest.empty() && rest[0] == ':') {
    const size_t slash = rest.find('/');
    const std::optional<uint64_t> port = number(rest.substr(1, slash - 1));
    if (!port || *port == 0 || *port > 65535)
      return std::nullopt;
    address.port = static_cast<uint16_t>(*port);
    rest = slash == std::string::npos ? "" : rest.substr(slash);
  }
  if (rest.empty())
    rest = "/";
  if (rest[0] != '/')
    return std::nullopt;
  for (const char c : rest)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
      return std::nullopt;
  address.path = rest;
  return address;
}

int milliseconds_left(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits until the socket can be read (or written); false when the deadline passes first.
bool wait_socket(SOCKET socket, bool for_writing, Clock::time_point deadline) {
  const int left = milliseconds_left(deadline);
  fd_set set;
  FD_ZERO(&set);
  FD_SET(socket, &set);
  fd_set failed;
  FD_ZERO(&failed);
  FD_SET(socket, &failed);
  timeval wait{left / 1000, (left % 1000) * 1000};
  return ::select(0, for_writing ? nullptr : &set, for_writing ? &set : nullptr, &failed, &wait) >
             0 &&
         FD_ISSET(socket, &set);
}

// curl's low-speed check: each stretch of `seconds` must bring at least `bytes_per_second` a
// second.
struct Stall {
  uint64_t bytes_per_second = 0;
  std::chrono::seconds seconds{0};
  Clock::time_point stretch_start = Clock::now();
  uint64_t stretch_bytes = 0;

  Clock::time_point next_check() const { return stretch_start + seconds; }
  // Counts what came; true when a stretch that has ended brought too little.
  bool stalled(uint64_t bytes) {
    stretch_bytes += bytes;
    if (Clock::now() < next_check())
      return false;
    if (stretch_bytes < bytes_per_second * static_cast<uint64_t>(seconds.count()))
      return true;
    stretch_start = Clock::now();
    stretch_bytes = 0;
    return false;
  }
};

bool write_out(const std::string& bytes) {
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  size_t written = 0;
  while (written < bytes.size()) {
    DWORD n = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - written, 1 << 20));
    if (!::WriteFile(out, bytes.data() + written, chunk, &n, nullptr) || n == 0)
      return false;
    written += n;
  }
  return true;
}

Answer get(const Address& address, const std::string& agent, uint64_t max_bytes,
           Clock::time_point deadline, Stall& stall, std::chrono::seconds connect_time) {
  Answer answer;
  const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (socket == INVALID_SOCKET) {
    answer.code = 7;
    return answer;
  }
  u_long non_blocking = 1;
  ::ioctlsocket(socket, FIONBIO, &non_blocking);
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = ::htons(address.port);
  peer.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0 &&
      ::WSAGetLastError() != WSAEWOULDBLOCK) {
    ::closesocket(socket);
    answer.code = 7;
    return answer;
  }
  const Clock::time_point connect_deadline = std::min(deadline, Clock::now() + connect_time);
  if (!wait_socket(socket, true, connect_deadline)) {
    ::closesocket(socket);
    answer.code = milliseconds_left(connect_deadline) == 0 ? 28 : 7;
    return answer;
  }

  const std::string request = "GET " + address.path +
                              " HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(address.port) +
                              "\r\nUser-Agent: " + agent + "\r\nAccept: */*\r\n\r\n";
  size_t sent = 0;
  while (sent < request.size()) {
    const int n = ::send(socket, request.data() + sent, static_cast<int>(request.size() - sent), 0);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && ::WSAGetLastError() == WSAEWOULDBLOCK && wait_socket(socket, true, deadline))
      continue;
    ::closesocket(socket);
    answer.code = milliseconds_left(deadline) == 0 ? 28 : 7;
    return answer;
  }

  // The head, then the body up to the limit; HTTP/1.0 ends the body by closing the connection.
  std::string received;
  uint64_t body_written = 0;  // of a 200 answer, already on standard output
  size_t head_end = std::string::npos;
  std::optional<uint64_t> length;
  std::vector<char> buffer(65536);
  while (true) {
    if (!wait_socket(socket, false, std::min(deadline, stall.next_check()))) {
      if (Clock::now() >= deadline || stall.stalled(0)) {
        ::closesocket(socket);
        answer.code = 28;
        return answer;
      }
      continue;
    }
    const int n = ::recv(socket, buffer.data(), static_cast<int>(buffer.size()), 0);
    if (n > 0 && stall.stalled(static_cast<uint64_t>(n))) {
      ::closesocket(socket);
      answer.code = 28;
      return answer;
    }
    if (n == 0)
      break;
    if (n < 0) {
      if (::WSAGetLastError() == WSAEWOULDBLOCK)
        continue;
      ::closesocket(socket);
      answer.code = 56;
      return answer;
    }
    received.append(buffer.data(), static_cast<size_t>(n));
    if (head_end == std::string::npos) {
      head_end = received.find("\r\n\r\n");
      if (head_end == std::string::npos) {
        if (received.size() > 65536) {
          ::closesocket(socket);
          answer.code = 56;
          return answer;
        }
        continue;
      }
      const std::string head = received.substr(0, head_end);
      received.erase(0, head_end + 4);
      if (head.compare(0, 5, "HTTP/") != 0 || head.find(' ') == std::string::npos) {
        ::closesocket(socket);
        answer.code = 56;
        return answer;
      }
      answer.status = std::atoi(head.c_str() + head.find(' ') + 1);
      size_t line = head.find("\r\n");
      while (line != std::string::npos) {
        const size_t next = head.find("\r\n", line + 2);
        const std::string field = head.substr(line + 2, next - line - 2);
        const size_t colon = field.find(':');
        std::string name = field.substr(0, colon);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string value = colon == std::string::npos ? "" : field.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        if (name == "content-length")
          length = number(value);
        else if (name == "location")
          answer.location = value;
        line = next;
      }
      // curl refuses a too large file as soon as it is announced.
      if (answer.status == 200 && length && *length > max_bytes) {
        ::closesocket(socket);
        answer.code = 63;
        return answer;
      }
    }
    if (answer.status == 200 && body_written + received.size() > max_bytes) {
      ::closesocket(socket);
      answer.code = 63;
      return answer;
    }
    if (answer.status == 200) {
      if (!write_out(received)) {
        ::closesocket(socket);
        answer.code = 23;
        return answer;
      }
      body_written += received.size();
      received.clear();
    }
  }
  ::closesocket(socket);
  if (head_end == std::string::npos || (length && body_written + received.size() != *length)) {
    answer.code = 56;
    return answer;
  }
  answer.body = std::move(received);
  return answer;
}

int fetch(const std::vector<std::string>& arguments) {
  // Exactly the game's arguments in the game's order.
  if (arguments.size() != 18 || arguments[0] != "-q" || arguments[1] != "-s" ||
      arguments[2] != "-f" || arguments[3] != "-L" || arguments[4] != "-N" ||
      arguments[5] != "-m" || arguments[7] != "--speed-limit" || arguments[9] != "--speed-time" ||
      arguments[11] != "--connect-timeout" || arguments[13] != "--max-filesize" ||
      arguments[15] != "-A")
    return 2;
  const std::optional<uint64_t> seconds = number(arguments[6]);
  const std::optional<uint64_t> speed_limit = number(arguments[8]);
  const std::optional<uint64_t> speed_time = number(arguments[10]);
  const std::optional<uint64_t> connect_seconds = number(arguments[12]);
  const std::optional<uint64_t> max_bytes = number(arguments[14]);
  if (!seconds || *seconds == 0 || !speed_limit || !speed_time || *speed_time == 0 ||
      !connect_seconds || *connect_seconds == 0 || !max_bytes)
    return 2;
  Stall stall{.bytes_per_second = *speed_limit, .seconds = std::chrono::seconds(*speed_time)};
  std::optional<Address> address = parse_address(arguments[17]);
  if (!address)
    return 3;

  WSADATA wsa;
  if (::WSAStartup(MAKEWORD(2, 2), &wsa) != 0)
    return 7;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(*seconds);
  for (int redirects = 0;; ++redirects) {
    Answer answer = get(*address, arguments[16], *max_bytes, deadline, stall,
                        std::chrono::seconds(*connect_seconds));
    if (answer.code != 0)
      return answer.code;
    if (answer.status >= 300 && answer.status < 400 && !answer.location.empty()) {
      if (redirects == 50)
        return 47;
      if (answer.location[0] == '/')
        address->path = answer.location;
      else if (std::optional<Address> next = parse_address(answer.location))
        address = next;
      else
        return 3;
      continue;
    }
    if (answer.status >= 400)
      return 22;
    if (answer.status != 200)
      return 56;
    return 0;
  }
}

}  // namespace

int wmain(int count, wchar_t** values) {
  const std::vector<std::string> arguments = stand_in::arguments(count, values);
  const int code = fetch(arguments);
  stand_in::log_call("curl", arguments, code);
  return code;
}
