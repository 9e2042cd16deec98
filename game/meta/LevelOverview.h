#pragma once
// The menu's level overview: a grid of the built-in levels reached so far,
// each with the fewest moves it was won in against the fewest possible, and
// a mark where the player matched them. Opened from the level selector; a
// level tapped in the grid becomes the selector's level.

#include <vector>

#include "engine/Object.h"
#include "engine/UI.h"
#include "game/core/BestMoves.h"

namespace game {

class Levels;
class SoundManager;

class LevelOverview : public engine::Component {
  QF_COMPONENT(LevelOverview)
 public:
  static constexpr int kColumns = 5;
  static constexpr int kRows = 6;
  static constexpr int kPerPage = kColumns * kRows;

  // One tile of the grid: the level number, the best against the fewest
  // ("7 / 7", "- / 9" before a win) and the matched mark.
  struct Cell {
    engine::Handle<engine::Button> button;
    engine::Handle<engine::Text> number;
    engine::Handle<engine::Text> moves;
    engine::ObjectRef mark;
  };

  engine::ObjectRef openBtn;  // beside the selector's arrows; built-in levels only
  engine::ObjectRef panel;
  engine::Handle<engine::Text> pageTxt;     // "LEVELS 1-30 OF 40"
  engine::Handle<engine::Text> summaryTxt;  // "12 of 40 in the fewest moves"
  engine::Handle<engine::Button> pageNextBtn;
  engine::Handle<engine::Button> pagePreviewBtn;
  std::vector<Cell> cells;  // kPerPage of them
  engine::Handle<Levels> levels;
  engine::Handle<SoundManager> soundManager;

  int page = 0;                        // 0-based
  std::vector<OverviewEntry> entries;  // read when the overview opens

  void RegisterOperations() override;
  void Start() override;

  void Open();
  void Close();
  void PageNext();
  void PagePreview();
  void Choose(int cell);  // the tile's position on the page
  int PageCount() const;
  bool IsOpen() const;

 private:
  void ShowPage();
  void Click();
};

}  // namespace game
