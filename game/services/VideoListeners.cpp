/*
 * Keeps the registered video listeners and delivers notifications to them through the main thread.
 * Who is told is settled at delivery, not at posting, so a listener added in between is told too.
 */
#include <algorithm>
#include <utility>

#include "engine/MainThread.h"
#include "game/services/VideoAdNetwork.h"

namespace game::services {

void VideoListeners::DropGone() {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](const Entry& e) { return e.Gone(); }),
                   listeners_.end());
}

void VideoListeners::Add(VideoAdListener* listener) {
  DropGone();
  if (listener && !Has(listener)) listeners_.push_back({listener, listener->Lifetime()});
}

// Compares addresses without dereferencing, so a pointer to a destroyed listener does no harm
// here.
void VideoListeners::Remove(VideoAdListener* listener) {
  DropGone();
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [listener](const Entry& e) { return e.listener == listener; }),
                   listeners_.end());
}

bool VideoListeners::Has(const VideoAdListener* listener) const {
  return listener &&
         std::any_of(listeners_.begin(), listeners_.end(), [listener](const Entry& e) { return e.Is(listener); });
}

std::size_t VideoListeners::Count() const {
  // Skips expired entries without erasing them, since this method is const; Add and Remove do the
  // erasing.
  return static_cast<std::size_t>(
      std::count_if(listeners_.begin(), listeners_.end(), [](const Entry& e) { return !e.Gone(); }));
}

void VideoListeners::Post(std::function<void(VideoAdListener&)> tell) {
  // The closure holds a bare this, so this token tells it whether the list still exists.
  std::weak_ptr<int> alive = alive_;
  engine::MainThread::Post([this, alive, tell = std::move(tell)] {
    if (alive.expired()) return;
    // A listener may remove itself or others while being told, or end
    // another's life.
    std::vector<Entry> copy = listeners_;
    // The token is tested first because Has reads the list, which the previous listener may have
    // destroyed. If A removes B while being told, B is still in the copy but Has refuses it. Gone
    // stops a new listener at an old address from being told twice.
    for (const Entry& e : copy)
      if (!alive.expired() && !e.Gone() && Has(e.listener)) tell(*e.listener);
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
