#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "update/environment.h"
#include "update/file_system.h"
#include "update/process_runner.h"
#include "update/signature.h"

namespace tinbrawl {

// A program started to be followed until it confirms its start.
class StartedProgram {
 public:
  virtual ~StartedProgram() = default;
  // Ends it at once and waits until it has ended.
  virtual void end() = 0;
};

// A program that could not be started: there is nothing to end, and it never confirms.
class ProgramNotStarted final : public StartedProgram {
 public:
  void end() override {}
};

// What the updater and the manual need from the operating system. The platform's backend
// implements it; the simulator wraps it to record what it would open and start.
class UpdatePlatform {
 public:
  virtual ~UpdatePlatform() = default;

  // Any thread, several at once.
  virtual ProcessRunner& process_runner() = 0;
  virtual FileSystem& file_system() = 0;
  // The normal program search for a program of that name.
  virtual std::optional<std::filesystem::path> find_program(std::string_view name) = 0;
  // The system's own tar program, at its fixed place.
  virtual std::filesystem::path tar_program() = 0;
  virtual NewProgramRule new_program_rule() const = 0;
  // The system's own check of update signatures; none where there is none to use, and then a
  // build with a key takes no update.
  virtual SignatureVerifier* signature_verifier() { return nullptr; }

  // Window thread only.
  // The running program's own file; none when it cannot be found.
  virtual std::optional<std::filesystem::path> own_program_path() = 0;
  // Asks the player's web browser to open the file; true when it could be asked.
  virtual bool open_in_browser(const std::filesystem::path& file) = 0;
  // Starts the program as a new process without arguments that outlives this one; failures are
  // ignored.
  virtual void start_program(const std::filesystem::path& program) = 0;
  // Starts it as start_program does and gives a way to end it (a ProgramNotStarted when it could
  // not start); none where it cannot be followed, and then nothing waits for its confirmation.
  virtual std::unique_ptr<StartedProgram> start_followed_program(
      const std::filesystem::path& program) {
    start_program(program);
    return nullptr;
  }
};

// This platform's backend, chosen by the build.
std::shared_ptr<UpdatePlatform> make_system_update_platform();

}  // namespace tinbrawl
