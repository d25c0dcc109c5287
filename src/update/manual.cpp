/*
 * Brings the manual in the game folder in line with the copy compiled into the program, and words
 * the sentence that tells the player how opening it went.
 */
#include "update/manual.h"

#include "resources/manual_html.h"
#include "update/fetch.h"

namespace tinbrawl {

std::string_view built_in_manual() {
  return manual_html();
}

std::optional<std::filesystem::path> ensure_manual(const std::filesystem::path& game_folder,
                                                   FileSystem& files, std::string_view built_in) {
  const std::filesystem::path manual = game_folder / MANUAL_FILE_NAME;
  if (const std::optional<std::string> current = files.read(manual);
      current && *current == built_in)
    return manual;
  std::filesystem::path fresh = manual;
  fresh += ".new";
  // The old manual is replaced only by the rename, after a complete write, so a failed write can't
  // leave it cut short.
  if (files.write(fresh, built_in) && files.rename(fresh, manual))
    return manual;
  (void)files.remove(fresh);
  // An outdated manual still counts as usable; none is returned only when no file is there at all.
  if (files.exists(manual))
    return manual;
  return std::nullopt;
}

std::string manual_message(ManualOutcome outcome, std::string_view website) {
  switch (outcome) {
    case ManualOutcome::Missing:
      // With no website to name, the sentence points to the game's download instead.
      if (website.empty())
        return "The manual, manual.html, is missing from the game's folder, and it couldn't be "
               "put back. It comes in the game's download, so unpacking that again brings it "
               "back.";
      return "The manual, manual.html, is missing from the game's folder, and it couldn't be put "
             "back. It comes with the game from " +
             std::string(website_without_scheme(website)) + ".";
    case ManualOutcome::Opening:
      return "Opening the manual in your web browser.";
    case ManualOutcome::NotOpened:
      // Leaves the switch for the return below it, so every path gives a sentence.
      break;
  }
  return "The manual couldn't be opened. It's the file manual.html in the game's folder: open it "
         "in your web browser.";
}

}  // namespace tinbrawl
