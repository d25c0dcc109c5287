/*
 * Times level generation at Insane difficulty for level numbers from 1 up to the largest a
 * uint32_t holds, building a new set of item ids for each level.
 */
#include <benchmark/benchmark.h>

#include "level/generate.h"

namespace tinbrawl {
namespace {

void BM_GenerateLevel(benchmark::State& state) {
  LevelRequest request;
  request.level = static_cast<uint32_t>(state.range(0));
  request.difficulty = Difficulty::Insane;
  request.owned_weapons = {Weapon::Fists, Weapon::PowerCord};
  Rng rng(2026);
  for (auto _ : state) {
    FloorItemIds item_ids;
    auto rooms = generate_level(request, rng, item_ids);
    benchmark::DoNotOptimize(rooms.data());
  }
}
// The last argument fits the benchmark's 64-bit range and survives the cast back.
BENCHMARK(BM_GenerateLevel)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(400)
    ->Arg(1000)
    ->Arg(UINT32_MAX)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tinbrawl
