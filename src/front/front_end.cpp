/*
 * Keeps the front end's state and its two waiting lists, outputs and requests, which grow in call
 * order until take_outputs and take_requests empty them. A held game writes into the same output
 * list through its link, so what it says and what the screens say share one order. The starting
 * settings come from the setup, or from the saves folder when it brings none.
 */
#include "front/front_end.h"

#include <utility>

namespace tinbrawl {
namespace {

// Where the platform has no hidden files to set.
class UnchangedAttributes final : public FileAttributes {
 public:
  void set_normal(const std::filesystem::path&) override {}
  void set_hidden(const std::filesystem::path&) override {}
};

FileAttributes& attributes_or_none(FileAttributes* attributes) {
  static UnchangedAttributes unchanged;
  return attributes ? *attributes : unchanged;
}

}  // namespace

bool& beep_setting_for(Settings& settings, Difficulty difficulty) {
  return difficulty == Difficulty::Easy ? settings.targeting_beep_easy : settings.targeting_beep;
}

bool beep_setting_for(const Settings& settings, Difficulty difficulty) {
  return difficulty == Difficulty::Easy ? settings.targeting_beep_easy : settings.targeting_beep;
}

FrontEnd::FrontEnd(const FrontEndSetup& setup)
    : on_zonix(setup.on_zonix),
      website(setup.website),
      rng(setup.seed),
      saves_folder(setup.saves_folder),
      file_attributes(&attributes_or_none(setup.file_attributes)),
      settings_(setup.settings ? *setup.settings : load_settings(setup.saves_folder)) {}

void FrontEnd::say(std::string text, Interrupt interrupt) {
  outputs_.emplace_back(Speak{.text = std::move(text), .interrupt = interrupt});
}

void FrontEnd::play(Cue cue) {
  outputs_.emplace_back(
      PlaySound{.group = std::string(info(cue).group), .volume = info(cue).volume});
}

void FrontEnd::emit(OutputEvent event) {
  outputs_.push_back(std::move(event));
}

void FrontEnd::ask(AppRequest request) {
  requests_.push_back(request);
}

std::vector<OutputEvent> FrontEnd::take_outputs() {
  // Swaps in an empty vector but keeps the member itself, which the held game stays linked to.
  return std::exchange(outputs_, {});
}

std::vector<AppRequest> FrontEnd::take_requests() {
  return std::exchange(requests_, {});
}

void FrontEnd::hold_game(Game held) {
  game_ = std::move(held);
  // What the game queued earlier moves over first, so it stands ahead of anything appended through
  // the link.
  for (OutputEvent& event : game_->outputs) outputs_.push_back(std::move(event));
  game_->outputs.clear();
  game_->front_link.link(outputs_, settings_.volume,
                         beep_setting_for(settings_, game_->difficulty));
}

void FrontEnd::write_settings() const {
  // A setting whose write failed stays in effect for this run; nothing is said.
  (void)save_settings(settings_, saves_folder);
}

void FrontEnd::play_begins_at(size_t first) {
  // With `first` 3, a sound at 3, an extra message at 4 and a plain sentence at 5, the sentence at
  // 5 gets the interruption; without a plain sentence nothing changes.
  for (size_t i = first; i < outputs_.size(); ++i) {
    // An extra message may be dropped unheard, so it cannot carry the interruption.
    auto* speak = std::get_if<Speak>(&outputs_[i]);
    if (speak && !speak->extra) {
      speak->interrupt = Interrupt::Yes;
      return;
    }
  }
}

}  // namespace tinbrawl
