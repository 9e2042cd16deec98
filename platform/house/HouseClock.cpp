/*
 * Decides when loads answer and when a card may close, from times the caller passes in on one
 * common time base. A rewarded card of 5 s shown at 10 can close at 12, but counts as watched only
 * from 15.
 */
#include "platform/house/HouseClock.h"

#include <algorithm>
#include <cmath>

namespace platform::house {

namespace {
// Frame clocks sum float steps: a card shown for 3 s of 60 frames must not
// miss its moment by a rounding error.
constexpr double kSlack = 1e-4;
}  // namespace

void LoadQueue::Add(std::uint64_t id, double now) {
  if (serves_) waiting_.push_back({id, now + delay_});
}

void LoadQueue::Cancel(std::uint64_t id) {
  std::erase_if(waiting_, [id](const Waiting& w) { return w.id == id; });
}

std::vector<std::uint64_t> LoadQueue::TakeDue(double now) {
  std::vector<std::uint64_t> due;
  std::erase_if(waiting_, [&](const Waiting& w) {
    if (w.due > now + kSlack) return false;
    due.push_back(w.id);
    return true;
  });
  return due;
}

bool CardClock::CanClose(double now) const {
  return kind_ == CardKind::Rewarded || now + kSlack >= shownAt_ + Length();
}

bool CardClock::Watched(double now) const {
  return kind_ == CardKind::Rewarded && now + kSlack >= shownAt_ + Length();
}

// Rounds up, so 4.5 s left shows 5, while 4.00005 shows 4 because the slack comes off first.
int CardClock::SecondsLeft(double now) const {
  double left = shownAt_ + Length() - now;
  if (left <= kSlack) return 0;
  return static_cast<int>(std::ceil(left - kSlack));
}

float CardClock::Progress(double now) const {
  double len = Length();
  // A card without length is full at once; this also avoids dividing by zero.
  if (len <= 0) return 1;
  return static_cast<float>(std::clamp((now - shownAt_) / len, 0.0, 1.0));
}

}  // namespace platform::house
