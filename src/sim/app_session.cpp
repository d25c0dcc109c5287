/*
 * Plays a script against a real App on a clock that moves only when the script waits, and turns
 * what the App hands on into transcript lines. The constructor builds recorders, platform, update
 * services and App in that order, since the later ones use the earlier. Commands then become key
 * messages, held-key changes or timer ticks, and after_message follows each message and tick to
 * deal with boxes, the manual and closing. The App's speech, sound and update requests come back
 * through Recorders, while browser and restart requests come through SimulatedPlatform; both write
 * to the session's one sink with its current tick.
 */
#include "sim/app_session.h"

#include <cmath>

#include "app/app.h"
#include "front/main_menu.h"
#include "sim/json_dump.h"
#include "sim/transcript.h"
#include "sound/sound_sink.h"
#include "speech/speech_sink.h"
#include "things/records.h"
#include "update/platform.h"
#include "update/update_services.h"
#include "update/website.h"

namespace tinbrawl::sim {
namespace {

constexpr double TICK_SECONDS = 0.02;
// The simulator stands in for the Linux program of this name in the game folder.
constexpr std::string_view PROGRAM_NAME = "tinbrawl";

// The key's place in physically_down_, which timer_tick receives whole, so this order is part of
// what the App is told. Keys outside these five have no place, and set_physical ignores them.
std::optional<size_t> polled_index(const Key& key) {
  switch (key.code) {
    case KeyCode::Up:
      return 0;
    case KeyCode::Down:
      return 1;
    case KeyCode::Left:
      return 2;
    case KeyCode::Right:
      return 3;
    case KeyCode::Control:
      return 4;
    default:
      return std::nullopt;
  }
}

}  // namespace

// Stand-ins for the speech router, the sound engine and the update workers: each prints what
// it is handed, stamped with the session's virtual time. With a website the workers then really
// start.
struct AppSession::Recorders final : SpeechSink, SoundSink, WorkerLauncher {
  // The session is still being constructed here, so only the reference is stored. Its update
  // services and App do not exist until later in that constructor.
  explicit Recorders(AppSession& owner) : session(owner) {}

  void say(std::string_view text, Interrupt interrupt) override {
    session.sink_(
        say_line(session.ticks_, Speak{.text = std::string(text), .interrupt = interrupt}));
  }
  void flush() override {}
  bool last_outlet_was_system_voice() const override { return false; }

  // The transcript gives a one-shot's pan, as speakers hear it.
  void play(const OneShotRequest& sound) override {
    session.sink_(
        play_line(session.ticks_, PlaySound{std::string(sound.group), sound.pan, sound.volume,
                                            sound.pitch, sound.delay_seconds}));
  }
  void set_continuous(const std::vector<LoopRequest>& loops) override {
    for (const std::string& line : loop_transcript.update(session.ticks_, loops))
      session.sink_(line);
  }
  void set_master_volume(float) override {}
  void set_headphones(Headphones) override {}

  void start_update_check(CheckKind kind) override {
    // Written before the worker is started, so the transcript shows the request whether or not a
    // real check follows.
    session.sink_(request_line(session.ticks_,
                               kind == CheckKind::Asked ? "update_check_asked" : "update_check"));
    if (session.real_workers_)
      session.updates_->launcher().start_update_check(kind);
  }
  void start_download(const UpdateInfo& info) override {
    session.sink_(request_line(session.ticks_, "download"));
    if (session.real_workers_)
      session.updates_->launcher().start_download(info);
  }
  void stop_download() override {
    session.sink_(request_line(session.ticks_, "stop_download"));
    if (session.real_workers_)
      session.updates_->launcher().stop_download();
  }
  // Without a website no update is ever found, so no download is only recorded.
  std::optional<DownloadProgress> download_progress() const override {
    if (session.real_workers_)
      return session.updates_->launcher().download_progress();
    return std::nullopt;
  }

  AppSession& session;
  LoopTranscript loop_transcript;
};

namespace {

// Starts nothing: the simulator without a website runs no outside program.
class NoProcesses final : public ProcessRunner {
 public:
  ProcessRun run_with(const std::filesystem::path&, const std::vector<std::string>&, uint64_t,
                      const ProcessOptions&) override {
    return {};
  }
};

// The platform as the simulator has it: the game folder's "tinbrawl" is the running program,
// and what would open a browser or start a program is printed instead. Programs run through
// the system backend when there is one.
class SimulatedPlatform final : public UpdatePlatform {
 public:
  using LineSink = std::function<void(std::string_view request)>;

  // A null system means that no real workers run: the methods below then fall back on a runner
  // that starts nothing, find no program and offer no signature verifier.
  SimulatedPlatform(std::shared_ptr<UpdatePlatform> system, std::filesystem::path game_folder,
                    LineSink record)
      : system_(std::move(system)),
        program_(game_folder / PROGRAM_NAME),
        record_(std::move(record)) {}

  ProcessRunner& process_runner() override {
    return system_ ? system_->process_runner() : no_processes_;
  }
  FileSystem& file_system() override { return system_ ? system_->file_system() : files_; }
  std::optional<std::filesystem::path> find_program(std::string_view name) override {
    return system_ ? system_->find_program(name) : std::nullopt;
  }
  std::filesystem::path tar_program() override {
    return system_ ? system_->tar_program() : std::filesystem::path();
  }
  NewProgramRule new_program_rule() const override { return NewProgramRule::SameName; }
  SignatureVerifier* signature_verifier() override {
    return system_ ? system_->signature_verifier() : nullptr;
  }
  // Names the program in the game folder rather than the simulator's own executable, even when a
  // system backend is present.
  std::optional<std::filesystem::path> own_program_path() override { return program_; }
  bool open_in_browser(const std::filesystem::path&) override {
    record_("manual");
    return true;
  }
  // Only recorded, with or without a system backend, so a finished update does not launch a second
  // program from within a script.
  void start_program(const std::filesystem::path&) override { record_("restart"); }

 private:
  std::shared_ptr<UpdatePlatform> system_;
  std::filesystem::path program_;
  LineSink record_;
  NoProcesses no_processes_;
  StandardFileSystem files_;
};

// With no game folder given, a saves folder of "/tmp/run/saves" leads to "/tmp/run". If the path
// cannot be made absolute it is used as given, and a failure to create the folder is not reported
// here.
std::filesystem::path game_folder_of(const SessionOptions& options) {
  std::filesystem::path folder =
      options.game_folder.empty() ? options.saves_folder.parent_path() : options.game_folder;
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(folder, error);
  if (error)
    full = folder;
  // Like the real game folder, it exists before the manual is written into it.
  std::filesystem::create_directories(full, error);
  return full;
}

// Requests that are only recorded never reach this address.
constexpr std::string_view STAND_IN_WEBSITE = "https://tinbrawl.example";

std::string website_of(const SessionOptions& options) {
  if (options.website_setting == WebsiteSetting::None)
    return {};
  if (options.website)
    return *options.website;
  return std::string_view(TINBRAWL_WEBSITE).empty() ? std::string(STAND_IN_WEBSITE)
                                                    : std::string(TINBRAWL_WEBSITE);
}

}  // namespace

AppSession::AppSession(const SessionOptions& options, LineSink sink)
    : sink_(std::move(sink)), recorders_(std::make_unique<Recorders>(*this)) {
  // Real workers need both an address and a backend to run programs through; with only one of
  // them, requests are just recorded.
  real_workers_ = options.website && options.system_platform;
  // The callback reads ticks_ when it is called, so a request carries the tick it happened on.
  // Capturing this is sound because a session can be neither copied nor moved.
  platform_ = std::make_shared<SimulatedPlatform>(
      real_workers_ ? options.system_platform : nullptr, game_folder_of(options),
      [this](std::string_view request) { sink_(request_line(ticks_, request)); });
  updates_ = std::make_unique<UpdateServices>(
      platform_, UpdateServicesSetup{website_of(options), options.on_zonix, {}});
  if (real_workers_)
    updates_->clean_up_earlier_update();

  AppSetup setup;
  setup.saves_folder = options.saves_folder;
  setup.on_zonix = options.on_zonix;
  setup.website = updates_->website_setting();
  setup.seed = options.seed;
  setup.sound_silence = options.sound_silence;
  setup.now = now();
  // The recorders serve as speech sink, sound sink and worker launcher at once. The App gets them
  // instead of the launcher of updates_, so that requests are printed before being passed on.
  app_ = std::make_unique<App>(setup, *recorders_, *recorders_, *recorders_);
  if (updates_->start_notice())
    app_->front.say(*updates_->start_notice(), Interrupt::No);
  if (options.extra_speech)
    app_->front.change_settings([&](Settings& s) { s.extra_speech = *options.extra_speech; },
                                SettingsWrite::ThisRunOnly);
  // One round of services before any command, so that what start-up hands on is stamped with tick
  // 0.
  app_->services(now());
  after_message();
  if (options.start_game) {
    start_new_game(app_->front, options.start_game->first, options.start_game->second);
    app_->services(now());
    after_message();
  }
}

// Defined here because the header only declares Recorders, App and UpdateServices, and unique_ptr
// needs the full types to delete them. Members go in reverse order, so the App is destroyed before
// the services and recorders it uses.
AppSession::~AppSession() = default;

const App& AppSession::app() const {
  return *app_;
}

// Multiplied from the tick count rather than summed, so rounding errors do not pile up: tick 50 is
// 1.0 s.
double AppSession::now() const {
  return static_cast<double>(ticks_) * TICK_SECONDS;
}

void AppSession::run(const Script& script) {
  for (const ScriptLine& line : script.lines) {
    if (closed_)
      break;
    execute(line.command);
  }
}

void AppSession::set_physical(const Key& key, Physically state) {
  if (const auto i = polled_index(key))
    physically_down_[*i] = state == Physically::Down;
}

// What the shell does after every message: show waiting boxes, open the manual, and notice a
// window that is to close.
void AppSession::after_message() {
  // Asks again after each dismissal until no box is left; the clock stands still meanwhile, so
  // they all carry the same tick.
  while (std::optional<std::string> text = app_->next_box()) {
    sink_(box_line(ticks_, *text));
    app_->box_closed(now());
  }
  app_->answer_manual_request(*updates_, now());
  // close_at can stay set over many messages, and the flag keeps "close" to a single line. This is
  // only the wish to close: closed_ waits for timer_tick to return Destroy.
  if (app_->close_at && !close_announced_) {
    close_announced_ = true;
    sink_(request_line(ticks_, "close"));
  }
}

void AppSession::execute(const Command& command) {
  std::visit(
      [this](const auto& c) {
        using C = std::decay_t<decltype(c)>;
        // Press leaves the key down until a Release or Unhold. Tap lets it go within the same
        // tick, so the held-key poll, which runs only during Wait, does not see it down.
        if constexpr (std::is_same_v<C, Press> || std::is_same_v<C, Tap>) {
          set_physical(c.key, Physically::Down);
          app_->key_pressed(c.key, {.shift = c.shift, .ctrl = c.ctrl}, KeyPress::Fresh, now());
          after_message();
          if constexpr (std::is_same_v<C, Tap>) {
            set_physical(c.key, Physically::Up);
            app_->key_released(c.key, now());
            after_message();
          }
        } else if constexpr (std::is_same_v<C, Repeat>) {
          app_->key_pressed(c.key, {}, KeyPress::AutoRepeat, now());
          after_message();
        } else if constexpr (std::is_same_v<C, Release>) {
          set_physical(c.key, Physically::Up);
          app_->key_released(c.key, now());
          after_message();
        } else if constexpr (std::is_same_v<C, Hold>) {
          // Changes only what the next polls read; the App gets no key message, unlike with Press.
          set_physical(c.key, Physically::Down);
        } else if constexpr (std::is_same_v<C, Unhold>) {
          set_physical(c.key, Physically::Up);
        } else if constexpr (std::is_same_v<C, Wait>) {
          // Rounded to the nearest tick: 0.035 s is 1.75 ticks and runs 2, while 0.005 s is 0.25
          // and runs none. Rounding also absorbs a quotient that falls just short of a whole
          // number.
          const auto count = static_cast<uint64_t>(std::llround(c.seconds / TICK_SECONDS));
          for (uint64_t i = 0; i < count && !closed_; ++i) {
            // The clock moves first, so the first tick of a session runs at 0.02 s. Waiting for
            // the workers before timer_tick puts their answers in the inbox it reads, however long
            // they really took.
            ++ticks_;
            updates_->wait_for_workers();
            closed_ =
                app_->timer_tick(now(), physically_down_, updates_->inbox()) == WindowFate::Destroy;
            after_message();
            // Comes after the last after_message, as the real program restarts only once its
            // window is gone. The loop then ends, and run drops the rest of the script.
            if (closed_)
              updates_->restart_if_pending(app_->pending_restart);
          }
        } else if constexpr (std::is_same_v<C, FocusLost>) {
          app_->focus_lost(now());
          after_message();
        } else if constexpr (std::is_same_v<C, Dump>) {
          // Prints "null" while no game is on, so each Dump still yields output.
          sink_(app_->front.game() ? dump_game(*app_->front.game()) : std::string("null"));
        }
      },
      command);
}

}  // namespace tinbrawl::sim
