#pragma once
// One event of an outside service's object, with its subscribers. A
// subscriber is known by its owner: subscribing again replaces the handler,
// so it is told once. Raise runs on the main thread only (adapters post
// their events through engine::MainThread).

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace game::services {

template <class... A>
class AdEvent {
 public:
  using Handler = std::function<void(A...)>;

  void Subscribe(const void* owner, Handler handler) {
    for (auto& s : subs_)
      if (s.owner == owner) {
        s.handler = std::move(handler);
        return;
      }
    subs_.push_back({owner, std::move(handler)});
  }
  void Unsubscribe(const void* owner) {
    subs_.erase(std::remove_if(subs_.begin(), subs_.end(), [owner](const Sub& s) { return s.owner == owner; }),
                subs_.end());
  }
  bool Subscribed(const void* owner) const {
    return std::any_of(subs_.begin(), subs_.end(), [owner](const Sub& s) { return s.owner == owner; });
  }
  std::size_t Count() const { return subs_.size(); }

  // A handler may unsubscribe anyone, itself included: those gone before
  // their turn are not told.
  void Raise(A... args) const {
    std::vector<Sub> copy = subs_;
    for (auto& s : copy)
      if (Subscribed(s.owner) && s.handler) s.handler(args...);
  }

 private:
  struct Sub {
    const void* owner;
    Handler handler;
  };
  std::vector<Sub> subs_;
};

}  // namespace game::services
