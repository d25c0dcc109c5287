#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/app.h"
#include "saves/settings.h"
#include "update/update_services.h"

// The start-up and shutdown sequence that both shells follow, written once: the single instance,
// the Zonix flag, the clean-up of an earlier update, the settings, the App and its first words,
// the window, and after it the new program of a finished update.
namespace tinbrawl {

// What the sequence hands the window: the update services, the flag and the settings file as it
// was read, the only time it is read at start-up.
struct StartUp {
  UpdateServices& updates;
  bool on_zonix = false;
  Settings settings;

  [[nodiscard]] std::filesystem::path saves_folder() const;
};

// What the App gets from the platform besides the start-up: the sinks, the window's clock at
// creation, the process id for the seed and the file attributes.
struct AppParts {
  SpeechSink& speech;
  SoundSink& sound;
  SoundSilence silence = SoundSilence::None;
  double now = 0.0;
  uint64_t process_id = 0;
  FileAttributes* file_attributes = nullptr;
};

// The App as both shells make it, with the update's start notice queued after the greeting.
void make_app(std::optional<App>& app, const StartUp& start, const AppParts& parts);

// The platform's share of the sequence, asked for in this order.
class ShellPlatform {
 public:
  virtual ~ShellPlatform() = default;
  // Takes the single-instance guard, trying for a while; false while another copy keeps it.
  virtual bool claim_single_instance() = 0;
  // Says one sentence through the screen reader or the system voice before any window, and
  // waits long enough for it to be heard before the program ends.
  virtual void say_alone(std::string_view text) = 0;
  // Why no window can be opened here, for standard error; none when one can.
  virtual std::optional<std::string> why_no_window() = 0;
  // Opens the window around an App made with make_app and runs it until it is gone. Returns the
  // program a finished update starts once the window is gone.
  virtual std::optional<std::filesystem::path> run_window(const StartUp& start) = 0;
  // Lets the guard go, so that the new copy of an update can take it while this one waits.
  virtual void release_single_instance() = 0;
};

inline constexpr std::string_view ALREADY_RUNNING = "Tinbrawl is already running.";
inline constexpr std::string_view NO_DESKTOP =
    "Tinbrawl needs a desktop to open its window in, and none was found. Start it from your "
    "desktop session.";

// Where the program looks for new versions: the build's website and this platform's folder on
// it. The program itself names them, so that a test build of it can name its own.
struct WebsiteAddress {
  std::string website;
  std::string update_folder;
};

// The whole program after the check mode. Returns the process's exit code.
int run_program(ShellPlatform& platform, std::shared_ptr<UpdatePlatform> update_platform,
                const WebsiteAddress& address);

}  // namespace tinbrawl
