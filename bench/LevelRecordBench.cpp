#include <benchmark/benchmark.h>

#include <string>

#include "game/core/LevelRecord.h"

namespace {

// A full 8 x 8 board, the largest the editor makes: 64 object items.
std::string SixtyFourObjectRecord() {
  game::LevelRecord record{"RULDRULDRULD", 20, 8, 8, {}};
  const game::ObjectName kinds[] = {game::ObjectName::Static, game::ObjectName::Player, game::ObjectName::Enemy,
                                    game::ObjectName::Door};
  for (int x = 0; x < 8; ++x) {
    for (int z = 0; z < 8; ++z) record.objects.push_back({kinds[(x + z) % 4], x, z});
  }
  return game::WriteLevelRecord(record);
}

void BM_ReadLevelRecord64(benchmark::State& state) {
  const std::string text = SixtyFourObjectRecord();
  for (auto _ : state) {
    game::RecordReadResult result = game::ReadLevelRecord(text);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadLevelRecord64);

void BM_WriteLevelRecord64(benchmark::State& state) {
  const game::LevelRecord record = game::ReadLevelRecord(SixtyFourObjectRecord()).record;
  for (auto _ : state) {
    std::string text = game::WriteLevelRecord(record);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteLevelRecord64);

}  // namespace
