#include "update/update_services.h"

#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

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
  ~Launcher() override {
    // The game is closing: nothing a worker runs may outlive it.
    for (const std::weak_ptr<ProcessControl>& running : controls_)
      if (const std::shared_ptr<ProcessControl> control = running.lock())
        control->stop();
  }
  Launcher(const Launcher&) = delete;
  Launcher& operator=(const Launcher&) = delete;

  void start_update_check(CheckKind kind) override {
    start(
        [kind](const UpdateEnvironment& environment) -> WorkerMessage {
          return CheckResult{kind, check_for_update(environment)};
        },
        CheckResult{kind, check_outcome::Failure{std::string(update_texts::NO_WEBSITE)}});
  }

  void start_download(const UpdateInfo& info) override {
    // One download at a time owns the staging folder: a download started right after another
    // was stopped waits on its thread until the stopped one has cleaned up.
    std::shared_ptr<std::mutex> one_at_a_time = download_turn_;
    download_size_ = info.size;
    download_ = start(
        [info, one_at_a_time](const UpdateEnvironment& environment) -> WorkerMessage {
          const std::lock_guard turn(*one_at_a_time);
          InstallFinished finished = download_and_install(info, environment);
          // A stop ends whatever ran then, so its failure is no news to the player; a new
          // program already in place is, and it must start.
          if (environment.control && environment.control->stopped() &&
              !std::holds_alternative<install_outcome::Restart>(finished.outcome))
            finished.outcome = install_outcome::Stopped{};
          return finished;
        },
        InstallFinished{install_outcome::Failure{.text = std::string(update_texts::NO_WEBSITE),
                                                 .offer = UpdateOffer::Kept}});
  }

  void stop_download() override {
    if (download_)
      download_->stop();
  }

  std::optional<DownloadProgress> download_progress() const override {
    if (!download_)
      return std::nullopt;
    return DownloadProgress{.received = download_->received(), .size = download_size_};
  }

 private:
  // The worker builds its environment on its own thread (the program search included) and
  // holds the platform and the channel until it has posted. Everything it runs goes through the
  // control it gives back.
  template <typename Work>
  std::shared_ptr<ProcessControl> start(Work work, WorkerMessage if_not_started) {
    auto control = std::make_shared<ProcessControl>();
    if (services_.website_.empty()) {
      // A build without a website runs no outside program; the front end does not ask.
      services_.channel_->worker_started();
      services_.channel_->post(without_website(if_not_started));
      return control;
    }
    std::erase_if(controls_, [](const std::weak_ptr<ProcessControl>& c) { return c.expired(); });
    controls_.push_back(control);
    std::shared_ptr<UpdatePlatform> platform = services_.platform_;
    std::shared_ptr<WorkerChannel> channel = services_.channel_;
    UpdateEnvironment environment;
    environment.website = services_.update_address_;
    environment.on_zonix = services_.on_zonix_;
    environment.update_key = services_.update_key_;
    environment.program_path = services_.program_path_;
    environment.control = control;
    channel->worker_started();
    const bool started =
        start_detached_thread([platform, channel, environment = std::move(environment),
                               work = std::move(work)]() mutable {
          ControlledRunner runner(platform->process_runner(), *environment.control);
          environment.runner = &runner;
          environment.files = &platform->file_system();
          environment.curl = platform->find_program("curl");
          environment.tar = platform->tar_program();
          environment.new_program = platform->new_program_rule();
          environment.verifier = platform->signature_verifier();
          WorkerMessage message = work(environment);
          environment.control.reset();
          channel->post(std::move(message));
        });
    if (!started)
      channel->post(std::move(if_not_started));
    return control;
  }

  UpdateServices& services_;
  // Every worker's control, to stop them all when the game closes.
  std::vector<std::weak_ptr<ProcessControl>> controls_;
  std::shared_ptr<ProcessControl> download_;
  uint64_t download_size_ = 0;
  std::shared_ptr<std::mutex> download_turn_ = std::make_shared<std::mutex>();
};

UpdateServices::UpdateServices(std::shared_ptr<UpdatePlatform> platform, UpdateServicesSetup setup)
    : platform_(std::move(platform)),
      channel_(std::make_shared<WorkerChannel>()),
      website_(website_base(setup.website)),
      update_address_(website_.empty() || setup.update_folder.empty()
                          ? website_
                          : website_ + "/" + setup.update_folder),
      update_key_(std::move(setup.update_key)),
      on_zonix_(setup.on_zonix),
      program_path_(platform_->own_program_path()),
      launcher_(std::make_unique<Launcher>(*this)) {
  game_folder_ = program_path_ && program_path_->has_parent_path() ? program_path_->parent_path()
                                                                   : std::filesystem::path(".");
}

// Defined here because the unique_ptr needs the complete Launcher to delete it, and the header
// only declares that class.
UpdateServices::~UpdateServices() = default;

WorkerLauncher& UpdateServices::launcher() {
  return *launcher_;
}

WorkerInbox UpdateServices::inbox() {
  // The closure shares ownership of the channel, so an inbox may outlive the services.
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
