// The editor's two heaviest answers to a press: a tap that places an object
// (the frame with the press: the ray from the camera, the cell, the copy of
// the template, the solvability check asked again) and the rebuild of the
// board after a size change (a fresh floor, the objects carried over). Both
// on a full 8 x 8 generated level; each must stay well under a millisecond.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/Files.h"
#include "engine/Input.h"
#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "game/editor/CreateLevel.h"
#include "platform/headless/Tap.h"
#include "scenes/Scenes.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

struct EditorFixture {
  scratch::ScratchDir scratch{"qf-editor-bench"};
  const fs::path& dir = scratch.path;
  game::CreateLevel* editor = nullptr;
  EditorFixture() {
    engine::W().Reset();
    engine::InstallPrefs(engine::MakeMemoryPrefStore());
    engine::Files::SetDataDirectory(dir);
    engine::Random::Seed(1);
    engine::Prefs().SetInt("TempWidth", 8);
    engine::Prefs().SetInt("TempHeight", 8);
    game::Launch("03Create");
    engine::W().Frame(1.0f / 60);
    editor = engine::W().FindObjectOfType<game::CreateLevel>();
    editor->AutoCreate();
    engine::W().Frame(1.0f / 60);
  }
  ~EditorFixture() { engine::W().Reset(); }
};

void BM_EditorTapPlacesObject(benchmark::State& state) {
  EditorFixture f;
  game::CreateLevel& editor = *f.editor;
  // An empty cell of the generated board.
  int cx = -1, cz = -1;
  for (int x = 0; x < 8 && cx < 0; ++x)
    for (int z = 0; z < 8 && cx < 0; ++z)
      if (!editor.grid(x, z)) cx = x, cz = z;
  std::string error;
  auto point = platform::CellScreenPoint(cx, cz, &error);
  if (!point) {
    state.SkipWithError(error.c_str());
    return;
  }
  editor.StaticAddBtn();
  for (auto _ : state) {
    engine::Input::PressPointer(*point);
    engine::W().Frame(1.0f / 60);
    state.PauseTiming();
    if (!editor.grid(cx, cz)) {
      state.SkipWithError("the tap placed nothing");
      break;
    }
    // Take it off again without the explosion, so the next tap finds the cell free.
    engine::W().Destroy(*editor.grid(cx, cz));
    editor.grid.Set(cx, cz, nullptr);
    engine::W().Frame(1.0f / 60);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EditorTapPlacesObject)->Unit(benchmark::kMicrosecond);

void BM_EditorRebuildAfterSizeChange(benchmark::State& state) {
  EditorFixture f;
  game::CreateLevel& editor = *f.editor;
  // Shrink from 8 to 7 and grow back in turn: each change is one rebuild.
  editor.WidthDecrease();
  bool grow = true;
  for (auto _ : state) {
    if (grow) editor.WidthIncrease();
    else editor.WidthDecrease();
    grow = !grow;
    state.PauseTiming();
    engine::W().Frame(1.0f / 60);  // the destroyed tiles are released between presses
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EditorRebuildAfterSizeChange)->Unit(benchmark::kMicrosecond);

}  // namespace
