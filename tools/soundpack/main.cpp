// tinbrawl-soundpack: makes sounds.dat from the sound catalogue.
//
//   tinbrawl-soundpack --catalogue FILE --output FILE
//   tinbrawl-soundpack --catalogue FILE --only GROUP --wav-dir DIR   (that group's WAVs, to listen)
//   tinbrawl-soundpack --catalogue FILE --report [--only GROUP]      (measurements of each entry)
//
// Recording paths in the catalogue are relative to the catalogue's folder. The output is the same
// bytes on every run.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>

#include "sound/scrambler.h"
#include "soundpack/analysis.h"
#include "soundpack/catalogue.h"
#include "soundpack/pack_wav.h"
#include "soundpack/produce.h"

namespace {

using namespace tinbrawl;
using namespace tinbrawl::soundpack;

// Returns 2, which keeps a wrong command line apart from the 1 of a failed run.
int usage() {
  std::cerr << "usage: tinbrawl-soundpack --catalogue FILE (--output FILE | --only GROUP "
               "--wav-dir DIR | --report)\n";
  return 2;
}

bool write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  // A folder that cannot be made is not reported here; opening the file below then fails instead.
  if (path.has_parent_path())
    std::filesystem::create_directories(path.parent_path(), ec);
  // Write beside the target and rename, so that an interrupted build leaves no half file.
  std::filesystem::path part = path;
  part += ".part";
  {
    // The inner scope closes the file before it is renamed.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out)
      return false;
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
      return false;
  }
  std::filesystem::rename(part, path, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path catalogue_path, output, wav_dir;
  std::string only;
  bool report = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // The one flag without a value. The others take the next argument, so one of them at the end
    // of the line is a usage error.
    if (arg == "--report") {
      report = true;
      continue;
    }
    if (i + 1 >= argc)
      return usage();
    const std::string value = argv[++i];
    if (arg == "--catalogue") {
      catalogue_path = value;
    } else if (arg == "--output") {
      output = value;
    } else if (arg == "--only") {
      only = value;
    } else if (arg == "--wav-dir") {
      wav_dir = value;
    } else {
      return usage();
    }
  }
  // Exactly one kind of output must be chosen; an empty path counts as not given.
  const int outputs = (output.empty() ? 0 : 1) + (wav_dir.empty() ? 0 : 1) + (report ? 1 : 0);
  if (catalogue_path.empty() || outputs != 1)
    return usage();
  // --wav-dir needs --only, but --only also narrows --output and --report when given.
  if (!wav_dir.empty() && only.empty())
    return usage();

  std::ifstream in(catalogue_path, std::ios::binary);
  if (!in) {
    std::cerr << "tinbrawl-soundpack: cannot read " << catalogue_path.string() << "\n";
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  const Catalogue catalogue = parse_catalogue(text);
  // An empty `only` takes every group.
  const Production production = produce(catalogue, catalogue_path.parent_path(), only);
  for (const std::string& w : production.warnings) {
    std::cerr << catalogue_path.string() << ": warning: " << w << "\n";
  }
  // produce goes on after a bad line, so one run lists the errors of many lines, and at this point
  // nothing has been written.
  if (!production.errors.empty()) {
    for (const std::string& e : production.errors) {
      std::cerr << catalogue_path.string() << ": " << e << "\n";
    }
    return 1;
  }
  // The limit is inclusive: exactly 10,000 entries pass.
  if (production.entries.size() > 10000) {
    std::cerr << "tinbrawl-soundpack: more than 10,000 entries\n";
    return 1;
  }
  if (report) {
    for (const Entry& e : production.entries) {
      // Measures the encoded WAV, read back, so the figures include the 16-bit rounding and any
      // lowering done by produce. An entry that does not decode gets no line.
      const std::optional<Recording> rec = read_recording(e.wav);
      if (rec)
        std::cout << report_line(e.name, measure(rec->samples, e.loop)) << "\n";
    }
    return 0;
  }
  if (!wav_dir.empty()) {
    // Without this check a mistyped group name could write nothing and still end as a success.
    if (production.entries.empty()) {
      std::cerr << "tinbrawl-soundpack: no recordings for " << only << "\n";
      return 1;
    }
    for (const Entry& e : production.entries) {
      // Files written before a failure stay in place.
      if (!write_file(wav_dir / e.name, e.wav)) {
        std::cerr << "tinbrawl-soundpack: cannot write " << (wav_dir / e.name).string() << "\n";
        return 1;
      }
    }
    return 0;
  }
  // The whole container is built in memory first, so write_file is handed only a complete one.
  if (!write_file(output, pack_container(production.entries, sounds_seed()))) {
    std::cerr << "tinbrawl-soundpack: cannot write " << output.string() << "\n";
    return 1;
  }
  return 0;
}
