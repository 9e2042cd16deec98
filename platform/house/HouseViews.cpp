/*
 * Builds the UI elements for the full-screen card, the banner strip and the two GamesScreen
 * panels. BuildCard lays the card out once and leaves handles to its changing parts on the
 * HouseAdCard component; ShowClock then rewrites those parts from a CardClock, so it has to run
 * once after building and again as time passes. The card's close button calls back to whoever
 * built it, while the panels made by Screen remove themselves. Both panels share one root name, so
 * opening either replaces the other.
 */
#include "platform/house/HouseViews.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "scenes/Scenes.h"
#include "scenes/ServiceScene.h"
#include "scenes/UiKit.h"

namespace platform::house {

namespace {

using engine::GameObject;
using engine::Rect;
using engine::UIStyle;
namespace pal = game::ui::palette;

constexpr engine::Color kDim{0.08f, 0.10f, 0.18f, 0.84f};
constexpr engine::Color kTrack{0.88f, 0.91f, 0.95f, 1};
constexpr engine::Color kStrip{0.93f, 0.96f, 1.0f, 1};

// Centred on the 1080 by 1920 canvas, with 90 units free on each side and 300 above and below. The
// track, the status line's height and the close button have fixed numbers and do not follow when
// this rectangle moves.
constexpr Rect kCardPanel{90, 300, 900, 1320};
constexpr Rect kTrackRect{190, 1290, 700, 28};

// Rectangles count from the corner of the canvas, not of the parent, which is why callers add the
// panel's own x and y for its children.
GameObject& Named(std::string name, GameObject& parent, Rect rect, UIStyle style = UIStyle::None) {
  return game::ui::Element(std::move(name), &parent, rect, style);
}

engine::Text& Text(std::string name, GameObject& parent, Rect rect, std::string text, float size, engine::Color colour,
                   bool bold = false, engine::TextAlign align = engine::TextAlign::Center) {
  engine::Text& t = game::ui::Label(std::move(name), &parent, rect, std::move(text), size, colour, align);
  t.bold = bold;
  return t;
}

// The card's symbol, large and in the card's colour.
void Emblem(std::string name, GameObject& parent, Rect rect, const std::string& icon, engine::Color tint) {
  GameObject& disc = Named(std::move(name), parent, rect, UIStyle::Label);
  auto* r = disc.GetComponent<engine::UIRect>();
  r->icon = icon;
  r->color = tint;
}

// A screen of the platform over the current scene: the dimmed backdrop, the
// panel and its close button (also what Escape and Enter press).
GameObject& Screen(const std::string& title, const std::string& icon, Rect panelRect) {
  // The whole name must match, so only a root counts and not its parts, such as GamesScreen.panel.
  for (auto& o : engine::W().Objects())
    if (!o->destroyed() && o->name == "GamesScreen") engine::W().Destroy(*o);
  GameObject& root = game::ui::Element("GamesScreen", nullptr, {0, 0, 1080, 1920}, UIStyle::Overlay);
  GameObject& panel = Named("GamesScreen.panel", root, panelRect, UIStyle::Panel);
  Emblem("GamesScreen.emblem", panel, {panelRect.x + panelRect.w / 2 - 90, panelRect.y + 50, 180, 180}, icon,
         pal::kWarm);
  Text("GamesScreen.title", panel, {panelRect.x, panelRect.y + 250, panelRect.w, 100}, title, 68, pal::kInk, true);
  float bw = 520;
  auto& close = game::ui::MakeButton("GamesScreen.closeBtn", &panel,
                                     {panelRect.x + (panelRect.w - bw) / 2, panelRect.y + panelRect.h - 190, bw, 140},
                                     UIStyle::Primary, "CLOSE", "");
  close.gameObject().tag = std::string(game::kMainTag) + " " + std::string(game::kEscapeTag);
  // A handle rather than a reference, because the scene can end or another screen can replace this
  // one first; get() then gives null and the click does nothing.
  engine::Handle<GameObject> h(&root);
  close.onClick.push_back([h] {
    if (GameObject* o = h.get()) engine::W().Destroy(*o);
  });
  return panel;
}

}  // namespace

// The kind picks the accent colour, the heading and the button's first style. The status line
// starts blank, the bar empty and the button's lock unset, so HouseStage::ShowCard calls ShowClock
// straight after this.
HouseAdCard& BuildCard(CardKind kind, const CardContent& content, std::function<void()> onClose) {
  GameObject& root = engine::W().CreateObject("HouseAdCard");
  auto& rr = root.AddComponent<engine::UIRect>();
  rr.rect = {0, 0, engine::kCanvasWidth, engine::kCanvasHeight};
  rr.style = UIStyle::Overlay;
  rr.color = kDim;
  engine::W().DontDestroyOnLoad(root);
  // Over every scene until it is closed: one that loads while the card is up
  // is built under it and takes no input through it.
  engine::W().KeepOnTop(root, game::kCardLayer);
  // The card takes the back key while its close button may not: Escape must
  // not reach the level's back button under it. Pressing it does nothing.
  root.AddComponent<engine::Button>();
  root.tag = std::string(game::kEscapeTag);
  // The component sits on the root because HouseStage::CloseCard destroys the object that carries
  // it; on the panel, the dimmed backdrop would stay behind.
  auto& card = root.AddComponent<HouseAdCard>();
  card.kind = kind;
  const bool rewarded = kind == CardKind::Rewarded;
  const engine::Color accent = rewarded ? pal::kGood : pal::kAccent;

  const Rect p = kCardPanel;
  GameObject& panel = Named("HouseAdCard.panel", root, p, UIStyle::Panel);
  Text("HouseAdCard.from", panel, {p.x, p.y + 50, p.w, 60},
       rewarded ? "WATCH TO THE END FOR YOUR REWARD" : "FROM THE QUILLFEN WORKSHOP", 34, pal::kMuted, true);
  Emblem("HouseAdCard.emblem", panel, {p.x + p.w / 2 - 120, p.y + 180, 240, 240}, content.icon, accent);
  Text("HouseAdCard.title", panel, {p.x + 40, p.y + 480, p.w - 80, 120}, content.title, 70, pal::kInk, true);
  Text("HouseAdCard.body", panel, {p.x + 80, p.y + 610, p.w - 160, 300}, content.body, 46, pal::kMuted);

  GameObject& track = Named("HouseAdCard.track", panel, kTrackRect, UIStyle::Panel);
  track.GetComponent<engine::UIRect>()->color = kTrack;
  track.GetComponent<engine::UIRect>()->cornerRadius = 10;
  // Shares the track's left edge and starts with no width, so ShowClock makes it grow to the
  // right, up to the 700 units kept in progressWidth.
  GameObject& fill = Named("HouseAdCard.progress", track, {kTrackRect.x, kTrackRect.y, 0, kTrackRect.h}, UIStyle::Panel);
  fill.GetComponent<engine::UIRect>()->color = accent;
  fill.GetComponent<engine::UIRect>()->cornerRadius = 10;
  card.progressFill = fill.GetComponent<engine::UIRect>();
  card.progressWidth = kTrackRect.w;

  card.statusTxt = &Text("HouseAdCard.statusTxt", panel, {p.x, 1335, p.w, 80}, "", 44, pal::kInk, true);
  auto& close = game::ui::MakeButton("HouseAdCard.closeBtn", &panel, {240, 1450, 600, 130},
                                     rewarded ? UIStyle::Secondary : UIStyle::Primary, "CLOSE", "");
  close.onClick.push_back(std::move(onClose));
  // Escape, the phone's back key, closes the card when the card may close;
  // Enter only once closing is the way on (ShowClock).
  close.gameObject().tag = std::string(game::kEscapeTag);
  card.closeBtn = &close;
  card.closeTxt = close.gameObject().GetComponent<engine::Text>();
  return card;
}

// Works the display out anew from the clock and the kind, so it can be called as often as wanted.
// A part whose handle is empty is skipped. It only shows the state: telling that the reward is
// earned is left to HouseStage::Refresh.
void ShowClock(HouseAdCard& card, const CardClock& clock, double now) {
  const int left = clock.SecondsLeft(now);
  const bool rewarded = card.kind == CardKind::Rewarded;
  std::string status, caption;
  // With 5 seconds left and the end not reached, a rewarded card reads "Reward in 5" over a button
  // saying "CLOSE, NO REWARD"; the other kind leaves the line blank and puts "CLOSE IN 5" on the
  // button.
  if (rewarded) {
    status = clock.Watched(now) ? "Reward earned!" : "Reward in " + std::to_string(left);
    caption = clock.Watched(now) ? "CLOSE" : "CLOSE, NO REWARD";
  } else {
    // The button counts down itself; the line under the bar thanks at the end.
    status = left > 0 ? "" : "Thanks for looking!";
    caption = left > 0 ? "CLOSE IN " + std::to_string(left) : "CLOSE";
  }
  if (auto* t = card.statusTxt.get()) {
    t->text = status;
    t->color = rewarded && clock.Watched(now) ? pal::kGood : pal::kInk;
  }
  if (auto* t = card.closeTxt.get()) {
    t->text = caption;
    // White on the greyed button is hard to read, and the count is worth reading.
    if (!rewarded) t->color = clock.CanClose(now) ? pal::kPaper : pal::kMuted;
  }
  if (auto* b = card.closeBtn.get()) {
    b->interactable = clock.CanClose(now);
    // Closing a rewarded card early gives the reward up: Enter waits for the end.
    const bool onward = rewarded ? clock.Watched(now) : clock.CanClose(now);
    // The tag is rewritten on every call, since the moment when Enter may press the button comes
    // while the card is up. The escape tag stays in both cases.
    b->gameObject().tag = onward ? std::string(game::kMainTag) + " " + std::string(game::kEscapeTag)
                                 : std::string(game::kEscapeTag);
    // Earned: closing is now the way on, so the button says so in colour.
    if (rewarded && clock.Watched(now))
      if (auto* r = b->gameObject().GetComponent<engine::UIRect>(); r && r->style != UIStyle::Primary) {
        // Happens once: BuildCard gave the rewarded button the Secondary style, and after this
        // change the test above fails. The caption colour holds too, because the code above sets
        // it only for cards that are not rewarded.
        r->style = UIStyle::Primary;
        r->color = pal::kGood;
        if (auto* t = card.closeTxt.get()) t->color = pal::kPaper;
      }
  }
  // At one third of the way, 700 units give 233.3 and the bar is drawn 233 wide.
  if (auto* r = card.progressFill.get()) {
    // Whole steps of the canvas unit: the picture changes only when the bar does.
    r->rect.w = std::round(card.progressWidth * clock.Progress(now));
  }
}

// Has no parent and is not kept across loads, unlike the card, so it ends with its scene. No
// earlier strip is looked for or removed: each call adds another.
GameObject& BuildBanner(const CardContent& content) {
  // Where the scenes leave room for it.
  const float top = game::kBannerTop;
  const float kBannerHeight = game::kBannerHeight;
  GameObject& strip = game::ui::Element("HouseBanner", nullptr, {0, top, engine::kCanvasWidth, kBannerHeight},
                                        UIStyle::Panel);
  strip.GetComponent<engine::UIRect>()->color = kStrip;
  strip.GetComponent<engine::UIRect>()->cornerRadius = 0;
  GameObject& icon = Named("HouseBanner.icon", strip, {30, top + 25, 100, 100}, UIStyle::Label);
  icon.GetComponent<engine::UIRect>()->icon = content.icon;
  Text("HouseBanner.text", strip, {150, top + 22, 720, 60}, content.title, 40, pal::kInk, true,
       engine::TextAlign::Left);
  Text("HouseBanner.subtext", strip, {150, top + 80, 720, 48}, content.body, 32, pal::kMuted, false,
       engine::TextAlign::Left);
  Text("HouseBanner.tag", strip, {880, top + 40, 170, 70}, "QUILLFEN", 28, pal::kMuted, true);
  return strip;
}

void ShowLeaderboardScreen(const BoardView& view) {
  // Above the banner strip.
  const Rect p{70, 140, 940, 1580};
  GameObject& panel = Screen("LEADERBOARD", "trophy", p);
  Text("GamesScreen.subtitle", panel, {p.x, p.y + 345, p.w, 60}, "Your best ten on this device", 40, pal::kMuted);

  float y = p.y + 440;
  // A stated problem goes before the invitation to play, so a player who is not signed in is not
  // told that there are no scores.
  if (!view.problem.empty() || view.best.empty()) {
    std::string say = !view.problem.empty() ? view.problem : "No scores yet.\nWin a level to post your first.";
    Text("GamesScreen.emptyTxt", panel, {p.x + 60, y + 200, p.w - 120, 300}, say, 48, pal::kMuted);
  }
  // The rows start at 580 in steps of 76, so the tenth ends at 580 + 9 * 76 + 70 = 1334, above the
  // LATEST box at 1375. An eleventh would run into that box.
  for (std::size_t i = 0; i < view.best.size() && i < 10; ++i) {
    const Rect row{p.x + 50, y + static_cast<float>(i) * 76, p.w - 100, 70};
    GameObject& r = Named("GamesScreen.rows/" + std::to_string(i), panel, row, UIStyle::None);
    const std::string n = r.name;
    Text(n + "/0", r, {row.x + 10, row.y, 90, row.h}, std::to_string(i + 1), 42, i < 3 ? pal::kWarm : pal::kMuted, true);
    Text(n + "/1", r, {row.x + 110, row.y, 380, row.h}, view.best[i].score, 46, pal::kInk, true,
         engine::TextAlign::Left);
    Text(n + "/2", r, {row.x + 490, row.y, row.w - 500, row.h}, view.best[i].date, 36, pal::kMuted, false,
         engine::TextAlign::Right);
  }
  if (view.latest) {
    const Rect row{p.x + 50, p.y + p.h - 345, p.w - 100, 110};
    GameObject& box = Named("GamesScreen.latest", panel, row, UIStyle::Badge);
    Text("GamesScreen.latestLabel", box, {row.x + 20, row.y, 170, row.h}, "LATEST", 34, pal::kMuted, true,
         engine::TextAlign::Left);
    Text("GamesScreen.latestTxt", box, {row.x + 180, row.y, 250, row.h}, view.latest->score, 50, pal::kAccent, true,
         engine::TextAlign::Left);
    Text("GamesScreen.latestDate", box, {row.x + 410, row.y, row.w - 420, row.h}, view.latest->date, 34, pal::kMuted,
         false, engine::TextAlign::Right);
  }
}

void ShowAchievementsScreen(const std::vector<std::string>& achievements) {
  const Rect p{90, 500, 900, 860};
  GameObject& panel = Screen("ACHIEVEMENTS", "star", p);
  // These two lines stand in for the rows and end at 1090, above the close button, which begins at
  // 500 + 860 - 190 = 1170.
  if (achievements.empty()) {
    Text("GamesScreen.emptyTxt", panel, {p.x + 30, p.y + 430, p.w - 60, 80}, "There are no achievements yet.", 42,
         pal::kInk, true);
    Text("GamesScreen.emptyMore", panel, {p.x + 30, p.y + 520, p.w - 60, 70}, "Keep playing: they are on the way.", 38,
         pal::kMuted);
    return;
  }
  for (std::size_t i = 0; i < achievements.size(); ++i)
    Text("GamesScreen.rows/" + std::to_string(i), panel, {p.x + 60, p.y + 400 + static_cast<float>(i) * 80, p.w - 120, 74},
         achievements[i], 44, pal::kInk, false, engine::TextAlign::Left);
}

}  // namespace platform::house
