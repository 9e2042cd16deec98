#pragma once
// The advertising and game-services objects the scenes carry: the services
// that live through scene changes, the banner, the button manager, the
// per-scene reward pairs and the back button with its back menu.

#include <array>
#include <string>

#include "engine/Object.h"
#include "engine/UI.h"
#include "scenes/UiKit.h"

namespace game {

class AdsAndShopBtnManager;

// The banner strip at the bottom of the screen: layouts keep above it.
inline constexpr float kBannerHeight = 150;
inline constexpr float kBannerTop = engine::kCanvasHeight - kBannerHeight;

// The persistent rewarded ads, the persistent interstitial and the game
// services, each on its own object; a later copy removes itself.
void MakePersistentServices();

// The banner host of the scene.
void MakeBanner();

// The scene's button manager.
AdsAndShopBtnManager& MakeButtonManager();

// A heart (or diamond) reward button served by the scene's own rewarded ad
// with the video network behind it. The button starts greyed out.
engine::Button& MakeHeartRewardPair(engine::GameObject* parent, engine::Rect rect);
engine::Button& MakeDiamondRewardPair(engine::GameObject* parent, engine::Rect rect);

// The back button of a play scene with its back menu as its children:
// 0 the card, 1 leave as lost, 2 leave through an ad, 3 play on, 4 restart
// through an ad. Each child is a slot holding its entry, which shows while
// the menu is open; the slots at 2 and 4 are what the services hide.
engine::Button& MakeBackButton(std::string name, engine::Rect rect);
// Binds the back button's click and its entries 1 to 4 to operations of
// `target`: ops[0] the back button itself (none: not bound), ops[i] entry i.
template <class T>
void BindBackMenu(engine::Button& back, T& target, const std::array<void (T::*)(), 5>& ops) {
  if (ops[0]) ui::BindClick(back, target, ops[0]);
  for (std::size_t i = 1; i < ops.size(); ++i)
    if (engine::GameObject* slot = back.gameObject().child(static_cast<int>(i)))
      if (engine::GameObject* entry = slot->child(0))
        if (auto* b = entry->GetComponent<engine::Button>()) ui::BindClick(*b, target, ops[i]);
}

}  // namespace game
