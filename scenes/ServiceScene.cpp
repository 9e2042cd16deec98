#include "scenes/ServiceScene.h"

#include <functional>

#include "engine/Animator.h"
#include "engine/World.h"
#include "game/services/AdsAndShopBtnManager.h"
#include "game/services/BannerAdHost.h"
#include "game/services/InterstitialAdHost_demo.h"
#include "game/services/RankingServices.h"
#include "game/services/RewardedAdDiamond.h"
#include "game/services/RewardedAdDiamond_demo.h"
#include "game/services/RewardedAdHeart.h"
#include "game/services/RewardedAdHeart_demo.h"
#include "game/services/VideoAdRewardDiamond.h"
#include "game/services/VideoAdRewardHeart.h"
#include "scenes/Scenes.h"
#include "scenes/UiKit.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Rect;
using engine::UIStyle;
using namespace ui;

template <class T>
void Persistent(const char* name) {
  engine::W().CreateObject(name).AddComponent<T>();
}

// A reward button and, on the object `owner`, the rewarded ad and the video
// ad that serve it.
template <class Ad, class Video>
engine::Button& MakeRewardPair(const std::string& owner, GameObject* parent, Rect rect, UIStyle style,
                               const char* caption) {
  auto& button = MakeButton(owner + ".myButton", parent, rect, style, caption, "video");
  button.interactable = false;
  GameObject& o = engine::W().CreateObject(owner);
  o.AddComponent<Ad>().myButton = &button;
  o.AddComponent<Video>().myButton = &button;
  return button;
}

// The back menu's look: a card in the middle of the dimmed screen, its
// entries from the top in this order (slot numbers; the slots keep the
// numbers the services know them by).
constexpr int kEntryOrder[] = {3, 4, 2, 1};  // play on, restart, menu, leave
constexpr float kMenuWidth = 800, kEntryHeight = 130, kEntryGap = 20, kMenuTitle = 90;

// Shows the back menu's entries while the back button's "BackButtonOpen" is
// on, touching them only when it turns. It only ever touches the entries
// inside the slots, so a slot the services hid stays hidden; the shown ones
// close up, and the card fits round them.
class BackMenuView : public engine::Component {
  QF_COMPONENT(BackMenuView)
 public:
  // The dimmed screen under the menu, over everything but the back button.
  engine::ObjectRef dim;

  void Update() override {
    auto* anim = gameObject().GetComponent<engine::Animator>();
    const bool open = anim && anim->GetBool("BackButtonOpen");
    if (open == shown_) return;
    shown_ = open;
    if (open) Lay();
    if (dim) dim->SetActive(open);
    for (GameObject* slot : gameObject().children())
      for (GameObject* entry : slot->children()) entry->SetActive(open);
  }

 private:
  static void Place(GameObject* o, Rect r) {
    if (auto* ui = o ? o->GetComponent<engine::UIRect>() : nullptr) ui->rect = r;
  }

  void Lay() {
    GameObject& b = gameObject();
    int shown = 0;
    for (int i : kEntryOrder)
      if (GameObject* slot = b.child(i); slot && slot->activeSelf()) ++shown;
    const float h = kMenuTitle + static_cast<float>(shown) * (kEntryHeight + kEntryGap) + kEntryGap;
    const float x = (engine::kCanvasWidth - kMenuWidth) * 0.5f, top = (engine::kCanvasHeight - h) * 0.5f;
    if (GameObject* cardSlot = b.child(0)) {
      Place(cardSlot, {x, top, kMenuWidth, h});
      if (GameObject* card = cardSlot->child(0)) {
        Place(card, {x, top, kMenuWidth, h});
        Place(card->child(0), {x, top + 15, kMenuWidth, 60});
      }
    }
    float y = top + kMenuTitle;
    for (int i : kEntryOrder) {
      GameObject* slot = b.child(i);
      if (!slot || !slot->activeSelf()) continue;
      const Rect r{x + 40, y, kMenuWidth - 80, kEntryHeight};
      Place(slot, r);
      Place(slot->child(0), r);
      y += kEntryHeight + kEntryGap;
    }
  }

  bool shown_ = false;  // the entries are made hidden
};

}  // namespace

void MakePersistentServices() {
  Persistent<RewardedAdHeart_demo>("RewardedAdHeart_demo");
  Persistent<RewardedAdDiamond_demo>("RewardedAdDiamond_demo");
  Persistent<InterstitialAdHost_demo>("InterstitialAdHost_demo");
  Persistent<RankingServices>("RankingServices");
}

void MakeBanner() { engine::W().CreateObject("BannerAdHost").AddComponent<BannerAdHost>(); }

AdsAndShopBtnManager& MakeButtonManager() {
  return engine::W().CreateObject("AdsAndShopBtnManager").AddComponent<AdsAndShopBtnManager>();
}

engine::Button& MakeHeartRewardPair(GameObject* parent, Rect rect) {
  return MakeRewardPair<RewardedAdHeart, VideoAdRewardHeart>("RewardedAdHeart", parent, rect, UIStyle::Primary, "+5");
}

engine::Button& MakeDiamondRewardPair(GameObject* parent, Rect rect) {
  return MakeRewardPair<RewardedAdDiamond, VideoAdRewardDiamond>("RewardedAdDiamond", parent, rect, UIStyle::Icon,
                                                                 "+1");
}

engine::Button& MakeBackButton(std::string name, Rect rect) {
  // Made just before the button, so it dims what the scene made earlier (the
  // board's controls) and the button that closes the menu stays over it.
  GameObject& dim = Element("BackMenuDim", nullptr, {0, 0, engine::kCanvasWidth, engine::kCanvasHeight}, UIStyle::Overlay);
  dim.SetActive(false);
  auto& back = MakeButton(std::move(name), nullptr, rect, UIStyle::Icon, "", "back");
  GameObject& b = back.gameObject();
  b.AddComponent<engine::Animator>().AddParameter("BackButtonOpen");
  b.AddComponent<BackMenuView>().dim = &dim;

  // Laid out where it shows each time it opens (BackMenuView).
  const Rect card{(engine::kCanvasWidth - kMenuWidth) * 0.5f, 600, kMenuWidth, 700};
  GameObject& cardSlot = Child(b, card);
  GameObject& cardLook = Child(cardSlot, card, UIStyle::Panel);
  ChildLabel(cardLook, {card.x, card.y + 15, card.w, 60}, "PAUSED", 40, palette::kMuted).bold = true;

  struct Entry {
    const char* caption;
    const char* icon;
    UIStyle style;
  };
  // The two ways to the menu say what each costs: nothing after an ad, or
  // the level lost with a heart.
  const Entry entries[] = {{"GIVE UP  -1 HEART", "heart", UIStyle::Secondary},
                           {"MENU, FREE (AD)", "video", UIStyle::Secondary},
                           {"PLAY ON", "play", UIStyle::Primary},
                           {"RESTART, FREE (AD)", "video", UIStyle::Secondary}};
  for (int i = 0; i < 4; ++i) {
    Rect r{card.x + 40, card.y + kMenuTitle + static_cast<float>(i) * (kEntryHeight + kEntryGap), card.w - 80,
           kEntryHeight};
    GameObject& slot = Child(b, r);
    auto& entry = ChildButton(slot, r, entries[i].style, entries[i].caption, entries[i].icon);
    // Enter plays on; Tab stays in the menu while it is open.
    if (entries[i].style == UIStyle::Primary) entry.gameObject().tag = std::string(kMainTag);
  }
  b.tag = std::string(kFocusGroupTag);
  for (GameObject* slot : b.children())
    for (GameObject* entry : slot->children()) entry->SetActive(false);
  return back;
}

}  // namespace game
