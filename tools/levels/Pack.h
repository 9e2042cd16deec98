#pragma once
// The shipped pack: the two guided tutorial levels, then for every idea of
// the game a teaching level on a small board and a few variations, then
// levels that combine the ideas, ending on long levels on 8 x 8 boards.

#include <cstdint>
#include <string_view>
#include <vector>

#include "game/core/LevelRecord.h"
#include "tools/levels/Generator.h"
#include "tools/levels/Measure.h"

namespace levels {

enum class Idea {
  Tutorial,      // played for the player by the guided hint
  BlockStop,     // a block stops a figure where it must turn
  EnemyLane,     // an enemy closes the short way to the door
  DeadEnd,       // a first move that loses the level for good, no enemy about
  PartnerStop,   // a figure stops against another and saves moves that way
  NeedsPartner,  // a figure that cannot get out at all without the other
  MustWait,      // one figure leaves, the other waits its turn, moves apart
  TwoDoors,      // two figures, two doors, each figure takes its own
  DoorNotFirst,  // a door that loses the level when a figure takes it too early
  Combined,      // the ideas together, harder as the pack goes on
};

std::string_view IdeaName(Idea idea);

struct PackLevel {
  game::LevelRecord record;
  Idea idea = Idea::Combined;
  bool teaching = false;  // the first level of its idea
  LevelMeasure measure;
};

// Whether a level with this record (hint and budget filled in) shows the idea.
bool ShowsIdea(const game::LevelRecord& record, Idea idea);

// The whole pack, the same for a seed on every machine (`quillfen-levels
// generate --seed 1` prints the shipped one). Takes some 20 seconds on
// four threads.
std::vector<PackLevel> GeneratePack(std::uint64_t seed);

}  // namespace levels
