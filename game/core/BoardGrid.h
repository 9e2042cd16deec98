#pragma once
// A board grid: an object reference per cell, indexed [column x, row z],
// with the kind of what stands on each cell kept beside it. The kinds are
// set with the cell, so the move routine scans bytes and looks at an object
// only where a figure can act.

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/World.h"
#include "game/core/BoardRule.h"

namespace game {

// A board object's kind by its tag; anything else standing on a cell blocks
// like a block.
CellKind KindOfTag(std::string_view tag);
// Empty for no object (or one already destroyed).
CellKind KindOf(const engine::GameObject* object);

class BoardGrid {
 public:
  BoardGrid() = default;
  BoardGrid(int width, int height)
      : width_(width < 0 ? 0 : width), height_(height < 0 ? 0 : height),
        cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)),
        kinds_(cells_.size(), CellKind::Empty) {}

  int width() const { return width_; }
  int height() const { return height_; }
  bool InBounds(int x, int z) const { return x >= 0 && z >= 0 && x < width_ && z < height_; }

  // Unchecked: the move routine's scan stays inside by construction.
  const engine::ObjectRef& operator()(int x, int z) const { return cells_[Index(x, z)]; }
  CellKind kind(int x, int z) const { return kinds_[Index(x, z)]; }
  const CellKind* kinds() const { return kinds_.data(); }
  // Checked, for readers and writers that take cells from outside.
  const engine::ObjectRef& at(int x, int z) const {
    Check(x, z);
    return cells_[Index(x, z)];
  }
  void Set(int x, int z, engine::GameObject* object) {
    Check(x, z);
    Put(Index(x, z), object, KindOf(object));
    aliveKnown_ = false;  // it may be a destroyed one
  }
  // The move routine's side of a step: the rule has written the kinds
  // (through kinds() below), the routine moves the objects to match. Cells
  // are named by index (z * width + x), as the rule reports them.
  CellKind* kinds() { return kinds_.data(); }
  const engine::ObjectRef& cell(int index) const { return cells_[static_cast<std::size_t>(index)]; }
  // The references themselves, cell by index: a walk keeps the pointer
  // rather than ask the vector again after every write.
  engine::ObjectRef* objects() { return cells_.data(); }
  // What stood on S has stepped onto the empty T: the reference itself
  // changes cells, without the weak count going up and down. T may have held
  // a destroyed object, which read as empty all along; an empty reference is
  // let go of without touching any count.
  void CarryObject(int target, int source) { Carry(cells_.data(), target, source); }
  static void Carry(engine::ObjectRef* objects, int target, int source) {
    engine::ObjectRef& s = objects[source];
    engine::ObjectRef& t = objects[target];
    if (!t.raw()) {
      s.PassTo(t);  // T held nothing, as it mostly does
      return;
    }
    swap(t, s);
    s = nullptr;
  }
  void ClearObject(int index) { cells_[static_cast<std::size_t>(index)] = nullptr; }
  // Whether every object the grid holds lives, so that the routine may take
  // them by raw() without asking each: asked of every cell the first time
  // and again once any object anywhere has been destroyed, else known. The
  // moves above keep it true, as they only carry and let go.
  bool AllAlive() {
    const std::uint64_t now = engine::W().destroys();
    if (!aliveKnown_ || aliveAt_ != now) {
      allAlive_ = std::all_of(cells_.begin(), cells_.end(), [](const engine::ObjectRef& r) { return !r.raw() || r; });
      aliveKnown_ = true;
      aliveAt_ = now;
    }
    return allAlive_;
  }

 private:
  std::size_t Index(int x, int z) const {
    return static_cast<std::size_t>(z) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }
  void Check(int x, int z) const {
    if (!InBounds(x, z)) throw std::out_of_range("cell outside the board");
  }
  void Put(std::size_t i, engine::GameObject* object, CellKind kind) {
    cells_[i] = object;
    kinds_[i] = object ? kind : CellKind::Empty;
  }
  int width_ = 0;
  int height_ = 0;
  std::vector<engine::ObjectRef> cells_;
  std::vector<CellKind> kinds_;
  bool aliveKnown_ = false, allAlive_ = false;
  std::uint64_t aliveAt_ = 0;  // World::destroys() when it was asked
};

// The scene's controller that owns the board grids: the level loader in
// play, the editor in the editor.
class BoardOwner {
 public:
  virtual ~BoardOwner() = default;
  virtual BoardGrid& BoardObjects() = 0;
  virtual BoardGrid& BoardBackground() = 0;
};

}  // namespace game
