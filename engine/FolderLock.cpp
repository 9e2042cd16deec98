/*
 * Holds a folder through an exclusive flock on its open descriptor. LockFolder opens the folder,
 * tries the lock and hands the descriptor to a FlockedFolder, whose destructor closes it and so
 * lets the folder go.
 */
#include "engine/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

class FlockedFolder final : public FolderLock {
 public:
  explicit FlockedFolder(int fd) : fd_(fd) {}
  ~FlockedFolder() override { ::close(fd_); }
  // A copy would close the same descriptor a second time and end the lock early.
  FlockedFolder(const FlockedFolder&) = delete;
  FlockedFolder& operator=(const FlockedFolder&) = delete;

 private:
  int fd_;
};

}  // namespace

LockAttempt LockFolder(const std::filesystem::path& dir) {
  LockAttempt attempt;
  // Close-on-exec: a program the game starts (the browser) must not keep
  // the folder once the game has ended.
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    attempt.why = std::strerror(errno);
    return attempt;
  }
  int rc = 0;
  // Only a signal's interruption is retried; a folder held elsewhere ends the loop at once.
  while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    // Saved first, since close may change errno.
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      attempt.state = LockAttempt::State::Busy;
    } else {
      attempt.why = std::strerror(err);
    }
    return attempt;
  }
  attempt.state = LockAttempt::State::Held;
  attempt.lock = std::make_unique<FlockedFolder>(fd);
  return attempt;
}

}  // namespace engine
