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

// Shows the back menu's entries while the back button's "BackButtonOpen" is
// on, touching them only when it turns. It only ever touches the entries
// inside the slots, so a slot the services hid stays hidden.
class BackMenuView : public engine::Component {
  QF_COMPONENT(BackMenuView)
 public:
  void Update() override {
    auto* anim = gameObject().GetComponent<engine::Animator>();
    const bool open = anim && anim->GetBool("BackButtonOpen");
    if (open == shown_) return;
    shown_ = open;
    for (GameObject* slot : gameObject().children())
      for (GameObject* entry : slot->children()) entry->SetActive(open);
  }

 private:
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
  auto& back = MakeButton(std::move(name), nullptr, rect, UIStyle::Icon, "", "back");
  GameObject& b = back.gameObject();
  b.AddComponent<engine::Animator>().AddParameter("BackButtonOpen");
  b.AddComponent<BackMenuView>();

  const float x = rect.x, top = rect.y + rect.h + 20, w = 620, h = 130, gap = 20;
  const Rect card{x, top, w, 4 * h + 5 * gap + 70};
  GameObject& cardSlot = Child(b, card);
  GameObject& cardLook = Child(cardSlot, card, UIStyle::Panel);
  ChildLabel(cardLook, {x, top + 10, w, 60}, "PAUSED", 40, palette::kMuted).bold = true;

  struct Entry {
    const char* caption;
    const char* icon;
    UIStyle style;
  };
  const Entry entries[] = {{"LEAVE  -1 HEART", "heart", UIStyle::Secondary},
                           {"MENU  (AD)", "video", UIStyle::Secondary},
                           {"PLAY ON", "play", UIStyle::Primary},
                           {"RESTART  (AD)", "video", UIStyle::Secondary}};
  for (int i = 0; i < 4; ++i) {
    Rect r{x + 30, top + 80 + static_cast<float>(i) * (h + gap), w - 60, h};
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
