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
  ScanPair pair{};
  bool eventful = false;  // at the end of a pass: something happened in it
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
// masks, bit i for cell i: the figures, and the cells a figure may act on
// (empty, door, enemy). The pairs the rule acts on are then one AND of the
// second with the first shifted by a step, and the next of them in a line of
// the scan is its lowest or highest bit. Larger boards are scanned cell by
// cell.
class MoveSteps {
 public:
  MoveSteps(CellKind* cells, DirectionName dir, int width, int height);

  // The next step, or false once the move is over. `gone(x, z, kind)` says
  // that what the cells name on a cell is no longer there (a destroyed
  // object): such a cell reads as empty and is written so before the rule
  // decides. It is asked only where the rule would act, about the figure
  // first and then about a door or enemy in front of it.
  template <class Gone>
  bool Next(MoveStep& step, Gone&& gone);
  bool Next(MoveStep& step) {
    return Next(step, [](int, int, CellKind) { return false; });
  }

 private:
  static constexpr int kMaskCells = 64;

  // To the next pair of this pass the rule acts on (pair_, target_,
  // source_), or false at the end of the pass.
  bool Seek();
  bool SeekMasked();
  // The figure has left the source cell; if `filled`, it stands on the target.
  void Vacated(bool filled);
  void StartPass();

  CellKind* cells_;
  ScanCursor scan_;  // larger boards
  DirectionName dir_;
  int width_, height_;
  int passesLeft_;
  bool eventful_ = false;
  bool masked_ = false;
  ScanPair pair_{};
  int target_ = 0, source_ = 0;
  // The masks, and the scan's place in them: the unscanned targets of the
  // line it is in, the lines of the pass still to come, and how a line mask
  // moves to the next.
  std::uint64_t figures_ = 0, open_ = 0;
  std::uint64_t line_ = 0, lineMask_ = 0, passLine_ = 0;
  int linesLeft_ = 0, linesPerPass_ = 0;
  int lineShiftUp_ = 0, lineShiftDown_ = 0;
  int sourceUp_ = 0, sourceDown_ = 0;  // how far the source's bit lies above or below the target's
  int behind_ = 0;                     // source cell index - target cell index
  bool highFirst_ = false;             // the scan runs down a line (Up)
  std::uint32_t rowOf_ = 0;            // 65536 / width rounded up: a cell index's row by one multiply
};

inline bool MoveSteps::Seek() {
  if (masked_) return SeekMasked();
  if (!scan_.SeekAction(cells_, width_)) return false;
  pair_ = scan_.Pair();
  target_ = pair_.tz * width_ + pair_.tx;
  source_ = pair_.sz * width_ + pair_.sx;
  return true;
}

inline bool MoveSteps::SeekMasked() {
  const std::uint64_t acting = open_ & ((figures_ >> sourceUp_) << sourceDown_);
  std::uint64_t here = acting & line_;
  while (here == 0) {
    if (--linesLeft_ <= 0) return false;
    lineMask_ = (lineMask_ << lineShiftUp_) >> lineShiftDown_;
    line_ = lineMask_;
    here = acting & line_;
  }
  const int t = highFirst_ ? 63 - std::countl_zero(here) : std::countr_zero(here);
  // The rest of the line lies above the target, or below it for Up.
  line_ &= highFirst_ ? (std::uint64_t{1} << t) - 1 : ~((std::uint64_t{2} << t) - 1);
  target_ = t;
  source_ = t + behind_;
  const int tz = static_cast<int>((static_cast<std::uint32_t>(t) * rowOf_) >> 16);
  const int sz = static_cast<int>((static_cast<std::uint32_t>(source_) * rowOf_) >> 16);
  pair_ = {t - tz * width_, tz, source_ - sz * width_, sz};
  return true;
}

inline void MoveSteps::Vacated(bool filled) {
  if (!masked_) {
    scan_.Next();
    return;
  }
  const std::uint64_t s = std::uint64_t{1} << source_;
  figures_ &= ~s;
  open_ |= s;
  if (filled) {
    const std::uint64_t t = std::uint64_t{1} << target_;
    figures_ |= t;
    open_ &= ~t;
  }
}

template <class Gone>
bool MoveSteps::Next(MoveStep& step, Gone&& gone) {
  while (passesLeft_ > 0) {
    while (Seek()) {
      CellKind& source = cells_[source_];
      CellKind& target = cells_[target_];
      if (gone(pair_.sx, pair_.sz, CellKind::Player)) {
        source = CellKind::Empty;
        Vacated(false);
        continue;
      }
      if (target != CellKind::Empty && gone(pair_.tx, pair_.tz, target)) target = CellKind::Empty;
      const CellAction action = CellRule(target, source);
      // A door or an enemy stays where it is; only the figure leaves its cell.
      if (action == CellAction::Move) target = CellKind::Player;
      source = CellKind::Empty;
      eventful_ = true;
      // Field by field: a step built whole on the stack and copied out costs
      // the move routine a stalled wide load on every slide.
      step.action = action;
      step.pair = pair_;
      step.eventful = false;
      Vacated(action == CellAction::Move);
      return true;
    }
    --passesLeft_;
    step.action = CellAction::None;
    step.eventful = eventful_;
    if (!eventful_) passesLeft_ = 0;
    eventful_ = false;
    if (passesLeft_ > 0) StartPass();
    return true;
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
