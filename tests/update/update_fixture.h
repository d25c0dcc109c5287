#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "saves/temp_folder.h"
#include "text/utf8_path.h"
#include "update/environment.h"
#include "update/file_system.h"
#include "update/process_runner.h"

namespace tinbrawl::testing_support {

namespace fs = std::filesystem;

inline ProcessRun finished(int exit_code, std::string output = {}) {
  ProcessRun run;
  run.started = true;
  run.exit_code = exit_code;
  run.output = std::move(output);
  return run;
}

// Answers each program run from a script and remembers every call.
struct FakeRunner final : ProcessRunner {
  struct Call {
    fs::path program;
    std::vector<std::string> arguments;
    uint64_t output_limit = 0;
    fs::path working_folder;
    std::optional<std::chrono::milliseconds> deadline;
    std::function<bool()> keep_going;

    // An argument as a path, as the program would read it in its working folder.
    fs::path path_argument(size_t index) const {
      return working_folder / path_from_utf8(arguments.at(index));
    }
  };
  std::function<ProcessRun(const Call&)> answer;
  std::vector<Call> calls;
  std::mutex mutex;

  ProcessRun run_with(const fs::path& program, const std::vector<std::string>& arguments,
                      uint64_t output_limit, const ProcessOptions& options) override {
    Call call{program,          arguments,         output_limit, options.working_folder,
              options.deadline, options.keep_going};
    {
      const std::lock_guard lock(mutex);
      calls.push_back(call);
    }
    return answer ? answer(call) : ProcessRun{};
  }
};

// The real file system, with any single operation made to fail on request.
struct FaultyFileSystem final : FileSystem {
  // (operation, first path, second path) -> true to fail that call.
  std::function<bool(std::string_view, const Path&, const Path&)> fails;
  // A write that runs out of room: half the bytes reach the file, then it fails.
  std::function<bool(const Path&)> cuts_short;
  // Called before each rename, to stop the install there as a crash would.
  std::function<void(const Path&, const Path&)> before_rename;
  StandardFileSystem real;
  int writes = 0;

  bool failing(std::string_view operation, const Path& a, const Path& b = {}) {
    return fails && fails(operation, a, b);
  }
  bool exists(const Path& path) override { return real.exists(path); }
  std::optional<std::string> read(const Path& path) override { return real.read(path); }
  bool write(const Path& path, std::string_view bytes) override {
    ++writes;
    if (cuts_short && cuts_short(path)) {
      (void)real.write(path, bytes.substr(0, bytes.size() / 2));
      return false;
    }
    return !failing("write", path) && real.write(path, bytes);
  }
  bool create_folders(const Path& path) override {
    return !failing("create_folders", path) && real.create_folders(path);
  }
  bool remove(const Path& path) override { return !failing("remove", path) && real.remove(path); }
  void remove_all(const Path& path) override { real.remove_all(path); }
  bool rename(const Path& from, const Path& to) override {
    if (before_rename)
      before_rename(from, to);
    return !failing("rename", from, to) && real.rename(from, to);
  }
  bool copy_over(const Path& from, const Path& to) override {
    return !failing("copy_over", from, to) && real.copy_over(from, to);
  }
  // Through this object's own write, so that a write cut short reaches the staged copy.
  bool stage_copy(const Path& from, const Path& staged) override {
    if (failing("stage_copy", from, staged))
      return false;
    const std::optional<std::string> bytes = read(from);
    if (!bytes)
      return false;
    (void)real.remove(staged);
    if (write(staged, *bytes))
      return true;
    (void)real.remove(staged);
    return false;
  }
  bool keep_running_program(const Path& program, const Path& old) override {
    return !failing("keep_running_program", program, old) &&
           real.keep_running_program(program, old);
  }
  std::optional<std::vector<Path>> files_below(const Path& folder) override {
    if (failing("files_below", folder))
      return std::nullopt;
    return real.files_below(folder);
  }
  void make_executable(const Path& path) override { real.make_executable(path); }
  std::optional<uint64_t> bytes_below(const Path& path) override {
    if (failing("bytes_below", path))
      return std::nullopt;
    return real.bytes_below(path);
  }
  // A disk with this much room left, when set.
  std::optional<uint64_t> room;
  std::optional<uint64_t> free_space(const Path& folder) override {
    return room ? room : real.free_space(folder);
  }
  std::vector<Path> synced;
  void sync_folder(const Path& folder) override {
    synced.push_back(folder);
    real.sync_folder(folder);
  }
};

// Every file and folder below a folder with its bytes ("/" for a folder), to show that a
// failed update left the game folder exactly as it was.
inline std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).generic_string();
    files[name] = entry.is_directory() ? "/" : read_bytes(entry.path());
  }
  return files;
}

inline void write_file_at(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  write_bytes(path, bytes);
}

}  // namespace tinbrawl::testing_support
