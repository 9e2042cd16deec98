#include "engine/SaveStatus.h"

namespace engine::SaveStatus {

namespace {

struct State {
  bool failing = false;  // the last write failed and the player has been told
  std::string pending;   // a note not shown yet
};

State& Get() {
  static State s;
  return s;
}

}  // namespace

void Failed(std::string_view note) {
  State& s = Get();
  if (s.failing) return;
  s.failing = true;
  s.pending = note;
}

// A note still waiting stays: what failed before is still lost.
void Succeeded() { Get().failing = false; }

std::string TakeNote() {
  std::string note;
  note.swap(Get().pending);
  return note;
}

void Reset() { Get() = State{}; }

}  // namespace engine::SaveStatus
