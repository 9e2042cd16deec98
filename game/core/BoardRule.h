#pragma once
// The one-pass rule of a move. The move routine plays it out over frames;
// the level checker searches with it. Both use these functions, so they can
// never disagree.

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "game/core/Types.h"

namespace game {

enum class CellKind : std::uint8_t { Empty, Door, Player, Static, Enemy };

enum class CellAction : std::uint8_t {
  None,   // T holds a block or a figure, or S holds no figure
  Move,   // T empty, S a figure: the figure steps into T
  Exit,   // T a door, S a figure: the figure leaves through the door
  Death,  // T an enemy, S a figure: the figure dies on the enemy
};

// The cell rule's four cases, first that applies.
constexpr CellAction CellRule(CellKind target, CellKind source) {
  if (source != CellKind::Player) return CellAction::None;
  switch (target) {
    case CellKind::Empty: return CellAction::Move;
    case CellKind::Door: return CellAction::Exit;
    case CellKind::Enemy: return CellAction::Death;
    default: return CellAction::None;
  }
}

struct StepVector { int dx; int dz; };
StepVector DirectionStep(DirectionName dir);  // Center gives (0, 0)

struct ScanPair { int tx, tz, sx, sz; };  // target T and source S = T - step

// A pass scans the cell pairs in the direction's order; PassCount passes make
// one move (width - 1 for Left/Right, height - 1 for Up/Down; 0 for Center).
int PassCount(DirectionName dir, int width, int height);
int ScanPairCount(DirectionName dir, int width, int height);
ScanPair ScanPairAt(DirectionName dir, int width, int height, int index);

// The same pairs of one pass, in the same order, walked one step at a time
// without division: the move routine's scan, which runs once per frame step.
class ScanCursor {
 public:
  ScanCursor() = default;  // a pass of no pairs
  ScanCursor(DirectionName dir, int width, int height);
  bool Done() const { return left_ <= 0; }
  const ScanPair& Pair() const { return pair_; }
  // Walks on, from the pair it stands on, to the first pair on which the
  // cell rule acts, reading the kinds in `cells` (a width-wide board, x
  // fastest); false when the pass ends first. The move routine passes over
  // the pairs where nothing can happen this way, stepping by cell index.
  bool SeekAction(const CellKind* cells, int width);
  void Next() {
    --left_;
    if (--inLine_ > 0) {
      pair_.tx += innerX_, pair_.tz += innerZ_;
    } else {
      inLine_ = lineLength_;
      lineX_ += outerX_, lineZ_ += outerZ_;
      pair_.tx = lineX_, pair_.tz = lineZ_;
    }
    pair_.sx = pair_.tx - stepX_, pair_.sz = pair_.tz - stepZ_;
  }

 private:
  ScanPair pair_{};
  int left_ = 0, lineLength_ = 0, inLine_ = 0;
  int lineX_ = 0, lineZ_ = 0, innerX_ = 0, innerZ_ = 0, outerX_ = 0, outerZ_ = 0, stepX_ = 0, stepZ_ = 0;
};

// One thing the rule does in a move, in the order it does it: a figure
// slides, leaves through a door or dies on an enemy (with the pair it acted
// on), or a pass ends (with whether anything happened in it, after which the
// move routine waits).
struct MoveStep {
  CellAction action = CellAction::None;  // None: the end of a pass
  ScanPair pair{};             // filled in by MoveSteps::Next
  int target = 0, source = 0;  // the pair's cells as indices, z * width + x
  bool eventful = false;       // at the end of a pass: something happened in it
};

// The rule of one move, pass by pass, as a walk over a width-wide board of
// kinds (x fastest) that it changes as it goes: every step it reports it has
// already written into the cells. The pure move below and the move routine
// both take their steps from here, so the rule is written once. Nothing is
// allocated.
//
// A pass that acts on nothing leaves the board as it found it, so the walk
// ends after it: the passes the rule would still run could only act on
// nothing too. The cells belong to the walk while it lasts.
//
// Boards of up to 64 cells (every board the editor makes) are walked as bit
// masks, bit i for cell i: the figures and the blocks; every other cell is
// one a figure may act on (empty, door, enemy). The pairs the rule acts on
// are then the figures turned by a step, on cells that are neither, and the
// next of them in a line of the scan is its lowest or highest bit. Larger
// boards are scanned cell by cell.
class MoveSteps {
 public:
  MoveSteps(CellKind* cells, DirectionName dir, int width, int height);

  // Hands `take` every step in order until it returns false (it has the step
  // then all the same) or the move is over. True when `take` stopped the walk
  // (a later call goes on from there), false once there were no steps left.
  // The steps name their cells by index only: their `pair` is not filled in.
  // `gone(cell, kind)` says that what the cells name on the cell with that
  // index is no longer there (a destroyed object): such a cell reads as empty
  // and is written so before the rule decides. It is asked only where the
  // rule would act, about the figure first and then about a door or enemy in
  // front of it.
  //
  // The move routine walks from one wait to the next in one call, so the
  // walk's state stays in registers from slide to slide.
  template <class Gone, class Take>
  bool Walk(Gone&& gone, Take&& take);

  // The next step, or false once the move is over; `gone(x, z, kind)` as
  // above, by the cell's place.
  template <class Gone>
  bool Next(MoveStep& step, Gone&& gone) {
    bool got = false;
    Walk([&](int cell, CellKind kind) { return gone(cell % width_, cell / width_, kind); },
         [&](const MoveStep& s) {
           step = s;
           if (s.action != CellAction::None)
             step.pair = {s.target % width_, s.target / width_, s.source % width_, s.source / width_};
           got = true;
           return false;
         });
    return got;
  }
  bool Next(MoveStep& step) {
    return Next(step, [](int, int, CellKind) { return false; });
  }

 private:
  static constexpr int kMaskCells = 64;

  template <bool HighFirst, class Gone, class Take>
  bool WalkMasked(Gone& gone, Take& take);
  template <class Gone, class Take>
  bool WalkCells(Gone& gone, Take& take);
  // The rule on the acting pair `target`, `source` (a figure on the source);
  // false when the figure is gone and nothing is done. `gone` is asked as
  // Walk says.
  template <class Gone>
  static bool Act(CellKind* cells, MoveStep& step, int target, int source, Gone& gone);
  void StartPass();
  // The targets in `line` on which the rule acts: neither a figure nor a
  // block, with a figure behind. The figures are turned round by a step
  // rather than shifted; what comes round the end lands on the edge that the
  // move leaves, whose cells are never targets.
  static std::uint64_t Acting(std::uint64_t figures, std::uint64_t blocks, int behind, std::uint64_t line) {
    return std::rotr(figures, behind) & ~(figures | blocks) & line;
  }

  CellKind* cells_;
  ScanCursor scan_;  // larger boards
  DirectionName dir_;
  int width_, height_;
  int passesLeft_;
  bool eventful_ = false;
  bool masked_ = false;
  // The masks, and the scan's place in them: the unscanned targets of the
  // line it is in, the lines of the pass still to come, and how a line mask
  // moves to the next.
  // Blocks never move, and every other cell that holds no figure is one a
  // figure may act on (empty, door, enemy; a gone one reads as empty).
  std::uint64_t figures_ = 0, blocks_ = 0;
  std::uint64_t line_ = 0, passLine_ = 0;
  std::uint64_t passArea_ = 0;  // the targets of a whole pass
  std::uint64_t here_ = 0;  // the pairs of the line that the rule still acts on
  int linesLeft_ = 0, linesPerPass_ = 0;
  int lineStep_ = 0;         // how far a line's bits lie from the line before
  int behind_ = 0;           // source cell index - target cell index
  bool highFirst_ = false;   // the scan runs down a line (Up)
};

template <class Gone>
inline bool MoveSteps::Act(CellKind* cells, MoveStep& step, int target, int source, Gone& gone) {
  CellKind& from = cells[source];
  CellKind& to = cells[target];
  if (gone(source, CellKind::Player)) {
    from = CellKind::Empty;
    return false;
  }
  if (to != CellKind::Empty && gone(target, to)) to = CellKind::Empty;
  const CellAction action = CellRule(to, CellKind::Player);  // the walk's sources are figures
  // A door or an enemy stays where it is; only the figure leaves its cell.
  if (action == CellAction::Move) to = CellKind::Player;
  from = CellKind::Empty;
  step.action = action;
  step.target = target;
  step.source = source;
  step.eventful = false;
  return true;
}

template <class Gone, class Take>
bool MoveSteps::Walk(Gone&& gone, Take&& take) {
  if (!masked_) return WalkCells(gone, take);
  return highFirst_ ? WalkMasked<true>(gone, take) : WalkMasked<false>(gone, take);
}

template <bool HighFirst, class Gone, class Take>
bool MoveSteps::WalkMasked(Gone& gone, Take& take) {
  // Locals, so the walk stays in registers; the walk is written back when it
  // stops.
  std::uint64_t figures = figures_, line = line_, here = here_;
  int linesLeft = linesLeft_, passesLeft = passesLeft_;
  bool eventful = eventful_;
  CellKind* const cells = cells_;
  const std::uint64_t blocks = blocks_;
  const int behind = behind_, lineStep = lineStep_;
  const auto keep = [&] {
    figures_ = figures, line_ = line, here_ = here;
    linesLeft_ = linesLeft, passesLeft_ = passesLeft, eventful_ = eventful;
  };
  MoveStep step;
  while (passesLeft > 0) {
    while (here != 0) {
      int t;
      if constexpr (HighFirst) {
        t = 63 - std::countl_zero(here);
        here &= ~(std::uint64_t{1} << t);
      } else {
        t = std::countr_zero(here);
        here &= here - 1;
      }
      const int s = t + behind;
      const bool acted = Act(cells, step, t, s, gone);
      // The figure leaves S; a slide puts it on T.
      figures ^= std::uint64_t{1} << s;
      if (acted && step.action == CellAction::Move) figures |= std::uint64_t{1} << t;
      if (!acted) continue;
      eventful = true;
      if (!take(static_cast<const MoveStep&>(step))) {
        keep();
        return true;
      }
    }
    if (--linesLeft > 0) {
      line = std::rotl(line, lineStep);
      here = Acting(figures, blocks, behind, line);
      continue;
    }
    // The end of the pass.
    step = MoveStep{};
    step.eventful = eventful;
    passesLeft = eventful ? passesLeft - 1 : 0;
    eventful = false;
    if (passesLeft > 0) {
      line = passLine_, linesLeft = linesPerPass_;
      here = Acting(figures, blocks, behind, line);
      // A pass that acts on nothing goes straight to its end.
      if (Acting(figures, blocks, behind, passArea_) == 0) linesLeft = 1;
    }
    if (!take(static_cast<const MoveStep&>(step))) {
      keep();
      return true;
    }
  }
  keep();
  return false;
}

template <class Gone, class Take>
bool MoveSteps::WalkCells(Gone& gone, Take& take) {
  MoveStep step;
  while (passesLeft_ > 0) {
    while (scan_.SeekAction(cells_, width_)) {
      const ScanPair p = scan_.Pair();
      scan_.Next();
      if (!Act(cells_, step, p.tz * width_ + p.tx, p.sz * width_ + p.sx, gone)) continue;
      eventful_ = true;
      if (!take(static_cast<const MoveStep&>(step))) return true;
    }
    step = MoveStep{};
    step.eventful = eventful_;
    passesLeft_ = eventful_ ? passesLeft_ - 1 : 0;
    eventful_ = false;
    if (passesLeft_ > 0) StartPass();
    if (!take(static_cast<const MoveStep&>(step))) return true;
  }
  return false;
}

// A plain board of kinds, [x, z] with x fastest.
struct CellBoard {
  int width = 0;
  int height = 0;
  std::vector<CellKind> cells;
  CellKind at(int x, int z) const { return cells[static_cast<std::size_t>(z * width + x)]; }
  CellKind& at(int x, int z) { return cells[static_cast<std::size_t>(z * width + x)]; }
};

struct MoveEvent {
  CellAction action;  // Exit or Death
  int x, z;           // the door's or enemy's cell
};

struct MoveOutcome {
  bool moved = false;    // isMove: a figure stepped into an empty cell
  bool exited = false;   // isPlayerExit
  bool died = false;
  int exits = 0;         // figures that left through a door
  int deaths = 0;        // figures that walked into an enemy
  int eventfulPasses = 0;  // passes after which the routine waits
  bool counts() const { return moved || exited; }
};

// Plays one whole move on the board. Events (exits and deaths in scan order)
// go to `events` when given; the vector is cleared first and must have
// capacity for it not to allocate (one entry per figure on the board is
// always enough). A board whose cells do not match width x height is left
// alone and nothing happens.
MoveOutcome PlayMove(CellBoard& board, DirectionName dir, std::vector<MoveEvent>* events = nullptr);

}  // namespace game
