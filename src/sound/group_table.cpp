/*
 * Builds the table of decoded recordings by group from a sounds file. Entries whose names parse
 * are sorted by group and number, decoded on several threads, then inserted by the calling thread
 * alone. Aliases come last because they copy lists already in the table. An unreadable file or an
 * empty result is reported as a problem.
 */
#include "sound/group_table.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "files/problem_report.h"
#include "files/reader.h"
#include "resources/sound_catalogue_text.h"
#include "sound/catalogue.h"
#include "sound/scrambler.h"
#include "sound/sounds_file.h"
#include "sound/wav.h"
#include "text/utf8_path.h"

namespace tinbrawl {
namespace {

struct NamedEntry {
  EntryName name;
  std::span<const uint8_t> data;
};

}  // namespace

void apply_aliases(GroupTable& table, std::string_view catalogue) {
  for (const SoundAlias& alias : catalogue_aliases(catalogue)) {
    if (table.empty())
      return;
    // Looks in the table as it stands, so order matters: "b | =a" then "c | =b" fills both, while
    // the reverse skips c if b has no list yet.
    const auto target = table.find(alias.target);
    if (target == table.end())
      continue;
    std::vector<SharedVariant> shared = target->second;
    table[std::string(alias.group)] = std::move(shared);
  }
}

GroupTable build_group_table(std::span<uint8_t> sounds_file, std::string_view catalogue,
                             uint64_t seed, unsigned workers) {
  // Left at 0, the count would make for_each_in_parallel run on the caller alone.
  if (workers == AUTOMATIC_WORKERS)
    workers = load_workers(sounds_file.size());
  std::vector<NamedEntry> kept;
  for (const SoundEntry& entry : read_sound_entries(sounds_file, seed, workers)) {
    if (const std::optional<EntryName> name = parse_entry_name(entry.name)) {
      kept.push_back(NamedEntry{*name, entry.data});
    }
  }
  // Stable, so entries with equal group and number keep the order they were read in.
  std::stable_sort(kept.begin(), kept.end(), [](const NamedEntry& a, const NamedEntry& b) {
    if (a.name.group != b.name.group)
      return a.name.group < b.name.group;
    return a.name.number < b.name.number;
  });

  // Decoded side by side, then put in the table in order.
  std::vector<SharedVariant> decoded(kept.size());
  // Each task writes only its own slot, so no lock is needed; a slot left null marks a failed
  // decode.
  for_each_in_parallel(kept.size(), workers, [&](size_t i) {
    if (std::optional<SoundVariant> variant = decode_wav(kept[i].data))
      decoded[i] = std::make_shared<const SoundVariant>(std::move(*variant));
  });
  GroupTable table;
  for (size_t i = 0; i < kept.size(); ++i) {
    if (decoded[i])
      table[std::string(kept[i].name.group)].push_back(std::move(decoded[i]));
  }
  apply_aliases(table, catalogue);
  return table;
}

GroupTable load_group_table(const std::filesystem::path& game_folder) {
  const std::filesystem::path path = game_folder / SOUNDS_FILE_NAME;
  std::optional<std::string> file = read_file(path, SOUNDS_READ_LIMIT);
  if (!file) {
    report_problem("every sound is silent: cannot read", utf8_path(path));
    return {};  // aliases cannot add anything to an empty table
  }
  std::string& text = *file;
  const std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(text.data()), text.size());
  GroupTable table = build_group_table(bytes, sound_catalogue_text(), sounds_seed());
  if (table.empty())
    report_problem("every sound is silent: no sound this game can play in", utf8_path(path));
  return table;
}

}  // namespace tinbrawl
