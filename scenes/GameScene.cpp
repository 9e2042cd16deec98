// "02Game" and "04Test": the board, the counters, the direction buttons with
// the hint, and the result panel.

#include <stdexcept>

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Format.h"
#include "engine/World.h"
#include "game/board/EnvironmentDesing.h"
#include "game/board/LevelLoad.h"
#include "game/editor/Share.h"
#include "game/editor/TestedLevel.h"
#include "game/gameplay/MoveControl.h"
#include "game/gameplay/Movement.h"
#include "game/meta/MyTimer.h"
#include "game/play/GameManager.h"
#include "game/services/AdsAndShopBtnManager.h"
#include "game/services/InterstitialAdHost.h"
#include "scenes/CameraFit.h"
#include "scenes/SceneBuilders.h"
#include "scenes/Scenes.h"
#include "scenes/SceneCommon.h"
#include "scenes/ServiceScene.h"
#include "scenes/UiKit.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Rect;
using engine::UIStyle;
using namespace ui;

constexpr float kBoardTop = 370;
constexpr float kBoardHeight = 860;
constexpr Rect kCard{90, 470, 900, 930};  // every button of a view sits inside it

// A counter: a pill that pulses through its animator, its number inside.
engine::Text& Counter(std::string name, std::string textName, Rect rect, std::string icon, engine::Color tint,
                      std::vector<engine::Animator::Clip> clips) {
  GameObject& pill = Element(std::move(name), nullptr, rect, UIStyle::Badge);
  IconOf(pill, std::move(icon), tint);
  auto& anim = pill.AddComponent<engine::Animator>();
  for (auto& c : clips) anim.AddParameter(c.parameter);
  anim.clips = std::move(clips);
  pill.AddComponent<AddHandler>();
  return Label(std::move(textName), &pill, {rect.x + 90, rect.y, rect.w - 110, rect.h}, "0", 60, palette::kInk,
               engine::TextAlign::Center);
}

// The card of a result view, its title inside.
engine::Text& Card(GameObject& view, std::string title, engine::Color accent) {
  GameObject& card = Child(view, kCard, UIStyle::Panel);
  auto& t = ChildLabel(card, {kCard.x + 30, kCard.y + 140, kCard.w - 60, 110}, std::move(title), 70, accent);
  t.bold = true;
  return t;
}

// Enter presses a view's main button.
engine::Button& Main(engine::Button& b) {
  b.gameObject().tag = std::string(kMainTag);
  return b;
}

struct ViewSet {
  GameObject* panel = nullptr;
  engine::Handle<engine::Text> timeText;
};

// The result panel, one view per ResultView.
ViewSet BuildResultPanel(GameManager& gm, AdsAndShopBtnManager& ads, bool testScene) {
  GameObject& panel = Element("GameManager.infoPanel", nullptr, {0, 0, 1080, 1920}, UIStyle::Overlay);
  // The views are the panel's children in ResultView's order, which is how
  // the rules show them.
  auto view = [&](ResultView which, bool shown) -> GameObject& {
    if (panel.childCount() != static_cast<int>(which)) throw std::logic_error("result views out of order");
    GameObject& v = Child(panel, {0, 0, 1080, 1920});
    v.SetActive(shown);
    return v;
  };
  const float bx = kCard.x + 150, bw = kCard.w - 300;
  const float mainY = 1090, lowerY = 1250;

  GameObject& won = view(ResultView::Won, false);  // won
  Card(won, "LEVEL COMPLETE", palette::kGood);
  IconOf(Child(won, {440, 740, 200, 130}, UIStyle::Label), "star");
  auto& gain = ChildLabel(won, {kCard.x, 890, kCard.w, 90}, "", 54, palette::kGood);
  gain.bold = true;
  gm.winGainTxt = &gain;
  gm.winNoteTxt = &ChildLabel(won, {kCard.x + 40, 985, kCard.w - 80, 60}, "", 38, palette::kMuted);
  auto& next = Main(ChildButton(won, {bx, mainY, bw, 140}, UIStyle::Primary, "NEXT", "next"));
  BindClick(next, gm, "Refresh");

  GameObject& lost = view(ResultView::Lost, false);  // lost, hearts remain
  gm.lossTitleTxt = &Card(lost, "OUT OF MOVES", palette::kWarm);
  auto& cost = ChildLabel(lost, {kCard.x, 945, kCard.w, 90}, "-1 heart", 52, palette::kHeart);
  cost.bold = true;
  gm.lossCostTxt = &cost;
  auto& retry = Main(ChildButton(lost, {bx, mainY, bw, 140}, UIStyle::Primary, "RETRY", "restart"));
  BindClick(retry, gm, "InfoPanelChildHide");
  BindClick(retry, gm, "Refresh");
  GameObject& symbol = Child(lost, {470, 720, 140, 140}, UIStyle::Label);
  IconOf(symbol, "moves", palette::kWarm);
  gm.lossSymbol = &symbol;
  gm.lossWhyTxt = &ChildLabel(lost, {kCard.x + 40, 870, kCard.w - 80, 60}, "", 40, palette::kMuted);

  GameObject& noHearts = view(ResultView::NoHearts, false);  // lost, no hearts left
  Card(noHearts, "NO HEARTS LEFT", palette::kHeart);
  ChildLabel(noHearts, {kCard.x, 790, kCard.w, 70}, "Two hearts come back in", 44, palette::kMuted);
  auto& time = Label("MyTimer.timeText", &noHearts, {kCard.x, 860, kCard.w, 140}, "00:10", 110, palette::kInk);
  time.bold = true;
  gm.noHeartsWhyTxt = &ChildLabel(noHearts, {kCard.x + 40, 1010, kCard.w - 80, 60}, "", 38, palette::kMuted);
  // Or five at once for watching an ad.
  auto& heartAd = Main(MakeButton("AdsAndShopBtnManager.heartAdBtn", &noHearts, {bx, mainY, bw, 140}, UIStyle::Primary,
                             "+5 HEARTS", "video"));
  heartAd.interactable = false;
  ads.heartAdBtn = &heartAd;

  GameObject& testWon = view(ResultView::TestWon, false);  // test won
  Card(testWon, "TEST PASSED", palette::kGood);
  ChildLabel(testWon, {kCard.x, 840, kCard.w, 120}, "Save it to your levels\nwith the moves you played", 42,
             palette::kMuted);
  auto& save = Element("GameManager.SaveCreateLevel", &testWon, {bx, mainY, bw, 140}, UIStyle::Primary);
  AddText(save, "SAVE", 52, palette::kPaper).bold = true;
  auto& saveBtn = Main(save.AddComponent<engine::Button>());
  BindClick(saveBtn, gm, "SaveCreateLevel");

  GameObject& testButtons = view(ResultView::TestButtons, false);  // any test result
  auto& toEditor = ChildButton(testButtons, {kCard.x + 40, lowerY, 400, 130}, UIStyle::Secondary, "EDITOR", "back");
  // Escape at a result leaves the way the result's own way back does,
  // never into the back menu under the card.
  toEditor.gameObject().tag = std::string(kEscapeTag);
  BindClick(toEditor, gm, "GoBack");
  auto& again = ChildButton(testButtons, {kCard.x + 460, lowerY, 400, 130}, UIStyle::Secondary, "AGAIN", "restart");
  BindClick(again, gm, "Refresh");

  GameObject& gameButtons = view(ResultView::GameButtons, false);  // any game result
  auto& menu = ChildButton(gameButtons, {bx, lowerY, bw, 130}, UIStyle::Secondary, "MENU", "home");
  menu.gameObject().tag = std::string(kEscapeTag);
  BindClick(menu, gm, "GoMenu");

  GameObject& allDone = view(ResultView::AllDone, false);  // nothing left to play
  Card(allDone, "ALL LEVELS DONE", palette::kAccent);
  ChildLabel(allDone, {kCard.x, 840, kCard.w, 120}, "You have played every level.\nMake your own in the editor!", 42,
             palette::kMuted);
  auto& finishMenu = Main(ChildButton(allDone, {bx, mainY, bw, 140}, UIStyle::Primary, "MENU", "home"));
  finishMenu.gameObject().tag += " " + std::string(kEscapeTag);
  BindClick(finishMenu, gm, "GoMenu");

  GameObject& gameMark = view(ResultView::GameMark, false);  // any game result
  ChildLabel(gameMark, {kCard.x, 400, kCard.w, 100}, "", 10, palette::kMuted);
  IconOf(gameMark, "");

  GameObject& titleView = view(ResultView::Title, true);  // the level title on the card
  auto& title = Label("GameManager.LevelPanelTxt", &titleView, {kCard.x + 200, kCard.y + 40, kCard.w - 400, 90},
                      testScene ? "LEVEL TEST" : "LEVEL 01", 56, palette::kMuted);
  title.bold = true;
  gm.LevelPanelTxt = &title;

  panel.SetActive(false);
  return {&panel, &time};
}

// The trash asks once more before an own level goes. Enter and Escape both
// keep it; DELETE has to be chosen.
GameObject& DeleteConfirmPanel(GameManager& gm, LevelLoad& loader) {
  GameObject& panel = Element("LevelLoad.deleteConfirm", nullptr, {0, 0, 1080, 1920}, UIStyle::Overlay);
  const Rect card{120, 610, 840, 660};
  GameObject& c = Child(panel, card, UIStyle::Panel);
  IconOf(Child(c, {460, 650, 160, 160}, UIStyle::Label), "trash", palette::kHeart);
  ChildLabel(c, {card.x, 825, card.w, 100}, "Delete this level?", 60, palette::kInk).bold = true;
  ChildLabel(c, {card.x + 40, 940, card.w - 80, 110}, "It goes from your levels for good.", 36, palette::kMuted);
  auto& yes = MakeButton("LevelLoad.DeleteLevel", &panel, {170, 1110, 350, 120}, UIStyle::Secondary, "DELETE", "trash");
  Tint(yes.gameObject(), {1.0f, 0.92f, 0.93f, 1});
  BindClick(yes, loader, "DeleteConfirmClose");
  BindClick(yes, gm, "LevelClear", {engine::Value{1.0}});
  auto& no = MakeButton("LevelLoad.DeleteConfirmClose", &panel, {560, 1110, 350, 120}, UIStyle::Primary, "KEEP");
  no.gameObject().tag = std::string(kMainTag) + " " + std::string(kEscapeTag);
  BindClick(no, loader, "DeleteConfirmClose");
  panel.SetActive(false);
  return panel;
}

void BuildPlayScene(bool testScene) {
  MakeSoundService();
  MakePersistentServices();
  MakeBanner();
  AdsAndShopBtnManager& ads = MakeButtonManager();
  Canvas();
  EnvironmentDesing& builder = MakeBoardBuilder();
  (void)builder;

  GameObject& camera = MakeBoardCamera(kBoardTop, kBoardHeight);
  auto& camPos = camera.AddComponent<CameraPos>();
  camPos.cam = &camera;
  camPos.startOrder = start_order::kCamera;
  camera.AddComponent<CameraFit>().startOrder = start_order::kCamera + 1;

  GameObject& rules = engine::W().CreateObject("GameManager");
  auto& gm = rules.AddComponent<GameManager>();
  gm.startOrder = start_order::kRules;
  gm.rewriteTestedBudget = &RewriteTestedBudget;
  gm.saveTestedLevel = &SaveTestedLevel;

  GameObject& timerObject = engine::W().CreateObject("MyTimer");
  auto& timer = timerObject.AddComponent<MyTimer>();
  timer.startOrder = start_order::kTimer;

  // Top bar: level label, leaderboard, restart; the back button comes last.
  GameObject& levelPill = Element("GameManager.levelPill", nullptr, {390, 55, 300, 140}, UIStyle::Badge);
  (void)levelPill;
  auto& levelTxt = Label("GameManager.levelTxt", &levelPill, {390, 55, 300, 140}, testScene ? "T" : "01", 80);
  levelTxt.bold = true;
  gm.levelTxt = &levelTxt;
  if (!testScene) {
    auto& restart = MakeButton("GameManager.RefreshBack", nullptr, {890, 50, 150, 150}, UIStyle::Icon, "", "restart");
    BindClick(restart, gm, "RefreshBack");
    // A restart costs a heart: it says so before it is pressed.
    GameObject& restartCost = Element("GameManager.restartCost", &restart.gameObject(), {880, 200, 170, 40});
    IconOf(restartCost, "heart", palette::kHeart);
    AddText(restartCost, "-1", 32, palette::kHeart).bold = true;
  }

  // Counters.
  using Clip = engine::Animator::Clip;
  gm.heartCountTxt = &Counter("GameManager.heartCounter", "GameManager.heartCountTxt", {40, 240, 300, 110}, "heart",
                              palette::kHeart, {Clip{"AddHeard", 0.3f, "AddHeartEvent"},
                                                Clip{"RemoveHeard", 0.3f, "RemoveHeartEvent"}});
  gm.diamondTxt = &Counter("GameManager.diamondCounter", "GameManager.diamondTxt", {740, 240, 300, 110}, "diamond",
                           palette::kDiamond, {Clip{"AddDiamond", 0.3f, "AddDiamondEvent"}});
  // The diamond reward beside its counter.
  MakeDiamondRewardPair(nullptr, {625, 245, 100, 100});
  auto& score = Label("GameManager.scoreTxt", nullptr, {350, 240, 265, 110}, "$0", 56, palette::kInk);
  score.bold = true;
  gm.scoreTxt = &score;
  gm.playerCountTxt = &Counter("GameManager.playerCounter", "GameManager.playerCountTxt", {40, 1250, 300, 110}, "figure",
                               palette::kWarm, {Clip{"PlayerRemoveShow", 0.25f, "RemovePlayerEvent"}});
  GameObject& movesPill = Element("GameManager.movesPill", nullptr, {740, 1250, 300, 110}, UIStyle::Badge);
  IconOf(movesPill, "moves", palette::kAccent);
  gm.moveCountTxt = &Label("GameManager.moveCountTxt", &movesPill, {830, 1250, 190, 110}, "0", 60);
  gm.infoTxt = &Label("GameManager.infoTxt", nullptr, {90, 370, 900, 60}, "", 44, palette::kWarm);

  // The board's controllers live on one object.
  GameObject& play = engine::W().CreateObject("LevelLoad");
  auto& loader = play.AddComponent<LevelLoad>();
  loader.startOrder = start_order::kLoader;
  auto& moves = play.AddComponent<MoveControl>();
  moves.startOrder = start_order::kMoves;
  auto& movement = play.AddComponent<Movement>();
  movement.startOrder = start_order::kMoves;

  auto& info = Label("LevelLoad.infoText", nullptr, {90, 780, 900, 200}, "", 64, palette::kHeart);
  info.bold = true;
  info.gameObject().SetActive(false);
  loader.infoText = &info;

  // Direction pad, above the banner.
  const Rect pad[4] = {{190, 1450, 230, 150}, {660, 1450, 230, 150}, {425, 1290, 230, 150}, {425, 1610, 230, 150}};
  const char* icons[4] = {"left", "right", "up", "down"};
  const char* ops[4] = {"MoveLeft", "MoveRight", "MoveUp", "MoveDown"};
  for (int i = 0; i < 4; ++i) {
    auto& b = MakeButton("Movement.buttons/" + std::to_string(i), nullptr, pad[i], UIStyle::Primary, "", icons[i]);
    BindClick(b, movement, ops[i]);
    movement.buttons[static_cast<std::size_t>(i)] = &b;
  }
  GameObject& arrows = Element("MoveControl.joystickInfo", nullptr, {0, 1280, 1080, kBannerTop - 1280});
  for (int i = 0; i < 4; ++i) {
    Rect r = pad[i];
    GameObject& arrow = Child(arrows, {r.x - 14, r.y - 14, r.w + 28, r.h + 28}, UIStyle::Label);
    IconOf(arrow, "hint-ring", palette::kWarm);
    arrow.SetActive(false);
  }
  arrows.SetActive(false);
  moves.joystickInfo = &arrows;

  auto& hint = MakeButton("GameManager.joystickInfoBtn", nullptr, {910, 1596, 140, 140}, UIStyle::Icon, "", "hint");
  BindClick(hint, moves, "JoystickInfoStart");
  gm.joystickInfoBtn = &hint;
  moves.joystickInfoButton = &hint;
  // The price under the button, clear of its rim, with the diamond mark.
  GameObject& price = Element("GameManager.hintPrice", &hint.gameObject(), {880, 1730, 200, 40});
  IconOf(price, "diamond", palette::kDiamond);
  auto& priceTxt = AddText(price, engine::Format::Plain(kHintPrice), 34, palette::kInk);
  priceTxt.bold = true;
  gm.hintPriceTxt = &priceTxt;

  // Own levels: delete and share; the test scene: restart.
  auto& del = MakeButton("LevelLoad.deletedLevelBtn", nullptr, {30, 1610, 150, 150}, UIStyle::Icon, "", "trash");
  BindClick(del, loader, "DeleteConfirm");
  del.gameObject().SetActive(false);
  loader.deletedLevelBtn = &del.gameObject();
  auto& share = MakeButton("LevelLoad.shareLevelBtn", nullptr, {30, 1450, 150, 150}, UIStyle::Icon, "", "share");
  // Shown for own levels as the loader says; it shares the one being played.
  share.gameObject().SetActive(false);
  loader.shareLevelBtn = &share.gameObject();
  GameObject& shareObject = engine::W().CreateObject("Share");
  auto& sharing = shareObject.AddComponent<Share>();
  sharing.shareButton = &share;
  sharing.allText = false;
  auto& note = Label("Share.noteTxt", nullptr, {350, 1255, 380, 100}, "", 38, palette::kInk);
  note.gameObject().GetComponent<engine::UIRect>()->style = UIStyle::Badge;
  sharing.noteTxt = &note;
  auto& reload = MakeButton("LevelLoad.relaodLevelBtn", nullptr, {890, 50, 150, 150}, UIStyle::Icon, "", "restart");
  BindClick(reload, gm, "Refresh");
  reload.gameObject().SetActive(false);
  loader.relaodLevelBtn = &reload.gameObject();

  // The back button with its back menu, drawn over the board and the
  // counters. The game scene's back menu goes through the interstitial that lives through
  // scene changes; the test scene's back button carries its own.
  if (!testScene) {
    // Before the back menu, which dims it while open.
    auto& board = MakeButton("AdsAndShopBtnManager.scoreBoardBtn", nullptr, {720, 50, 150, 150}, UIStyle::Icon, "",
                             "leaderboard");
    ads.scoreBoardBtn = &board;
    auto& back = MakeBackButton("AdsAndShopBtnManager.menuBackBtn", {40, 50, 150, 150});
    back.gameObject().tag += " " + std::string(kEscapeTag);
    // The manager adds its own click listener when its scene starts.
    BindBackMenu(back, ads, {"", "BackBtnHeartRemove", "MenuBackBtnAd", "MenuBackButtonOpen", "ReloadBtnAd"});
    ads.menuBackBtn = &back;
  } else {
    auto& back = MakeBackButton("InterstitialAdHost.OnClickShowGameSceneButton", {40, 50, 150, 150});
    back.gameObject().tag += " " + std::string(kEscapeTag);
    auto& host = back.gameObject().AddComponent<InterstitialAdHost>();
    BindBackMenu(back, host,
                 {"OnClickShowGameSceneButton", "MenuBackBtnHeartRemove", "MenuBackBtnAd", "OnClickShowGameSceneButton",
                  "ReloadBtnAd"});
  }

  ViewSet views = BuildResultPanel(gm, ads, testScene);
  gm.infoPanel = views.panel;
  timer.timeText = views.timeText;
  loader.deleteConfirm = &DeleteConfirmPanel(gm, loader);

  // The door effect template the move controller copies at set-up.
  GameObject& effects = engine::W().CreateObject("Effects");
  GameObject& particle = engine::W().CreateObject("DoorParticle", &effects);
  particle.localPosition = {0, -50, 0};
  particle.AddComponent<engine::ParticleSystem>().playOnAwake = false;
  particle.AddComponent<Destory>();
  moves.doorParticle = &particle;
}

}  // namespace

void BuildGameScene() { BuildPlayScene(false); }
void BuildTestScene() { BuildPlayScene(true); }

}  // namespace game
