#include "game/solver/Solvability.h"

#include <new>
#include <optional>
#include <system_error>
#include <utility>

#include "game/solver/Solver.h"

namespace game {

namespace {

constexpr const char* kChecking = "Checking...";
constexpr const char* kTooLarge = "Too large to check";

// Part of a 60 Hz frame (16.7 ms); the rest stays the game's, whose own
// frames take a few milliseconds.
constexpr auto kSliceTime = std::chrono::milliseconds(12);
constexpr std::size_t kSliceBatches = 64;  // between looks at the clock

struct Answer {
  std::string label;
  std::optional<std::size_t> fewest;  // the fewest moves, when it can be won
};

Answer AnswerOf(const levels::SolveResult& result) {
  switch (result.status) {
    case levels::SolveStatus::Solved: {
      const std::size_t n = result.moves.size();
      return {"Solvable in " + std::to_string(n) + (n == 1 ? " move" : " moves"), n};
    }
    // A board without a figure or without a door can never be won either.
    case levels::SolveStatus::NoSolution:
    case levels::SolveStatus::NoFigures: return {"No solution", std::nullopt};
    case levels::SolveStatus::LimitReached: return {kTooLarge, std::nullopt};
    case levels::SolveStatus::Cancelled: break;
  }
  return {};
}

#if QF_SOLVER_THREAD
Answer Search(const LevelRecord& record, std::size_t maxPositions, engine::StopToken stop) {
  const levels::LoadedLevel level = levels::LoadLevel(record);
  // The game cannot build a board with two doors on one cell.
  if (level.secondDoor) return {"No solution", std::nullopt};
  levels::SolveOptions options;
  options.maxStates = maxPositions;
  options.stop = std::move(stop);
  return AnswerOf(levels::SolveLevel(level, options));
}
#endif

bool SameBoard(const LevelRecord& a, const LevelRecord& b) {
  return a.width == b.width && a.height == b.height && a.objects == b.objects;
}

}  // namespace

Solvability::Solvability(std::size_t maxPositions, Mode mode)
    : maxPositions_(maxPositions), mode_(QF_SOLVER_THREAD ? mode : Mode::Slices) {}

Solvability::~Solvability() {
  {
    std::lock_guard lock(mutex_);
    search_.request_stop();
  }
#if QF_SOLVER_THREAD
  if (worker_.joinable()) {
    worker_.request_stop();
    worker_.join();
  }
#endif
}

void Solvability::StartSlices(const LevelRecord& record) {
  slices_.reset();
  const levels::LoadedLevel level = levels::LoadLevel(record);
  if (level.secondDoor) {
    label_ = "No solution";
    fewest_.reset();
    answeredFor_ = asked_;
    return;
  }
  levels::SolveOptions options;
  options.maxStates = maxPositions_;
  slices_ = std::make_unique<levels::SolveSlices>(level, options);
}

bool Solvability::RunSlices(std::chrono::steady_clock::duration budget) {
  const auto until = std::chrono::steady_clock::now() + budget;
  while (slices_) {
    bool done = false;
    try {
      done = slices_->Step(kSliceBatches);
      if (done) {
        Answer answer = AnswerOf(slices_->result());
        label_ = std::move(answer.label);
        fewest_ = answer.fewest;
      }
    } catch (const std::bad_alloc&) {
      done = true;
      label_ = kTooLarge;  // the positions did not fit in memory
      fewest_.reset();
    }
    if (done) {
      slices_.reset();
      answeredFor_ = asked_;
      break;
    }
    if (std::chrono::steady_clock::now() >= until) break;
  }
  return !asking_ || answeredFor_ == asked_;
}

void Solvability::Check(const LevelRecord& record) {
  {
    std::lock_guard lock(mutex_);
    if (asking_ && SameBoard(record, board_)) {
      // Only the budget or the hint changed: the answer stands, weighed
      // against the new budget, with no new search.
      board_.moveCount = record.moveCount;
      return;
    }
    ++asked_;
    asking_ = true;
    board_ = record;
    search_.request_stop();
    search_ = engine::StopSource();
    if (mode_ == Mode::Slices) {
      StartSlices(record);
      return;
    }
    pending_ = record;
  }
#if QF_SOLVER_THREAD
  if (!worker_.joinable()) {
    try {
      worker_ = std::jthread([this](std::stop_token quit) { Work(std::move(quit)); });
    } catch (const std::system_error&) {
      // No thread to be had: say nothing rather than "Checking..." for ever.
      std::lock_guard lock(mutex_);
      asking_ = false;
      pending_.reset();
      answered_.notify_all();
      return;
    }
  }
  wake_.notify_one();
#endif
}

void Solvability::Cancel() {
  std::lock_guard lock(mutex_);
  ++asked_;
  asking_ = false;
  pending_.reset();
  search_.request_stop();
  search_ = engine::StopSource();
  slices_.reset();
  label_.clear();
  fewest_.reset();
  answered_.notify_all();
}

std::string Solvability::Poll() {
  std::lock_guard lock(mutex_);
  if (!asking_) return {};
  if (mode_ == Mode::Slices) RunSlices(kSliceTime);
  if (answeredFor_ != asked_) return kChecking;
  // Said before the test, so a designer is not surprised by a certain loss.
  if (fewest_ && board_.moveCount >= 0 && static_cast<std::size_t>(board_.moveCount) < *fewest_)
    return label_ + ", budget " + std::to_string(board_.moveCount) + " is too few";
  return label_;
}

bool Solvability::WaitForAnswer(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (mode_ == Mode::Slices) return RunSlices(timeout);
  return answered_.wait_for(lock, timeout, [this] { return !asking_ || answeredFor_ == asked_; });
}

#if QF_SOLVER_THREAD
void Solvability::Work(std::stop_token quit) {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, quit, [this] { return pending_.has_value(); });
    if (quit.stop_requested()) return;
    const LevelRecord record = std::move(*pending_);
    pending_.reset();
    const std::uint64_t ticket = asked_;
    std::stop_token stop = search_.get_token();
    lock.unlock();
    Answer answer;
    try {
      answer = Search(record, maxPositions_, std::move(stop));
    } catch (const std::bad_alloc&) {
      answer = {kTooLarge, std::nullopt};  // the positions did not fit in memory
    }
    lock.lock();
    // A newer Check or a Cancel came in meanwhile: this answer is stale.
    if (ticket != asked_) continue;
    label_ = std::move(answer.label);
    fewest_ = answer.fewest;
    answeredFor_ = ticket;
    answered_.notify_all();
  }
}

#endif

}  // namespace game
