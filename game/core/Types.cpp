/*
 * Translates board kinds and directions to and from the text that stands for them: whole tags on
 * scene objects, single letters in records. Each writer and its reader must change together, or a
 * saved letter no longer reads back. Unknown text gives nullopt.
 */
#include "game/core/Types.h"

namespace game {

std::string_view ObjectTag(ObjectName kind) {
  switch (kind) {
    case ObjectName::Door: return "Door";
    case ObjectName::Player: return "Player";
    case ObjectName::Static: return "Static";
    case ObjectName::Enemy: return "Enemy";
  }
  return {};
}

// The floor's "Back" and the "Fence" tag give nullopt, which is how CreateLevel::WorkingLevel
// leaves out whatever is no board object.
std::optional<ObjectName> ObjectFromTag(std::string_view tag) {
  if (tag == "Door") return ObjectName::Door;
  if (tag == "Player") return ObjectName::Player;
  if (tag == "Static") return ObjectName::Static;
  if (tag == "Enemy") return ObjectName::Enemy;
  return std::nullopt;
}

char ObjectLetter(ObjectName kind) {
  switch (kind) {
    case ObjectName::Door: return 'D';
    case ObjectName::Player: return 'P';
    case ObjectName::Static: return 'S';
    case ObjectName::Enemy: return 'E';
  }
  return '\0';
}

// Exact, case-sensitive comparison: "d" or "D " name no kind.
std::optional<ObjectName> ObjectFromLetter(std::string_view letter) {
  if (letter == "D") return ObjectName::Door;
  if (letter == "S") return ObjectName::Static;
  if (letter == "P") return ObjectName::Player;
  if (letter == "E") return ObjectName::Enemy;
  return std::nullopt;
}

char DirectionLetter(DirectionName dir) {
  switch (dir) {
    case DirectionName::Left: return 'L';
    case DirectionName::Right: return 'R';
    case DirectionName::Up: return 'U';
    case DirectionName::Down: return 'D';
    case DirectionName::Center: return '\0';
  }
  return '\0';
}

// Center does not survive the round trip: DirectionLetter gives '\0' for it, which falls to the
// default here and reads back as nullopt.
std::optional<DirectionName> DirectionFromLetter(char letter) {
  switch (letter) {
    case 'L': return DirectionName::Left;
    case 'R': return DirectionName::Right;
    case 'U': return DirectionName::Up;
    case 'D': return DirectionName::Down;
    default: return std::nullopt;
  }
}

}  // namespace game
