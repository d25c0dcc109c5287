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

// Where an update works, all derived from the running program's own file.
struct UpdatePaths {
  std::filesystem::path program;      // the running program
  std::filesystem::path game_folder;  // the folder that holds it
  std::filesystem::path staging;      // "update in progress"
  std::filesystem::path package;      // the downloaded bytes
  std::filesystem::path unpack;       // what tar unpacks
  std::filesystem::path old_program;  // the program file with ".old" appended to its name
};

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
// own name back); then the staging folder goes at once, and the old program file by a background
// task (started through `start_background`) that retries while the previous copy may still hold
// it. Gives the running program's path, renamed or not.
using BackgroundStarter = std::function<void(std::function<void()> task)>;
[[nodiscard]] std::optional<std::filesystem::path> clean_up_earlier_update(
    std::optional<std::filesystem::path> program, FileSystem& files,
    const BackgroundStarter& start_background,
    const std::function<void(std::chrono::milliseconds)>& sleep);

// Up to 20 tries, 0.5 seconds apart; true once the file is gone.
[[nodiscard]] bool remove_old_program(FileSystem& files, const std::filesystem::path& old_program,
                                      const std::function<void(std::chrono::milliseconds)>& sleep);

}  // namespace tinbrawl
