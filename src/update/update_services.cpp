#include "update/update_services.h"

#include <thread>
#include <utility>

#include "threads/start_thread.h"
#include "update/check.h"
#include "update/fetch.h"
#include "update/install.h"
#include "update/manual.h"

namespace tinbrawl {
namespace {

// The same kind of answer, saying that there is no website.
WorkerMessage without_website(const WorkerMessage& message) {
  const std::string text(update_texts::WITHOUT_WEBSITE);
  if (const auto* check = std::get_if<CheckResult>(&message))
    return CheckResult{check->kind, check_outcome::Failure{text}};
  return InstallFinished{install_outcome::Failure{text}};
}

}  // namespace

class UpdateServices::Launcher final : public WorkerLauncher {
 public:
  explicit Launcher(UpdateServices& services) : services_(services) {}

  void start_update_check(CheckKind kind) override {
    start(
        [kind](const UpdateEnvironment& environment) -> WorkerMessage {
          return CheckResult{kind, check_for_update(environment)};
        },
        CheckResult{kind, check_outcome::Failure{std::string(update_texts::NO_WEBSITE)}});
  }

  void start_download(const UpdateInfo& info) override {
    start(
        [info](const UpdateEnvironment& environment) -> WorkerMessage {
          return download_and_install(info, environment);
        },
        InstallFinished{install_outcome::Failure{.text = std::string(update_texts::NO_WEBSITE),
                                                 .offer = UpdateOffer::Kept}});
  }

 private:
  // The worker builds its environment on its own thread (the program search included) and
  // holds the platform and the channel until it has posted.
  template <typename Work>
  void start(Work work, WorkerMessage if_not_started) {
    if (services_.website_.empty()) {
      // A build without a website runs no outside program; the front end does not ask.
      services_.channel_->worker_started();
      services_.channel_->post(without_website(if_not_started));
      return;
    }
    std::shared_ptr<UpdatePlatform> platform = services_.platform_;
    std::shared_ptr<WorkerChannel> channel = services_.channel_;
    UpdateEnvironment environment;
    environment.website = services_.update_address_;
    environment.on_zonix = services_.on_zonix_;
    environment.program_path = services_.program_path_;
    channel->worker_started();
    const bool started =
        start_detached_thread([platform, channel, environment = std::move(environment),
                               work = std::move(work)]() mutable {
          environment.runner = &platform->process_runner();
          environment.files = &platform->file_system();
          environment.curl = platform->find_program("curl");
          environment.tar = platform->tar_program();
          environment.new_program = platform->new_program_rule();
          channel->post(work(environment));
        });
    if (!started)
      channel->post(std::move(if_not_started));
  }

  UpdateServices& services_;
};

UpdateServices::UpdateServices(std::shared_ptr<UpdatePlatform> platform, UpdateServicesSetup setup)
    : platform_(std::move(platform)),
      channel_(std::make_shared<WorkerChannel>()),
      website_(website_base(setup.website)),
      update_address_(website_.empty() || setup.update_folder.empty()
                          ? website_
                          : website_ + "/" + setup.update_folder),
      on_zonix_(setup.on_zonix),
      program_path_(platform_->own_program_path()),
      launcher_(std::make_unique<Launcher>(*this)) {
  game_folder_ = program_path_ && program_path_->has_parent_path() ? program_path_->parent_path()
                                                                   : std::filesystem::path(".");
}

UpdateServices::~UpdateServices() = default;

WorkerLauncher& UpdateServices::launcher() {
  return *launcher_;
}

WorkerInbox UpdateServices::inbox() {
  return [channel = channel_] { return channel->try_take(); };
}

void UpdateServices::wait_for_workers() {
  channel_->wait_until_idle();
}

void UpdateServices::clean_up_earlier_update() {
  if (on_zonix_)
    return;
  std::shared_ptr<UpdatePlatform> platform = platform_;
  if (program_path_)
    start_notice_ = taken_back_notice(*program_path_, platform->file_system());
  program_path_ = tinbrawl::clean_up_earlier_update(
      program_path_, platform->file_system(),
      [platform](std::function<void()> task) {
        // The task uses the platform's file system: the thread keeps the platform alive. With no
        // thread the old file simply stays until the next start.
        (void)start_detached_thread([platform, task = std::move(task)] { task(); });
      },
      [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); });
}

std::optional<std::filesystem::path> UpdateServices::ensure_manual() {
  return tinbrawl::ensure_manual(game_folder_, platform_->file_system());
}

bool UpdateServices::open_manual(const std::filesystem::path& manual) {
  if (on_zonix_)
    return false;
  return platform_->open_in_browser(manual);
}

std::string UpdateServices::show_manual() {
  const std::optional<std::filesystem::path> manual = ensure_manual();
  ManualOutcome outcome = ManualOutcome::Missing;
  if (manual)
    outcome = open_manual(*manual) ? ManualOutcome::Opening : ManualOutcome::NotOpened;
  return manual_message(outcome, website_);
}

void UpdateServices::restart_if_pending(const std::optional<std::filesystem::path>& new_program) {
  if (!new_program)
    return;
  UpdatePlatform& platform = *platform_;
  (void)start_new_program(
      *new_program, platform.file_system(),
      [&platform](const std::filesystem::path& program) -> std::function<void()> {
        std::shared_ptr<StartedProgram> started = platform.start_followed_program(program);
        if (!started)
          return nullptr;
        return [started] { started->end(); };
      },
      [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); });
}

}  // namespace tinbrawl
