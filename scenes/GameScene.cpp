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
#include "game/moves/MoveControl.h"
#include "game/moves/Movement.h"
#include "game/meta/MyTimer.h"
#include "game/play/GameManager.h"
#include "game/services/AdsAndShopBtnManager.h"
#include "game/services/InterstitialAdHost.h"
#include "game/services/RankingServices.h"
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
  gm.winNoteTxt = &ChildLabel(won, {kCard.x + 40, 1030, kCard.w - 80, 50}, "", 34, palette::kMuted);
  auto& next = Main(ChildButton(won, {bx, mainY, bw, 140}, UIStyle::Primary, "NEXT", "next"));
  BindClick(next, gm, &GameManager::Refresh);
  // How well it went: the moves used against the fewest possible (after the
  // button, so that the view's children keep their numbers).
  auto& moves = Label("GameManager.winMovesTxt", &won, {kCard.x, 975, kCard.w, 56}, "", 42, palette::kInk);
  moves.bold = true;
  gm.winMovesTxt = &moves;

  GameObject& lost = view(ResultView::Lost, false);  // lost, hearts remain
  gm.lossTitleTxt = &Card(lost, "OUT OF MOVES", palette::kWarm);
  auto& cost = ChildLabel(lost, {kCard.x, 945, kCard.w, 90}, "-1 heart", 52, palette::kHeart);
  cost.bold = true;
  gm.lossCostTxt = &cost;
  auto& retry = Main(ChildButton(lost, {bx, mainY, bw, 140}, UIStyle::Primary, "RETRY", "restart"));
  BindClick(retry, gm, &GameManager::InfoPanelChildHide);
  BindClick(retry, gm, &GameManager::Refresh);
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
  BindClick(saveBtn, gm, &GameManager::SaveCreateLevel);

  GameObject& testButtons = view(ResultView::TestButtons, false);  // any test result
  auto& toEditor = ChildButton(testButtons, {kCard.x + 40, lowerY, 400, 130}, UIStyle::Secondary, "EDITOR", "back");
  // Escape at a result leaves the way the result's own way back does,
  // never into the back menu under the card.
  toEditor.gameObject().tag = std::string(kEscapeTag);
  BindClick(toEditor, gm, &GameManager::GoBack);
  auto& again = ChildButton(testButtons, {kCard.x + 460, lowerY, 400, 130}, UIStyle::Secondary, "AGAIN", "restart");
  BindClick(again, gm, &GameManager::Refresh);

  GameObject& gameButtons = view(ResultView::GameButtons, false);  // any game result
  auto& menu = ChildButton(gameButtons, {bx, lowerY, bw, 130}, UIStyle::Secondary, "MENU", "home");
  menu.gameObject().tag = std::string(kEscapeTag);
  BindClick(menu, gm, &GameManager::GoMenu);

  GameObject& allDone = view(ResultView::AllDone, false);  // nothing left to play
  Card(allDone, "ALL LEVELS DONE", palette::kAccent);
  ChildLabel(allDone, {kCard.x, 840, kCard.w, 120}, "You have played every level.\nMake your own in the editor!", 42,
             palette::kMuted);
  auto& finishMenu = Main(ChildButton(allDone, {bx, mainY, bw, 140}, UIStyle::Primary, "MENU", "home"));
  finishMenu.gameObject().tag += " " + std::string(kEscapeTag);
  BindClick(finishMenu, gm, &GameManager::GoMenu);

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

// Where the play scene's controls stand on the 1080 x 1920 canvas.
namespace layout {
constexpr Rect kLevelPill{390, 55, 300, 140};
constexpr Rect kRestart{890, 50, 150, 150};
constexpr Rect kRestartCost{880, 200, 170, 40};
constexpr Rect kBack{40, 50, 150, 150};
constexpr Rect kLeaderboard{720, 50, 150, 150};
constexpr Rect kHearts{40, 240, 300, 110};
constexpr Rect kScore{350, 240, 265, 110};
constexpr Rect kDiamondReward{625, 245, 100, 100};
constexpr Rect kDiamonds{740, 240, 300, 110};
constexpr Rect kInfo{90, 370, 900, 60};
constexpr Rect kLevelMessage{90, 780, 900, 200};
constexpr Rect kFigures{40, 1250, 300, 110};
constexpr Rect kMoves{740, 1250, 300, 110};
constexpr Rect kMovesNumber{830, 1250, 190, 110};
constexpr Rect kShareNote{350, 1255, 380, 100};
// Left, right, up, down: the index of each is its direction's.
constexpr Rect kPad[4] = {{190, 1450, 230, 150}, {660, 1450, 230, 150}, {425, 1290, 230, 150}, {425, 1610, 230, 150}};
constexpr float kHintRingsTop = 1280;
constexpr Rect kHint{910, 1596, 140, 140};
constexpr Rect kHintPrice{880, 1730, 200, 40};
constexpr Rect kShare{30, 1450, 150, 150};
constexpr Rect kDelete{30, 1610, 150, 150};
}  // namespace layout

// The controllers of a play scene, which its sections fill in.
struct PlayParts {
  bool testScene;
  AdsAndShopBtnManager& ads;
  GameManager& gm;
  MyTimer& timer;
  LevelLoad& loader;
  MoveControl& moves;
  Movement& movement;
};

void BuildCamera() {
  GameObject& camera = MakeBoardCamera(kBoardTop, kBoardHeight);
  auto& camPos = camera.AddComponent<CameraPos>();
  camPos.cam = &camera;
  camPos.startOrder = start_order::kCamera;
  camera.AddComponent<CameraFit>().startOrder = start_order::kCamera + 1;
}

// The rules' hooks into the parts above them, each looked up when called so
// a part the scene has lost is simply skipped.
std::string_view MovesPlayed() {
  auto* moves = engine::W().FindObjectOfType<MoveControl>();
  return moves ? std::string_view(moves->moveTxtValue) : std::string_view();
}

void HeartCountdown(GameManager::Countdown step, float secondsLeft) {
  auto* timer = engine::W().FindObjectOfType<MyTimer>();
  if (!timer) return;
  switch (step) {
    case GameManager::Countdown::Arm: timer->totalTime = secondsLeft; break;
    case GameManager::Countdown::Begin: timer->Begin(); break;
    case GameManager::Countdown::Stop:
      timer->totalTime = 0;
      timer->timerStart = false;
      break;
  }
}

void PostScore(std::int64_t score) {
  if (auto* ranking = engine::W().FindObjectOfType<RankingServices>()) ranking->AddScoreToLeaderboard(score);
}

GameManager& MakeRules() {
  GameObject& rules = engine::W().CreateObject("GameManager");
  auto& gm = rules.AddComponent<GameManager>();
  gm.startOrder = start_order::kRules;
  gm.rewriteTestedBudget = &RewriteTestedBudget;
  gm.saveTestedLevel = &SaveTestedLevel;
  gm.movesPlayed = &MovesPlayed;
  gm.heartCountdown = &HeartCountdown;
  gm.offerHeartAd = &AdsAndShopBtnManager::HeartAdShowIfLoaded;
  gm.postScore = &PostScore;
  return gm;
}

MyTimer& MakeTimer() {
  auto& timer = engine::W().CreateObject("MyTimer").AddComponent<MyTimer>();
  timer.startOrder = start_order::kTimer;
  timer.offerHeartAd = &AdsAndShopBtnManager::HeartAdShowIfLoaded;
  return timer;
}

// The board's controllers live on one object: the loader starts first.
struct BoardControllers {
  LevelLoad& loader;
  MoveControl& moves;
  Movement& movement;
};
BoardControllers MakeBoardControllers() {
  GameObject& play = engine::W().CreateObject("LevelLoad");
  auto& loader = play.AddComponent<LevelLoad>();
  loader.startOrder = start_order::kLoader;
  auto& moves = play.AddComponent<MoveControl>();
  moves.startOrder = start_order::kMoves;
  auto& movement = play.AddComponent<Movement>();
  movement.startOrder = start_order::kMoves;
  return {loader, moves, movement};
}

// Top bar: level label and restart; the back button comes last.
void BuildTopBar(GameManager& gm, bool testScene) {
  GameObject& levelPill = Element("GameManager.levelPill", nullptr, layout::kLevelPill, UIStyle::Badge);
  auto& levelTxt = Label("GameManager.levelTxt", &levelPill, layout::kLevelPill, testScene ? "T" : "01", 80);
  levelTxt.bold = true;
  gm.levelTxt = &levelTxt;
  if (testScene) return;
  auto& restart = MakeButton("GameManager.RefreshBack", nullptr, layout::kRestart, UIStyle::Icon, "", "restart");
  BindClick(restart, gm, &GameManager::RefreshBack);
  // A restart costs a heart: it says so before it is pressed.
  GameObject& restartCost = Element("GameManager.restartCost", &restart.gameObject(), layout::kRestartCost);
  IconOf(restartCost, "heart", palette::kHeart);
  AddText(restartCost, "-1", 32, palette::kHeart).bold = true;
}

void BuildCounters(GameManager& gm) {
  using Clip = engine::Animator::Clip;
  gm.heartCountTxt = &Counter("GameManager.heartCounter", "GameManager.heartCountTxt", layout::kHearts, "heart",
                              palette::kHeart, {Clip{"AddHeard", 0.3f, "AddHeartEvent"},
                                                Clip{"RemoveHeard", 0.3f, "RemoveHeartEvent"}});
  gm.diamondTxt = &Counter("GameManager.diamondCounter", "GameManager.diamondTxt", layout::kDiamonds, "diamond",
                           palette::kDiamond, {Clip{"AddDiamond", 0.3f, "AddDiamondEvent"}});
  // The diamond reward beside its counter.
  MakeDiamondRewardPair(nullptr, layout::kDiamondReward);
  auto& score = Label("GameManager.scoreTxt", nullptr, layout::kScore, "$0", 56, palette::kInk);
  score.bold = true;
  gm.scoreTxt = &score;
  gm.playerCountTxt = &Counter("GameManager.playerCounter", "GameManager.playerCountTxt", layout::kFigures, "figure",
                               palette::kWarm, {Clip{"PlayerRemoveShow", 0.25f, "RemovePlayerEvent"}});
  GameObject& movesPill = Element("GameManager.movesPill", nullptr, layout::kMoves, UIStyle::Badge);
  IconOf(movesPill, "moves", palette::kAccent);
  gm.moveCountTxt = &Label("GameManager.moveCountTxt", &movesPill, layout::kMovesNumber, "0", 60);
  gm.infoTxt = &Label("GameManager.infoTxt", nullptr, layout::kInfo, "", 44, palette::kWarm);
}

// What the loader says about a level it cannot play.
void BuildLevelMessage(PlayParts& parts) {
  auto& info = Label("LevelLoad.infoText", nullptr, layout::kLevelMessage, "", 64, palette::kHeart);
  info.bold = true;
  info.gameObject().SetActive(false);
  parts.loader.infoText = &info;
}

// Direction pad, above the banner, with the hint's ring over each button.
void BuildPad(PlayParts& parts) {
  const char* icons[4] = {"left", "right", "up", "down"};
  void (Movement::*const ops[4])() = {&Movement::MoveLeft, &Movement::MoveRight, &Movement::MoveUp,
                                      &Movement::MoveDown};
  for (int i = 0; i < 4; ++i) {
    const auto at = static_cast<std::size_t>(i);
    auto& b = MakeButton("Movement.buttons/" + std::to_string(i), nullptr, layout::kPad[at], UIStyle::Primary, "",
                         icons[at]);
    BindClick(b, parts.movement, ops[at]);
    parts.movement.buttons[at] = &b;
  }
  GameObject& arrows =
      Element("MoveControl.joystickInfo", nullptr, {0, layout::kHintRingsTop, 1080, kBannerTop - layout::kHintRingsTop});
  for (const Rect& r : layout::kPad) {
    GameObject& arrow = Child(arrows, {r.x - 14, r.y - 14, r.w + 28, r.h + 28}, UIStyle::Label);
    IconOf(arrow, std::string(kHintRingIcon), palette::kWarm);
    arrow.SetActive(false);
  }
  arrows.SetActive(false);
  parts.moves.joystickInfo = &arrows;
}

// The hint button, its price under it, clear of its rim, with the diamond mark.
void BuildHint(PlayParts& parts) {
  auto& hint = MakeButton("GameManager.joystickInfoBtn", nullptr, layout::kHint, UIStyle::Icon, "", "hint");
  BindClick(hint, parts.moves, &MoveControl::JoystickInfoStart);
  parts.gm.joystickInfoBtn = &hint;
  parts.moves.joystickInfoButton = &hint;
  GameObject& price = Element("GameManager.hintPrice", &hint.gameObject(), layout::kHintPrice);
  IconOf(price, "diamond", palette::kDiamond);
  auto& priceTxt = AddText(price, engine::Format::Plain(kHintPrice), 34, palette::kInk);
  priceTxt.bold = true;
  parts.gm.hintPriceTxt = &priceTxt;
}

// Own levels: delete and share; the test scene: restart.
void BuildLevelButtons(PlayParts& parts) {
  auto& del = MakeButton("LevelLoad.deletedLevelBtn", nullptr, layout::kDelete, UIStyle::Icon, "", "trash");
  BindClick(del, parts.loader, &LevelLoad::DeleteConfirm);
  del.gameObject().SetActive(false);
  parts.loader.deletedLevelBtn = &del.gameObject();
  auto& share = MakeButton("LevelLoad.shareLevelBtn", nullptr, layout::kShare, UIStyle::Icon, "", "share");
  // Shown for own levels as the loader says; it shares the one being played.
  share.gameObject().SetActive(false);
  parts.loader.shareLevelBtn = &share.gameObject();
  auto& sharing = engine::W().CreateObject("Share").AddComponent<Share>();
  sharing.shareButton = &share;
  sharing.allText = false;
  auto& note = Label("Share.noteTxt", nullptr, layout::kShareNote, "", 38, palette::kInk);
  note.gameObject().GetComponent<engine::UIRect>()->style = UIStyle::Badge;
  sharing.noteTxt = &note;
  auto& reload = MakeButton("LevelLoad.relaodLevelBtn", nullptr, layout::kRestart, UIStyle::Icon, "", "restart");
  BindClick(reload, parts.gm, &GameManager::Refresh);
  reload.gameObject().SetActive(false);
  parts.loader.relaodLevelBtn = &reload.gameObject();
}

// The back button with its back menu, drawn over the board and the
// counters. The game scene's back menu goes through the interstitial that
// lives through scene changes; the test scene's back button carries its own.
void BuildBackMenu(PlayParts& parts) {
  if (!parts.testScene) {
    // Before the back menu, which dims it while open.
    parts.ads.scoreBoardBtn =
        &MakeButton("AdsAndShopBtnManager.scoreBoardBtn", nullptr, layout::kLeaderboard, UIStyle::Icon, "", "leaderboard");
    auto& back = MakeBackButton("AdsAndShopBtnManager.menuBackBtn", layout::kBack);
    back.gameObject().tag += " " + std::string(kEscapeTag);
    // The manager adds its own click listener when its scene starts.
    BindBackMenu<AdsAndShopBtnManager>(back, parts.ads,
                                       {nullptr, &AdsAndShopBtnManager::BackBtnHeartRemove,
                                        &AdsAndShopBtnManager::MenuBackBtnAd, &AdsAndShopBtnManager::MenuBackButtonOpen,
                                        &AdsAndShopBtnManager::ReloadBtnAd});
    parts.ads.menuBackBtn = &back;
    return;
  }
  auto& back = MakeBackButton("InterstitialAdHost.OnClickShowGameSceneButton", layout::kBack);
  back.gameObject().tag += " " + std::string(kEscapeTag);
  auto& host = back.gameObject().AddComponent<InterstitialAdHost>();
  BindBackMenu<InterstitialAdHost>(
      back, host,
      {&InterstitialAdHost::OnClickShowGameSceneButton, &InterstitialAdHost::MenuBackBtnHeartRemove,
       &InterstitialAdHost::MenuBackBtnAd, &InterstitialAdHost::OnClickShowGameSceneButton,
       &InterstitialAdHost::ReloadBtnAd});
}

// The trash asks once more before an own level goes. Enter and Escape both
// keep it; DELETE has to be chosen.
void BuildDeleteQuestion(PlayParts& parts) {
  GameObject& panel = Element("LevelLoad.deleteConfirm", nullptr, {0, 0, 1080, 1920}, UIStyle::Overlay);
  const Rect card{120, 610, 840, 660};
  GameObject& c = Child(panel, card, UIStyle::Panel);
  IconOf(Child(c, {460, 650, 160, 160}, UIStyle::Label), "trash", palette::kHeart);
  ChildLabel(c, {card.x, 825, card.w, 100}, "Delete this level?", 60, palette::kInk).bold = true;
  ChildLabel(c, {card.x + 40, 940, card.w - 80, 110}, "It goes from your levels for good.", 36, palette::kMuted);
  auto& yes = MakeButton("LevelLoad.DeleteLevel", &panel, {170, 1110, 350, 120}, UIStyle::Secondary, "DELETE", "trash");
  Tint(yes.gameObject(), {1.0f, 0.92f, 0.93f, 1});
  BindClick(yes, parts.loader, &LevelLoad::DeleteConfirmClose);
  BindClick(yes, parts.gm, &GameManager::LevelClear, 1.0f);
  auto& no = MakeButton("LevelLoad.DeleteConfirmClose", &panel, {560, 1110, 350, 120}, UIStyle::Primary, "KEEP");
  no.gameObject().tag = std::string(kMainTag) + " " + std::string(kEscapeTag);
  BindClick(no, parts.loader, &LevelLoad::DeleteConfirmClose);
  panel.SetActive(false);
  parts.loader.deleteConfirm = &panel;
}

// The door effect template the move controller copies at set-up.
void BuildEffects(PlayParts& parts) {
  GameObject& effects = engine::W().CreateObject("Effects");
  GameObject& particle = engine::W().CreateObject("DoorParticle", &effects);
  particle.localPosition = {0, -50, 0};
  particle.AddComponent<engine::ParticleSystem>().playOnAwake = false;
  particle.AddComponent<Destory>();
  parts.moves.doorParticle = &particle;
}

void BuildPlayScene(bool testScene) {
  MakeSoundService();
  MakePersistentServices();
  MakeBanner();
  AdsAndShopBtnManager& ads = MakeButtonManager();
  Canvas();
  MakeBoardBuilder();
  BuildCamera();
  GameManager& gm = MakeRules();
  MyTimer& timer = MakeTimer();
  BuildTopBar(gm, testScene);
  BuildCounters(gm);
  BoardControllers board = MakeBoardControllers();
  PlayParts parts{testScene, ads, gm, timer, board.loader, board.moves, board.movement};
  BuildLevelMessage(parts);
  BuildPad(parts);
  BuildHint(parts);
  BuildLevelButtons(parts);
  BuildBackMenu(parts);
  ViewSet views = BuildResultPanel(gm, ads, testScene);
  gm.infoPanel = views.panel;
  timer.timeText = views.timeText;
  BuildDeleteQuestion(parts);
  BuildEffects(parts);
}

}  // namespace

void BuildGameScene() { BuildPlayScene(false); }
void BuildTestScene() { BuildPlayScene(true); }

}  // namespace game
