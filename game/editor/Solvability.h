#pragma once
// The editor's line under the board: can the working level be won, and in
// how few moves. The search runs on a worker thread so a frame never waits
// for it; a newer board drops the search for an older one.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "game/core/LevelRecord.h"

namespace game {

class Solvability {
 public:
  // Positions searched before giving up with "Too large to check": well
  // above the hardest 8 x 8 board met so far (848,000), and small enough to
  // keep the search near 60 MB and its answer under 200 ms.
  static constexpr std::size_t kMaxPositions = 1'250'000;

  explicit Solvability(std::size_t maxPositions = kMaxPositions);
  ~Solvability();  // stops the search and joins the worker
  Solvability(const Solvability&) = delete;
  Solvability& operator=(const Solvability&) = delete;

  // Starts checking this board; whatever was asked before is dropped. The
  // budget and hint play no part (the answer is the shortest solution), so
  // the same board again keeps the search or answer it has.
  void Check(const LevelRecord& record);
  // Drops the current check; Poll says "" until the next Check.
  void Cancel();
  // Main thread, every frame: "" when nothing was asked, "Checking..." while
  // the newest board is searched, then "Solvable in N moves" ("Solvable in
  // 1 move"), "No solution" or "Too large to check".
  std::string Poll();

  // For tests and the scripted driver: waits until the newest check has its
  // answer (or nothing is asked). False when the time ran out first.
  bool WaitForAnswer(std::chrono::milliseconds timeout);

 private:
  void Work(std::stop_token quit);

  const std::size_t maxPositions_;
  std::mutex mutex_;
  std::condition_variable_any wake_;   // the worker: a board to check, or quit
  std::condition_variable answered_;   // WaitForAnswer
  std::optional<LevelRecord> pending_;  // handed to the worker, not yet taken
  LevelRecord board_;                   // the board of the newest Check
  std::uint64_t asked_ = 0;             // ticket of the newest Check or Cancel
  std::uint64_t answeredFor_ = 0;       // ticket that label_ answers
  bool asking_ = false;                 // a Check is outstanding (no Cancel after it)
  std::string label_;
  std::optional<std::size_t> fewest_;   // what label_ found the fewest moves to be
  std::stop_source search_;             // stops the search for the current ticket
  std::jthread worker_;                 // started by the first Check; last, so it goes first
};

}  // namespace game
