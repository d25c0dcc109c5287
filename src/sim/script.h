#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game/key.h"

namespace tinbrawl::sim {

struct Press {
  Key key;
  bool shift = false;
  bool ctrl = false;
};
struct Repeat {
  Key key;
};
struct Release {
  Key key;
};
struct Tap {
  Key key;
  bool shift = false;
  bool ctrl = false;
};
struct Wait {
  double seconds = 0.0;
};
struct Hold {
  Key key;
};
struct Unhold {
  Key key;
};
struct FocusLost {};
struct Dump {};

using Command = std::variant<Press, Repeat, Release, Tap, Wait, Hold, Unhold, FocusLost, Dump>;

struct ScriptLine {
  int line_number = 0;
  Command command;
};

struct ScriptError {
  int line_number = 0;
  std::string message;
};

struct Script {
  std::vector<ScriptLine> lines;
  std::optional<ScriptError> error;  // the first line that could not be read
};

// The key names a script uses: Up Down ... F1 Comma Period, a digit, or a lower-case letter.
std::optional<Key> parse_key(std::string_view name);

// One command a line; '#' starts a comment; blank lines are skipped.
Script parse_script(std::string_view text);

}  // namespace tinbrawl::sim
