// sounds.dat from start to sound: the container, the entry names, WAV decoding, the aliases, and
// the mixer playing whatever came out. The input is the body before scrambling, so that the
// fuzzer's changes act on the bytes the reader sees.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/group_table.h"
#include "sound/scrambler.h"
#include "sound/sound_engine.h"
#include "sound/sounds_file.h"
#include "sound/wav.h"

namespace {

void check(bool condition) {
  if (!condition)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tinbrawl;
  if (const std::optional<SoundVariant> variant = decode_wav({data, size})) {
    check(variant->sample_rate != 0);
  }

  std::vector<uint8_t> file(SOUNDS_MAGIC.begin(), SOUNDS_MAGIC.end());
  file.insert(file.end(), data, data + size);
  scramble_sounds(std::span<uint8_t>(file).subspan(SOUNDS_MAGIC.size()), sounds_seed());
  GroupTable groups = build_group_table(file, "copy | =a\nbuy | =cash_register\n", sounds_seed());

  std::vector<LoopRequest> loops;
  for (const auto& [name, variants] : groups) {
    check(!variants.empty());
    for (const SharedVariant& v : variants) check(v && v->sample_rate != 0);
    loops.push_back(LoopRequest{name, name, -0.7f, 0.9f, 3.0f});
  }
  if (groups.empty())
    return 0;

  auto output = std::make_unique<CaptureOutput>(OutputConfig{44100, 2, SampleFormat::Int16});
  CaptureOutput* capture = output.get();
  std::vector<std::string> names;
  for (const auto& entry : groups) names.push_back(entry.first);
  SoundEngine engine(std::move(groups), 1.0f, std::move(output));
  for (const std::string& name : names)
    engine.play({.group = name, .pan = 0.4f, .pitch = 0.5f, .delay_seconds = 0.0001f});
  engine.set_continuous(loops);
  std::vector<int16_t> buffer(2 * 64);
  for (int i = 0; i < 4; ++i) capture->render(std::span<int16_t>(buffer));
  return 0;
}
