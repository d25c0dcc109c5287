/*
 * Turns an environment variable into a yes or no, with the rule for its text kept apart from the
 * lookup so that it can be called with any value.
 */
#include "update/zonix.h"

#include <cstdlib>

#include "text/utf8.h"
#include "text/white_space.h"

namespace tinbrawl {

bool zonix_flag(std::optional<std::string_view> value) {
  return value && is_valid_utf8(*value) && trim(*value) == "1";
}

bool is_zonix() {
  static const bool flag = [] {
    const char* value = std::getenv("ZONIX");
    return zonix_flag(value ? std::optional<std::string_view>(value) : std::nullopt);
  }();
  return flag;
}

}  // namespace tinbrawl
