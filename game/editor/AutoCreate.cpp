// The editor's generate button: a random level on the current board.

#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "game/board/EnvironmentDesing.h"
#include "game/core/PlayerKeys.h"
#include "game/editor/CreateLevel.h"

namespace game {

void CreateLevel::AutoCreate() {
  auto& prefs = engine::Prefs();
  width = prefs.GetInt(keys::kTempWidth);
  height = prefs.GetInt(keys::kTempHeight);
  for (int x = 0; x < grid.width(); ++x)
    for (int z = 0; z < grid.height(); ++z)
      if (engine::GameObject* o = grid(x, z).get()) {
        engine::W().Destroy(*o);
        grid.Set(x, z, nullptr);
      }
  grid = BoardGrid(width, height);
  NewGridBackground();

  // The order of the draws is part of the level: a seed gives the same one.
  const int area = width * height / 3;
  const int statics = engine::Random::Range(2, area);
  const int players = engine::Random::Range(2, area);
  move = 2 * area;
  MoveIncrease();

  if (environmentDesing) {
    auto cell = [&](int x, int z) { return engine::Vec3{static_cast<float>(x), 0, static_cast<float>(z)}; };
    const int dx = engine::Random::Range(0, width);
    const int dz = engine::Random::Range(0, height);
    environmentDesing->AddDoorObject(cell(dx, dz), grid);
    // A taken cell draws again; at most 1 + 2 (A - 1) cells are ever taken,
    // fewer than the board has, so the loops end.
    auto scatter = [&](int count, void (EnvironmentDesing::*add)(engine::Vec3, BoardGrid&)) {
      for (int placed = 0; placed < count;) {
        const int x = engine::Random::Range(0, width);
        const int z = engine::Random::Range(0, height);
        if (grid(x, z)) continue;
        (environmentDesing.get()->*add)(cell(x, z), grid);
        ++placed;
      }
    };
    scatter(statics, &EnvironmentDesing::AddStatickObject);
    scatter(players, &EnvironmentDesing::AddPlayerObject);
  }
  BoardChanged();
}

}  // namespace game
