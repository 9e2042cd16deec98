// An import of many shared levels through the editor's import panel, on a
// real data folder: one write and one flush for the whole import, then the
// blank-line clean-up of the file. 10,000 levels must stay well under a
// second (they took 13 s when each level was flushed on its own).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/Files.h"
#include "engine/PrefStore.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/core/DataWriteRead.h"
#include "game/editor/CreateLevel.h"
#include "scenes/Scenes.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

void BM_ImportSharedLevels(benchmark::State& state) {
  const scratch::ScratchDir scratch("qf-import-bench");
  const fs::path& dir = scratch.path;
  engine::W().Reset();
  engine::InstallPrefs(engine::MakeMemoryPrefStore());
  engine::Files::SetDataDirectory(dir);
  game::Launch("03Create");
  engine::W().Frame(1.0f / 60);
  auto* editor = engine::W().FindObjectOfType<game::CreateLevel>();
  std::string pasted;
  for (int i = 0; i < state.range(0); ++i) pasted += "RU#4#3#3#P|0,0#E|0,2#D|1,2#S|" + std::to_string(i % 3) + ",0#\n";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(dir / game::DataWriteRead::kMyLevelsFile);
    editor->sharingDataLoadinputField->text = pasted;
    state.ResumeTiming();
    editor->SaveSharingDataLoad();
  }
  if (game::DataWriteRead::MyLevelLineCount(game::DataWriteRead::kMyLevelsFile) != state.range(0))
    state.SkipWithError("the import did not store every level");
  engine::W().Reset();
}
BENCHMARK(BM_ImportSharedLevels)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
