#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tinbrawl {

// Whether the build names the game's website. Without one there is nothing to check or fetch.
enum class WebsiteSetting : uint8_t { None, Given };

// Travels with an update check and with its answer.
enum class CheckKind : uint8_t { Automatic = 0, Asked = 1 };

// What the website's update information announced.
struct UpdateInfo {
  std::string version;    // as written, trimmed; parses as a version
  std::string file_name;  // of the package on the website, never empty
  std::string sha256;     // 64 lower-case hexadecimal digits
  std::string notes;
  uint64_t size = 0;  // of the package, in bytes
};

namespace check_outcome {
struct NoNewerVersion {};
struct NewerVersion {
  UpdateInfo info;
};
struct Failure {
  std::string text;  // for the player
};
}  // namespace check_outcome

using CheckOutcome = std::variant<check_outcome::NoNewerVersion, check_outcome::NewerVersion,
                                  check_outcome::Failure>;

struct [[nodiscard]] CheckResult {
  CheckKind kind = CheckKind::Automatic;
  CheckOutcome outcome;
};

// Whether the main menu goes on offering an update whose download or install failed: a failure
// of the network or the disk may not come again, while a refusal that the same listed package
// would earn again drops it.
enum class UpdateOffer : uint8_t { Dropped, Kept };

namespace install_outcome {
// The new program is in place; start it when the window is gone.
struct Restart {
  std::filesystem::path program_path;
};
struct Failure {
  std::string text;  // for the player
  UpdateOffer offer = UpdateOffer::Dropped;
};

// The player stopped the download; nothing was changed, and the player has already been told.
struct Stopped {};
}  // namespace install_outcome

struct InstallFinished {
  std::variant<install_outcome::Restart, install_outcome::Failure, install_outcome::Stopped>
      outcome;
};

struct DownloadProgress {
  uint64_t received = 0;  // bytes so far
  uint64_t size = 0;      // the size the update information announced
};

// The one message each update worker sends back to the window thread.
using WorkerMessage = std::variant<CheckResult, InstallFinished>;

// Starts the background workers that the per-frame services ask for. Implemented by the shell
// (threads) and by the simulator and tests (records). Called on the window thread only.
class WorkerLauncher {
 public:
  virtual ~WorkerLauncher() = default;
  virtual void start_update_check(CheckKind kind) = 0;
  virtual void start_download(const UpdateInfo& info) = 0;
  // Ends the download started last, whatever it runs now; it then answers Stopped unless its
  // new program was already in place.
  virtual void stop_download() = 0;
  // How far the download started last has come; none when no download was started.
  virtual std::optional<DownloadProgress> download_progress() const = 0;
};

// What the player hears when an update step fails.
namespace update_texts {
inline constexpr std::string_view NO_WEBSITE =
    "Couldn't reach the game's website. Check your internet connection and try again.";
inline constexpr std::string_view WITHOUT_WEBSITE =
    "This copy of Tinbrawl has no website to check for new versions.";
inline constexpr std::string_view UNREADABLE =
    "The game's website answered, but its update information couldn't be read. Please try "
    "again later.";
inline constexpr std::string_view UNSIGNED =
    "The update on the game's website isn't signed by the game's makers, so it wasn't used.";
inline constexpr std::string_view BADLY_SIGNED =
    "The signature of the update on the game's website doesn't match, so it wasn't used.";
inline constexpr std::string_view ON_ZONIX = "On Zonix, the game is kept up to date by Zonix.";
inline constexpr std::string_view UNUSUAL_NAME =
    "The website listed an update file with an unusual name, so it wasn't downloaded.";
inline constexpr std::string_view NOT_WHOLE =
    "The download didn't arrive whole, or isn't the update the website lists, so it wasn't "
    "used. Please try again later.";
inline constexpr std::string_view BUILD_FOLDER =
    "This copy runs from the game's build folder, so it can't be updated. To test updating, "
    "copy it into a folder of its own.";
inline constexpr std::string_view NO_OWN_FILE = "The game couldn't find its own file.";
inline constexpr std::string_view NO_OWN_FOLDER = "The game couldn't find its own folder.";
inline constexpr std::string_view NOT_SAVED = "The update couldn't be saved in the game's folder.";
inline constexpr std::string_view NOT_UNPACKED = "The update couldn't be unpacked.";
inline constexpr std::string_view NOT_AS_EXPECTED =
    "The update didn't hold the game as expected, so it wasn't used.";
inline constexpr std::string_view NOT_REPLACED = "The game's program file couldn't be replaced.";
inline constexpr std::string_view NOT_IN_PLACE = "The new program file couldn't be put in place.";
inline constexpr std::string_view NOT_STARTING =
    "The new version's program didn't start on this computer, so the update wasn't used.";
inline constexpr std::string_view NO_SPACE =
    "There's not enough free space on the disk for the update. Free some space, then pick "
    "Update again.";
// Said at the start after an update whose program did not start and was taken back.
inline constexpr std::string_view ROLLED_BACK =
    "The new version didn't start, so the game went back to the version you had before.";
}  // namespace update_texts

// Yields the worker messages waiting on the channel, one per call, none once it is empty.
using WorkerInbox = std::function<std::optional<WorkerMessage>()>;

}  // namespace tinbrawl
