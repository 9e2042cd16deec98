#pragma once
// When two levels are one puzzle in disguise, and when an object plays no
// part in its level.

#include <optional>
#include <string>
#include <vector>

#include "game/core/LevelRecord.h"
#include "tools/levels/Measure.h"

namespace levels {

// The fewest object edits (an object added, taken away or turned into
// another kind) that make board `b` into board `a`, over the eight turns and
// mirrors of `b` and every shift; the board's size plays no part, as for
// PuzzleKey. Gives up (nullopt) once the answer is known to exceed `most`.
std::optional<int> ObjectEdits(const game::LevelRecord& a, const game::LevelRecord& b, int most);

// Whether the two levels' sets of shortest solutions are the same up to a
// turn or mirror of the letters.
bool SameSolutionShape(const LevelMeasure& a, const LevelMeasure& b);

// A near duplicate of level `a` in `b`, said in words, or nothing.
// Near: the same solution shape, or boards within two object edits.
std::optional<std::string> NearDuplicate(const game::LevelRecord& a, const LevelMeasure& ma,
                                         const game::LevelRecord& b, const LevelMeasure& mb);

inline constexpr int kNearEdits = 2;

// The objects of a level (blocks, enemies, and doors while another door is
// left) whose removal changes neither the set of shortest solutions nor
// the measure, named as "the block at (3,1)".
std::vector<std::string> IdleObjects(const game::LevelRecord& record, const LevelMeasure& measure);

}  // namespace levels
