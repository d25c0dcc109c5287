#include "sound/group_table.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "files/problem_report.h"
#include "files/reader.h"
#include "resources/sound_catalogue_text.h"
#include "sound/catalogue.h"
#include "sound/sample_memory.h"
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

// Each recording starts on a cache line of its own, so that threads decoding neighbours never
// write the same line.
constexpr size_t FLOATS_PER_LINE = 64 / sizeof(float);

// The block all recordings of a file are decoded into, from the system in large pages, or from
// the ordinary heap when the system will not hand out such a block.
std::shared_ptr<float[]> sample_block(size_t count) {
  if (count == 0)
    return {};
  if (SampleMemory memory = reserve_sample_memory(count)) {
    const SampleMemoryRelease release = memory.get_deleter();
    return {memory.release(), release};
  }
  return std::make_unique_for_overwrite<float[]>(count);
}

// Decodes every entry that is a recording into one block, sized from the headers before any is
// decoded, and gives each its stretch of it; an entry that is no recording stays null.
std::vector<SharedVariant> decode_entries(const std::vector<NamedEntry>& kept, unsigned workers) {
  std::vector<std::optional<WavLayout>> layouts(kept.size());
  std::vector<size_t> starts(kept.size());
  size_t floats = 0;
  for (size_t i = 0; i < kept.size(); ++i) {
    layouts[i] = read_wav_layout(kept[i].data);
    if (!layouts[i])
      continue;
    starts[i] = floats;
    // No overflow: every frame takes at least one byte of a file held in memory.
    floats += (layouts[i]->frame_count + FLOATS_PER_LINE - 1) / FLOATS_PER_LINE * FLOATS_PER_LINE;
  }
  const std::shared_ptr<float[]> block = sample_block(floats);
  std::vector<SharedVariant> decoded(kept.size());
  for_each_in_parallel(kept.size(), workers, [&](size_t i) {
    if (!layouts[i])
      return;
    const std::span<float> samples(block.get() + starts[i], layouts[i]->frame_count);
    decode_wav_frames(*layouts[i], samples);
    decoded[i] = std::make_shared<const SoundVariant>(
        SoundVariant{.samples = Samples(block, samples), .sample_rate = layouts[i]->sample_rate});
  });
  return decoded;
}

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
  std::vector<SharedVariant> decoded = decode_entries(kept, workers);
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
