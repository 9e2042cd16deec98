#include "game/services/BannerAdHost.h"

#include "engine/MainThread.h"
#include "game/services/ServiceLinks.h"
#include "game/services/ServiceRegistry.h"

namespace game {

using namespace services;

void BannerAdHost::RegisterOperations() { Expose("RequestBanner", &BannerAdHost::RequestBanner); }

void BannerAdHost::Start() {
  engine::Application::targetFrameRate = kTargetFrameRate;
  Ads().Initialize([] {});
  RequestBanner();
}

// A new request replaces the banner; the one it replaces failed to load and
// shows nothing, so it is let go.
void BannerAdHost::RequestBanner() {
  Release();
  bannerView = Ads().CreateBannerView(Ids().bannerUnit, AdSize::Banner, AdPosition::Bottom);
  bannerView->OnAdFailedToLoad.Subscribe(this, While(this, &BannerAdHost::HandleOnAdFailedToLoad));
  bannerView->LoadAd(AdRequest{});
}

void BannerAdHost::HandleOnAdFailedToLoad(const AdError&) { Invoke("RequestBanner", kRetrySeconds); }

// The banner stays on screen until its scene ends.
void BannerAdHost::OnDestroy() { Release(); }

void BannerAdHost::Release() {
  if (!bannerView) return;
  bannerView->OnAdFailedToLoad.Unsubscribe(this);
  bannerView->Destroy();
  bannerView.reset();
}

}  // namespace game
