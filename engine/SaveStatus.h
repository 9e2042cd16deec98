#pragma once
// Whether the player's progress is being saved. The player store reports
// every write here; the game shows a failure as one short note, once until
// a write succeeds again, so a full disk or a read-only store never loses
// a win without a word.

#include <string>
#include <string_view>

namespace engine::SaveStatus {

// A write failed; `note` is what the player should read ("Progress could
// not be saved: the disk is full"). Said once until Succeeded.
void Failed(std::string_view note);
void Succeeded();
// The note to show now, once; empty when there is none.
std::string TakeNote();
// Forgets everything (a fresh start of the app, tests).
void Reset();

}  // namespace engine::SaveStatus
