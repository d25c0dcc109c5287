// Plays a BrlAPI server to the game's braille client: libbrlapi, loaded as the game loads it, over
// a loopback connection, and our handling of what it hands back. The input is the server's side
// of the talk, one record for the greeting and each packet the client sends:
//   a byte C, then: C & 0x40, the answer brltty would give (a 40-cell display); otherwise
//   ((C & 0x3F) << 8 | the next byte) raw bytes, headers and all. C & 0x80 hangs up after it.
// The server hangs up when the input runs out, or when the client waits for more than it gave.
// Until the connection is open no exception packet is played: libbrlapi puts its own handler,
// which ends the program, on the handle as it opens it, and no client can set another before.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "speech/braille_brlapi.h"
#include "speech/fake_brlapi_server.h"

namespace {

using tinbrawl::FakeBrlapiServer;

class StillClock final : public tinbrawl::MonotonicClock {
 public:
  double now_seconds() override { return now; }
  double now = 0.0;
};

FakeBrlapiServer::Reply honest(uint32_t type) {
  switch (type) {
    case 0:
      return {FakeBrlapiServer::packet('v', FakeBrlapiServer::word(8))};
    case 'v':
      return {FakeBrlapiServer::packet('a', FakeBrlapiServer::word('N'))};
    case 's':
      return {
          FakeBrlapiServer::packet('s', FakeBrlapiServer::word(40) + FakeBrlapiServer::word(1))};
    case 'w':
      return {};
    default:
      return {FakeBrlapiServer::packet('A', "")};
  }
}

uint32_t big_endian_word(std::string_view bytes, size_t at) {
  uint32_t word = 0;
  for (size_t i = 0; i < 4; ++i) word = word << 8 | static_cast<uint8_t>(bytes[at + i]);
  return word;
}

// Whether the packets of a connection's stream so far, read as the client reads them, hold an
// exception.
bool holds_exception(std::string_view stream) {
  for (size_t at = 0; at + 8 <= stream.size();) {
    if (big_endian_word(stream, at + 4) == 'E')
      return true;
    at += 8 + static_cast<size_t>(big_endian_word(stream, at));
  }
  return false;
}

// The server's side of a connection while the client opens it.
struct Opening {
  std::string said;
  bool open = false;
};

bool opens_connection(uint32_t type) {
  return type == 0 || type == 'v' || type == 'a';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace std::chrono_literals;
  const std::string input(reinterpret_cast<const char*>(data), size);
  FakeBrlapiServer server(
      [&input] {
        // Each connection hears the same talk from its start.
        auto at = std::make_shared<size_t>(0);
        auto opening = std::make_shared<Opening>();
        return [&input, at, opening](uint32_t type, std::string_view) -> FakeBrlapiServer::Reply {
          if (*at >= input.size())
            return {"", true};
          const auto control = static_cast<uint8_t>(input[(*at)++]);
          FakeBrlapiServer::Reply reply;
          if ((control & 0x40) != 0) {
            reply = honest(type);
          } else {
            size_t length = static_cast<size_t>(control & 0x3F) << 8;
            if (*at < input.size())
              length |= static_cast<uint8_t>(input[(*at)++]);
            reply.bytes = input.substr(*at, length);
            *at += reply.bytes.size();
          }
          reply.hang_up = (control & 0x80) != 0;
          if (!opening->open && opens_connection(type)) {
            if (holds_exception(opening->said + reply.bytes))
              reply.bytes = honest(type).bytes;
            if (holds_exception(opening->said + reply.bytes))
              return {"", true};
            opening->said += reply.bytes;
          } else {
            opening->open = true;
          }
          return reply;
        };
      },
      20ms);
  if (!server.listening())
    __builtin_trap();
  StillClock clock;
  std::unique_ptr<tinbrawl::BrlapiDisplay> display =
      tinbrawl::BrlapiDisplay::load(clock, server.settings());
  if (!display)
    __builtin_trap();  // the fuzzer is worth nothing without libbrlapi
  display->show("Main menu. New game, 1 of 5.");
  clock.now = tinbrawl::BRLAPI_RECONNECT_INTERVAL_SECONDS + 1.0;
  display->show("Room 1 of 2, a warehouse.");
  // The answers run out or the server hangs up well within this: a client still busy then is
  // stuck in the server's answers.
  if (!display->wait_until_idle(5s))
    __builtin_trap();
  display.reset();
  return 0;
}
