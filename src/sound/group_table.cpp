#include "sound/group_table.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <vector>

#include "resources/sound_catalogue_text.h"
#include "sound/catalogue.h"
#include "sound/scrambler.h"
#include "sound/sounds_file.h"
#include "sound/wav.h"

namespace tinbrawl {
namespace {

struct NamedEntry {
  EntryName name;
  std::span<const uint8_t> data;
};

std::optional<std::vector<uint8_t>> read_whole_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::vector<uint8_t> bytes;
  // Read in one piece when the size is known; a file that changes meanwhile is still read to its
  // end in the loop.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size > 0 && in) {
    bytes.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    bytes.resize(static_cast<size_t>(in.gcount()));
  }
  if (!in.bad())
    in.clear();
  char buffer[65536];
  while (in) {
    in.read(buffer, sizeof buffer);
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
  }
  if (in.bad())
    return std::nullopt;
  return bytes;
}

}  // namespace

void apply_aliases(GroupTable& table, std::string_view catalogue) {
  for (const SoundAlias& alias : catalogue_aliases(catalogue)) {
    if (table.empty())
      return;
    const auto target = table.find(alias.target);
    if (target == table.end())
      continue;
    std::vector<SharedVariant> shared = target->second;
    table[std::string(alias.group)] = std::move(shared);
  }
}

GroupTable build_group_table(std::span<uint8_t> sounds_file, std::string_view catalogue,
                             uint64_t seed, unsigned workers) {
  if (workers == AUTOMATIC_WORKERS)
    workers = load_workers(sounds_file.size());
  std::vector<NamedEntry> kept;
  for (const SoundEntry& entry : read_sound_entries(sounds_file, seed, workers)) {
    if (const std::optional<EntryName> name = parse_entry_name(entry.name)) {
      kept.push_back(NamedEntry{*name, entry.data});
    }
  }
  std::stable_sort(kept.begin(), kept.end(), [](const NamedEntry& a, const NamedEntry& b) {
    if (a.name.group != b.name.group)
      return a.name.group < b.name.group;
    return a.name.number < b.name.number;
  });

  // Decoded side by side, then put in the table in order.
  std::vector<SharedVariant> decoded(kept.size());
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
  std::optional<std::vector<uint8_t>> file = read_whole_file(game_folder / SOUNDS_FILE_NAME);
  if (!file)
    return {};  // aliases cannot add anything to an empty table
  return build_group_table(*file, sound_catalogue_text(), sounds_seed());
}

}  // namespace tinbrawl
