#pragma once
// The second, video ad network: placements that it makes ready by itself
// after initialisation (and again after every view), and one listener list.
//
// What every implementation keeps:
// - Notifications reach the listeners on the main thread, in a frame.
// - A listener added twice is told once; a removed listener is told nothing,
//   not even a notification already on its way.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game::services {

enum class ShowResult { Failed, Skipped, Finished };

const char* ShowResultName(ShowResult r);  // "failed", "skipped", "finished"

class VideoAdListener {
 public:
  VideoAdListener() = default;
  // A copy is a listener of its own, unknown to the networks the original
  // is registered with.
  VideoAdListener(const VideoAdListener&) {}
  VideoAdListener& operator=(const VideoAdListener&) { return *this; }
  virtual ~VideoAdListener() = default;
  virtual void OnVideoAdReady(const std::string& placementId) = 0;
  virtual void OnVideoAdError(const std::string& message) = 0;
  virtual void OnVideoAdStart(const std::string& placementId) = 0;
  virtual void OnVideoAdFinish(const std::string& placementId, ShowResult result) = 0;

  // Expires with the listener. A listener can go without removing itself (a
  // fresh start clears the world without OnDestroy); the networks check this
  // before telling it anything.
  std::weak_ptr<const void> Lifetime() const { return lifetime_; }

 private:
  std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

class VideoAdNetwork {
 public:
  virtual ~VideoAdNetwork() = default;
  virtual void AddListener(VideoAdListener* listener) = 0;
  virtual void RemoveListener(VideoAdListener* listener) = 0;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool IsReady(const std::string& placementId) = 0;
  virtual void Show(const std::string& placementId) = 0;
};

// The listener list an implementation keeps: adding twice keeps one entry,
// and every notification goes out through the main thread, told only to
// listeners still registered, and still alive, when it is delivered.
class VideoListeners {
 public:
  VideoListeners() = default;
  VideoListeners(const VideoListeners&) = delete;
  VideoListeners& operator=(const VideoListeners&) = delete;
  void Add(VideoAdListener* listener);
  void Remove(VideoAdListener* listener);
  bool Has(const VideoAdListener* listener) const;
  std::size_t Count() const;

  void PostReady(const std::string& placementId);
  void PostError(const std::string& message);
  void PostStart(const std::string& placementId);
  void PostFinish(const std::string& placementId, ShowResult result);

 private:
  // A listener with its lifetime: while that has not expired, the address
  // is this listener's, and a new listener at the address of one that is
  // gone is not taken for it.
  struct Entry {
    VideoAdListener* listener;
    std::weak_ptr<const void> lifetime;
    bool Gone() const { return lifetime.expired(); }
    bool Is(const VideoAdListener* l) const { return listener == l && !Gone(); }
  };
  void Post(std::function<void(VideoAdListener&)> tell);
  void DropGone();
  std::vector<Entry> listeners_;
  // Posted notifications ask this list at delivery; it lives as long as
  // they may need it.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace game::services
