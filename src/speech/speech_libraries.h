#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace tinbrawl {

// The speech libraries and their licence texts that the program keeps beside itself, written
// from its own copies whenever the file on disk is missing or differs.
enum class SpeechFile : uint8_t { NvdaLicense, NvdaLibrary, PrismLicenses, PrismLibrary };

enum class FileWriting : uint8_t {
  Direct,      // written in place; a text nothing loads
  ThroughNew,  // written beside as "<name>.new", then renamed over the file
};

struct SpeechFileInfo {
  SpeechFile file;
  std::string_view name;
  FileWriting writing;
};

// In the order they are brought up to date.
inline constexpr std::array<SpeechFileInfo, 4> SPEECH_FILES = {{
    {SpeechFile::NvdaLicense, "NVDA controller client license.txt", FileWriting::Direct},
    {SpeechFile::NvdaLibrary, "nvdaControllerClient.dll", FileWriting::ThroughNew},
    {SpeechFile::PrismLicenses, "Prism licenses.txt", FileWriting::Direct},
    {SpeechFile::PrismLibrary, "prism.dll", FileWriting::ThroughNew},
}};

// The program's own copy of each file, by SpeechFile; none when the build carries no copy.
using SpeechFileCopies = std::array<std::optional<std::string_view>, 4>;

enum class FileState : uint8_t {
  Current,      // equal to the program's copy, or there is no copy to compare with
  Replaced,     // the program's copy was written over it
  NotReplaced,  // it differs and could not be replaced
};

// Brings one file in the folder up to date. No "<name>.new" is left behind in any case.
FileState bring_up_to_date(const std::filesystem::path& folder, const SpeechFileInfo& file,
                           std::optional<std::string_view> copy);

struct SpeechLibraryFiles {
  std::array<FileState, 4> states{};

  FileState state(SpeechFile file) const { return states[static_cast<size_t>(file)]; }
  // Only a prism.dll that is the program's own copy is loaded; NVDA's client is loaded whatever
  // lies there, since it is only asked whether NVDA runs and handed texts.
  bool prism_loadable() const { return state(SpeechFile::PrismLibrary) != FileState::NotReplaced; }
};

// Every file of SPEECH_FILES in its order. A folder that cannot be written keeps what it has;
// each file that could not be replaced is named once on standard error.
SpeechLibraryFiles refresh_speech_libraries(const std::filesystem::path& folder,
                                            const SpeechFileCopies& copies);

}  // namespace tinbrawl
