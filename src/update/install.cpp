#include "update/install.h"

#include <span>
#include <utility>
#include <vector>

#include "sha256/sha256.h"
#include "text/ascii.h"
#include "text/utf8_path.h"
#include "update/fetch.h"
#include "update/names.h"

namespace tinbrawl {
namespace {

namespace fs = std::filesystem;

constexpr int OLD_PROGRAM_TRIES = 20;
constexpr std::chrono::milliseconds OLD_PROGRAM_RETRY{500};

// A refusal: the same package would be refused again.
install_outcome::Failure failure(std::string_view text) {
  return install_outcome::Failure{.text = std::string(text), .offer = UpdateOffer::Dropped};
}

// The network or the disk failed: worth another try. A cut download is what "try again later"
// speaks of; a package the website lists with another digest is found again by the next check.
install_outcome::Failure worth_another_try(std::string_view text) {
  return install_outcome::Failure{.text = std::string(text), .offer = UpdateOffer::Kept};
}

bool is_new_program(const fs::path& file, const UpdateEnvironment& environment) {
  if (environment.new_program == NewProgramRule::ExeExtension)
    return equals_ignoring_ascii_case(utf8_path(file.extension()), ".exe");
  return environment.program_path && file.filename() == environment.program_path->filename();
}

struct Companion {
  std::string_view name;
  fs::path target;
  fs::path staged;
};

// The speech libraries and their licences are brought up to date by the program at every start,
// the manual whenever it is opened.
bool rewritten_by_the_program(std::string_view name) {
  return name == "manual.html" || name == "prism.dll" || name == "Prism licenses.txt" ||
         name == "nvdaControllerClient.dll" || name == "NVDA controller client license.txt";
}

void remove_staged(FileSystem& files, std::span<const Companion> staged) {
  for (const Companion& companion : staged) (void)files.remove(companion.staged);
}

// Puts the new program in place and keeps the old one as the old program file. Where the
// system allows it the old file gets its second name first and the new one is renamed over it,
// so no moment lacks a program file; otherwise the old file is renamed away first, and a
// crash between the two renames is healed at the next start.
std::optional<std::string_view> swap_program(FileSystem& files, const fs::path& new_program,
                                             const UpdatePaths& paths) {
  if (files.exists(paths.old_program))
    (void)files.remove(paths.old_program);
  if (files.keep_running_program(paths.program, paths.old_program)) {
    if (files.rename(new_program, paths.program))
      return std::nullopt;
    (void)files.remove(paths.old_program);
    return update_texts::NOT_IN_PLACE;
  }
  if (!files.rename(paths.program, paths.old_program))
    return update_texts::NOT_REPLACED;
  if (!files.rename(new_program, paths.program)) {
    (void)files.rename(paths.old_program, paths.program);
    return update_texts::NOT_IN_PLACE;
  }
  return std::nullopt;
}

// Steps after the staging folder exists; the caller removes it whatever happens here.
InstallResult install_staged(std::string_view package, const UpdatePaths& paths,
                             const UpdateEnvironment& environment) {
  FileSystem& files = *environment.files;
  if (!files.write(paths.package, package))
    return worth_another_try(update_texts::NOT_SAVED);

  const ProcessRun tar = environment.runner->run(
      environment.tar, {"-xf", utf8_path(paths.package), "-C", utf8_path(paths.unpack)},
      /*output_limit=*/1'000'000);
  if (!tar.succeeded())
    return failure(update_texts::NOT_UNPACKED);

  const std::optional<std::vector<fs::path>> unpacked = files.files_below(paths.unpack);
  if (!unpacked)
    return failure(update_texts::NOT_AS_EXPECTED);
  std::optional<fs::path> new_program;
  for (const fs::path& file : *unpacked) {
    if (!is_new_program(file, environment))
      continue;
    if (new_program)
      return failure(update_texts::NOT_AS_EXPECTED);
    new_program = file;
  }
  if (!new_program)
    return failure(update_texts::NOT_AS_EXPECTED);
  // A package made on another system may not carry the permission to run it.
  files.make_executable(*new_program);

  // Every companion is on the disk beside its old copy before anything is replaced, so that a
  // full disk refuses the whole update instead of cutting a file short.
  const fs::path package_folder = new_program->parent_path();
  std::vector<Companion> staged;
  for (const std::string_view name : COMPANION_FILES) {
    const fs::path from = package_folder / name;
    if (!files.exists(from))
      continue;
    Companion companion{name, paths.game_folder / name, paths.game_folder / name};
    companion.staged += ".new";
    staged.push_back(companion);
    if (!files.stage_copy(from, companion.staged)) {
      remove_staged(files, staged);
      return worth_another_try(update_texts::NOT_SAVED);
    }
  }

  if (const std::optional<std::string_view> swap_failure =
          swap_program(files, *new_program, paths)) {
    remove_staged(files, staged);
    return worth_another_try(*swap_failure);
  }

  for (size_t i = 0; i < staged.size(); ++i) {
    const Companion& companion = staged[i];
    if (files.rename(companion.staged, companion.target))
      continue;
    (void)files.remove(companion.staged);
    // The program writes these itself at its next start (or when the manual is opened), so the
    // one the running game holds open is refreshed then.
    if (rewritten_by_the_program(companion.name))
      continue;
    // The others come only from a package: the update is undone as far as it can be, so that
    // the old program does not run with a half-new set of files unknown to the player.
    remove_staged(files, std::span(staged).subspan(i + 1));
    (void)files.rename(paths.old_program, paths.program);
    return worth_another_try(update_texts::NOT_SAVED);
  }
  return install_outcome::Restart{paths.program};
}

}  // namespace

UpdatePaths update_paths(const fs::path& program) {
  UpdatePaths paths;
  paths.program = program;
  paths.game_folder = program.parent_path();
  paths.staging = paths.game_folder / "update in progress";
  paths.package = paths.staging / "update.zip";
  paths.unpack = paths.staging / "unpacked";
  paths.old_program = program;
  paths.old_program += ".old";
  return paths;
}

bool is_build_folder(const fs::path& game_folder) {
  for (const fs::path& component : game_folder)
    if (equals_ignoring_ascii_case(utf8_path(component), "target"))
      return true;
  return false;
}

DownloadResult download_package(const UpdateInfo& info, const UpdateEnvironment& environment) {
  if (environment.on_zonix)
    return failure(update_texts::ON_ZONIX);
  if (is_unusual_package_name(info.file_name))
    return failure(update_texts::UNUSUAL_NAME);
  const std::string name = percent_encode(info.file_name);
  FetchResult through_page =
      fetch_from(environment, DOWNLOAD_LIMITS,
                 environment.website + "/download.php?f=" + name + "&from=update");
  std::optional<std::string> package = std::move(through_page.body);
  // A stall is the network's doing, not the address's: a second address would only stall again
  // and double the wait.
  if (!package && !through_page.timed_out)
    package = fetch(environment, DOWNLOAD_LIMITS, environment.website + "/" + name);
  if (!package)
    return worth_another_try(update_texts::NO_WEBSITE);
  if (package->size() != info.size || hex_digits(sha256(*package)) != info.sha256)
    return worth_another_try(update_texts::NOT_WHOLE);
  return std::move(*package);
}

InstallResult install_package(std::string_view package, const UpdateEnvironment& environment) {
  if (environment.on_zonix)
    return failure(update_texts::ON_ZONIX);
  if (environment.program_path && environment.program_path->has_parent_path() &&
      is_build_folder(environment.program_path->parent_path()))
    return failure(update_texts::BUILD_FOLDER);
  if (!environment.program_path || environment.program_path->empty())
    return failure(update_texts::NO_OWN_FILE);
  if (!environment.program_path->has_parent_path())
    return failure(update_texts::NO_OWN_FOLDER);

  const UpdatePaths paths = update_paths(*environment.program_path);
  FileSystem& files = *environment.files;
  files.remove_all(paths.staging);
  InstallResult result = files.create_folders(paths.unpack)
                             ? install_staged(package, paths, environment)
                             : InstallResult(worth_another_try(update_texts::NOT_SAVED));
  files.remove_all(paths.staging);
  return result;
}

InstallFinished download_and_install(const UpdateInfo& info, const UpdateEnvironment& environment) {
  DownloadResult download = download_package(info, environment);
  if (auto* failed = std::get_if<install_outcome::Failure>(&download))
    return InstallFinished{std::move(*failed)};
  InstallResult installed = install_package(std::get<std::string>(download), environment);
  if (auto* failed = std::get_if<install_outcome::Failure>(&installed))
    return InstallFinished{std::move(*failed)};
  return InstallFinished{std::get<install_outcome::Restart>(std::move(installed))};
}

bool remove_old_program(FileSystem& files, const fs::path& old_program,
                        const std::function<void(std::chrono::milliseconds)>& sleep) {
  for (int attempt = 1; attempt <= OLD_PROGRAM_TRIES; ++attempt) {
    if (files.remove(old_program) || !files.exists(old_program))
      return true;
    if (attempt < OLD_PROGRAM_TRIES)
      sleep(OLD_PROGRAM_RETRY);
  }
  return false;
}

std::optional<fs::path> clean_up_earlier_update(
    std::optional<fs::path> program, FileSystem& files, const BackgroundStarter& start_background,
    const std::function<void(std::chrono::milliseconds)>& sleep) {
  if (!program || program->empty() || !program->has_parent_path())
    return program;
  // An install stopped between its two renames leaves the old program file, no program file and
  // the staging folder. Started as that old file, the game takes its own name back.
  if (const fs::path name = program->filename(); name.extension() == ".old") {
    fs::path own = *program;
    own.replace_filename(name.stem());
    if (!own.filename().empty() && !files.exists(own) && files.exists(update_paths(own).staging) &&
        files.rename(*program, own))
      program = own;
  }
  const UpdatePaths paths = update_paths(*program);
  if (!files.exists(paths.program) && files.exists(paths.old_program))
    (void)files.rename(paths.old_program, paths.program);
  files.remove_all(paths.staging);
  if (files.exists(paths.old_program)) {
    start_background([&files, old_program = paths.old_program, sleep] {
      (void)remove_old_program(files, old_program, sleep);
    });
  }
  return program;
}

}  // namespace tinbrawl
