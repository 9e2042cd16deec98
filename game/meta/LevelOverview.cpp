/*
 * Shows the levels page by page and lets one be picked for the level selector. Open reads the
 * entries and picks the starting page; ShowPage redraws the tiles, texts and arrows from entries
 * and page, so a change to either needs a call to it. Choose writes the picked level into Levels
 * and closes the panel.
 */
#include "game/meta/LevelOverview.h"

#include <algorithm>
#include <string>

#include "engine/Format.h"
#include "engine/PrefStore.h"
#include "game/core/DataWriteRead.h"
#include "game/core/PlayerKeys.h"
#include "game/meta/Levels.h"
#include "game/sound/SoundManager.h"

namespace game {

namespace {
engine::PrefStore& P() { return engine::Prefs(); }
}  // namespace

void LevelOverview::RegisterOperations() {
  Expose("Open", &LevelOverview::Open);
  Expose("Close", &LevelOverview::Close);
  Expose("PageNext", &LevelOverview::PageNext);
  Expose("PagePreview", &LevelOverview::PagePreview);
  Expose("Choose", &LevelOverview::Choose);
}

void LevelOverview::Start() {
  soundManager = SoundManager::Instance;
  // The bests are kept for the built-in levels only.
  if (openBtn) openBtn->SetActive(P().GetInt(keys::kMyGame) == 0);
  if (panel) panel->SetActive(false);
}

bool LevelOverview::IsOpen() const { return panel && panel->activeSelf(); }

int LevelOverview::PageCount() const {
  // Rounds up: 40 entries give (40 + 29) / 30 = 2 pages. No entries still count as one page, which
  // keeps the upper bound of the clamp in Open at 0 or more.
  return std::max(1, (static_cast<int>(entries.size()) + kPerPage - 1) / kPerPage);
}

void LevelOverview::Open() {
  Click();
  entries = OverviewEntries(P(), LevelListText(), P().GetInt(keys::kLevel, 1));
  // The page that holds the selector's level.
  const int chosen = levels ? levels->levelActive : 1;
  // Levels count from 1, so level 30 is on page 0 and level 31 on page 1; the clamp covers a
  // selector level beyond the entries.
  page = std::clamp((chosen - 1) / kPerPage, 0, PageCount() - 1);
  ShowPage();
  if (panel) panel->SetActive(true);
}

void LevelOverview::Close() {
  Click();
  if (panel) panel->SetActive(false);
}

void LevelOverview::PageNext() {
  if (page + 1 >= PageCount()) return;
  Click();
  ++page;
  ShowPage();
}

void LevelOverview::PagePreview() {
  if (page <= 0) return;
  Click();
  --page;
  ShowPage();
}

void LevelOverview::Choose(int cell) {
  const int index = page * kPerPage + cell;
  // The cell is checked on its own too: cell 30 on page 0 would otherwise pick the first level of
  // page 1.
  if (cell < 0 || cell >= kPerPage || index >= static_cast<int>(entries.size())) return;
  if (levels) {
    levels->levelActive = entries[static_cast<std::size_t>(index)].level;
    // Redraws the selector's counter and arrows, which do not follow levelActive by themselves.
    levels->LevelValueWrite();
  }
  Close();
}

void LevelOverview::ShowPage() {
  const int total = static_cast<int>(entries.size());
  const int first = page * kPerPage;
  for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
    Cell& c = cells[static_cast<std::size_t>(i)];
    const int index = first + i;
    const bool shown = index < total;
    if (c.button) c.button->gameObject().SetActive(shown);
    // On a short last page the spare tiles are hidden, and stopping here keeps the index inside
    // entries.
    if (!shown) continue;
    const OverviewEntry& e = entries[static_cast<std::size_t>(index)];
    if (c.number) c.number->text = engine::Format::Plain(e.level);
    if (c.moves) {
      c.moves->text = (e.best > 0 ? engine::Format::Plain(e.best) : std::string("-")) + " / " +
                      (e.fewest > 0 ? engine::Format::Plain(e.fewest) : std::string("?"));
    }
    if (c.mark) c.mark->SetActive(e.matched());
  }
  // Counted over all entries, not just this page.
  const int matched = static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                                     [](const OverviewEntry& e) { return e.matched(); }));
  if (pageTxt) {
    pageTxt->text = total == 0 ? std::string("NO LEVELS YET")
                               : "LEVELS " + engine::Format::Plain(first + 1) + "-" +
                                     engine::Format::Plain(std::min(first + kPerPage, total)) + " OF " +
                                     engine::Format::Plain(total);
  }
  if (summaryTxt) {
    summaryTxt->text = engine::Format::Plain(matched) + " of " + engine::Format::Plain(total) + " in the fewest moves";
  }
  if (pagePreviewBtn) pagePreviewBtn->gameObject().SetActive(page > 0);
  if (pageNextBtn) pageNextBtn->gameObject().SetActive(page + 1 < PageCount());
}

void LevelOverview::Click() {
  if (soundManager) soundManager->SoundPlayClick();
}

}  // namespace game
