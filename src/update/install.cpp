#include "update/install.h"

#include <algorithm>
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

// Every companion name with ".new" appended, in the game folder.
fs::path staged_name(const fs::path& game_folder, std::string_view name) {
  fs::path staged = game_folder / name;
  staged += ".new";
  return staged;
}

// The state file: "swapping" or "installed", the new program's path inside the staging folder,
// then the companion files the game folder did not have before, one a line; or "taken back".
// Written whole through a rename, so it is one of them or absent.
constexpr std::string_view SWAPPING = "swapping";
constexpr std::string_view INSTALLED = "installed";
constexpr std::string_view TAKEN_BACK = "taken back";

struct SwapState {
  std::string step;
  fs::path new_program;  // relative to the staging folder
  std::vector<std::string> added;
};

bool write_state(FileSystem& files, const UpdatePaths& paths, const SwapState& state) {
  fs::path temporary = paths.state;
  temporary += ".new";
  std::string text = state.step + '\n' + utf8_path(state.new_program) + '\n';
  for (const std::string& name : state.added) text += name + '\n';
  if (!files.write(temporary, text) || !files.rename(temporary, paths.state))
    return false;
  files.sync_folder(paths.staging);
  return true;
}

std::optional<SwapState> read_state(FileSystem& files, const UpdatePaths& paths) {
  const std::optional<std::string> text = files.read(paths.state);
  if (!text)
    return std::nullopt;
  std::vector<std::string> lines;
  for (size_t at = 0; at < text->size();) {
    const size_t end = text->find('\n', at);
    if (end == std::string::npos)
      break;
    lines.push_back(text->substr(at, end - at));
    at = end + 1;
  }
  if (lines.size() < 2)
    return std::nullopt;
  SwapState state{.step = lines[0], .new_program = path_from_utf8(lines[1]), .added = {}};
  for (size_t i = 2; i < lines.size(); ++i)
    if (std::find(COMPANION_FILES.begin(), COMPANION_FILES.end(), lines[i]) !=
        COMPANION_FILES.end())
      state.added.push_back(lines[i]);
  return state;
}

// Puts back each companion file the swap replaced, removes those it added, and drops the new
// ones not yet in place.
void take_back_companions(FileSystem& files, const UpdatePaths& paths,
                          const std::vector<std::string>& added) {
  for (const std::string_view name : COMPANION_FILES) {
    (void)files.remove(staged_name(paths.game_folder, name));
    const fs::path kept = paths.replaced / name;
    if (files.exists(kept))
      (void)files.rename(kept, paths.game_folder / name);
    else if (std::find(added.begin(), added.end(), name) != added.end())
      (void)files.remove(paths.game_folder / name);
  }
}

// Puts the rest of the new companion files in place, each old one kept aside first.
void finish_companions(FileSystem& files, const UpdatePaths& paths) {
  for (const std::string_view name : COMPANION_FILES) {
    const fs::path staged = staged_name(paths.game_folder, name);
    if (!files.exists(staged))
      continue;
    const fs::path target = paths.game_folder / name;
    const fs::path kept = paths.replaced / name;
    if (files.exists(target) && !files.exists(kept))
      (void)files.rename(target, kept);
    if (!files.rename(staged, target))
      (void)files.remove(staged);
  }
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

// Room on the disk: the package, what it unpacks to (at least as much again) and a margin.
constexpr uint64_t SPACE_MARGIN = 16ull << 20;

bool disk_is_short(FileSystem& files, const UpdatePaths& paths, uint64_t needed) {
  const std::optional<uint64_t> room = files.free_space(paths.game_folder);
  return room && *room < needed;
}

// A failure to write: a full disk is said so, and the offer stays for when there is room.
install_outcome::Failure write_failure(FileSystem& files, const UpdatePaths& paths,
                                       uint64_t package_bytes) {
  if (disk_is_short(files, paths, std::max<uint64_t>(package_bytes, SPACE_MARGIN)))
    return worth_another_try(update_texts::NO_SPACE);
  return worth_another_try(update_texts::NOT_SAVED);
}

// The new program run in its check mode, in its own folder, within the deadline.
bool starts_here(const fs::path& new_program, const UpdateEnvironment& environment) {
  FileSystem& files = *environment.files;
  const std::optional<uint64_t> size = files.bytes_below(new_program);
  if (!size || *size > MAX_PROGRAM_BYTES)
    return false;
  const ProcessRun check = environment.runner->run_with(
      new_program, {std::string(CHECK_MODE_ARGUMENT)}, /*output_limit=*/4096,
      {.working_folder = new_program.parent_path(),
       .deadline = std::chrono::duration_cast<std::chrono::milliseconds>(CHECK_DEADLINE),
       .keep_going = nullptr});
  return check.succeeded() && check.output.find(CHECK_MODE_ANSWER) != std::string::npos;
}

// Steps after the staging folder exists; the caller removes it on failure.
InstallResult install_staged(std::string_view package, const UpdatePaths& paths,
                             const UpdateEnvironment& environment) {
  FileSystem& files = *environment.files;
  const uint64_t package_bytes = package.size();
  if (disk_is_short(files, paths, 2 * package_bytes + SPACE_MARGIN))
    return worth_another_try(update_texts::NO_SPACE);
  if (!files.write(paths.package, package))
    return write_failure(files, paths, package_bytes);

  // Relative names in the staging folder: no argument carries the game folder's path, which
  // Windows' tar.exe would read in the ANSI code page and mangle.
  const uint64_t limit = unpack_limit(package_bytes);
  bool over_the_limit = false;
  const ProcessRun tar = environment.runner->run_with(
      environment.tar,
      {"-xf", utf8_path(paths.package.filename()), "-C", utf8_path(paths.unpack.filename())},
      /*output_limit=*/1'000'000,
      {.working_folder = paths.staging, .deadline = std::nullopt, .keep_going = [&] {
         const std::optional<uint64_t> unpacked = files.bytes_below(paths.unpack);
         over_the_limit = unpacked && *unpacked > limit;
         return !over_the_limit && !disk_is_short(files, paths, SPACE_MARGIN / 4);
       }});
  if (!tar.succeeded()) {
    if (over_the_limit)
      return failure(update_texts::NOT_AS_EXPECTED);
    if (tar.stopped || disk_is_short(files, paths, std::max<uint64_t>(package_bytes, SPACE_MARGIN)))
      return worth_another_try(update_texts::NO_SPACE);
    return failure(update_texts::NOT_UNPACKED);
  }
  (void)files.remove(paths.package);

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
  if (!starts_here(*new_program, environment))
    return failure(update_texts::NOT_STARTING);

  // Every companion is on the disk beside its old copy before anything is replaced, so that a
  // full disk refuses the whole update instead of cutting a file short.
  const fs::path package_folder = new_program->parent_path();
  std::vector<Companion> staged;
  for (const std::string_view name : COMPANION_FILES) {
    const fs::path from = package_folder / name;
    if (!files.exists(from))
      continue;
    staged.push_back(
        Companion{name, paths.game_folder / name, staged_name(paths.game_folder, name)});
    if (!files.stage_copy(from, staged.back().staged)) {
      remove_staged(files, staged);
      return write_failure(files, paths, package_bytes);
    }
  }
  SwapState state{.step = std::string(SWAPPING),
                  .new_program = new_program->lexically_relative(paths.staging),
                  .added = {}};
  for (const Companion& companion : staged)
    if (!files.exists(companion.target))
      state.added.emplace_back(companion.name);
  if (!files.create_folders(paths.replaced) || !write_state(files, paths, state)) {
    remove_staged(files, staged);
    return write_failure(files, paths, package_bytes);
  }

  if (const std::optional<std::string_view> swap_failure =
          swap_program(files, *new_program, paths)) {
    remove_staged(files, staged);
    return worth_another_try(*swap_failure);
  }

  for (size_t i = 0; i < staged.size(); ++i) {
    const Companion& companion = staged[i];
    const fs::path kept = paths.replaced / companion.name;
    const bool kept_aside = !files.exists(companion.target) || files.rename(companion.target, kept);
    if (kept_aside && files.rename(companion.staged, companion.target))
      continue;
    if (kept_aside && files.exists(kept))
      (void)files.rename(kept, companion.target);
    (void)files.remove(companion.staged);
    // The program writes these itself at its next start (or when the manual is opened), so the
    // one the running game holds open is refreshed then.
    if (rewritten_by_the_program(companion.name))
      continue;
    // The others come only from a package: the update is undone, so that the old program does
    // not run with a half-new set of files unknown to the player.
    take_back_companions(files, paths, state.added);
    (void)files.rename(paths.old_program, paths.program);
    files.sync_folder(paths.game_folder);
    return worth_another_try(update_texts::NOT_SAVED);
  }
  files.sync_folder(paths.game_folder);
  // The staging folder now holds only the state and the replaced files, until the new program
  // confirms its start by removing it.
  files.remove_all(paths.unpack);
  // The new version is in place either way: left at "swapping", the state with the new program
  // gone from the staging folder is finished and confirmed by that program's start all the same.
  state.step = INSTALLED;
  (void)write_state(files, paths, state);
  return install_outcome::Restart{paths.program};
}

// An install stopped during its swap: finished when the new program is in place, otherwise
// taken back. Either way the folder holds one version whole.
void settle_swap(FileSystem& files, const UpdatePaths& paths, const SwapState& state) {
  const bool program_swapped =
      !state.new_program.empty() && !files.exists(paths.staging / state.new_program);
  if (program_swapped) {
    finish_companions(files, paths);
  } else {
    take_back_companions(files, paths, state.added);
    if (!files.exists(paths.program) && files.exists(paths.old_program))
      (void)files.rename(paths.old_program, paths.program);
  }
  files.sync_folder(paths.game_folder);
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
  paths.state = paths.staging / "state.txt";
  paths.replaced = paths.staging / "replaced";
  return paths;
}

uint64_t unpack_limit(uint64_t package_bytes) {
  // Our packages unpack to at most about twice their size; a bomb to a thousand times.
  return 8 * package_bytes + (64ull << 20);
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
                             : InstallResult(write_failure(files, paths, package.size()));
  if (std::holds_alternative<install_outcome::Failure>(result))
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

std::optional<std::string> taken_back_notice(const fs::path& program, FileSystem& files) {
  if (program.empty() || !program.has_parent_path())
    return std::nullopt;
  const std::optional<SwapState> state = read_state(files, update_paths(program));
  if (!state || state->step != TAKEN_BACK)
    return std::nullopt;
  return std::string(update_texts::ROLLED_BACK);
}

NewProgramStart start_new_program(const fs::path& program, FileSystem& files,
                                  const FollowedStarter& start,
                                  const std::function<void(std::chrono::milliseconds)>& sleep,
                                  std::chrono::milliseconds wait) {
  const UpdatePaths paths = update_paths(program);
  const auto confirmed = [&] { return !files.exists(paths.state); };
  const std::optional<SwapState> installed = read_state(files, paths);
  const std::function<void()> end = start(program);
  if (!end)
    return NewProgramStart::NotFollowed;
  constexpr std::chrono::milliseconds POLL{100};
  for (std::chrono::milliseconds waited{0}; waited < wait; waited += POLL) {
    if (confirmed())
      return NewProgramStart::Confirmed;
    sleep(POLL);
  }
  end();
  // It may have confirmed just before it was ended: then it is started again, unfollowed.
  if (confirmed()) {
    (void)start(program);
    return NewProgramStart::Confirmed;
  }
  // A file the ended program held may be let go a moment later.
  bool back = false;
  for (int attempt = 0; attempt < OLD_PROGRAM_TRIES && !back; ++attempt) {
    back = files.rename(paths.old_program, paths.program);
    if (!back)
      sleep(OLD_PROGRAM_RETRY);
  }
  if (back) {
    take_back_companions(files, paths, installed ? installed->added : std::vector<std::string>{});
    files.sync_folder(paths.game_folder);
    (void)write_state(files, paths,
                      {.step = std::string(TAKEN_BACK), .new_program = {}, .added = {}});
  }
  (void)start(program);
  return NewProgramStart::TakenBack;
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
  const std::optional<SwapState> state = read_state(files, paths);
  if (state && state->step == SWAPPING) {
    settle_swap(files, paths, *state);
  } else {
    if (!files.exists(paths.program) && files.exists(paths.old_program))
      (void)files.rename(paths.old_program, paths.program);
    // Companions staged by an install that stopped before its swap.
    for (const std::string_view name : COMPANION_FILES)
      (void)files.remove(staged_name(paths.game_folder, name));
  }
  files.remove_all(paths.staging);
  files.sync_folder(paths.game_folder);
  if (files.exists(paths.old_program)) {
    start_background([&files, old_program = paths.old_program, sleep] {
      (void)remove_old_program(files, old_program, sleep);
    });
  }
  return program;
}

}  // namespace tinbrawl
