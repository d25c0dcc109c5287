// Starts detached threads in bursts from a few launcher threads and counts those that never ran
// within a deadline: the way the update workers are started (std::thread + detach), natively
// (_beginthreadex with its handle closed at once; native-watched keeps the handle until its burst
// is done, to say what became of a lost thread), or through start_detached_thread.
//
//   detached_thread_stress [std|native|native-watched|game] [threads per launcher]
//                          [launchers] [burst] [deadline seconds]
//
// It prints one line of counts and ends with 1 when any thread was lost or could not be
// started, so a loaded run under Wine shows at once whether a way of starting loses threads.
// Not a unit test: it is run by hand, several copies at once (see tests/threads/README.md).

#include <windows.h>
// windows.h first: process.h needs its types.
#include <process.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "threads/start_thread.h"

namespace {

enum class Way { standard, native, native_watched, game };

struct Slot {
  std::atomic<bool> ran{false};
  HANDLE handle = nullptr;  // kept only by native-watched, to ask a lost thread's state
};

struct NativeStart {
  Slot* slot;
};

unsigned __stdcall native_body(void* argument) {
  std::unique_ptr<NativeStart> start(static_cast<NativeStart*>(argument));
  start->slot->ran.store(true, std::memory_order_release);
  return 0;
}

// True when a thread was started for `slot`.
bool start_one(Way way, Slot& slot) {
  switch (way) {
    case Way::standard:
      try {
        std::thread([&slot] { slot.ran.store(true, std::memory_order_release); }).detach();
        return true;
      } catch (const std::system_error& error) {
        std::fprintf(stderr, "std::thread refused: %s\n", error.what());
        return false;
      }
    case Way::native:
    case Way::native_watched: {
      auto* start = new NativeStart{.slot = &slot};
      const uintptr_t handle = _beginthreadex(nullptr, 0, native_body, start, 0, nullptr);
      if (handle == 0) {
        std::fprintf(stderr, "_beginthreadex refused: errno %d, error %lu\n", errno,
                     GetLastError());
        delete start;
        return false;
      }
      if (way == Way::native_watched)
        slot.handle = reinterpret_cast<HANDLE>(handle);
      else
        CloseHandle(reinterpret_cast<HANDLE>(handle));
      return true;
    }
    case Way::game:
      return tinbrawl::start_detached_thread(
          [&slot] { slot.ran.store(true, std::memory_order_release); });
  }
  return false;
}

bool parse_way(const char* text, Way& way) {
  if (std::strcmp(text, "std") == 0)
    way = Way::standard;
  else if (std::strcmp(text, "native") == 0)
    way = Way::native;
  else if (std::strcmp(text, "native-watched") == 0)
    way = Way::native_watched;
  else if (std::strcmp(text, "game") == 0)
    way = Way::game;
  else
    return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Way way = Way::standard;
  if (argc > 1 && !parse_way(argv[1], way)) {
    std::fprintf(stderr, "the way is std, native, native-watched or game\n");
    return 2;
  }
  const int per_launcher = argc > 2 ? std::atoi(argv[2]) : 20000;
  const int launchers = argc > 3 ? std::atoi(argv[3]) : 2;
  const int burst = argc > 4 ? std::atoi(argv[4]) : 500;
  const int deadline_seconds = argc > 5 ? std::atoi(argv[5]) : 60;
  if (per_launcher <= 0 || launchers <= 0 || burst <= 0 || deadline_seconds <= 0) {
    std::fprintf(stderr, "counts must be positive\n");
    return 2;
  }

  // The slots live until the process ends: a lost thread that wakes late still finds its own.
  const auto total = static_cast<size_t>(per_launcher) * static_cast<size_t>(launchers);
  auto* slots = new Slot[total];
  std::atomic<long> refused{0};
  std::atomic<long> lost{0};

  std::vector<std::thread> launcher_threads;
  for (int l = 0; l < launchers; ++l) {
    launcher_threads.emplace_back([&, l] {
      Slot* mine = slots + static_cast<size_t>(l) * static_cast<size_t>(per_launcher);
      for (int first = 0; first < per_launcher; first += burst) {
        const int end = std::min(per_launcher, first + burst);
        std::vector<bool> started(static_cast<size_t>(end - first));
        for (int i = first; i < end; ++i) {
          started[static_cast<size_t>(i - first)] = start_one(way, mine[i]);
          if (!started[static_cast<size_t>(i - first)])
            refused.fetch_add(1);
        }
        // Each burst waits for its own threads, so that lost ones are counted, not piled up.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(deadline_seconds);
        for (int i = first; i < end; ++i) {
          if (!started[static_cast<size_t>(i - first)])
            continue;
          while (!mine[i].ran.load(std::memory_order_acquire) &&
                 std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          if (!mine[i].ran.load(std::memory_order_acquire)) {
            lost.fetch_add(1);
            std::fprintf(stderr, "launcher %d: thread %d never ran\n", l, i);
            if (mine[i].handle != nullptr) {
              // Ended without running its body, or still there and never scheduled?
              DWORD exit_code = 0;
              const DWORD wait = WaitForSingleObject(mine[i].handle, 0);
              GetExitCodeThread(mine[i].handle, &exit_code);
              std::fprintf(stderr, "  its handle: %s, exit code %lu\n",
                           wait == WAIT_OBJECT_0 ? "signalled (ended)" : "not signalled (alive)",
                           exit_code);
            }
          }
          if (mine[i].handle != nullptr)
            CloseHandle(mine[i].handle);
        }
      }
    });
  }
  for (std::thread& launcher : launcher_threads) launcher.join();

  static constexpr const char* way_names[] = {"std", "native", "native-watched", "game"};
  std::printf("way=%s threads=%zu refused=%ld lost=%ld\n", way_names[static_cast<int>(way)], total,
              refused.load(), lost.load());
  std::fflush(stdout);
  // Lost threads may still be parked; ending at once keeps them from holding the process.
  std::_Exit(refused.load() == 0 && lost.load() == 0 ? 0 : 1);
}
