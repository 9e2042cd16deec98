#pragma once
// Where the house network plays: the loads it answers after a short delay,
// the one full-screen card it may have on screen, and the banner strips.
// Everything runs on the main thread, in frames: a small surviving object
// ticks the stage every frame while it has anything to do.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Object.h"
#include "platform/house/HouseClock.h"

namespace platform::house {

class HouseAdCard;

// What a card says: a feature of the game or a level to try.
struct CardContent {
  std::string icon;   // "edit", "share", "play", ...
  std::string title;
  std::string body;
};

class HouseStage {
 public:
  // `serves` false: a stage whose loads never answer (no ads at all).
  HouseStage(HouseTiming timing, bool serves);
  ~HouseStage();
  HouseStage(const HouseStage&) = delete;
  HouseStage& operator=(const HouseStage&) = delete;

  const HouseTiming& timing() const { return timing_; }
  // Which run of the app the stage serves now: a fresh start of the app
  // sweeps away everything that waited, and the networks start afresh too.
  std::uint64_t Run();
  bool serves() const { return loads_.serves(); }

  // A load that answers after the load delay: `done` runs in a frame then.
  // The number names it for Cancel.
  std::uint64_t Load(std::function<void()> done);
  void Cancel(std::uint64_t load);

  struct CardCalls {
    std::function<void()> earned;             // a rewarded card watched to its end
    std::function<void(bool watched)> closed;  // the card went away
  };
  // Puts a card on screen; false when one is up already.
  bool ShowCard(CardKind kind, CardCalls calls);
  bool CardUp() const;
  // The card's close button: closes it when it may close now.
  void CloseCard();

  // A strip at the bottom of the current scene, gone with the scene.
  engine::GameObject& ShowBanner();

  // The next house message, in turn.
  CardContent NextContent();
  CardContent NextBannerContent();

  // One frame: answers the loads that are due, runs the card's clock.
  void Tick(double now);

 private:
  void EnsurePump();
  void Refresh(double now);

  HouseTiming timing_;
  LoadQueue loads_;
  std::uint64_t nextLoad_ = 1;
  std::vector<std::pair<std::uint64_t, std::function<void()>>> waiting_;
  struct Showing;
  std::unique_ptr<Showing> card_;
  engine::Handle<engine::GameObject> pump_;
  std::uint64_t run_ = 0;
  unsigned turn_ = 0;
  unsigned bannerTurn_ = 0;
};

}  // namespace platform::house
