#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/PrefStore.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

struct BenchDir : scratch::ScratchDir {
  BenchDir() : ScratchDir("qf-prefs-bench") {}
};

// A store holding about as many keys as the game keeps.
std::unique_ptr<engine::PrefStore> Filled(std::unique_ptr<engine::PrefStore> store) {
  for (int i = 0; i < 20; ++i) store->SetInt("Key" + std::to_string(i), i);
  return store;
}

std::unique_ptr<engine::PrefStore> Open(const BenchDir& dir) {
  std::string message;
  return engine::OpenSqlitePrefStore(dir.path / engine::kPrefFileName, &message);
}

// Each write is its own committed transaction with one fsync: this is the
// price of a write that survives a crash, paid a handful of times per level.
void BM_SqliteSetInt(benchmark::State& state) {
  BenchDir dir;
  auto store = Filled(Open(dir));
  int v = 0;
  for (auto _ : state) store->SetInt("Heart", ++v);
}
BENCHMARK(BM_SqliteSetInt)->Unit(benchmark::kMicrosecond);

void BM_SqliteGetInt(benchmark::State& state) {
  BenchDir dir;
  auto store = Filled(Open(dir));
  store->SetInt("Heart", 7);
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("Heart"));
}
BENCHMARK(BM_SqliteGetInt);

void BM_MemorySetInt(benchmark::State& state) {
  auto store = Filled(engine::MakeMemoryPrefStore());
  int v = 0;
  for (auto _ : state) store->SetInt("Heart", ++v);
}
BENCHMARK(BM_MemorySetInt);

void BM_MemoryGetInt(benchmark::State& state) {
  auto store = Filled(engine::MakeMemoryPrefStore());
  store->SetInt("Heart", 7);
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("Heart"));
}
BENCHMARK(BM_MemoryGetInt);

// Opening checks the whole file before the game may use it.
void BM_SqliteOpen(benchmark::State& state) {
  BenchDir dir;
  Filled(Open(dir)).reset();
  for (auto _ : state) benchmark::DoNotOptimize(Open(dir));
}
BENCHMARK(BM_SqliteOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
