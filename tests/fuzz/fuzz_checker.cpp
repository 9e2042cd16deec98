// The level checker and the solver. The bytes are one level line. The
// checker never fails unsafely; every solution the solver finds is played
// again, move by move, by the game's own board rule and must bring every
// figure out with no death; a hint the checker says wins must win under the
// play rules; and on small boards the fast search must agree with the plain
// search through the board rule.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/core/BoardRule.h"
#include "game/core/LevelRecord.h"
#include "game/solver/LevelBoard.h"
#include "game/solver/Solver.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tools/levels/Checker.h"

using fuzzcheck::Show;

namespace {

// Keeps each run short: a search on a hostile board gives up early.
constexpr std::size_t kMaxStates = 20000;
constexpr int kMaxCells = 100;
constexpr int kCompareCells = 20;

struct Replay {
  bool valid = true;   // every letter a direction, every move counted, nobody died
  int exits = 0;
  int wonAt = 0;       // 1-based move on which the exits reached `needed`; 0: never
  std::string why;
};

// The letters played one whole move at a time by the board rule.
Replay PlayByRule(game::CellBoard board, std::string_view letters, int needed) {
  Replay r;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const auto dir = game::DirectionFromLetter(letters[i]);
    if (!dir) return r.valid = false, r.why = "not a direction letter", r;
    const game::MoveOutcome out = game::PlayMove(board, *dir);
    if (out.deaths > 0) return r.valid = false, r.why = "a figure died on move " + std::to_string(i + 1), r;
    if (!out.counts()) return r.valid = false, r.why = "move " + std::to_string(i + 1) + " moved nothing", r;
    r.exits += out.exits;
    if (r.wonAt == 0 && r.exits >= needed) r.wonAt = static_cast<int>(i) + 1;
  }
  return r;
}

void CheckSolution(const levels::LoadedLevel& level, const levels::SolveResult& solve, std::string_view text) {
  if (solve.status != levels::SolveStatus::Solved) return;
  const int onBoard = levels::FiguresOnBoard(level.board);
  const Replay r = PlayByRule(level.board, solve.moves, onBoard);
  FUZZ_CHECK(r.valid, "a solution plays by the board rule", Show(text) + "\nmoves " + solve.moves + ": " + r.why);
  FUZZ_CHECK(r.wonAt == static_cast<int>(solve.moves.size()), "a solution brings the last figure out on its last move",
        Show(text) + "\nmoves " + solve.moves);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const game::RecordReadResult read = game::ReadLevelRecord(text);
  if (!read.ok()) return 0;
  const game::LevelRecord& record = read.record;
  if (record.width * record.height > kMaxCells) return 0;

  const levels::LoadedLevel level = levels::LoadLevel(record);
  levels::SolveOptions options;
  options.maxStates = kMaxStates;
  const levels::SolveResult fast = levels::Solve(level.board, options);
  CheckSolution(level, fast, text);

  if (record.width * record.height <= kCompareCells) {
    const levels::SolveResult plain = levels::SolveByRule(level.board, options);
    CheckSolution(level, plain, text);
    if (fast.status != levels::SolveStatus::LimitReached && plain.status != levels::SolveStatus::LimitReached) {
      FUZZ_CHECK(fast.status == plain.status, "both searches reach the same answer", Show(text));
      FUZZ_CHECK(fast.moves.size() == plain.moves.size(), "both searches find equally short solutions",
            Show(text) + "\nfast " + fast.moves + ", plain " + plain.moves);
    }
  }

  options.countShortest = true;
  const levels::LineReport report = levels::CheckLine(text, 1, options);
  CheckSolution(level, report.solve, text);
  if (report.hintWins) {
    // The play rules win when the exits reach the figure count of the record.
    const Replay r = PlayByRule(level.board, report.hint, level.figureCount);
    FUZZ_CHECK(r.valid && r.wonAt == static_cast<int>(report.hint.size()),
          "a hint the checker passes wins by the board rule exactly at its end", Show(text) + "\n" + r.why);
  }
  return 0;
}
