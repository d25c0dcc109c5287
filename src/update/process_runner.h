#pragma once

#include <atomic>
#include <chrono>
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
  // It was stopped before it ended: at its deadline, by its watch or through its control.
  bool stopped = false;

  bool succeeded() const { return started && exit_code == 0 && !output_too_long && !stopped; }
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

// What a run may add to the program and its arguments.
struct ProcessOptions {
  // The folder the program starts in; empty for this process's own.
  std::filesystem::path working_folder;
  // The program is stopped once it has run this long.
  std::optional<std::chrono::milliseconds> deadline;
  // Asked about every tenth of a second while the program runs; false stops it. Called on the
  // thread that runs the program.
  std::function<bool()> keep_going;
  // Ends the run early from another thread and follows its output; none when only the deadline
  // and the watch may. Not owned: it outlives the run.
  ProcessControl* control = nullptr;
};

// A run's deadline and watch, as a runner looks at them while its program runs.
class RunWatch {
 public:
  // How often a watched run looks.
  static constexpr std::chrono::milliseconds PERIOD{100};

  explicit RunWatch(const ProcessOptions& options)
      : options_(options), started_at_(std::chrono::steady_clock::now()) {}
  // Whether there is anything to look at: without, a runner may simply wait.
  [[nodiscard]] bool active() const { return options_.deadline || options_.keep_going; }
  // True once the program must be stopped.
  [[nodiscard]] bool says_stop() const {
    return (options_.deadline &&
            std::chrono::steady_clock::now() - started_at_ >= *options_.deadline) ||
           (options_.keep_going && !options_.keep_going());
  }

 private:
  const ProcessOptions& options_;
  std::chrono::steady_clock::time_point started_at_;
};

// Starts a program by its path with an argument vector, never through a shell, without a
// console window; collects its standard output in memory, throws its standard error away and
// waits for it to end. Arguments are UTF-8 (a path among them goes through utf8_path, so that it
// arrives whole). Implementations must allow several workers to run programs at once.
class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // The program is stopped once its output grows past `output_limit` bytes.
  ProcessRun run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 uint64_t output_limit) {
    return run_with(program, arguments, output_limit, {});
  }
  // The same in a working folder, ended early (and failing) at a deadline, by a watch or when a
  // control is stopped; a control reports how much output has come, and one stopped before
  // starts nothing.
  virtual ProcessRun run_with(const std::filesystem::path& program,
                              const std::vector<std::string>& arguments, uint64_t output_limit,
                              const ProcessOptions& options) = 0;
};

// Runs every program through another runner under one control: what a worker hands the code
// it runs, so that stopping the worker ends whatever that code started (the installer's check
// of a new program too, whatever deadline it sets).
class ControlledRunner final : public ProcessRunner {
 public:
  ControlledRunner(ProcessRunner& inner, ProcessControl& control)
      : inner_(inner), control_(control) {}
  ProcessRun run_with(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments, uint64_t output_limit,
                      const ProcessOptions& options) override {
    // Here too, so that a runner with nothing to end (a scripted one) starts nothing either.
    if (control_.stopped())
      return {};
    ProcessOptions controlled = options;
    controlled.control = &control_;
    return inner_.run_with(program, arguments, output_limit, controlled);
  }

 private:
  ProcessRunner& inner_;
  ProcessControl& control_;
};

}  // namespace tinbrawl
