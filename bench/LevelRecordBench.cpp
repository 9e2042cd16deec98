#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/Files.h"
#include "engine/PrefStore.h"
#include "engine/World.h"
#include "game/board/LevelLoad.h"
#include "game/core/DataWriteRead.h"
#include "game/core/LevelRecord.h"
#include "scenes/Scenes.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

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

// The largest records that still read, two ways to fill 64 KiB:
//   0: the largest board (128 x 128) with as many items as fit;
//   1: as many items as fit (the shortest items, "S|x,z#"), on the smallest
//      square board that allows them (two per cell).
// Blocks only, so nothing on the board moves. Shape 2 is the worked 3 x 3
// example, to compare with.
std::string LargestReadableRecord(int shape) {
  if (shape == 2) return "RU#4#3#3#P|0,0#E|0,2#D|1,2#S|2,0#";
  std::string items;
  int side = 128;
  if (shape == 1) {
    // Single-digit columns and rows keep every item at six bytes.
    const std::size_t count = (game::kMaxRecordBytes - 16) / 6;
    for (std::size_t i = 0; i < count; ++i) items += "S|" + std::to_string(i % 10) + "," + std::to_string(i / 10 % 10) + "#";
    side = 1;
    while (2 * side * side < static_cast<int>(count)) ++side;
  } else {
    for (int n = 0;; ++n) {
      const std::string item = "S|" + std::to_string(n % 128) + "," + std::to_string(n / 128 % 128) + "#";
      if (items.size() + item.size() + 16 > game::kMaxRecordBytes) break;
      items += item;
    }
  }
  const std::string s = std::to_string(side);
  std::string text = "#10#" + s + "#" + s + "#" + items;
  if (!game::ReadLevelRecord(text).ok()) text.clear();
  return text;
}

std::size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

void BM_ReadLargestRecord(benchmark::State& state) {
  const std::string text = LargestReadableRecord(static_cast<int>(state.range(0)));
  if (text.empty()) {
    state.SkipWithError("the record does not read");
    return;
  }
  std::size_t held = 0;
  for (auto _ : state) {
    const std::size_t before = HeapInUse();
    game::RecordReadResult result = game::ReadLevelRecord(text);
    held = HeapInUse() - before;
    benchmark::DoNotOptimize(result);
  }
  state.counters["record_bytes"] = static_cast<double>(text.size());
  state.counters["objects"] = static_cast<double>(game::ReadLevelRecord(text).record.objects.size());
  state.counters["heap_held_bytes"] = static_cast<double>(held);
}
BENCHMARK(BM_ReadLargestRecord)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What used to cost seconds and a gigabyte: a 10 MB own level of 1.7
// million blocks. It is now refused before it is split.
void BM_RefuseTenMegabyteRecord(benchmark::State& state) {
  std::string text = "#10#128#128#";
  while (text.size() < 10 * 1000 * 1000) text += "S|1,1#";
  for (auto _ : state) {
    game::RecordReadResult result = game::ReadLevelRecord(text);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_RefuseTenMegabyteRecord);

// Loading the largest readable record as an own level into the game scene:
// the file read, the record read, the floor and every object built. The
// heap figure is what the launched scene holds after its first frame (the
// worked example, Arg 2, shows what the scene itself takes).
void BM_LoadLargestRecordForPlay(benchmark::State& state) {
  const std::string text = LargestReadableRecord(static_cast<int>(state.range(0)));
  if (text.empty()) {
    state.SkipWithError("no record");
    return;
  }
  const scratch::ScratchDir scratch("qf-record-bench");
  engine::Files::SetDataDirectory(scratch.path);
  engine::InstallPrefs(engine::MakeMemoryPrefStore());
  auto& prefs = engine::Prefs();
  prefs.SetInt("MyGame", 1);
  prefs.SetInt("TempMyLevel", 1);
  prefs.SetInt("Heart", 5);
  game::DataWriteRead::WriteString(text + "\n", game::DataWriteRead::kMyLevelsFile);

  std::size_t held = 0;
  long long objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::W().Reset();
    const std::size_t before = HeapInUse();
    state.ResumeTiming();
    game::Launch("02Game");
    engine::W().Frame(1.0f / 60);
    state.PauseTiming();
    held = HeapInUse() - before;
    auto* load = engine::W().FindObjectOfType<game::LevelLoad>();
    objects = load ? load->width * load->height : 0;
    state.ResumeTiming();
  }
  engine::W().Reset();
  engine::InstallPrefs(engine::MakeMemoryPrefStore());
  state.counters["record_bytes"] = static_cast<double>(text.size());
  state.counters["cells"] = static_cast<double>(objects);
  state.counters["heap_held_bytes"] = static_cast<double>(held);
}
BENCHMARK(BM_LoadLargestRecordForPlay)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
