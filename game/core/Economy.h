#pragma once
// The prices and rewards of the game's economy, each said once.

namespace game {

// A bought hint's price in diamonds; the first levels guide for free.
inline constexpr int kHintPrice = 20;
inline constexpr int kFreeGuidedLevels = 2;

// Holding this many diamonds opens the level editor.
inline constexpr int kEditorThreshold = 100;

// The score a built-in level's first win earns, and the part of a loss's
// penalty that does not depend on the level.
inline constexpr int kFirstWinScore = 10000;
inline constexpr int kLossPenaltyBase = 250;

// How long the hearts take to come back once the last one is lost.
inline constexpr float kHeartRefillSeconds = 10;

}  // namespace game
