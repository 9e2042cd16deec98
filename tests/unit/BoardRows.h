#pragma once
// Boards for tests written as rows of letters, the top row first, as the
// driver's dump shows them: P figure, S block, D door, E enemy, anything else empty.

#include <string>
#include <vector>

#include "game/core/BoardRule.h"

namespace testboards {

inline game::CellBoard Board(const std::vector<std::string>& rows) {
  game::CellBoard b;
  b.height = static_cast<int>(rows.size());
  b.width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
  b.cells.assign(static_cast<std::size_t>(b.width * b.height), game::CellKind::Empty);
  for (int z = 0; z < b.height; ++z) {
    const std::string& row = rows[static_cast<std::size_t>(b.height - 1 - z)];
    for (int x = 0; x < b.width && x < static_cast<int>(row.size()); ++x) {
      switch (row[static_cast<std::size_t>(x)]) {
        case 'P': b.at(x, z) = game::CellKind::Player; break;
        case 'S': b.at(x, z) = game::CellKind::Static; break;
        case 'D': b.at(x, z) = game::CellKind::Door; break;
        case 'E': b.at(x, z) = game::CellKind::Enemy; break;
        default: break;
      }
    }
  }
  return b;
}

}  // namespace testboards
