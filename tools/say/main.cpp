// tinbrawl-say: speaks its arguments through the game's speech router with the Linux outlets, so
// a tester can hear what the game would say and which outlet says it.

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "speech/outlet_espeak.h"
#include "speech/outlets_linux.h"
#include "speech/speech.h"
#include "speech/steady_clock.h"

// libspeechd 0.11 leaks the text of its autospawn error every time a connection fails; this only
// matters to the sanitizer builds, whose leak report would otherwise fail the run.
extern "C" const char* __lsan_default_suppressions() {
  // Matches on the library's name, so it hides every leak with libglib in its call stack, not just
  // the one described above.
  return "leak:libglib-2.0.so\n";
}

namespace tinbrawl {
namespace {

constexpr std::string_view USAGE =
    "usage: tinbrawl-say [--system-voice] [--wav FILE] [--pause SECONDS] [--interrupt] TEXT\n"
    "                    [[--pause SECONDS] [--interrupt] TEXT]...\n"
    "Speaks each TEXT as one message, in order, as the game would: through speech-dispatcher\n"
    "when it can be reached (SPEECHD_ADDRESS is honoured), otherwise through espeak-ng. Texts\n"
    "given together are handed over in one frame, as the game queues them.\n"
    "  --interrupt     the next TEXT cuts off what is being said\n"
    "  --pause SECONDS hand over what is queued, then wait this long before the next TEXT\n"
    "  --system-voice  leave speech-dispatcher out, so espeak-ng speaks\n"
    "  --wav FILE      leave speech-dispatcher out and write espeak-ng's speech to FILE\n"
    "Prints the outlet that took the last message.\n";

struct Request {
  struct Message {
    std::string text;
    bool interrupt = false;
    double pause_before = 0.0;  // seconds after the earlier texts were handed over
  };
  std::vector<Message> messages;
  // Also set by --wav, since a file can only be filled by espeak-ng.
  bool system_voice_only = false;
  std::string wav_path;  // empty: speak aloud
};

// The whole text must be a number from 0 to 3600, so "2s" is refused because reading stops at the
// "s". Writing the test as !(seconds >= 0.0) also refuses NaN, for which every such comparison is
// false.
std::optional<double> seconds_of(std::string_view text) {
  double seconds = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (error != std::errc() || end != text.data() + text.size() || !(seconds >= 0.0) ||
      seconds > 3600.0) {
    return std::nullopt;
  }
  return seconds;
}

// --interrupt and --pause are held back until the next text takes them and then cleared, while
// --system-voice and --wav count for the whole run wherever they stand. On false the request may
// be partly filled and must not be used.
bool parse(std::span<char*> arguments, Request& request) {
  bool interrupt_next = false;
  double pause_next = 0.0;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--interrupt") {
      interrupt_next = true;
    } else if (argument == "--pause") {
      if (++i == arguments.size())
        return false;
      const std::optional<double> seconds = seconds_of(arguments[i]);
      if (!seconds)
        return false;
      // Pauses before the same text add up: --pause 1 --pause 2 waits 3 seconds.
      pause_next += *seconds;
    } else if (argument == "--system-voice") {
      request.system_voice_only = true;
    } else if (argument == "--wav") {
      if (++i == arguments.size())
        return false;
      request.wav_path = arguments[i];
      request.system_voice_only = true;
    } else if (argument.starts_with("--")) {
      // Unknown options are refused, so a text that starts with "--" can't be spoken.
      return false;
    } else {
      request.messages.push_back({std::string(argument), interrupt_next, pause_next});
      interrupt_next = false;
      pause_next = 0.0;
    }
  }
  // A pause left over at the end has no text to wait for, so it counts as a mistake.
  return !request.messages.empty() && pause_next == 0.0;
}

// Writes the lowest byte first whatever the machine's own byte order: 16000 is 0x3E80, so two
// bytes come out as 80 3E.
void put_little_endian(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A mono 16-bit PCM WAV file.
bool write_wav(const std::string& path, const std::vector<std::int16_t>& samples, int rate) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
  const auto sample_rate = static_cast<std::uint32_t>(rate);
  out.write("RIFF", 4);
  // The size of all that follows this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for
  // the data chunk's header, then the samples. 1000 samples take 2000 bytes and give 2036.
  put_little_endian(out, 36 + data_bytes, 4);
  out.write("WAVEfmt ", 8);
  put_little_endian(out, 16, 4);               // format chunk size
  put_little_endian(out, 1, 2);                // PCM
  put_little_endian(out, 1, 2);                // mono
  put_little_endian(out, sample_rate, 4);      // frames per second
  put_little_endian(out, sample_rate * 2, 4);  // bytes per second
  put_little_endian(out, 2, 2);                // bytes per frame
  put_little_endian(out, 16, 2);               // bits per sample
  out.write("data", 4);
  put_little_endian(out, data_bytes, 4);
  for (const std::int16_t sample : samples) {
    put_little_endian(out, static_cast<std::uint16_t>(sample), 2);
  }
  // Flushing first brings out errors from bytes still in the buffer, such as a full disk. A file
  // that couldn't be opened also ends here as false, because the stream stays failed through all
  // the writes.
  return static_cast<bool>(out.flush());
}

// Returns the exit code: 2 for wrong arguments, 1 when nothing was spoken or the file couldn't be
// written, 0 otherwise.
int run(std::span<char*> arguments) {
  Request request;
  if (!parse(arguments, request)) {
    std::fputs(USAGE.data(), stderr);
    return 2;
  }

  SteadyClock clock;
  // The outlet below appends to this through a reference, so it is declared before the outlets and
  // the speech object and outlives both.
  std::vector<std::int16_t> samples;
  // The game's own table, unless the speech is to go into a file.
  SpeechOutlets outlets = linux_speech_outlets(clock);
  if (!request.wav_path.empty()) {
    outlets.system_voice = EspeakOutlet::to_buffer([&samples](std::span<const std::int16_t> chunk) {
      samples.insert(samples.end(), chunk.begin(), chunk.end());
    });
  }
  // Without a screen reader outlet, the router is left with the system voice.
  if (request.system_voice_only)
    outlets.screen_reader.reset();

  Speech speech(std::move(outlets), clock);
  for (const Request::Message& message : request.messages) {
    if (message.pause_before > 0.0) {
      // Hands over the earlier texts before the wait; otherwise they would stay queued and be
      // spoken only after it. Texts without a pause between them stay together in one frame.
      speech.flush();
      std::this_thread::sleep_for(std::chrono::duration<double>(message.pause_before));
    }
    speech.say(message.text, message.interrupt ? Interrupt::Yes : Interrupt::No);
  }
  // Hands over the texts since the last pause. The outlet is known only after this.
  speech.flush();

  if (!speech.last_outlet()) {
    std::fputs("tinbrawl-say: nothing to say: every text was blank\n", stderr);
    return 1;
  }
  if (!speech.last_outlet_was_system_voice()) {
    // The server goes on speaking after we have gone.
    std::puts("speech-dispatcher");
    return 0;
  }
  if (request.wav_path.empty()) {
    // espeak-ng plays from within this process, so leaving now would cut the speech off.
    EspeakOutlet::wait_until_done();
    std::puts("espeak-ng");
    return 0;
  }
  // espeak-ng took the message but delivered no samples, so no file is written.
  if (samples.empty()) {
    std::fputs("tinbrawl-say: espeak-ng produced no speech\n", stderr);
    return 1;
  }
  if (!write_wav(request.wav_path, samples, EspeakOutlet::sample_rate())) {
    std::fprintf(stderr, "tinbrawl-say: could not write %s\n", request.wav_path.c_str());
    return 1;
  }
  std::printf("espeak-ng: %zu samples at %d Hz written to %s\n", samples.size(),
              EspeakOutlet::sample_rate(), request.wav_path.c_str());
  return 0;
}

}  // namespace
}  // namespace tinbrawl

// Leaves out the program's name, so that run sees only options and texts.
int main(int argc, char** argv) {
  return tinbrawl::run(std::span<char*>(argv + 1, static_cast<std::size_t>(argc - 1)));
}
