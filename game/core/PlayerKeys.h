#pragma once
// The player store's keys: everything the game keeps between runs, each
// named once.

#include <string_view>

namespace game::keys {

inline constexpr std::string_view kHeart = "Heart";
inline constexpr std::string_view kDiamond = "Diamond";
inline constexpr std::string_view kScore = "Score";
inline constexpr std::string_view kLevel = "Level";            // the furthest built-in level reached
inline constexpr std::string_view kTempLevel = "TempLevel";    // the built-in level chosen
inline constexpr std::string_view kMyGame = "MyGame";          // 1 while the own list is played
inline constexpr std::string_view kMyLevel = "MyLevel";
inline constexpr std::string_view kTempMyLevel = "TempMyLevel";  // the own level chosen
inline constexpr std::string_view kJoystickInfo = "JoystickInfo";  // 1 while the hint guides
inline constexpr std::string_view kTimerStartTime = "TimerStartTime";  // when the heart refill is due
inline constexpr std::string_view kSound = "Sound";
inline constexpr std::string_view kMusic = "Music";
inline constexpr std::string_view kCreate = "Create";          // 1 once the editor is unlocked
inline constexpr std::string_view kVersion = "Version";
inline constexpr std::string_view kTempWidth = "TempWidth";    // the working level's size and budget
inline constexpr std::string_view kTempHeight = "TempHeight";
inline constexpr std::string_view kTempMove = "TempMove";
// A built-in level's best, the fewest moves it was won in: kBestMoves and
// the level's number ("BestMoves12"; game/core/BestMoves.h).
inline constexpr std::string_view kBestMoves = "BestMoves";

}  // namespace game::keys
