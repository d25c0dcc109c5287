#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "update/environment.h"
#include "update/messages.h"

namespace tinbrawl {

// Files copied from the package into the game folder after the program file, in this order.
inline constexpr std::array<std::string_view, 9> COMPANION_FILES = {
    "README.txt",
    "Change log.txt",
    "Credits and licenses.txt",
    "manual.html",
    "sounds.dat",
    "prism.dll",
    "Prism licenses.txt",
    "nvdaControllerClient.dll",
    "NVDA controller client license.txt"};

// The new program proves it can start before it replaces the running one: run with this one
// argument it loads what it needs without a window or a voice, writes the answer on its standard
// output and ends with 0.
inline constexpr std::string_view CHECK_MODE_ARGUMENT = "--check";
inline constexpr std::string_view CHECK_MODE_ANSWER = "Tinbrawl can start.";
// How long the check may take, sounds.dat included, on a slow machine.
inline constexpr std::chrono::seconds CHECK_DEADLINE{20};
// How long the old copy waits for the new one to confirm its start after the swap.
inline constexpr std::chrono::seconds CONFIRM_WAIT{15};
// No program of the game comes near this; a larger one is refused before it is run.
inline constexpr uint64_t MAX_PROGRAM_BYTES = 256ull << 20;

// Where an update works, all derived from the running program's own file.
struct UpdatePaths {
  std::filesystem::path program;      // the running program
  std::filesystem::path game_folder;  // the folder that holds it
  std::filesystem::path staging;      // "update in progress"
  std::filesystem::path package;      // the downloaded bytes
  std::filesystem::path unpack;       // what tar unpacks
  std::filesystem::path old_program;  // the program file with ".old" appended to its name
  // How far the swap has come, and what it replaced (the old companion files), so that a start
  // after a kill can finish it or take it back, and the old program can be put back.
  std::filesystem::path state;
  std::filesystem::path replaced;
};

// The unpacked files may take this many bytes for a package of `package_bytes`.
[[nodiscard]] uint64_t unpack_limit(uint64_t package_bytes);

UpdatePaths update_paths(const std::filesystem::path& program);

// True when a component of the path is "target" in any letter case: a build tree, which an
// update must never replace.
[[nodiscard]] bool is_build_folder(const std::filesystem::path& game_folder);

// The package's bytes, or why there are none.
using DownloadResult = std::variant<std::string, install_outcome::Failure>;
using InstallResult = std::variant<install_outcome::Restart, install_outcome::Failure>;

// Fetches the package named by the update information and checks its size and digest before
// anything is written.
DownloadResult download_package(const UpdateInfo& info, const UpdateEnvironment& environment);

// Unpacks the package in the staging folder, refuses it unless it holds only folders and plain
// files, writes every companion file beside its old copy, swaps the program file for the new one
// and renames the companions into place. Any failure leaves the game folder as it was (a
// companion that the program rewrites itself may stay old); the staging folder is always removed.
InstallResult install_package(std::string_view package, const UpdateEnvironment& environment);

// The download worker's whole work.
InstallFinished download_and_install(const UpdateInfo& info, const UpdateEnvironment& environment);

// What an earlier update left behind, dealt with at start-up: first a program file missing
// beside its old program file is restored from it (the game started as that old file takes its
// own name back); an install stopped during its swap is finished when the new program is in
// place and taken back otherwise, so the folder never holds a mix of two versions; stale ".new"
// companions go; then the staging folder goes at once (which confirms a new program's start),
// and the old program file by a background task (started through `start_background`) that
// retries while the previous copy may still hold it. Gives the running program's path, renamed
// or not.
using BackgroundStarter = std::function<void(std::function<void()> task)>;
[[nodiscard]] std::optional<std::filesystem::path> clean_up_earlier_update(
    std::optional<std::filesystem::path> program, FileSystem& files,
    const BackgroundStarter& start_background,
    const std::function<void(std::chrono::milliseconds)>& sleep);

// The sentence for the start after an update that was taken back, when there was one. Read
// before clean_up_earlier_update, which removes what says so.
[[nodiscard]] std::optional<std::string> taken_back_notice(const std::filesystem::path& program,
                                                           FileSystem& files);

// After a successful install, when the window is gone: starts the new program through `start`
// and waits up to CONFIRM_WAIT for it to confirm its start (its start-up clean-up removes the
// staging folder). If it does not, it is ended, the old program and the companion files it
// replaced are put back, and the old program is started instead, to say so. A program that
// cannot be followed (`start` gives none) is left to confirm itself.
enum class NewProgramStart : uint8_t { Confirmed, NotFollowed, TakenBack };
using FollowedStarter = std::function<std::function<void()>(const std::filesystem::path& program)>;
NewProgramStart start_new_program(const std::filesystem::path& program, FileSystem& files,
                                  const FollowedStarter& start,
                                  const std::function<void(std::chrono::milliseconds)>& sleep,
                                  std::chrono::milliseconds wait = CONFIRM_WAIT);

// Up to 20 tries, 0.5 seconds apart; true once the file is gone.
[[nodiscard]] bool remove_old_program(FileSystem& files, const std::filesystem::path& old_program,
                                      const std::function<void(std::chrono::milliseconds)>& sleep);

}  // namespace tinbrawl
