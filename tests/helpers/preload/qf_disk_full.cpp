// Preloaded into the game by the write-failure tests: a disk that fills up,
// without root and without a real full file system. Writes into the folder
// QF_DISK_FULL_DIR (or a file of that name and its temporaries) pass until QF_DISK_FULL_AFTER bytes have been written
// there (0: the disk is full from the start); after that every write there
// fails with ENOSPC, as on a full disk, the one that crosses the limit
// written only in part. With QF_DISK_FULL_WHILE=FILE instead, the disk is
// full exactly while FILE exists, so a test can fill it and make room again
// as the game runs. Files elsewhere (the driver's output) are never touched.
// With QF_DISK_WRITTEN=FILE the bytes written into the folder are counted
// and their number written to FILE when the process ends by itself.

#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <cstring>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>

namespace {

struct Settings {
  std::string dir;
  long long budget = -1;  // bytes that may still be written; -1: no limit
  const char* fullWhile = nullptr;
  const char* writtenFile = nullptr;
};

Settings& Get() {
  static Settings s = [] {
    Settings out;
    if (const char* d = ::getenv("QF_DISK_FULL_DIR")) {
      char real[PATH_MAX];
      out.dir = ::realpath(d, real) ? real : d;
      // A folder holds what lies in it; a file's name also takes in its
      // temporaries beside it ("LevelData.txt.tmp.XXXXXX").
      struct stat st {};
      if (::stat(out.dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && out.dir.back() != '/') out.dir += '/';
    }
    if (const char* n = ::getenv("QF_DISK_FULL_AFTER")) out.budget = std::atoll(n);
    out.fullWhile = ::getenv("QF_DISK_FULL_WHILE");
    out.writtenFile = ::getenv("QF_DISK_WRITTEN");
    if (out.writtenFile && out.budget < 0 && !out.fullWhile) out.budget = 1LL << 62;
    return out;
  }();
  return s;
}

std::atomic<long long> written{0};

bool InFolder(int fd) {
  const Settings& s = Get();
  if (s.dir.empty() || (s.budget < 0 && !s.fullWhile)) return false;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  target[n] = '\0';
  return std::strncmp(target, s.dir.c_str(), s.dir.size()) == 0;
}

bool Full() {
  const char* f = Get().fullWhile;
  return f && ::access(f, F_OK) == 0;
}

// How many of `size` bytes may be written to `fd` now; -1 (errno ENOSPC)
// when none.
ssize_t Allowed(int fd, size_t size) {
  if (size == 0 || !InFolder(fd)) return static_cast<ssize_t>(size);
  if (Get().fullWhile) {
    if (!Full()) return static_cast<ssize_t>(size);
    errno = ENOSPC;
    return -1;
  }
  const long long left = Get().budget - written.load();
  if (left <= 0) {
    errno = ENOSPC;
    return -1;
  }
  const auto n = static_cast<long long>(size) < left ? static_cast<long long>(size) : left;
  written += n;
  return static_cast<ssize_t>(n);
}

__attribute__((destructor)) void WriteCount() {
  const char* file = Get().writtenFile;
  if (!file) return;
  if (FILE* f = std::fopen(file, "w")) {
    std::fprintf(f, "%lld\n", written.load());
    std::fclose(f);
  }
}

template <class Fn>
Fn Real(const char* name) {
  return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buf, size_t size) {
  static auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
  const ssize_t n = Allowed(fd, size);
  return n < 0 ? -1 : real(fd, buf, static_cast<size_t>(n));
}

extern "C" ssize_t pwrite(int fd, const void* buf, size_t size, off_t at) {
  static auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  const ssize_t n = Allowed(fd, size);
  return n < 0 ? -1 : real(fd, buf, static_cast<size_t>(n), at);
}

extern "C" ssize_t pwrite64(int fd, const void* buf, size_t size, off64_t at) {
  static auto real = Real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
  const ssize_t n = Allowed(fd, size);
  return n < 0 ? -1 : real(fd, buf, static_cast<size_t>(n), at);
}

extern "C" ssize_t writev(int fd, const struct iovec* iov, int count) {
  static auto real = Real<ssize_t (*)(int, const struct iovec*, int)>("writev");
  size_t size = 0;
  for (int i = 0; i < count; ++i) size += iov[i].iov_len;
  // All or nothing: the game writes its files with write().
  const ssize_t n = Allowed(fd, size);
  if (n >= 0 && static_cast<size_t>(n) < size) {
    written -= n;
    errno = ENOSPC;
    return -1;
  }
  return n < 0 ? -1 : real(fd, iov, count);
}
