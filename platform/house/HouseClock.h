#pragma once
// The timing of the house network, free of frames and drawing: requests that
// complete after a delay, as a network's would, and the clock of the card on
// screen.

#include <cstdint>
#include <vector>

namespace platform::house {

struct HouseTiming {
  double loadDelay = 1.5;          // from a request to its loaded event
  double interstitialLock = 3.0;   // an interstitial can be closed after this long
  double rewardedLength = 5.0;     // a rewarded card counts down this long
};

// Loads that answer `delay` seconds after they were asked for, in the order
// they were asked; a queue that does not serve never answers.
class LoadQueue {
 public:
  LoadQueue(double delay, bool serves) : delay_(delay), serves_(serves) {}
  void Add(std::uint64_t id, double now);
  void Cancel(std::uint64_t id);
  void Clear() { waiting_.clear(); }
  // The loads whose time has come, taken off the queue.
  std::vector<std::uint64_t> TakeDue(double now);
  bool empty() const { return waiting_.empty(); }
  bool serves() const { return serves_; }

 private:
  struct Waiting {
    std::uint64_t id;
    double due;
  };
  double delay_;
  bool serves_;
  std::vector<Waiting> waiting_;
};

enum class CardKind { Interstitial, Rewarded };

// One full-screen card from the moment it is shown.
class CardClock {
 public:
  CardClock(CardKind kind, double shownAt, const HouseTiming& timing) : kind_(kind), shownAt_(shownAt), timing_(timing) {}
  CardKind kind() const { return kind_; }
  // An interstitial once its lock has run out; a rewarded card at any time
  // (closing it early gives up the reward).
  bool CanClose(double now) const;
  // A rewarded card whose countdown has run out.
  bool Watched(double now) const;
  // Whole seconds still to count on the card: 5, 4, ... 1, then 0.
  int SecondsLeft(double now) const;
  // How far the countdown has run, 0 to 1.
  float Progress(double now) const;

 private:
  double Length() const { return kind_ == CardKind::Rewarded ? timing_.rewardedLength : timing_.interstitialLock; }
  CardKind kind_;
  double shownAt_;
  HouseTiming timing_;
};

}  // namespace platform::house
