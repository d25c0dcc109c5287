#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tinbrawl {

struct ProcessRun {
  bool started = false;
  std::optional<int> exit_code;  // none when the program did not end by itself
  std::string output;            // its standard output
  bool output_too_long = false;  // it was stopped for writing more than the limit

  bool succeeded() const { return started && exit_code == 0 && !output_too_long; }
};

// Lets another thread end what a worker runs: the window thread when the player stops a download,
// the update services when the game closes. Shared by the worker and whoever may stop it.
class ProcessControl {
 public:
  // Any thread. Ends the program running now (with whatever it started) and every later one
  // before it starts.
  void stop();
  [[nodiscard]] bool stopped() const;
  // Bytes of standard output the longest run so far has collected; any thread.
  [[nodiscard]] uint64_t received() const { return received_.load(); }

  // For runners. `end` ends the program just started and all it started; it is called at once
  // when the control was stopped before, and otherwise by stop() until the runner calls
  // finished(), which it must do before the program's process can be reaped.
  void started(std::function<void()> end);
  void finished();
  void collected(uint64_t bytes);

 private:
  mutable std::mutex mutex_;
  bool stopped_ = false;
  std::function<void()> end_;
  std::atomic<uint64_t> received_{0};
};

// Starts a program by its path with an argument vector, never through a shell, without a
// console window; collects its standard output in memory, throws its standard error away and
// waits for it to end. Arguments are UTF-8 (a path among them goes through utf8_path, so that it
// arrives whole). Implementations must allow several workers to run programs at once.
class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // The program is stopped once its output grows past `output_limit` bytes.
  virtual ProcessRun run(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments, uint64_t output_limit) = 0;
  // The same, ended early (and failing) when `control` is stopped, and reporting how much output
  // has come. Runners that cannot end a program early (scripted ones) just run it.
  virtual ProcessRun run_controlled(const std::filesystem::path& program,
                                    const std::vector<std::string>& arguments,
                                    uint64_t output_limit, ProcessControl& control) {
    if (control.stopped())
      return {};
    return run(program, arguments, output_limit);
  }
};

// Runs every program through another runner under one control: what a worker hands the code
// it runs, so that stopping the worker ends whatever that code started.
class ControlledRunner final : public ProcessRunner {
 public:
  ControlledRunner(ProcessRunner& inner, ProcessControl& control)
      : inner_(inner), control_(control) {}
  ProcessRun run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 uint64_t output_limit) override {
    return inner_.run_controlled(program, arguments, output_limit, control_);
  }

 private:
  ProcessRunner& inner_;
  ProcessControl& control_;
};

}  // namespace tinbrawl
