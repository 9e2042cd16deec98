#include <algorithm>
#include <utility>

#include "engine/MainThread.h"
#include "game/services/VideoAdNetwork.h"

namespace game::services {

void VideoListeners::Add(VideoAdListener* listener) {
  if (listener && !Has(listener)) listeners_.push_back(listener);
}

void VideoListeners::Remove(VideoAdListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

bool VideoListeners::Has(const VideoAdListener* listener) const {
  return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

void VideoListeners::Post(std::function<void(VideoAdListener&)> tell) {
  std::weak_ptr<int> alive = alive_;
  engine::MainThread::Post([this, alive, tell = std::move(tell)] {
    if (alive.expired()) return;
    // A listener may remove itself or others while being told.
    std::vector<VideoAdListener*> copy = listeners_;
    for (VideoAdListener* l : copy)
      if (!alive.expired() && Has(l)) tell(*l);
  });
}

void VideoListeners::PostReady(const std::string& placementId) {
  Post([placementId](VideoAdListener& l) { l.OnVideoAdReady(placementId); });
}

void VideoListeners::PostError(const std::string& message) {
  Post([message](VideoAdListener& l) { l.OnVideoAdError(message); });
}

void VideoListeners::PostStart(const std::string& placementId) {
  Post([placementId](VideoAdListener& l) { l.OnVideoAdStart(placementId); });
}

void VideoListeners::PostFinish(const std::string& placementId, ShowResult result) {
  Post([placementId, result](VideoAdListener& l) { l.OnVideoAdFinish(placementId, result); });
}

}  // namespace game::services
