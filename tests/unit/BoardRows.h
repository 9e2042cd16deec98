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

// The board as rows again, top first: '.' empty, D, P, S, E.
inline std::vector<std::string> Rows(const game::CellBoard& b) {
  const char* glyph = ".DPSE";
  std::vector<std::string> rows;
  for (int z = b.height - 1; z >= 0; --z) {
    std::string row;
    for (int x = 0; x < b.width; ++x) row += glyph[static_cast<int>(b.at(x, z))];
    rows.push_back(row);
  }
  return rows;
}

// Exits and deaths as "X(x,z)" and "K(x,z)", at the door's or enemy's cell.
inline std::string Events(const std::vector<game::MoveEvent>& events) {
  std::string s;
  for (const game::MoveEvent& e : events) {
    s += e.action == game::CellAction::Exit ? "X" : e.action == game::CellAction::Death ? "K" : "?";
    s += "(" + std::to_string(e.x) + "," + std::to_string(e.z) + ")";
  }
  return s;
}

}  // namespace testboards
