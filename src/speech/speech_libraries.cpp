#include "speech/speech_libraries.h"

#include <fstream>
#include <system_error>

#include "saves/safe_writer.h"

namespace tinbrawl {
namespace {

bool write_bytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out)
    return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

}  // namespace

FileState bring_up_to_date(const std::filesystem::path& folder, const SpeechFileInfo& file,
                           std::optional<std::string_view> copy) {
  if (!copy)
    return FileState::Current;
  const std::filesystem::path path = folder / file.name;
  if (const std::optional<std::string> on_disk = read_file(path); on_disk && *on_disk == *copy)
    return FileState::Current;

  std::error_code ignored;
  if (file.writing == FileWriting::Direct)
    return write_bytes(path, *copy) ? FileState::Replaced : FileState::NotReplaced;

  std::filesystem::path fresh = path;
  fresh += ".new";
  if (write_bytes(fresh, *copy)) {
    std::error_code error;
    std::filesystem::rename(fresh, path, error);
    if (!error)
      return FileState::Replaced;
  }
  // A library that another running copy holds open cannot be replaced; that copy keeps it.
  std::filesystem::remove(fresh, ignored);
  return FileState::NotReplaced;
}

SpeechLibraryFiles refresh_speech_libraries(const std::filesystem::path& folder,
                                            const SpeechFileCopies& copies) {
  SpeechLibraryFiles files;
  for (const SpeechFileInfo& file : SPEECH_FILES) {
    const auto index = static_cast<size_t>(file.file);
    files.states[index] = bring_up_to_date(folder, file, copies[index]);
  }
  return files;
}

}  // namespace tinbrawl
