// tinbrawl-sim: the game driven by a script on a virtual clock, printing what it would say and
// play. Used for scenario tests, bug-report replays, and by testers in a terminal.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "sim/app_session.h"
#include "sim/arguments.h"
#include "sim/options.h"
#include "sim/script.h"
#include "text/utf8_path.h"
#include "update/platform.h"
#include "update/zonix.h"

namespace {

namespace fs = std::filesystem;

// Messages go to standard error so the transcript on standard output stays unmixed; main returns
// the 2 as its exit code.
int fail(const std::string& message) {
  std::cerr << "tinbrawl-sim: " << message << "\n";
  return 2;
}

// A fresh folder under the system's temporary folder, removed when the run ends.
class TemporaryFolder {
 public:
  // create_directory returns false for a folder that already exists, so a name in use leads to
  // another random number, up to 100 tries.
  TemporaryFolder() {
    std::random_device random;
    std::error_code error;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      fs::path candidate =
          fs::temp_directory_path(error) / ("tinbrawl-sim-" + std::to_string(random()));
      if (!error && fs::create_directory(candidate, error) && !error)
        path_ = candidate;
    }
  }
  // The error_code form keeps a failed removal from throwing out of the destructor.
  ~TemporaryFolder() {
    std::error_code error;
    if (!path_.empty())
      fs::remove_all(path_, error);
  }
  // A copy would remove the same folder a second time, perhaps while the other still uses it.
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace tinbrawl::sim;
  const auto parsed = parse_options(command_line_arguments(argc, argv));
  if (const auto* error = std::get_if<OptionsError>(&parsed))
    return fail(error->message);
  const Options& options = std::get<Options>(parsed);
  std::stringstream text;
  if (options.script_path) {
    // Binary mode passes line endings through untouched; parse_script drops the carriage returns
    // itself.
    std::ifstream file(tinbrawl::path_from_utf8(*options.script_path), std::ios::binary);
    if (!file)
      return fail("cannot read the script " + *options.script_path);
    text << file.rdbuf();
  } else {
    text << std::cin.rdbuf();
  }
  const Script script = parse_script(text.str());
  // The whole script is parsed before anything runs, so a mistake on its last line still means no
  // transcript at all.
  if (script.error) {
    return fail("script line " + std::to_string(script.error->line_number) + ": " +
                script.error->message);
  }

  // Declared before the session, hence destroyed after it: the folder outlasts the program that
  // works in it.
  TemporaryFolder scratch;
  const fs::path saves = options.saves_folder ? tinbrawl::path_from_utf8(*options.saves_folder)
                                              : scratch.path() / "My saves";
  SessionOptions session;
  session.seed = options.seed;
  if (options.game)
    session.start_game = {{options.game->computer, options.game->difficulty}};
  session.extra_speech = options.extra_speech;
  session.saves_folder = saves;
  session.game_folder =
      options.game_folder ? tinbrawl::path_from_utf8(*options.game_folder) : scratch.path();
  session.on_zonix = tinbrawl::is_zonix();
  session.website = options.website;
  session.website_setting = options.website_setting;
  session.sound_silence = options.sound_silence;
  // Without --website no system platform is made here and the session keeps its default.
  if (options.website)
    session.system_platform = tinbrawl::make_system_update_platform();

  AppSession program(session, [](const std::string& line) { std::cout << line << '\n'; });
  program.run(script);
  // Flushing first brings a late write error, such as a full disk, into the stream's state before
  // it is tested.
  std::cout.flush();
  return std::cout ? 0 : fail("cannot write the transcript");
}
