#include "tools/levels/Pack.h"

#include <algorithm>
#include <atomic>
#include <string_view>
#include <thread>
#include <cmath>
#include <string>
#include <set>
#include <utility>

#include "tools/levels/Likeness.h"

namespace levels {

using game::CellKind;
using game::DirectionName;
using game::LevelObject;
using game::LevelRecord;
using game::ObjectName;

std::string_view IdeaName(Idea idea) {
  switch (idea) {
    case Idea::Tutorial: return "guided tutorial";
    case Idea::BlockStop: return "a block as a stop";
    case Idea::EnemyLane: return "an enemy closing a lane";
    case Idea::DeadEnd: return "a dead end";
    case Idea::PartnerStop: return "a figure as another's stop";
    case Idea::NeedsPartner: return "a figure that needs another as its stop";
    case Idea::MustWait: return "a figure that must wait";
    case Idea::TwoDoors: return "two doors";
    case Idea::DoorNotFirst: return "a door that must not be used first";
    case Idea::Combined: return "combined";
  }
  return "?";
}

namespace {

int CountKind(const LevelRecord& r, ObjectName kind) {
  return static_cast<int>(
      std::count_if(r.objects.begin(), r.objects.end(), [&](const LevelObject& o) { return o.kind == kind; }));
}

// The fewest moves of a record, -1 when it cannot be won.
int Fewest(const LevelRecord& r) {
  const SolveResult s = Solve(LoadLevel(r).board);
  return s.status == SolveStatus::Solved ? static_cast<int>(s.moves.size()) : -1;
}

LevelRecord Without(const LevelRecord& r, std::size_t index) {
  LevelRecord out = r;
  out.objects.erase(out.objects.begin() + static_cast<std::ptrdiff_t>(index));
  return out;
}

// Each figure alone on the board: its fewest moves, -1 when it cannot get out.
std::vector<int> AloneFewest(const LevelRecord& r) {
  std::vector<int> alone;
  for (std::size_t i = 0; i < r.objects.size(); ++i) {
    if (r.objects[i].kind != ObjectName::Player) continue;
    LevelRecord one = r;
    one.objects.clear();
    for (std::size_t j = 0; j < r.objects.size(); ++j) {
      if (j == i || r.objects[j].kind != ObjectName::Player) one.objects.push_back(r.objects[j]);
    }
    alone.push_back(Fewest(one));
  }
  return alone;
}

// The exits of the hint played by the game's rule: (move index, door cell).
struct Exit {
  int move;
  int x, z;
};
std::vector<Exit> HintExits(const LevelRecord& r) {
  game::CellBoard board = LoadLevel(r).board;
  std::vector<game::MoveEvent> events;
  events.reserve(board.cells.size());
  std::vector<Exit> exits;
  for (std::size_t i = 0; i < r.autoValue.size(); ++i) {
    game::PlayMove(board, *game::DirectionFromLetter(r.autoValue[i]), &events);
    for (const game::MoveEvent& e : events) {
      if (e.action == game::CellAction::Exit) exits.push_back({static_cast<int>(i), e.x, e.z});
    }
  }
  return exits;
}

// Whether some side move along the hint takes a figure out and leaves a
// position that can no longer be won.
bool EarlyExitLoses(const LevelRecord& r) {
  const LoadedLevel loaded = LoadLevel(r);
  if (!FitsBits(loaded.board)) return false;
  const BitLayout layout = MakeBitLayout(loaded.board, false);
  game::CellBoard statics = loaded.board;
  PutFigureBits(statics, 0);
  std::uint64_t figs = FigureBits(loaded.board);
  for (char letter : r.autoValue) {
    const DirectionName played = *game::DirectionFromLetter(letter);
    for (int d = 0; d < 4; ++d) {
      if (static_cast<DirectionName>(d) == played) continue;
      const BitMove m = PlayBitMove(layout, figs, static_cast<DirectionName>(d));
      if (m.died || !m.exited || m.figures == 0) continue;
      game::CellBoard after = statics;
      PutFigureBits(after, m.figures);
      if (Solve(after).status != SolveStatus::Solved) return true;
    }
    figs = PlayBitMove(layout, figs, played).figures;
  }
  return false;
}

// Whether some move of the hint ends with a figure that moved resting on
// another figure, the other one its stop.
bool StopsAgainstFigure(const LevelRecord& r) {
  game::CellBoard board = LoadLevel(r).board;
  for (char letter : r.autoValue) {
    const DirectionName dir = *game::DirectionFromLetter(letter);
    const game::CellBoard before = board;
    game::PlayMove(board, dir);
    const game::StepVector step = game::DirectionStep(dir);
    for (int z = 0; z < board.height; ++z) {
      for (int x = 0; x < board.width; ++x) {
        const int ax = x + step.dx, az = z + step.dz;
        if (board.at(x, z) != CellKind::Player || before.at(x, z) == CellKind::Player) continue;
        if (ax >= 0 && az >= 0 && ax < board.width && az < board.height && board.at(ax, az) == CellKind::Player) {
          return true;
        }
      }
    }
  }
  return false;
}

// The fewest moves when no move may end with a figure that moved resting
// on another figure; -1 when the level cannot be won that way.
int FewestWithoutFigureStops(const LevelRecord& r) {
  const LoadedLevel loaded = LoadLevel(r);
  if (!FitsBits(loaded.board)) return -1;
  const BitLayout layout = MakeBitLayout(loaded.board, false);
  std::vector<std::uint64_t> layer{FigureBits(loaded.board)};
  std::set<std::uint64_t> seen(layer.begin(), layer.end());
  for (int depth = 1; !layer.empty() && depth <= 200; ++depth) {
    std::vector<std::uint64_t> next;
    for (std::uint64_t figs : layer) {
      for (int d = 0; d < 4; ++d) {
        const BitMove m = PlayBitMove(layout, figs, static_cast<DirectionName>(d), true);
        if (m.died || !m.counts()) continue;
        if (m.figures == 0) return depth;
        const game::StepVector step = game::DirectionStep(static_cast<DirectionName>(d));
        const int shift = step.dx + step.dz * layout.stride;
        const std::uint64_t arrived = m.figures & ~figs;
        const std::uint64_t ahead = shift > 0 ? arrived << shift : arrived >> -shift;
        if ((ahead & m.figures) != 0) continue;
        if (seen.insert(m.figures).second) next.push_back(m.figures);
      }
    }
    layer = std::move(next);
  }
  return -1;
}

// The longest stretch of a solution that repeats a loop of at most four
// moves, the loop itself included: a hint that is mostly one loop played
// again and again is seen through at once.
int LongestLoop(std::string_view moves) {
  int longest = 0;
  for (int period = 1; period <= 4; ++period) {
    int run = 0;
    for (std::size_t i = 0; i + static_cast<std::size_t>(period) < moves.size(); ++i) {
      run = moves[i] == moves[i + static_cast<std::size_t>(period)] ? run + 1 : 0;
      longest = std::max(longest, run + period);
    }
  }
  return longest;
}

bool StartMoveLoses(const LevelRecord& r) {
  const LoadedLevel loaded = LoadLevel(r);
  for (int d = 0; d < 4; ++d) {
    game::CellBoard b = loaded.board;
    const game::MoveOutcome out = game::PlayMove(b, static_cast<DirectionName>(d));
    if (out.died || !out.counts() || FiguresOnBoard(b) == 0) continue;
    if (Solve(b).status != SolveStatus::Solved) return true;
  }
  return false;
}

}  // namespace

bool ShowsIdea(const LevelRecord& r, Idea idea) {
  const int figures = CountKind(r, ObjectName::Player);
  const int doors = CountKind(r, ObjectName::Door);
  const int enemies = CountKind(r, ObjectName::Enemy);
  const int fewest = Fewest(r);
  if (fewest < 0) return false;
  switch (idea) {
    case Idea::Tutorial:
    case Idea::Combined: return true;
    case Idea::BlockStop: return figures == 1 && doors == 1 && enemies == 0;
    case Idea::EnemyLane: {
      if (figures != 1 || doors != 1 || enemies == 0) return false;
      for (std::size_t i = 0; i < r.objects.size(); ++i) {
        if (r.objects[i].kind != ObjectName::Enemy) continue;
        const int without = Fewest(Without(r, i));
        if (without < 0 || without >= fewest) return false;
      }
      return true;
    }
    case Idea::DeadEnd: return figures == 1 && doors == 1 && enemies == 0 && StartMoveLoses(r);
    case Idea::PartnerStop: {
      if (figures != 2 || doors != 1 || enemies != 0) return false;
      const std::vector<int> alone = AloneFewest(r);
      return alone[0] > 0 && alone[1] > 0 && StopsAgainstFigure(r);
    }
    case Idea::NeedsPartner: {
      if (figures != 2 || doors != 1) return false;
      const int without = FewestWithoutFigureStops(r);
      return without < 0 || without > fewest;
    }
    case Idea::MustWait: {
      if (figures != 2 || doors != 1 || enemies != 0) return false;
      const std::vector<Exit> exits = HintExits(r);
      return exits.size() == 2 && exits[1].move - exits[0].move >= 2;
    }
    case Idea::TwoDoors: {
      if (figures != 2 || doors != 2) return false;
      const std::vector<Exit> exits = HintExits(r);
      return exits.size() == 2 && (exits[0].x != exits[1].x || exits[0].z != exits[1].z);
    }
    case Idea::DoorNotFirst: return doors == 2 && figures >= 2 && EarlyExitLoses(r);
  }
  return false;
}

namespace {

struct Stage {
  Idea idea;
  int count;
  LevelRecipe recipe;
  double minBits, maxBits;  // the careful player's difficulty
  int attempts;
  double minDeadShare = 0;
  std::size_t minPositions = 0;
  int climbSteps = 0;  // > 0: grown by random changes that keep the level as long or longer
};

// Every idea is first taught alone on a small board (the stage's first,
// easiest level), then varied; the combined stages mix everything and
// grow to long levels on 8 x 8.
const std::vector<Stage>& PackStages() {
  //                                     w  h  fig blk door en  min max margin
  static const std::vector<Stage> stages = {
      {Idea::BlockStop, 4, {4, 4, 1, 3, 1, 0, 3, 5, 3}, 1.5, 4.5, 6000},
      {Idea::EnemyLane, 4, {4, 4, 1, 3, 1, 1, 4, 6, 3}, 2.5, 5.5, 12000},
      {Idea::DeadEnd, 4, {4, 4, 1, 4, 1, 0, 4, 7, 3}, 3.0, 6.0, 20000},
      {Idea::PartnerStop, 4, {4, 4, 2, 3, 1, 0, 4, 7, 3}, 3.0, 6.5, 20000},
      {Idea::NeedsPartner, 4, {4, 4, 2, 4, 1, 0, 4, 8, 3}, 3.5, 7.0, 20000},
      {Idea::MustWait, 4, {5, 4, 2, 4, 1, 0, 5, 8, 3}, 4.0, 7.5, 20000},
      {Idea::TwoDoors, 4, {5, 4, 2, 4, 2, 0, 4, 8, 3}, 3.0, 8.0, 60000},
      {Idea::DoorNotFirst, 4, {5, 5, 2, 4, 2, 1, 4, 9, 3}, 4.0, 9.0, 100000},
      {Idea::Combined, 9, {5, 5, 3, 6, 1, 2, 7, 11, 2}, 6.0, 11.0, 40000, 0.3},
      {Idea::Combined, 9, {6, 6, 3, 8, 2, 2, 9, 13, 2}, 9.0, 14.0, 60000, 0.4},
      {Idea::Combined, 9, {6, 6, 4, 9, 2, 3, 11, 16, 2}, 12.0, 18.0, 80000, 0.45},
      {Idea::Combined, 9, {7, 7, 4, 11, 2, 3, 13, 20, 1}, 15.0, 22.0, 80000, 0.5},
      {Idea::Combined, 9, {7, 7, 5, 12, 2, 2, 16, 30, 1}, 18.0, 1000.0, 60, 0.5, 300, 200},
      {Idea::Combined, 9, {8, 8, 6, 14, 2, 3, 24, 40, 1}, 24.0, 1000.0, 60, 0.5, 1500, 300},
      {Idea::Combined, 9, {8, 8, 7, 16, 2, 3, 30, 50, 1}, 30.0, 1000.0, 60, 0.5, 2500, 400},
      {Idea::Combined, 8, {8, 8, 8, 16, 1, 3, 40, 70, 1}, 38.0, 1000.0, 60, 0.5, 3000, 600},
  };
  return stages;
}

constexpr int kPackThreads = 4;

struct Made {
  LevelRecord record;
  LevelMeasure measure;
  double score = 0;
};

// Takes away, one at a time, every object that changes neither the
// shortest solutions nor the measure.
LevelRecord KeepObjectsThatMatter(LevelRecord r) {
  for (bool changed = true; changed;) {
    changed = false;
    const LevelMeasure m = MeasureLevel(LoadLevel(r), r.moveCount);
    const int doors = CountKind(r, ObjectName::Door);
    for (std::size_t i = 0; i < r.objects.size() && !changed; ++i) {
      const LevelObject& o = r.objects[i];
      if (o.kind == ObjectName::Player || (o.kind == ObjectName::Door && doors < 2)) continue;
      LevelRecord without = Without(r, i);
      if (MeasureLevel(LoadLevel(without), r.moveCount).SameAs(m)) {
        r = std::move(without);
        changed = true;
      }
    }
  }
  return r;
}

// How the climb ranks a board: long, with many positions, most of them
// lost. Budget 0: the players' chances are not needed here.
double ClimbScore(const LevelRecord& r, int maxMoves) {
  const LevelMeasure m = MeasureLevel(LoadLevel(r), 0, 400'000);
  if (!m.measured || !m.solvable || m.fewestMoves > maxMoves) return -1;
  return m.fewestMoves + 3.0 * std::log2(static_cast<double>(m.positions)) + 20.0 * m.deadEndShare;
}

// Random changes that keep the board as good or make it better: an object
// moved to another empty cell, a block made an enemy or back.
LevelRecord Climb(LevelRecord r, int steps, int maxMoves, Rng& rng) {
  double best = ClimbScore(r, maxMoves);
  const int cells = r.width * r.height;
  for (int s = 0; s < steps; ++s) {
    LevelRecord next = r;
    LevelObject& o = next.objects[static_cast<std::size_t>(rng.Below(static_cast<int>(next.objects.size())))];
    if (rng.Below(6) == 0 && (o.kind == ObjectName::Static || o.kind == ObjectName::Enemy)) {
      o.kind = o.kind == ObjectName::Static ? ObjectName::Enemy : ObjectName::Static;
    } else {
      const int cell = rng.Below(cells);
      const int x = cell % r.width, z = cell / r.width;
      const bool taken = std::any_of(next.objects.begin(), next.objects.end(),
                                     [&](const LevelObject& other) { return other.x == x && other.z == z; });
      if (taken) continue;
      o.x = x;
      o.z = z;
    }
    const double score = ClimbScore(next, maxMoves);
    if (score >= best) {
      best = score;
      r = std::move(next);
    }
  }
  return r;
}

bool NearAny(const Made& m, const std::vector<Made>& others) {
  return std::any_of(others.begin(), others.end(), [&](const Made& o) {
    return NearDuplicate(o.record, o.measure, m.record, m.measure).has_value();
  });
}

// Every candidate of a stage that shows its idea and falls in its window,
// best first. Depends on nothing but the stage and the generator, so the
// stages' pools can be drawn side by side.
std::vector<Made> MakePool(const Stage& stage, Rng rng) {
  std::vector<Made> pool;
  const LevelRecipe& recipe = stage.recipe;
  for (int a = 0; a < stage.attempts; ++a) {
    LevelRecord rec = RandomRecord(recipe, rng);
    int len = Fewest(rec);
    if (stage.climbSteps > 0) {
      // A climb starts from a board that can be won.
      for (int draw = 0; draw < 1000 && (len < 1 || len > recipe.maxMoves); ++draw) {
        rec = RandomRecord(recipe, rng);
        len = Fewest(rec);
      }
      if (len < 1 || len > recipe.maxMoves) continue;
      rec = Climb(std::move(rec), stage.climbSteps, recipe.maxMoves, rng);
      len = Fewest(rec);
    }
    if (len < recipe.minMoves || len > recipe.maxMoves) continue;
    Candidate c = Prune(Evaluate(rec));
    if (c.solve.status != SolveStatus::Solved) continue;
    LevelRecord r = c.record;
    r.autoValue = c.solve.moves;
    r.moveCount = static_cast<int>(c.solve.moves.size()) + recipe.margin;
    r = SortedRecord(KeepObjectsThatMatter(std::move(r)));
    const int fewest = static_cast<int>(r.autoValue.size());
    if (fewest < recipe.minMoves || fewest > recipe.maxMoves || !ShowsIdea(r, stage.idea)) continue;
    if (fewest >= 10 && 2 * LongestLoop(r.autoValue) > fewest) continue;
    Made m{r, MeasureLevel(LoadLevel(r), r.moveCount), c.score};
    if (!m.measure.measured || m.measure.difficulty < stage.minBits || m.measure.difficulty > stage.maxBits ||
        m.measure.deadEndShare < stage.minDeadShare || m.measure.positions < stage.minPositions) {
      continue;
    }
    // Fewer objects read more easily: a teaching level should show its
    // idea and little else.
    m.score = c.score - 0.4 * static_cast<double>(r.objects.size());
    pool.push_back(std::move(m));
  }
  std::stable_sort(pool.begin(), pool.end(), [](const Made& a, const Made& b) { return a.score > b.score; });
  return pool;
}

// The stage's levels: the best of its pool that are no near duplicate of a
// level before them, easiest first.
std::vector<Made> ChooseLevels(const Stage& stage, std::vector<Made> pool, const std::vector<Made>& taken) {
  std::vector<Made> chosen;
  for (Made& m : pool) {
    if (static_cast<int>(chosen.size()) >= stage.count) break;
    if (NearAny(m, taken) || NearAny(m, chosen)) continue;
    chosen.push_back(std::move(m));
  }
  std::stable_sort(chosen.begin(), chosen.end(),
                   [](const Made& a, const Made& b) { return a.measure.difficulty < b.measure.difficulty; });
  return chosen;
}

}  // namespace

std::vector<PackLevel> GeneratePack(std::uint64_t seed) {
  // The tutorial: its hints are played for the player, so they are short
  // and each shows one thing. Level 1: a block stops the figure, the enemy
  // above it must be avoided. Level 2: figures move together and queue into
  // a door.
  std::vector<PackLevel> pack;
  std::vector<Made> taken;
  for (const char* text : {"RU#4#3#3#P|0,0#E|0,2#D|1,2#S|2,0#", "UL#4#3#3#D|0,2#P|1,0#P|2,0#"}) {
    const LevelRecord r = game::ReadLevelRecord(text).record;
    const LevelMeasure m = MeasureLevel(LoadLevel(r), r.moveCount);
    pack.push_back({r, Idea::Tutorial, true, m});
    // Only their boards are kept apart from the rest: a two-move solution
    // has few shapes.
    taken.push_back({r, LevelMeasure{}, 0});
  }
  // Each stage draws from a generator of its own, so the pools can be made
  // on a few threads and still come out the same for a seed.
  const std::vector<Stage>& stages = PackStages();
  std::vector<std::vector<Made>> pools(stages.size());
  std::atomic<std::size_t> nextStage{0};
  auto work = [&] {
    // The climbing stages at the end take longest: they go first.
    for (std::size_t k; (k = nextStage.fetch_add(1)) < stages.size();) {
      const std::size_t i = stages.size() - 1 - k;
      pools[i] = MakePool(stages[i], Rng(seed * 1000003ULL + i));
    }
  };
  {
    std::vector<std::jthread> workers;
    for (int t = 0; t < kPackThreads; ++t) workers.emplace_back(work);
  }
  for (std::size_t i = 0; i < stages.size(); ++i) {
    const Stage& stage = stages[i];
    bool first = true;
    for (Made& m : ChooseLevels(stage, std::move(pools[i]), taken)) {
      pack.push_back({m.record, stage.idea, first && stage.idea != Idea::Combined, m.measure});
      first = false;
      taken.push_back(std::move(m));
    }
  }
  // The combined levels in order of difficulty, whichever stage made them
  // (a long level on a smaller board may be harder than a short one on a
  // bigger board), the budget's margin never growing again.
  auto margin = [](const PackLevel& l) { return l.record.moveCount - static_cast<int>(l.record.autoValue.size()); };
  const auto combined = std::find_if(pack.begin(), pack.end(), [](const PackLevel& l) { return l.idea == Idea::Combined; });
  std::stable_sort(combined, pack.end(), [&](const PackLevel& a, const PackLevel& b) {
    return margin(a) != margin(b) ? margin(a) > margin(b) : a.measure.difficulty < b.measure.difficulty;
  });
  return pack;
}

}  // namespace levels
