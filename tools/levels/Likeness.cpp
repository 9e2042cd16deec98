/*
 * Tells whether two levels are near duplicates and which objects a level could lose without
 * effect. NearDuplicate first compares the solution prints already held in the two measures, then
 * falls back on ObjectEdits, which compares the boards themselves. IdleObjects measures the level
 * again without each object in turn, so its cost grows with the object count.
 */
#include "tools/levels/Likeness.h"

#include <algorithm>
#include <map>
#include <utility>

namespace levels {

using game::LevelObject;
using game::LevelRecord;
using game::ObjectName;

namespace {

// Turn 5 is 4 + 1: (2,1) is swapped to (1,2), then mirrored to (-1,2). Negative results do no
// harm, as only differences between cells are used.
std::pair<int, int> Turned(int x, int z, int turn) {
  if (turn & 4) std::swap(x, z);
  if (turn & 1) x = -x;
  if (turn & 2) z = -z;
  return {x, z};
}

std::string KindWord(ObjectName kind) {
  switch (kind) {
    case ObjectName::Static: return "block";
    case ObjectName::Enemy: return "enemy";
    case ObjectName::Door: return "door";
    case ObjectName::Player: return "figure";
  }
  return "object";
}

}  // namespace

std::optional<int> ObjectEdits(const LevelRecord& a, const LevelRecord& b, int most) {
  const int na = static_cast<int>(a.objects.size());
  const int nb = static_cast<int>(b.objects.size());
  // Each edit changes the object count by one at most, so the difference alone can rule the pair
  // out.
  if (std::abs(na - nb) > most) return std::nullopt;
  // Each pair of objects votes for the shift that lays one on the other:
  // two for the same kind (no edit), one for another kind (one edit instead
  // of a removal and an addition). The best shift keeps the most votes.
  int bestVotes = 0;
  std::map<std::pair<int, int>, int> votes;
  for (int turn = 0; turn < 8; ++turn) {
    // A shift means something only within one turn, so votes must not carry over.
    votes.clear();
    for (const LevelObject& ob : b.objects) {
      const auto [bx, bz] = Turned(ob.x, ob.z, turn);
      for (const LevelObject& oa : a.objects) {
        votes[{oa.x - bx, oa.z - bz}] += oa.kind == ob.kind ? 2 : 1;
      }
    }
    for (const auto& [shift, v] : votes) bestVotes = std::max(bestVotes, v);
  }
  // With three objects each, two matching and one of another kind on the same cell, the votes are
  // 2 + 2 + 1 = 5 and the edits 6 - 5 = 1.
  const int edits = na + nb - bestVotes;
  if (edits > most) return std::nullopt;
  return edits;
}

bool SameSolutionShape(const LevelMeasure& a, const LevelMeasure& b) {
  if (!a.solvable || !b.solvable || a.fewestMoves != b.fewestMoves || a.shortestSolutions != b.shortestSolutions) {
    return false;
  }
  // One print of b is enough: a's eight prints cover every turn and mirror, so if any turn of b
  // matches a, b unturned matches one of them. The solvable test comes first because a level
  // without solutions has no set to compare.
  return std::find(a.solutionPrints.begin(), a.solutionPrints.end(), b.solutionPrints[0]) != a.solutionPrints.end();
}

std::optional<std::string> NearDuplicate(const LevelRecord& a, const LevelMeasure& ma, const LevelRecord& b,
                                         const LevelMeasure& mb) {
  if (SameSolutionShape(ma, mb)) return std::string("the same shortest solutions, turned or mirrored");
  if (const std::optional<int> edits = ObjectEdits(a, b, kNearEdits)) {
    return *edits == 0 ? std::string("the same objects, turned, mirrored or moved")
                       : std::to_string(*edits) + (*edits == 1 ? " object edit" : " object edits") +
                             " away, turned, mirrored or moved";
  }
  return std::nullopt;
}

// Each object is judged alone against the full level, so two named objects need not be removable
// together; two doors may both be named though one has to stay.
std::vector<std::string> IdleObjects(const LevelRecord& record, const LevelMeasure& measure) {
  std::vector<std::string> idle;
  if (!measure.measured) return idle;
  const int doors = static_cast<int>(std::count_if(record.objects.begin(), record.objects.end(),
                                                   [](const LevelObject& o) { return o.kind == ObjectName::Door; }));
  for (std::size_t i = 0; i < record.objects.size(); ++i) {
    const LevelObject& o = record.objects[i];
    if (o.kind == ObjectName::Player || (o.kind == ObjectName::Door && doors < 2)) continue;
    LevelRecord without = record;
    without.objects.erase(without.objects.begin() + static_cast<std::ptrdiff_t>(i));
    // `measure` must have been taken with this same budget, or the win chances would differ for
    // that reason alone.
    const LevelMeasure m = MeasureLevel(LoadLevel(without), record.moveCount);
    if (m.SameAs(measure)) {
      idle.push_back("the " + KindWord(o.kind) + " at (" + std::to_string(o.x) + "," + std::to_string(o.z) + ")");
    }
  }
  return idle;
}

}  // namespace levels
