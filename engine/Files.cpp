#include "engine/Files.h"

#include <chrono>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "engine/Errors.h"

namespace engine::Files {

namespace {

std::filesystem::path& DirectorySetting() {
  static std::filesystem::path dir;
  return dir;
}

bool& DirectoryReady() {
  static bool ready = false;
  return ready;
}

[[noreturn]] void Fail(const std::string& what, const std::string& path, int err) {
  throw StorageError(what + " " + path + ": " + std::strerror(err), err);
}

// A link, a pipe, a folder or a device where a file of the game should be:
// never followed, read or written into, whatever it points to.
[[noreturn]] void NotAFile(const std::string& what, const std::string& path) {
  throw StorageError(what + " " + path + ": it is not a plain file");
}

// Refuses anything but a plain file (or nothing yet) at `path`.
void RequirePlainFile(const std::string& what, const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    Fail(what, path, errno);
  }
  if (!S_ISREG(st.st_mode)) NotAFile(what, path);
}

// The process's umask. The system tells it without changing it; reading it
// through umask() would set it for a moment under other threads.
mode_t CurrentUmask() {
  if (FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(f);
    if (found) return static_cast<mode_t>(mask);
  }
  const mode_t m = ::umask(022);
  ::umask(m);
  return m;
}

// Closes on every path out, so an exception never leaks a descriptor.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Reports the error of close itself: on some file systems a failed write
  // only shows there.
  int release() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

void WriteAll(int fd, std::string_view data, const std::string& path) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot write", path, errno);
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

void SyncFile(int fd, const std::string& path) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) Fail("cannot flush", path, errno);
  }
}

std::string ParentOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// Makes a rename or a new directory entry survive a power cut.
void SyncDirectory(const std::string& dirPath) {
  Descriptor dir(::open(dirPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) Fail("cannot open directory", dirPath, errno);
  SyncFile(dir.get(), dirPath);
}

}  // namespace

std::filesystem::path DefaultDataDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    return std::filesystem::path(xdg) / "quillfen";
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr) home = pw->pw_dir;
  }
  if (home == nullptr || home[0] == '\0') {
    throw StorageError("cannot find a data directory: neither XDG_DATA_HOME nor HOME is set");
  }
  return std::filesystem::path(home) / ".local" / "share" / "quillfen";
}

void SetDataDirectory(const std::filesystem::path& dir) {
  DirectorySetting() = dir;
  DirectoryReady() = false;
}

namespace {
// A process killed in the middle of a whole-file replacement leaves its
// temporary behind; the real file is intact, so the leftover only takes room.
void RemoveStaleTemporaries(const std::filesystem::path& dir) {
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const auto mark = name.rfind(".tmp.");
    if (mark == std::string::npos || mark == 0 || name.size() != mark + 11 || !it->is_regular_file(ec)) continue;
    // A temporary younger than a minute may belong to a write under way.
    auto age = std::filesystem::file_time_type::clock::now() - it->last_write_time(ec);
    if (!ec && age > std::chrono::minutes(1)) {
      std::error_code rm;
      std::filesystem::remove(it->path(), rm);
    }
  }
}
}  // namespace

const std::filesystem::path& DataDirectory() {
  std::filesystem::path& dir = DirectorySetting();
  if (dir.empty()) dir = DefaultDataDirectory();
  if (!DirectoryReady()) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw StorageError("cannot create data directory " + dir.string() + ": " + ec.message());
    DirectoryReady() = true;
  }
  return dir;
}

void TidyDataDirectory() { RemoveStaleTemporaries(DataDirectory()); }

std::string PathFor(std::string_view name) {
  std::string path = DataDirectory().string();
  path += '/';
  path += name;
  return path;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::optional<std::string> Read(const std::string& path) {
  // Without blocking: a pipe in the file's place must not hang the game.
  // Nor may a link lead the game out of its data folder.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    if (errno == ELOOP) NotAFile("cannot read", path);
    Fail("cannot open", path, errno);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) Fail("cannot read", path, errno);
  if (!S_ISREG(st.st_mode)) {
    throw StorageError("cannot read " + path + ": " + (S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a file"));
  }
  std::string content;
  char buffer[16384];
  while (true) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot read", path, errno);
    }
    if (n == 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  return content;
}

void WriteAtomic(const std::string& path, std::string_view data) {
  // The rename would put a file in place of a link or a pipe; refuse it the
  // same as every other write.
  RequirePlainFile("cannot write", path);
  // The temporary lives beside the target: rename is atomic only within one
  // file system.
  std::string tempPath = path + ".tmp.XXXXXX";
  Descriptor fd(::mkstemp(tempPath.data()));
  if (fd.get() < 0) Fail("cannot create a temporary file for", path, errno);
  try {
    // mkstemp gives 0600; a file being replaced keeps its own mode, a new
    // one gets what every other file the game creates gets: 0666 less the
    // umask.
    if (struct stat st {}; ::stat(path.c_str(), &st) == 0) {
      ::fchmod(fd.get(), st.st_mode & 07777);
    } else {
      ::fchmod(fd.get(), 0666 & ~CurrentUmask());
    }
    WriteAll(fd.get(), data, path);
    SyncFile(fd.get(), path);
    if (fd.release() != 0) Fail("cannot write", path, errno);
    if (::rename(tempPath.c_str(), path.c_str()) != 0) Fail("cannot replace", path, errno);
  } catch (...) {
    ::unlink(tempPath.c_str());
    throw;
  }
  SyncDirectory(ParentOf(path));
}

namespace {
// Whether the last byte of a non-empty file is something other than a line
// break.
bool LastLineUnended(int fd, off_t size, const std::string& path) {
  if (size <= 0) return false;
  char last = 0;
  ssize_t n = 0;
  while ((n = ::pread(fd, &last, 1, size - 1)) < 0) {
    if (errno != EINTR) Fail("cannot read", path, errno);
  }
  return n == 1 && last != '\n' && last != '\r';
}
}  // namespace

void AppendDurable(const std::string& path, std::string_view data, bool ownLine) {
  const bool existed = Exists(path);
  // Without blocking and without following a link: a pipe with a reader
  // that never reads would hold the game for ever.
  const int flags = (ownLine ? O_RDWR : O_WRONLY) | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
  Descriptor fd(::open(path.c_str(), flags, 0666));
  if (fd.get() < 0) {
    if (errno == ELOOP || errno == ENXIO) NotAFile("cannot write", path);
    Fail("cannot open", path, errno);
  }
  struct stat before {};
  if (::fstat(fd.get(), &before) != 0) Fail("cannot open", path, errno);
  if (!S_ISREG(before.st_mode)) NotAFile("cannot write", path);
  std::string joined;
  if (ownLine && LastLineUnended(fd.get(), before.st_size, path)) {
    // One write for the break and the data, so a kill cannot leave the
    // break alone.
    joined.reserve(data.size() + 1);
    joined += '\n';
    joined += data;
    data = joined;
  }
  try {
    WriteAll(fd.get(), data, path);
    SyncFile(fd.get(), path);
  } catch (...) {
    // A cut-off line would run into the next one appended; take it back.
    if (::ftruncate(fd.get(), before.st_size) == 0) ::fsync(fd.get());
    throw;
  }
  if (fd.release() != 0) Fail("cannot write", path, errno);
  // An empty file may be one Touch made without flushing its name: the
  // first line stored makes the name last as well.
  if (!existed || before.st_size == 0) SyncDirectory(ParentOf(path));
}

void Touch(const std::string& path) {
  if (Exists(path)) return;  // left alone, even when it is read-only
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.get() < 0) {
    if (errno == EEXIST) return;
    Fail("cannot create", path, errno);
  }
  if (fd.release() != 0) Fail("cannot create", path, errno);
  // The folder is not flushed here: an empty file lost to a power cut reads
  // as the missing one did, and the first line stored in it flushes the
  // folder (AppendDurable, WriteAtomic). A first start reads the level files
  // before its first frame and so makes no flush for them.
}

void Remove(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) Fail("cannot remove", path, errno);
}

}  // namespace engine::Files
