#include "shell/check_mode.h"

#include <string>
#include <system_error>

#include "sound/group_table.h"
#include "sound/sounds_file.h"
#include "update/install.h"

namespace tinbrawl {

int run_check_mode(const std::optional<std::filesystem::path>& program,
                   const std::function<void(std::string_view)>& answer) {
  const std::filesystem::path folder =
      program && program->has_parent_path() ? program->parent_path() : std::filesystem::path(".");
  std::error_code error;
  // Without a sounds.dat of its own the game would play silently with the one it finds; one that
  // is there must be whole.
  if (std::filesystem::exists(folder / SOUNDS_FILE_NAME, error) && load_group_table(folder).empty())
    return 1;
  answer(CHECK_MODE_ANSWER);
  return 0;
}

bool asks_for_check_mode(int count, const std::function<std::string(int)>& argument) {
  return count == 2 && argument(1) == CHECK_MODE_ARGUMENT;
}

}  // namespace tinbrawl
