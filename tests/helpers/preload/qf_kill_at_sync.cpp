// Preloaded into the game by the crash tests. Counts the process's flushes
// to the device (fsync, fdatasync): every stored write of the player store
// and the level files ends in one. With QF_KILL_AT_SYNC=N the process is
// killed with SIGKILL at its Nth flush, before it when QF_KILL_BEFORE=1 (the
// data written but not yet flushed) and right after it otherwise (between
// two stored writes). With QF_SYNC_COUNT=FILE the number of flushes is
// written to FILE when the process ends by itself; with QF_SYNC_LOG=FILE
// the path of what each flush was of is added to FILE, a line each.

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

struct Settings {
  long killAt = 0;
  bool before = false;
  const char* countFile = nullptr;
  const char* logFile = nullptr;
};

const Settings& Get() {
  static const Settings s = [] {
    Settings out;
    if (const char* n = ::getenv("QF_KILL_AT_SYNC")) out.killAt = std::atol(n);
    if (const char* b = ::getenv("QF_KILL_BEFORE")) out.before = std::strcmp(b, "1") == 0;
    out.countFile = ::getenv("QF_SYNC_COUNT");
    out.logFile = ::getenv("QF_SYNC_LOG");
    return out;
  }();
  return s;
}

std::atomic<long> flushes{0};

void LogFlush(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n <= 0) return;
  target[n] = '\n';
  const int log = ::open(Get().logFile, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (log < 0) return;
  if (::write(log, target, static_cast<size_t>(n) + 1) < 0) {
  }
  ::close(log);
}

template <class Fn>
int Flush(const char* name, int fd) {
  static Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
  const long n = ++flushes;
  const Settings& s = Get();
  if (s.logFile) LogFlush(fd);
  if (s.killAt == n && s.before) ::kill(::getpid(), SIGKILL);
  const int rc = real ? real(fd) : 0;
  if (s.killAt == n) ::kill(::getpid(), SIGKILL);
  return rc;
}

__attribute__((destructor)) void WriteCount() {
  const char* file = Get().countFile;
  if (!file) return;
  const int fd = ::open(file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  char buf[32];
  const int len = std::snprintf(buf, sizeof buf, "%ld\n", flushes.load());
  if (len > 0 && ::write(fd, buf, static_cast<size_t>(len)) < 0) {
  }
  ::close(fd);
}

}  // namespace

extern "C" int fsync(int fd) { return Flush<int (*)(int)>("fsync", fd); }
extern "C" int fdatasync(int fd) { return Flush<int (*)(int)>("fdatasync", fd); }
