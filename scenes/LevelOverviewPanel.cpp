/*
 * Builds the level overview's controls in two steps and hands them to one LevelOverview component.
 * The first step creates that component, ties it to the selector and puts the open button in the
 * selector card; the second takes the same component and fills in its panel, tiles, labels and
 * page arrows. Clicks go straight to the component's methods, and no level data is read here, so
 * the texts set on the tiles are only placeholders.
 */
#include "scenes/LevelOverviewPanel.h"

#include <string>

#include "engine/World.h"
#include "game/meta/LevelOverview.h"
#include "game/meta/Levels.h"
#include "scenes/Scenes.h"
#include "scenes/UiKit.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Rect;
using engine::UIStyle;
using namespace ui;

// The layout, portrait 1080 x 1920: a card over the menu with the title and
// close at the top, the grid of tiles, the page arrows at the bottom.
constexpr Rect kCard{40, 230, 1000, 1520};
constexpr Rect kOpenButton{830, 620, 130, 130};  // top right of the selector card
constexpr float kTile = 172;
constexpr float kGap = 18;
// Centres the grid in the card: n columns have n - 1 gaps between them, and half of the width left
// over goes on each side.
constexpr float kGridX = kCard.x + (kCard.w - LevelOverview::kColumns * kTile - (LevelOverview::kColumns - 1) * kGap) / 2;
constexpr float kGridY = 450;
// The last row's gap is counted too, so the arrows start 18 + 10 = 28 below the lowest tile.
constexpr float kPagesY = kGridY + LevelOverview::kRows * (kTile + kGap) + 10;

LevelOverview::Cell Tile(LevelOverview& overview, GameObject& card, int index) {
  const int column = index % LevelOverview::kColumns;
  const int row = index / LevelOverview::kColumns;
  // Tiles repeat every 172 + 18 = 190 units, so column 2 starts 380 right of kGridX. Child rects
  // are canvas positions too, hence the r.x and r.y below.
  const Rect r{kGridX + column * (kTile + kGap), kGridY + row * (kTile + kGap), kTile, kTile};
  auto& button = MakeButton("LevelOverview.cell/" + std::to_string(index), &card, r, UIStyle::Secondary);
  // The bound index is the tile's place in the grid, fixed at build time whatever page is showing.
  BindClick(button, overview, &LevelOverview::Choose, index);
  GameObject& tile = button.gameObject();
  LevelOverview::Cell c;
  c.button = &button;
  c.number = &ChildLabel(tile, {r.x, r.y + 18, r.w, 80}, "1", 60, palette::kInk);
  c.number->bold = true;
  c.moves = &ChildLabel(tile, {r.x, r.y + 100, r.w, 50}, "- / 0", 34, palette::kMuted);
  // Spans 120 to 166 of the tile's 172 width, leaving 6 at the right edge.
  GameObject& mark = Child(tile, {r.x + r.w - 52, r.y + 6, 46, 46}, UIStyle::Label);
  IconOf(mark, "check", palette::kGood);
  c.mark = &mark;
  return c;
}

}  // namespace

LevelOverview& BuildLevelOverviewButton(Levels& levels, GameObject& selectorCard) {
  // The component sits on its own object, not on the panel, so hiding the panel does not
  // deactivate it.
  GameObject& object = engine::W().CreateObject("LevelOverview");
  auto& overview = object.AddComponent<LevelOverview>();
  overview.levels = &levels;
  auto& open = MakeButton("LevelOverview.openBtn", &selectorCard, kOpenButton, UIStyle::Icon, "", "list");
  BindClick(open, overview, &LevelOverview::Open);
  overview.openBtn = &open.gameObject();
  return overview;
}

void BuildLevelOverviewPanel(LevelOverview& overview) {
  GameObject& panel = Element("LevelOverview.panel", nullptr, {0, 0, 1080, 1920}, UIStyle::Overlay);
  GameObject& card = Child(panel, kCard, UIStyle::Panel);
  auto& title = Label("LevelOverview.title", &card, {kCard.x, kCard.y + 30, kCard.w, 90}, "YOUR LEVELS", 60,
                      palette::kInk);
  title.bold = true;
  auto& close = MakeButton("LevelOverview.closeBtn", &card, {kCard.x + kCard.w - 130, kCard.y + 25, 100, 100},
                           UIStyle::Icon, "", "close");
  close.gameObject().tag = std::string(kEscapeTag);
  BindClick(close, overview, &LevelOverview::Close);
  overview.summaryTxt = &Label("LevelOverview.summaryTxt", &card, {kCard.x, kCard.y + 125, kCard.w, 50}, "", 38,
                               palette::kGood);
  Label("LevelOverview.legend", &card, {kCard.x, kCard.y + 172, kCard.w, 44}, "your best / the fewest moves", 32,
        palette::kMuted);

  // Order matters: cells[i] has to be the tile whose click passes i. More tiles than kRows *
  // kColumns would run into the page arrows.
  for (int i = 0; i < LevelOverview::kPerPage; ++i) overview.cells.push_back(Tile(overview, card, i));

  auto& previous = MakeButton("LevelOverview.pagePreviewBtn", &card, {kCard.x + 60, kPagesY, 180, 120},
                              UIStyle::Primary, "", "left");
  BindClick(previous, overview, &LevelOverview::PagePreview);
  overview.pagePreviewBtn = &previous;
  // Runs from 250 to 750 across the card, 10 clear of the arrows, which end at 240 and begin at
  // 760.
  overview.pageTxt = &Label("LevelOverview.pageTxt", &card, {kCard.x + 250, kPagesY, kCard.w - 500, 120}, "", 40,
                            palette::kInk);
  overview.pageTxt->bold = true;
  auto& next = MakeButton("LevelOverview.pageNextBtn", &card, {kCard.x + kCard.w - 240, kPagesY, 180, 120},
                          UIStyle::Primary, "", "right");
  BindClick(next, overview, &LevelOverview::PageNext);
  overview.pageNextBtn = &next;

  panel.SetActive(false);
  overview.panel = &panel;
}

}  // namespace game
