#pragma once
// A board grid: an object reference per cell, indexed [column x, row z].

#include <stdexcept>
#include <vector>

#include "engine/Object.h"

namespace game {

class BoardGrid {
 public:
  BoardGrid() = default;
  BoardGrid(int width, int height)
      : width_(width < 0 ? 0 : width), height_(height < 0 ? 0 : height),
        cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

  int width() const { return width_; }
  int height() const { return height_; }
  bool InBounds(int x, int z) const { return x >= 0 && z >= 0 && x < width_ && z < height_; }

  // Unchecked: the move routine's scan stays inside by construction.
  engine::ObjectRef& operator()(int x, int z) { return cells_[Index(x, z)]; }
  const engine::ObjectRef& operator()(int x, int z) const { return cells_[Index(x, z)]; }
  // Checked, for writers that take cells from outside.
  engine::ObjectRef& at(int x, int z) {
    if (!InBounds(x, z)) throw std::out_of_range("cell outside the board");
    return cells_[Index(x, z)];
  }

 private:
  std::size_t Index(int x, int z) const {
    return static_cast<std::size_t>(z) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }
  int width_ = 0;
  int height_ = 0;
  std::vector<engine::ObjectRef> cells_;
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
