#pragma once
// An advisory lock that keeps one process at a time on a folder. It lasts as
// long as the object, or as the process that holds it: a killed process lets
// go by itself, so a lock is never left stale.

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class FolderLock {
 public:
  virtual ~FolderLock() = default;
};

struct LockAttempt {
  enum class State {
    Held,       // this process holds the folder
    Busy,       // another process holds it
    Unlockable  // the folder cannot be locked at all (see why)
  };
  State state = State::Unlockable;
  std::unique_ptr<FolderLock> lock;  // set when Held
  std::string why;                   // set when Unlockable
};

// Takes the folder without waiting. The lock is taken on the folder itself,
// so it creates nothing in it and works on a read-only folder too.
LockAttempt LockFolder(const std::filesystem::path& dir);

}  // namespace engine
