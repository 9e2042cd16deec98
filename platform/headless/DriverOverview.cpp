// The menu's level overview in the dump (`overview`): whether it is open, the
// page it shows, and for every reached built-in level its best and fewest
// moves, as the player store and the level list hold them. Null outside a
// scene with an overview.

#include "engine/PrefStore.h"
#include "engine/World.h"
#include "game/core/BestMoves.h"
#include "game/core/DataWriteRead.h"
#include "game/core/PlayerKeys.h"
#include "game/meta/LevelOverview.h"
#include "platform/headless/DriverCommands.h"

namespace platform {

namespace {

Json OverviewState() {
  auto* overview = engine::W().FindObjectOfType<game::LevelOverview>();
  if (!overview) return Json();
  Json o = Json::Object{};
  o.Add("open", overview->IsOpen());
  o.Add("page", overview->page + 1);
  o.Add("pages", overview->PageCount());
  // Read afresh, so a win or a reset shows before the overview is opened.
  // One list per figure, level 1 first: best (0 before a win), fewest and
  // whether the best matched the fewest.
  Json::Array best, fewest, matched;
  for (const game::OverviewEntry& e :
       game::OverviewEntries(engine::Prefs(), game::LevelListText(), engine::Prefs().GetInt(game::keys::kLevel, 1))) {
    best.emplace_back(e.best);
    fewest.emplace_back(e.fewest);
    matched.emplace_back(e.matched());
  }
  o.Add("best", std::move(best));
  o.Add("fewest", std::move(fewest));
  o.Add("matched", std::move(matched));
  return o;
}

}  // namespace

void AddOverviewCommands(DriverFamilies& f) {
  f.AddSection([](Driver& driver, Json& d) { d.Add("overview", driver.launched() ? OverviewState() : Json()); });
}

}  // namespace platform
