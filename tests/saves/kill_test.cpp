// Kills a process at random moments while it writes, and checks what it leaves on disk. POSIX
// only: it needs fork and SIGKILL.
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "saves/file_attributes_linux.h"
#include "saves/sample_save.h"
#include "saves/seal.h"
#include "saves/settings.h"
#include "saves/slots.h"
#include "saves/temp_folder.h"

namespace tinbrawl {
namespace {

namespace fs = std::filesystem;

constexpr int ROUNDS = 40;
constexpr int MOST_DELAY_MICROSECONDS = 20000;

struct Watched {
  fs::path path;
  std::vector<std::string> allowed;  // the bytes the file may hold after any kill
};

// What the writing child tells the parent, in memory shared across the fork.
struct Progress {
  std::atomic<bool> started;
  std::atomic<uint64_t> writes_done;
};

// Runs `write` in a child process over and over (with the count of writes so far) and kills
// the child at a random moment once it has started, ROUNDS times; after every kill each watched
// file must hold one of its allowed texts. Prints how many writes were completed and how many
// kills left a temporary file behind, i.e. struck in the middle of a write.
void kill_while_writing(const std::function<void(uint64_t)>& write,
                        const std::vector<Watched>& watched, std::mt19937& random) {
  void* shared =
      mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* progress = new (shared) Progress{};
  std::uniform_int_distribution<int> delay(0, MOST_DELAY_MICROSECONDS);
  int interrupted = 0;
  uint64_t writes = 0;
  for (int round = 0; round < ROUNDS; ++round) {
    progress->started = false;
    progress->writes_done = 0;
    const pid_t child = fork();
    if (child == 0) {
      progress->started = true;
      for (uint64_t i = 0;; ++i) {
        write(i);
        progress->writes_done = i + 1;
      }
    }
    ASSERT_GT(child, 0);
    while (!progress->started) std::this_thread::sleep_for(std::chrono::microseconds(50));
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer died by itself";
    writes += progress->writes_done;

    bool left_temporary = false;
    for (const Watched& w : watched) {
      const std::string bytes = read_bytes(w.path);
      bool allowed = false;
      for (const std::string& a : w.allowed) allowed = allowed || bytes == a;
      EXPECT_TRUE(allowed) << w.path << " holds " << bytes.size()
                           << " bytes of neither text, round " << round;
      fs::path temporary = w.path;
      temporary += ".new";
      left_temporary = left_temporary || fs::exists(temporary);
    }
    interrupted += left_temporary ? 1 : 0;
  }
  munmap(shared, sizeof(Progress));
  std::printf("%d kills after %llu completed writes; %d struck in the middle of a write\n", ROUNDS,
              static_cast<unsigned long long>(writes), interrupted);
}

std::string long_text(char letter, size_t lines) {
  std::string text;
  for (size_t i = 0; i < lines; ++i) text += std::string(60, letter) + "\n";
  return text;
}

TEST(KilledWhileWriting, AFileIsAlwaysTheOldTextOrTheNew) {
  TempFolder folder;
  const fs::path path = folder / "Slot 1.txt";
  // Long texts of different lengths, so that a kill often lands inside a write.
  const std::string texts[2] = {long_text('a', 1500), long_text('b', 1000)};
  ASSERT_EQ(write_file(path, texts[0]), WriteResult::Written);
  std::mt19937 random(1);
  kill_while_writing([&](uint64_t i) { (void)write_file(path, texts[i % 2]); },
                     {{path, {with_crlf(texts[0]), with_crlf(texts[1])}}}, random);
}

TEST(KilledWhileWriting, TheSettingsFileIsAlwaysTheOldSettingsOrTheNew) {
  TempFolder folder;
  Settings settings[2];
  settings[0].volume = 3;
  settings[1].volume = 10;
  settings[1].extra_speech = false;
  settings[1].targeting_beep = true;
  ASSERT_EQ(save_settings(settings[0], folder.path()), WriteResult::Written);
  std::mt19937 random(2);
  kill_while_writing(
      [&](uint64_t i) { (void)save_settings(settings[i % 2], folder.path()); },
      {{folder / "Settings.txt",
        {with_crlf(settings_text(settings[0])), with_crlf(settings_text(settings[1]))}}},
      random);
  const Settings loaded = load_settings(folder.path());
  EXPECT_TRUE(loaded == settings[0] || loaded == settings[1]);
}

TEST(KilledWhileWriting, BothFilesOfASlotAreAlwaysTheOldSaveOrTheNew) {
  TempFolder folder;
  SaveData saves[2] = {sample_save(), sample_save()};
  saves[1].money = 7;
  saves[1].level_done = 4;
  LinuxFileAttributes attributes;
  ASSERT_EQ(save_into_slot(folder.path(), 1, saves[0], attributes), WriteResult::Written);
  const std::vector<std::string> texts = {with_crlf(file_text(body_text(saves[0], 0))),
                                          with_crlf(file_text(body_text(saves[1], 0)))};
  std::mt19937 random(3);
  kill_while_writing(
      [&](uint64_t i) { (void)save_into_slot(folder.path(), 1, saves[i % 2], attributes); },
      {{slot_file(folder.path(), 1), texts}, {backup_file(folder.path(), 1), texts}}, random);
  EXPECT_TRUE(std::holds_alternative<slot_summary::Summary>(summarize_slot(folder.path(), 1)));
}

}  // namespace
}  // namespace tinbrawl
