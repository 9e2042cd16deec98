#pragma once
// The editor's line under the board: can the working level be won, and in
// how few moves. The search runs on a worker thread so a frame never waits
// for it, or, where there are no threads (the browser), in slices of a few
// milliseconds in each frame's Poll; a newer board drops the search for an
// older one.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <memory>
#include <optional>
#include <string>

#include "engine/StopToken.h"
#include "game/core/LevelRecord.h"

// Threads are there everywhere but in a browser build without them.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define QF_SOLVER_THREAD 0
#else
#define QF_SOLVER_THREAD 1
#include <stop_token>
#include <thread>
#endif

namespace levels {
class SolveSlices;
}

namespace game {

class Solvability {
 public:
  // Positions searched before giving up with "Too large to check": well
  // above the hardest 8 x 8 board met so far (848,000), and small enough to
  // keep the search near 60 MB and its answer under 200 ms.
  static constexpr std::size_t kMaxPositions = 1'250'000;

  enum class Mode {
    Worker,  // a thread of its own
    Slices,  // a few milliseconds of each Poll on the calling thread
  };
  static constexpr Mode kDefaultMode = QF_SOLVER_THREAD ? Mode::Worker : Mode::Slices;

  explicit Solvability(std::size_t maxPositions = kMaxPositions, Mode mode = kDefaultMode);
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
  // answer (or nothing is asked). False when the time ran out first. In
  // slices, the search runs here meanwhile.
  bool WaitForAnswer(std::chrono::milliseconds timeout);

 private:
  void StartSlices(const LevelRecord& record);
  // Searches on for about `budget`; true once the newest check is answered.
  bool RunSlices(std::chrono::steady_clock::duration budget);
#if QF_SOLVER_THREAD
  void Work(std::stop_token quit);
#endif

  const std::size_t maxPositions_;
  const Mode mode_;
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
  engine::StopSource search_;           // stops the search for the current ticket
  std::unique_ptr<levels::SolveSlices> slices_;  // the search in slices, when that is the mode
#if QF_SOLVER_THREAD
  std::jthread worker_;                 // started by the first Check; last, so it goes first
#endif
};

}  // namespace game
