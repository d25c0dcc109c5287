/*
 * Compares each speech file on disk with the copy the program carries and writes that copy where
 * they differ. refresh_speech_libraries walks the table and records one state per file; a file
 * reported as not replaced does not stop the ones after it.
 */
#include "speech/speech_libraries.h"

#include "files/files.h"
#include "files/problem_report.h"
#include "text/utf8_path.h"

namespace tinbrawl {

FileState bring_up_to_date(const std::filesystem::path& folder, const SpeechFileInfo& file,
                           std::optional<std::string_view> copy) {
  if (!copy)
    return FileState::Current;
  const std::filesystem::path path = folder / file.name;
  // An empty result from read_file counts as a difference, so the copy is written in that case
  // too.
  if (const std::optional<std::string> on_disk =
          read_file(path, comparison_read_limit(copy->size()));
      on_disk && *on_disk == *copy)
    return FileState::Current;

  // A library that another running copy holds open cannot be replaced; that copy keeps it, and
  // no ".new" file is left behind.
  const WriteResult written =
      file.writing == FileWriting::Direct ? write_in_place(path, *copy) : replace_file(path, *copy);
  if (written != WriteResult::Written) {
    report_problem("speech library not brought up to date: " + utf8_path(path));
    return FileState::NotReplaced;
  }
  return FileState::Replaced;
}

SpeechLibraryFiles refresh_speech_libraries(const std::filesystem::path& folder,
                                            const SpeechFileCopies& copies) {
  SpeechLibraryFiles files;
  for (const SpeechFileInfo& file : SPEECH_FILES) {
    // The enum value picks the slot, not the table position, so copies and states stay matched if
    // the table is reordered.
    const auto index = static_cast<size_t>(file.file);
    files.states[index] = bring_up_to_date(folder, file, copies[index]);
  }
  return files;
}

}  // namespace tinbrawl
