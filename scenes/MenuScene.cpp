// "01Menu": title, heart and diamond badges, the level selector with its
// start button (or the countdown card while no hearts are left), the list
// switch, the editor entry, the settings panel and the reward cards.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/World.h"
#include "game/core/Economy.h"
#include "game/core/PlayerKeys.h"
#include "game/meta/Levels.h"
#include "game/meta/MenuManager.h"
#include "game/meta/MyTimer.h"
#include "game/meta/WinManager.h"
#include "game/services/AdsAndShopBtnManager.h"
#include "scenes/LevelOverviewPanel.h"
#include "scenes/SceneBuilders.h"
#include "scenes/SceneCommon.h"
#include "scenes/ServiceScene.h"
#include "scenes/Scenes.h"
#include "scenes/UiKit.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Rect;
using engine::UIStyle;
using namespace ui;

// Start order: the first-run values are written before anything reads them.
constexpr int kMenuStart = -60;
constexpr int kSelectorStart = -50;
constexpr int kAfterMenuStart = -40;

// The badges at the top show the stored counts once the first-run values
// exist; the reward cards reload the menu to bring them up to date.
class MenuBadges : public engine::Component {
  QF_COMPONENT(MenuBadges)
 public:
  engine::Handle<engine::Text> heartTxt;
  engine::Handle<engine::Text> diamondTxt;
  engine::Handle<engine::Text> scoreTxt;
  // Operations the scene runs when it starts, as a scene file binds them.
  std::vector<std::function<void()>> onStart;

  void Start() override {
    auto& p = engine::Prefs();
    if (heartTxt) heartTxt->text = engine::Format::Plain(p.GetInt(keys::kHeart));
    if (diamondTxt) diamondTxt->text = engine::Format::Plain(p.GetInt(keys::kDiamond));
    if (scoreTxt) scoreTxt->text = engine::Format::Currency(p.GetInt(keys::kScore));
    for (auto& call : onStart) call();
  }
};

// A pill with an icon and a number.
engine::Text& Badge(std::string name, std::string textName, Rect r, std::string icon, engine::Color tint) {
  GameObject& pill = Element(std::move(name), nullptr, r, UIStyle::Badge);
  IconOf(pill, std::move(icon), tint);
  // The number beside the disc, never under it.
  auto& t = Label(std::move(textName), &pill, {r.x + r.h - 10, r.y, r.w - r.h, r.h}, "0", 60);
  t.bold = true;
  return t;
}

// A toggle with its two looks as children: 0 on, 1 off.
GameObject& Toggle(std::string name, GameObject& parent, Rect r, const char* onIcon, const char* onText,
                   const char* offIcon, const char* offText) {
  GameObject& t = Element(std::move(name), &parent, r, UIStyle::Secondary);
  t.AddComponent<engine::Button>();
  GameObject& on = Child(t, r, UIStyle::Label);
  IconOf(on, onIcon);
  AddText(on, onText, 46, palette::kInk).bold = true;
  GameObject& off = Child(t, r, UIStyle::Label);
  IconOf(off, offIcon);
  AddText(off, offText, 46, palette::kMuted).bold = true;
  off.SetActive(false);
  return t;
}

// A full-screen dimmed reward card: child 0 the card with its title, child 1
// the amount.
GameObject& RewardPanel(std::string name, std::string title, std::string icon, engine::Color accent) {
  GameObject& panel = Element(std::move(name), nullptr, {0, 0, 1080, 1920}, UIStyle::Overlay);
  const Rect card{140, 640, 800, 640};
  GameObject& c = Child(panel, card, UIStyle::Panel);
  GameObject& symbol = Child(c, {440, 700, 200, 200}, UIStyle::Label);
  IconOf(symbol, std::move(icon), accent);
  ChildLabel(c, {card.x, 920, card.w, 100}, std::move(title), 64, accent).bold = true;
  ChildLabel(c, {card.x, 1160, card.w, 70}, "Enjoy the next levels!", 40, palette::kMuted);
  auto& amount = ChildLabel(panel, {card.x, 1020, card.w, 140}, "+0", 120, palette::kInk);
  amount.bold = true;
  panel.SetActive(false);
  return panel;
}

// RESET asks once more before anything is deleted. Enter and Escape both
// keep the progress; DELETE has to be chosen.
GameObject& ResetConfirmPanel(MenuManager& menu) {
  GameObject& panel = Element("MenuManager.resetConfirm", nullptr, {0, 0, 1080, 1920}, UIStyle::Overlay);
  const Rect card{120, 610, 840, 660};
  GameObject& c = Child(panel, card, UIStyle::Panel);
  GameObject& symbol = Child(c, {460, 650, 160, 160}, UIStyle::Label);
  IconOf(symbol, "trash", palette::kHeart);
  ChildLabel(c, {card.x, 825, card.w, 100}, "Delete all progress?", 60, palette::kInk).bold = true;
  // What the reset does, as it does it: hearts and diamonds fall back to a
  // first run's only where the player holds fewer.
  ChildLabel(c, {card.x + 40, 930, card.w - 80, 140},
             "Progress, score, settings and your own\nlevels go. You keep your hearts and\ndiamonds, at least 7 and 18.", 34,
             palette::kMuted);
  auto& yes = MakeButton("MenuManager.DeleteAllPrefStore", &panel, {170, 1110, 350, 120}, UIStyle::Secondary, "DELETE",
                         "trash");
  Tint(yes.gameObject(), {1.0f, 0.92f, 0.93f, 1});
  BindClick(yes, menu, &MenuManager::DeleteAllPrefStore);
  auto& no = MakeButton("MenuManager.ResetConfirmClose", &panel, {560, 1110, 350, 120}, UIStyle::Primary, "KEEP");
  no.gameObject().tag = std::string(kMainTag) + " " + std::string(kEscapeTag);
  BindClick(no, menu, &MenuManager::ResetConfirmClose);
  panel.SetActive(false);
  return panel;
}

// Where the menu's controls stand on the 1080 x 1920 canvas, top to bottom.
namespace layout {
constexpr Rect kHearts{40, 60, 215, 120};
constexpr Rect kDiamonds{270, 60, 215, 120};
constexpr Rect kScore{500, 60, 380, 120};
constexpr Rect kDiamondAd{300, 190, 155, 76};
constexpr Rect kSettingsButton{900, 50, 140, 140};
constexpr Rect kTitle{60, 280, 960, 180};
constexpr Rect kSubtitle{60, 460, 960, 70};
constexpr Rect kSelector{90, 600, 900, 560};
constexpr Rect kListName{340, 630, 400, 90};
constexpr Rect kLevelCaption{340, 720, 400, 70};
constexpr Rect kPrevious{130, 800, 210, 210};
constexpr Rect kLevelNumber{340, 800, 400, 210};
constexpr Rect kNext{740, 800, 210, 210};
constexpr Rect kListSwitch{240, 1040, 600, 100};
constexpr Rect kStart{190, 1220, 700, 210};
constexpr Rect kNoHearts{90, 1200, 900, 250};
constexpr Rect kNoHeartsSymbol{120, 1245, 160, 160};
constexpr Rect kNoHeartsTitle{290, 1225, 440, 70};
constexpr Rect kNoHeartsWhy{290, 1295, 440, 50};
constexpr Rect kNoHeartsTime{290, 1345, 440, 90};
constexpr Rect kHeartReward{750, 1250, 210, 150};
constexpr Rect kEditor{190, 1460, 700, 140};
constexpr Rect kEditorLock{210, 1470, 120, 110};
constexpr Rect kEditorPrice{590, 1548, 280, 46};
constexpr Rect kMoreGames{190, 1612, 470, 100};
constexpr Rect kLeaderboard{680, 1612, 210, 100};
constexpr Rect kStoreNote{90, 1718, 900, 50};
constexpr Rect kSettings{520, 210, 520, 740};
constexpr Rect kSettingsTitle{520, 230, 520, 80};
constexpr Rect kSettingsClose{950, 225, 80, 80};
constexpr Rect kSound{560, 330, 440, 130};
constexpr Rect kMusic{560, 480, 440, 130};
constexpr Rect kReset{560, 630, 440, 130};
constexpr Rect kQuit{560, 780, 440, 130};
}  // namespace layout

// Top bar: hearts, diamonds, score, settings.
void BuildTopBar(AdsAndShopBtnManager& buttons, MenuManager& menu, MenuBadges& badges) {
  badges.heartTxt = &Badge("MenuBadges.heartBadge", "MenuBadges.heartTxt", layout::kHearts, "heart",
                           palette::kHeart);
  badges.diamondTxt = &Badge("MenuBadges.diamondBadge", "MenuBadges.diamondTxt", layout::kDiamonds, "diamond",
                             palette::kDiamond);
  badges.scoreTxt = &Badge("MenuBadges.scoreBadge", "MenuBadges.scoreTxt", layout::kScore, "star", palette::kWarm);
  badges.scoreTxt->fontSize = 52;
  // A diamond for watching an ad, under the diamond count.
  auto& diamondAd = MakeButton("AdsAndShopBtnManager.diamondAdBtn", nullptr, layout::kDiamondAd, UIStyle::Icon, "+1",
                               "video");
  diamondAd.interactable = false;
  buttons.diamondAdBtn = &diamondAd;
  GameObject& settingsBtn = Element("MenuManager.settinOpenBtn", nullptr, layout::kSettingsButton, UIStyle::Icon);
  auto& settingsButton = settingsBtn.AddComponent<engine::Button>();
  BindClick(settingsButton, menu, &MenuManager::SettingPanel);
  IconOf(Child(settingsBtn, layout::kSettingsButton, UIStyle::Label), "settings");
  GameObject& closeLook = Child(settingsBtn, layout::kSettingsButton, UIStyle::Label);
  IconOf(closeLook, "close");
  closeLook.SetActive(false);
  menu.settinOpenBtn = &settingsBtn;
}

// The title.
void BuildTitle() {
  auto& title = Label("MenuManager.title", nullptr, layout::kTitle, "QUILLFEN", 140, palette::kInk);
  title.bold = true;
  Label("MenuManager.subtitle", nullptr, layout::kSubtitle, "Slide every figure home", 46, palette::kMuted);
}

// The level selector card, with the list switch.
GameObject& BuildSelector(MenuManager& menu, Levels& levels) {
  GameObject& selector = Element("Levels.card", nullptr, layout::kSelector, UIStyle::Panel);
  auto& listTxt = Label("MenuManager.myLevelsTxt", &selector, layout::kListName, "GAME", 48, palette::kAccent);
  listTxt.bold = true;
  menu.myLevelsTxt = &listTxt;
  Label("Levels.caption", &selector, layout::kLevelCaption, "LEVEL", 40, palette::kMuted);

  auto& prev = MakeButton("Levels.levelPreviewBtn", &selector, layout::kPrevious, UIStyle::Primary, "", "left");
  BindPress(prev, levels, &Levels::LevelPreview);
  BindRelease(prev, levels, &Levels::LevelPreviewFalse);
  prev.gameObject().tag = std::string(kFocusNextTag);
  levels.levelPreviewBtn = &prev;
  auto& counter = Label("Levels.levelValueTxt", &selector, layout::kLevelNumber, "1/1", 110, palette::kInk);
  counter.bold = true;
  levels.levelValueTxt = &counter;
  auto& next = MakeButton("Levels.levelNextBtn", &selector, layout::kNext, UIStyle::Primary, "", "right");
  BindPress(next, levels, &Levels::LevelNext);
  BindRelease(next, levels, &Levels::LevelNextFalse);
  next.gameObject().tag = std::string(kFocusNextTag);
  levels.levelNextBtn = &next;

  // The list switch: 0 while the built-in list is active (goes to own
  // levels), 1 while the own list is (goes back).
  auto& toMine = MakeButton("MenuManager.buttonsMylevels/0", &selector, layout::kListSwitch, UIStyle::Secondary,
                            "MY LEVELS", "star");
  BindClick(toMine, menu, &MenuManager::MyLevels);
  auto& toGame = MakeButton("MenuManager.buttonsMylevels/1", &selector, layout::kListSwitch, UIStyle::Secondary,
                            "GAME LEVELS", "home");
  BindClick(toGame, menu, &MenuManager::MyLevels);
  menu.buttonsMylevels = {&toMine, &toGame};
  return selector;
}

// Start, or while no hearts are left the countdown card in its place.
void BuildStart(MyTimer& timer, Levels& levels) {
  auto& start = MakeButton("Levels.startGameBtn", nullptr, layout::kStart, UIStyle::Primary, "PLAY", "play");
  start.gameObject().tag = std::string(kMainTag);
  BindClick(start, levels, &Levels::StartGame);
  levels.startGameBtn = &start;

  GameObject& ads = Element("Levels.adsPanel", nullptr, layout::kNoHearts, UIStyle::Panel);
  GameObject& adsHeart = Child(ads, layout::kNoHeartsSymbol, UIStyle::Label);
  IconOf(adsHeart, "heart", palette::kHeart);
  ChildLabel(ads, layout::kNoHeartsTitle, "NO HEARTS LEFT", 48, palette::kHeart).bold = true;
  ChildLabel(ads, layout::kNoHeartsWhy, "Two hearts come back in", 36, palette::kMuted);
  auto& time = Label("MyTimer.timeText", &ads, layout::kNoHeartsTime, "00:10", 80, palette::kInk);
  time.bold = true;
  timer.timeText = &time;
  // Or five at once for watching an ad.
  MakeHeartRewardPair(&ads, layout::kHeartReward);
  ads.SetActive(false);
  levels.adsPanel = &ads;
}

// The editor: free for good once unlocked, else open from its threshold of diamonds.
void BuildEditorEntry(MenuManager& menu) {
  GameObject& create = Element("MenuManager.createBtn", nullptr, layout::kEditor, UIStyle::Secondary);
  AddText(create, "LEVEL EDITOR", 50, palette::kInk).bold = true;
  auto& createButton = create.AddComponent<engine::Button>();
  BindClick(createButton, menu, &MenuManager::GoCreateLevel);
  GameObject& lock = Child(create, layout::kEditorLock, UIStyle::Label);
  IconOf(lock, "lock", palette::kMuted);
  GameObject& price = Child(create, layout::kEditorPrice, UIStyle::Label);
  IconOf(price, "diamond");
  auto& priceTxt = AddText(price, "18 / " + engine::Format::Plain(kEditorThreshold), 34, palette::kMuted, engine::TextAlign::Right);
  menu.createBtn = &create;
  menu.createButtonDiamondCount = &priceTxt;
}

// Above the banner: more games and the leaderboard.
void BuildStoreRow(AdsAndShopBtnManager& buttons, MenuManager& menu) {
  auto& store = MakeButton("MenuManager.GoApp", nullptr, layout::kMoreGames, UIStyle::Secondary, "MORE GAMES",
                           "star");
  BindClick(store, menu, &MenuManager::GoApp);
  buttons.scoreBoardBtn = &MakeButton("AdsAndShopBtnManager.scoreBoardBtn", nullptr, layout::kLeaderboard,
                                      UIStyle::Secondary, "", "leaderboard");
  // Says so when the store page cannot be opened here.
  GameObject& note = Element("MenuManager.noteTxt", nullptr, layout::kStoreNote, UIStyle::Badge);
  menu.noteTxt = &AddText(note, "", 34, palette::kInk);
  note.SetActive(false);
}

// Settings panel, dropping from its button.
void BuildSettings(MenuManager& menu) {
  GameObject& settings = Element("MenuManager.settingPanel", nullptr, layout::kSettings, UIStyle::Panel);
  Label("MenuManager.settingTitle", &settings, layout::kSettingsTitle, "SETTINGS", 48, palette::kMuted).bold = true;
  // Its own close, which Escape presses while the panel is open.
  auto& closeSettings = MakeButton("MenuManager.SettingPanel", &settings, layout::kSettingsClose, UIStyle::Icon, "", "close");
  closeSettings.gameObject().tag = std::string(kEscapeTag);
  BindClick(closeSettings, menu, &MenuManager::SettingPanel);
  GameObject& soundToggle = Toggle("MenuManager.soundBtn", settings, layout::kSound, "sound", "SOUND ON",
                                   "sound-off", "SOUND OFF");
  BindClick(*soundToggle.GetComponent<engine::Button>(), menu, &MenuManager::SoundStatus);
  menu.soundBtn = &soundToggle;
  GameObject& musicToggle = Toggle("MenuManager.musicBtn", settings, layout::kMusic, "music", "MUSIC ON",
                                   "music-off", "MUSIC OFF");
  BindClick(*musicToggle.GetComponent<engine::Button>(), menu, &MenuManager::MusicStatus);
  menu.musicBtn = &musicToggle;
  auto& reset = MakeButton("MenuManager.ResetConfirm", &settings, layout::kReset, UIStyle::Secondary, "RESET",
                           "trash");
  BindClick(reset, menu, &MenuManager::ResetConfirm);
  auto& quit = MakeButton("MenuManager.Exit", &settings, layout::kQuit, UIStyle::Secondary, "QUIT", "close");
  BindClick(quit, menu, &MenuManager::Exit);
  settings.SetActive(false);
  menu.settingPanel = &settings;
}

}  // namespace

void BuildMenuScene() {
  MakeSoundService();
  MakePersistentServices();
  MakeBanner();
  AdsAndShopBtnManager& buttons = MakeButtonManager();
  Canvas();

  GameObject& menuObject = engine::W().CreateObject("MenuManager");
  auto& menu = menuObject.AddComponent<MenuManager>();
  menu.startOrder = kMenuStart;

  // The selector, the countdown and the reward panels share one object: the
  // reward stops the very countdown that ran out.
  GameObject& selectObject = engine::W().CreateObject("Levels");
  auto& timer = selectObject.AddComponent<MyTimer>();
  timer.offerHeartAd = &AdsAndShopBtnManager::HeartAdShowIfLoaded;
  auto& levels = selectObject.AddComponent<Levels>();
  levels.startOrder = kSelectorStart;
  auto& win = selectObject.AddComponent<WinManager>();
  win.startOrder = kSelectorStart;

  GameObject& badgesObject = engine::W().CreateObject("MenuBadges");
  auto& badges = badgesObject.AddComponent<MenuBadges>();
  badges.startOrder = kAfterMenuStart;


  BuildTopBar(buttons, menu, badges);
  BuildTitle();
  // The level overview opens from a button in the selector card and lies
  // over the whole menu (scenes/LevelOverviewPanel.cpp).
  LevelOverview& overview = BuildLevelOverviewButton(levels, BuildSelector(menu, levels));
  BuildStart(timer, levels);
  BuildEditorEntry(menu);
  BuildStoreRow(buttons, menu);
  BuildSettings(menu);
  menu.resetConfirm = &ResetConfirmPanel(menu);
  BuildLevelOverviewPanel(overview);

  // Reward cards, over everything.
  win.heartWinPanel = &RewardPanel("WinManager.heartWinPanel", "HEARTS REFILLED", "heart", palette::kHeart);
  win.diamontWinPanel = &RewardPanel("WinManager.diamontWinPanel", "DIAMONDS", "diamond", palette::kDiamond);

  // The editor threshold holds before the editor button can be pressed.
  badges.onStart.push_back(Calls(menu, &MenuManager::CreateButtonStatus));
}

}  // namespace game
