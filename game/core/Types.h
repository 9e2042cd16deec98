#pragma once
// Shared kinds of the board and the four directions.

#include <optional>
#include <string_view>

namespace game {

// Kinds of board object. A board object's kind is known only by its tag,
// which equals the kind's name; floor tiles carry "Back".
enum class ObjectName : int { Door = 0, Player = 1, Static = 2, Enemy = 3 };

// The value doubles as the index of the direction button and hint arrow.
enum class DirectionName : int { Left = 0, Right = 1, Up = 2, Down = 3, Center = 4 };

inline constexpr std::string_view kTagBack = "Back";
inline constexpr std::string_view kTagFence = "Fence";

std::string_view ObjectTag(ObjectName kind);
std::optional<ObjectName> ObjectFromTag(std::string_view tag);
// "D", "P", "S", "E": the letter a record writes for the kind.
char ObjectLetter(ObjectName kind);
std::optional<ObjectName> ObjectFromLetter(std::string_view letter);

// "L", "R", "U", "D"; Center has none and gives '\0'.
char DirectionLetter(DirectionName dir);
std::optional<DirectionName> DirectionFromLetter(char letter);

}  // namespace game
