#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "front/front.h"
#include "front/front_end.h"

namespace tinbrawl {

// What a screen's key handler may do beyond editing the state of its own screen, which it is
// given apart: queue outputs, ask the outside world, change the settings, show another screen,
// speak its menu line and reach the held game. It reads the rest of the front end and changes
// none of it. Window thread only; it lives for one key.
class ScreenContext {
 public:
  explicit ScreenContext(FrontEnd& front) : front_(front) {}

  [[nodiscard]] const FrontEnd& front() const { return front_; }
  void say(std::string text, Interrupt interrupt) { front_.say(std::move(text), interrupt); }
  void play(Cue cue) { front_.play(cue); }
  void ask(AppRequest request) { front_.ask(request); }
  [[nodiscard]] const Settings& settings() const { return front_.settings(); }
  template <typename Edit>
  void change_settings(Edit&& edit) {
    front_.change_settings(std::forward<Edit>(edit));
  }
  void show(Screen next) { front_.show(std::move(next)); }
  void speak_menu(std::optional<std::string_view> title, Interrupt interrupt) {
    tinbrawl::speak_menu(front_, title, interrupt);
  }
  // Only the screens that work on a running game use it: the pause menu's settings.
  [[nodiscard]] Game* game() { return front_.game(); }

 private:
  FrontEnd& front_;
};

}  // namespace tinbrawl
