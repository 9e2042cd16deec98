/*
 * Classifies an object by existence first, then by exact tag, the first letter choosing the single
 * name to compare.
 */
#include "game/core/BoardGrid.h"

namespace game {

CellKind KindOfTag(std::string_view tag) {
  // Must come first, as front() on an empty view is undefined.
  if (tag.empty()) return CellKind::Static;
  switch (tag.front()) {
    case 'P': return tag == "Player" ? CellKind::Player : CellKind::Static;
    case 'D': return tag == "Door" ? CellKind::Door : CellKind::Static;
    case 'E': return tag == "Enemy" ? CellKind::Enemy : CellKind::Static;
    default: return CellKind::Static;
  }
}

CellKind KindOf(const engine::GameObject* object) {
  return object == nullptr || object->destroyed() ? CellKind::Empty : KindOfTag(object->tag);
}

}  // namespace game
