#include "sim/app_session.h"

#include <cmath>

#include "front/main_menu.h"
#include "main/app.h"
#include "main/services.h"
#include "sim/json_dump.h"
#include "sim/transcript.h"

namespace tinbrawl::sim {
namespace {

constexpr double TICK_SECONDS = 0.02;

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
// it is handed, stamped with the session's virtual time.
struct AppSession::Recorders final : SpeechSink, SoundSink, WorkerLauncher {
  explicit Recorders(AppSession& owner) : session(owner) {}

  void say(std::string_view text, bool interrupt) override {
    session.sink_(say_line(session.ticks_, Speak{std::string(text), interrupt, false}));
  }
  void flush() override {}
  bool last_outlet_was_system_voice() const override { return false; }

  void play(std::string_view group, float pan, float volume, float pitch,
            float delay_seconds) override {
    session.sink_(play_line(session.ticks_,
                            PlaySound{std::string(group), pan, volume, pitch, delay_seconds}));
  }
  void set_continuous(const std::vector<LoopRequest>&) override {}
  void set_master_volume(float) override {}

  void start_update_check(CheckKind kind) override {
    session.sink_(request_line(session.ticks_,
                               kind == CheckKind::Asked ? "update_check_asked" : "update_check"));
  }
  void start_download(const UpdateInfo&) override {
    session.sink_(request_line(session.ticks_, "download"));
  }

  AppSession& session;
};

AppSession::AppSession(const SessionOptions& options, LineSink sink)
    : sink_(std::move(sink)), recorders_(std::make_unique<Recorders>(*this)) {
  AppSetup setup;
  setup.saves_folder = options.saves_folder;
  setup.seed = options.seed;
  setup.now = now();
  app_ = std::make_unique<App>(setup, *recorders_, *recorders_, *recorders_);
  if (options.extra_speech)
    app_->settings.extra_speech = *options.extra_speech;
  app_->services(now());
  after_message();
  if (options.start_game) {
    start_new_game(*app_, options.start_game->first, options.start_game->second);
    app_->services(now());
    after_message();
  }
}

AppSession::~AppSession() = default;

const App& AppSession::app() const {
  return *app_;
}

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

void AppSession::set_physical(const Key& key, bool down) {
  if (const auto i = polled_index(key))
    physically_down_[*i] = down;
}

// What the shell does after every message: show waiting boxes, open the manual, and notice a
// window that is to close.
void AppSession::after_message() {
  while (std::optional<std::string> text = app_->next_box()) {
    sink_(box_line(ticks_, *text));
    app_->box_closed(now());
  }
  if (app_->take_manual_request())
    sink_(request_line(ticks_, "manual"));
  if (app_->close_at && !close_announced_) {
    close_announced_ = true;
    sink_(request_line(ticks_, "close"));
  }
}

void AppSession::execute(const Command& command) {
  std::visit(
      [this](const auto& c) {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, Press> || std::is_same_v<C, Tap>) {
          set_physical(c.key, true);
          app_->key_pressed(c.key, c.shift, c.ctrl, KeyPress::Fresh, now());
          after_message();
          if constexpr (std::is_same_v<C, Tap>) {
            set_physical(c.key, false);
            app_->key_released(c.key, now());
            after_message();
          }
        } else if constexpr (std::is_same_v<C, Repeat>) {
          app_->key_pressed(c.key, false, false, KeyPress::AutoRepeat, now());
          after_message();
        } else if constexpr (std::is_same_v<C, Release>) {
          set_physical(c.key, false);
          app_->key_released(c.key, now());
          after_message();
        } else if constexpr (std::is_same_v<C, Hold>) {
          set_physical(c.key, true);
        } else if constexpr (std::is_same_v<C, Unhold>) {
          set_physical(c.key, false);
        } else if constexpr (std::is_same_v<C, Wait>) {
          const auto count = static_cast<uint64_t>(std::llround(c.seconds / TICK_SECONDS));
          for (uint64_t i = 0; i < count && !closed_; ++i) {
            ++ticks_;
            // No update worker runs in the simulator, so the channel is always empty.
            closed_ = app_->timer_tick(now(), physically_down_, {});
            after_message();
          }
        } else if constexpr (std::is_same_v<C, FocusLost>) {
          app_->release_held_keys();
        } else if constexpr (std::is_same_v<C, Dump>) {
          sink_(app_->game ? dump_game(*app_->game) : std::string("null"));
        }
      },
      command);
}

}  // namespace tinbrawl::sim
