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
  virtual ~VideoAdListener() = default;
  virtual void OnVideoAdReady(const std::string& placementId) = 0;
  virtual void OnVideoAdError(const std::string& message) = 0;
  virtual void OnVideoAdStart(const std::string& placementId) = 0;
  virtual void OnVideoAdFinish(const std::string& placementId, ShowResult result) = 0;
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
// listeners still registered when it is delivered.
class VideoListeners {
 public:
  VideoListeners() = default;
  VideoListeners(const VideoListeners&) = delete;
  VideoListeners& operator=(const VideoListeners&) = delete;
  void Add(VideoAdListener* listener);
  void Remove(VideoAdListener* listener);
  bool Has(const VideoAdListener* listener) const;
  std::size_t Count() const { return listeners_.size(); }

  void PostReady(const std::string& placementId);
  void PostError(const std::string& message);
  void PostStart(const std::string& placementId);
  void PostFinish(const std::string& placementId, ShowResult result);

 private:
  void Post(std::function<void(VideoAdListener&)> tell);
  std::vector<VideoAdListener*> listeners_;
  // Posted notifications ask this list at delivery; it lives as long as
  // they may need it.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace game::services
