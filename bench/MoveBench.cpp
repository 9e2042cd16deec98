// One whole move on a crowded 8 x 8 board, played by the real move routine in
// the game scene.
//
// How the time is taken: the routine is made with MoveControl::Move and its
// coroutine is resumed by hand until it is done, instead of by the frame
// loop. Each resume runs the routine from one wait to the next, so the sum of
// the resumes is exactly the processor time of the move outside its waits,
// with no frame overhead to subtract. The waits still register with the
// engine as they would in play; they are simply not sat out. The clock is
// read only around the whole resume loop (manual time).
//
// Allocations: global operator new is replaced in this binary by a counting
// version. The count window opens after the routine has been created (its
// coroutine frame is the routine's own and is made once per press), so
// "allocs_per_move" is everything a move allocates beyond its own frame, and
// "allocs_in_passes" is what the resumes that end on a pass's wait allocate
// (every resume but the last, which also carries the end-of-move
// bookkeeping). Both must be 0 for a pass to be allocation-free.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>


#include "engine/World.h"
#include "game/core/DataWriteRead.h"
#include "game/core/LevelRecord.h"
#include "game/moves/MoveControl.h"
#include "tests/alloc/CountingNew.h"
#include "tests/alloc/MoveScene.h"

namespace {

// 30 figures and 8 blocks on 8 x 8, no doors and no enemies: nothing ever
// leaves or dies, so every move does the full work of sliding a crowd. The
// budget is large enough that the play is never decided.
std::string CrowdedRecord() {
  game::LevelRecord record{"", 1000000000, 8, 8, {}};
  int figures = 0, blocks = 0;
  for (int i = 0; i < 64 && (figures < 30 || blocks < 8); ++i) {
    int cell = (i * 37) % 64;  // spread over the board
    int x = cell % 8, z = cell / 8;
    if (i % 5 == 4 && blocks < 8) {
      record.objects.push_back({game::ObjectName::Static, x, z});
      ++blocks;
    } else if (figures < 30) {
      record.objects.push_back({game::ObjectName::Player, x, z});
      ++figures;
    }
  }
  return game::WriteLevelRecord(record) + "\n";
}

void BM_WholeMoveCrowded8x8(benchmark::State& state) {
  move_scene::MoveScene scene(CrowdedRecord());
  if (!scene.moves || !scene.moves->grid) {
    state.SkipWithError("the crowded level did not load");
    return;
  }
  const game::DirectionName cycle[] = {game::DirectionName::Left, game::DirectionName::Up, game::DirectionName::Right,
                                       game::DirectionName::Down};
  long long moves = 0, allocsOutside = 0, allocsInPasses = 0, resumes = 0;
  std::size_t turn = 0;
  for (auto _ : state) {
    const game::DirectionName d = cycle[turn++ % 4];
    engine::Routine routine = scene.moves->Move(move_scene::StepOf(d), d);
    engine::Routine::Handle h = routine.Release();

    const long long before = counting_new::Allocations();
    long long passAllocs = 0;
    auto t0 = std::chrono::steady_clock::now();
    while (!h.done()) {
      const long long a = counting_new::Allocations();
      h.resume();
      if (!h.done()) passAllocs += counting_new::Allocations() - a;
      ++resumes;
    }
    auto t1 = std::chrono::steady_clock::now();
    allocsOutside += counting_new::Allocations() - before;
    allocsInPasses += passAllocs;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());

    h.destroy();
    ++moves;
    // Let the delayed counter write of the end of the move run, off the clock,
    // so calls do not pile up across iterations.
    if (turn % 64 == 0) {
      state.PauseTiming();
      engine::W().Frame(1.0f / 60);
      state.ResumeTiming();
    }
  }
  state.counters["allocs_per_move"] = benchmark::Counter(static_cast<double>(allocsOutside) / static_cast<double>(moves));
  state.counters["allocs_in_passes"] =
      benchmark::Counter(static_cast<double>(allocsInPasses) / static_cast<double>(moves));
  state.counters["resumes_per_move"] = benchmark::Counter(static_cast<double>(resumes) / static_cast<double>(moves));
  state.counters["sounds_per_move"] =
      benchmark::Counter(static_cast<double>(scene.sink.plays) / static_cast<double>(moves));
}
BENCHMARK(BM_WholeMoveCrowded8x8)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
