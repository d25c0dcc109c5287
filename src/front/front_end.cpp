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

FrontEnd::FrontEnd(const FrontEndSetup& setup)
    : settings(load_settings(setup.saves_folder)),
      on_zonix(setup.on_zonix),
      website(setup.website),
      rng(setup.seed),
      saves_folder(setup.saves_folder),
      file_attributes(&attributes_or_none(setup.file_attributes)) {}

void FrontEnd::say(std::string text, Interrupt interrupt) {
  outputs.emplace_back(Speak{.text = std::move(text), .interrupt = interrupt});
}

void FrontEnd::play(Cue cue) {
  outputs.emplace_back(
      PlaySound{.group = std::string(info(cue).group), .volume = info(cue).volume});
}

void FrontEnd::take_game_outputs() {
  if (!game)
    return;
  std::vector<OutputEvent> taken = std::move(game->outputs);
  game->outputs.clear();
  for (OutputEvent& event : taken) outputs.push_back(std::move(event));
}

void FrontEnd::take_game_outputs_as_play_begins() {
  const size_t first_taken = outputs.size();
  take_game_outputs();
  for (size_t i = first_taken; i < outputs.size(); ++i) {
    // An extra message may be dropped unheard, so it cannot carry the interruption.
    auto* speak = std::get_if<Speak>(&outputs[i]);
    if (speak && !speak->extra) {
      speak->interrupt = Interrupt::Yes;
      return;
    }
  }
}

}  // namespace tinbrawl
