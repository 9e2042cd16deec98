#include "platform/house/HouseStage.h"

#include <algorithm>
#include <vector>

#include "engine/PrefStore.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "game/core/DataWriteRead.h"
#include "game/core/LevelRecord.h"
#include "game/core/Economy.h"
#include "game/core/PlayerKeys.h"
#include "game/core/SceneIds.h"
#include "platform/house/HouseViews.h"

namespace platform::house {

namespace {

// Ticks the stage every frame. It lives on a surviving object of its own;
// when a fresh start of the app has swept it away, the stage starts afresh.
class HouseStagePump : public engine::Component {
  QF_COMPONENT(HouseStagePump)
 public:
  HouseStage* stage = nullptr;
  std::function<bool()> busy;
  void RegisterOperations() override { Expose("Wake", &HouseStagePump::Wake); }
  void Update() override {
    if (stage) stage->Tick(engine::Time::time);
    // A delayed call keeps the desktop's frames coming while a load or a
    // countdown runs; a still screen may sleep otherwise.
    if (busy && busy() && !IsInvoking("Wake")) Invoke("Wake", 0);
  }
  void Wake() {}
};

// What the player can do now decides what the house tells: the editor is
// told as open once it is, and a hint only where a level is played for real.
struct PlayerNow {
  bool editorOpen = false;
  bool hintUseful = false;
  int frontier = 1;  // the highest built-in level reached
};

PlayerNow Now() {
  engine::PrefStore& p = engine::Prefs();
  const std::string& scene = engine::W().ActiveSceneName();
  return {p.GetInt(game::keys::kCreate) == 1 || p.GetInt(game::keys::kDiamond) >= game::kEditorThreshold,
          scene == game::kMenuSceneName || scene == game::kGameSceneName, std::max(1, p.GetInt(game::keys::kLevel, 1))};
}

CardContent EditorCard(const PlayerNow& now) {
  if (now.editorOpen)
    return {"edit", "YOUR EDITOR IS OPEN",
            "Size a board, place doors, figures and blocks, test it and save it to My levels."};
  return {"edit", "MAKE YOUR OWN LEVELS",
          "Hold " + std::to_string(game::kEditorThreshold) +
              " diamonds and the editor is yours: size a board, place doors, figures and blocks, test it and save it."};
}

const CardContent kShareCard{"share", "SHARE WHAT YOU BUILD",
                             "Every level you make goes out as plain text. Send one to a friend and paste theirs into the editor."};
const CardContent kHintCard{"hint", "STUCK ON A LEVEL?",
                            "For " + std::to_string(game::kHintPrice) +
                                " diamonds a hint lights the way, one move at a time, until every figure is home."};
const std::string kEditorOpensAt = "The editor opens at " + std::to_string(game::kEditorThreshold) + " diamonds";

std::vector<CardContent> Features(const PlayerNow& now) {
  std::vector<CardContent> cards{EditorCard(now), kShareCard};
  if (now.hintUseful) cards.push_back(kHintCard);
  return cards;
}

std::vector<CardContent> Banners(const PlayerNow& now) {
  std::vector<CardContent> strips;
  strips.push_back(now.editorOpen ? CardContent{"edit", "Build your own levels", "Your editor is open in the menu"}
                                  : CardContent{"edit", "Build your own levels", kEditorOpensAt});
  strips.push_back({"share", "Share a level with a friend", "It goes out as plain text"});
  if (now.hintUseful) strips.push_back({"hint", "Stuck on a level?", "A hint shows the way, move by move"});
  return strips;
}

// The level the player plays next, the highest one reached, told as a level to try.
std::optional<CardContent> LevelToTry(const PlayerNow& now) {
  const int count = game::DataWriteRead::GameLevelLineCount();
  if (count <= 0) return std::nullopt;
  const int level = std::min(now.frontier, count);
  auto text = game::DataWriteRead::ReadGameLevelString(level);
  if (!text) return std::nullopt;
  game::RecordReadResult r = game::ReadLevelRecord(*text);
  if (!r.ok()) return std::nullopt;
  int figures = 0;
  for (auto& o : r.record.objects)
    if (o.kind == game::ObjectName::Player) ++figures;
  const std::string moves = r.record.moveCount == 1 ? "1 move" : std::to_string(r.record.moveCount) + " moves";
  const std::string who = figures == 1 ? "one figure" : std::to_string(figures) + " figures";
  return CardContent{"play", "TRY LEVEL " + std::to_string(level),
                     "A " + std::to_string(r.record.width) + " by " + std::to_string(r.record.height) + " board, " + who +
                         ", " + moves + ". Can you bring " + (figures == 1 ? "it" : "them all") + " home?"};
}

}  // namespace

struct HouseStage::Showing {
  CardClock clock;
  CardCalls calls;
  engine::Handle<HouseAdCard> view;
  bool earned = false;
};

HouseStage::HouseStage(HouseTiming timing, bool serves) : timing_(timing), loads_(timing.loadDelay, serves) {}

HouseStage::~HouseStage() {
  if (auto* o = pump_.get())
    if (auto* p = o->GetComponent<HouseStagePump>()) {
      p->stage = nullptr;
      p->busy = nullptr;
    }
}

std::uint64_t HouseStage::Run() {
  EnsurePump();
  return run_;
}

void HouseStage::EnsurePump() {
  if (pump_.alive()) return;
  ++run_;
  // Nothing of an earlier run of the app is still waiting.
  loads_.Clear();
  waiting_.clear();
  card_.reset();
  engine::GameObject& o = engine::W().CreateObject("HouseStage");
  engine::W().DontDestroyOnLoad(o);
  auto& pump = o.AddComponent<HouseStagePump>();
  pump.stage = this;
  pump.busy = [this] { return !waiting_.empty() || card_ != nullptr; };
  pump_ = &o;
}

std::uint64_t HouseStage::Load(std::function<void()> done) {
  EnsurePump();
  const std::uint64_t id = nextLoad_++;
  if (!loads_.serves()) return id;
  loads_.Add(id, engine::Time::time);
  waiting_.emplace_back(id, std::move(done));
  return id;
}

void HouseStage::Cancel(std::uint64_t load) {
  loads_.Cancel(load);
  std::erase_if(waiting_, [load](auto& w) { return w.first == load; });
}

bool HouseStage::ShowCard(CardKind kind, CardCalls calls) {
  EnsurePump();
  if (CardUp()) return false;
  const double now = engine::Time::time;
  card_ = std::make_unique<Showing>(Showing{CardClock(kind, now, timing_), std::move(calls), {}, false});
  HouseAdCard& view = BuildCard(kind, NextContent(), [this] { CloseCard(); });
  card_->view = &view;
  ShowClock(view, card_->clock, now);
  return true;
}

bool HouseStage::CardUp() const { return card_ != nullptr && card_->view.alive(); }

void HouseStage::CloseCard() {
  if (!card_) return;
  const double now = engine::Time::time;
  if (!card_->clock.CanClose(now)) return;
  // Watched to the end: the reward is told before the close, as a network does.
  Refresh(now);
  std::unique_ptr<Showing> shown = std::move(card_);
  if (auto* v = shown->view.get()) engine::W().Destroy(v->gameObject());
  if (shown->calls.closed) shown->calls.closed(shown->earned);
}

engine::GameObject& HouseStage::ShowBanner() { return BuildBanner(NextBannerContent()); }

CardContent HouseStage::NextContent() {
  const unsigned turn = turn_++;
  const PlayerNow now = Now();
  // Every other card is the level to play next; the others tell what the game has.
  if (turn % 2 == 1)
    if (auto level = LevelToTry(now)) return *level;
  const std::vector<CardContent> cards = Features(now);
  return cards[(turn / 2) % cards.size()];
}

CardContent HouseStage::NextBannerContent() {
  const std::vector<CardContent> strips = Banners(Now());
  return strips[bannerTurn_++ % strips.size()];
}

void HouseStage::Tick(double now) {
  for (std::uint64_t id : loads_.TakeDue(now)) {
    auto it = std::find_if(waiting_.begin(), waiting_.end(), [id](auto& w) { return w.first == id; });
    if (it == waiting_.end()) continue;
    auto done = std::move(it->second);
    waiting_.erase(it);
    if (done) done();
  }
  Refresh(now);
}

void HouseStage::Refresh(double now) {
  if (!card_) return;
  if (!card_->view.alive()) {
    // Swept away with everything else by a fresh start: nobody waits for it.
    card_.reset();
    return;
  }
  ShowClock(*card_->view, card_->clock, now);
  if (card_->clock.Watched(now) && !card_->earned) {
    card_->earned = true;
    if (card_->calls.earned) card_->calls.earned();
  }
}

}  // namespace platform::house
