#pragma once
// The persistent key/value store of integers, floats and strings.
// Reading a key of another type gives the default, as on the phone.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PrefStore {
 public:
  enum class Type { Int, Float, String };
  struct Entry {
    std::string key;
    Type type;
    std::int32_t i = 0;
    float f = 0;
    std::string s;
  };

  virtual ~PrefStore() = default;
  virtual int GetInt(std::string_view key, int def = 0) const = 0;
  virtual float GetFloat(std::string_view key, float def = 0) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view def = {}) const = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  // Every key, sorted by name.
  virtual std::vector<Entry> All() const = 0;
  // Why the latest write, delete or DeleteAll could not be saved; empty when
  // it was. A failed change still holds for later reads until the game ends.
  virtual std::string LastWriteError() const { return {}; }

  // The changes made between BeginBatch and EndBatch reach storage together:
  // a kill at any moment leaves all of them or none. Reads see each change at
  // once, as always. Batches nest; the outermost EndBatch saves. Outside a
  // batch every change is saved on its own at once. Use PrefBatch.
  virtual void BeginBatch() {}
  virtual void EndBatch() {}
};

// One batch for the life of the object.
class PrefBatch {
 public:
  explicit PrefBatch(PrefStore& store) : store_(store) { store_.BeginBatch(); }
  ~PrefBatch() { store_.EndBatch(); }
  PrefBatch(const PrefBatch&) = delete;
  PrefBatch& operator=(const PrefBatch&) = delete;

 private:
  PrefStore& store_;
};

// Stored integers are 32-bit. Counters kept in them stop at the limits
// rather than wrap round, whatever a hand-edited store holds.
constexpr int ClampToInt(std::int64_t value) {
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<int>(value);
}
constexpr int SaturatingAdd(int a, int b) { return ClampToInt(std::int64_t{a} + b); }
// key <- key + delta, held to the 32-bit range; an absent key counts as `def`.
void AddInt(PrefStore& store, std::string_view key, int delta, int def = 0);

std::unique_ptr<PrefStore> MakeMemoryPrefStore();

// The SQLite store at `file`, every write committed at once. A file that is
// damaged (or not a store at all) is moved aside (never deleted) to
// "<name>.damaged-<timestamp>", a message naming it goes to `message`, and a
// fresh store is opened in its place. A healthy file that may not be written
// (it or its folder is read-only) is read and played from in memory, left as
// it is, and `message` says once that progress will not be saved. When no
// store file can be used at all the result is a memory store and `message`
// says so; it is never null. `message` is left empty when the file opened
// cleanly.
std::unique_ptr<PrefStore> OpenSqlitePrefStore(const std::filesystem::path& file, std::string* message);

inline constexpr std::string_view kPrefFileName = "prefs.sqlite3";

// The store the game uses; a memory store until one is installed.
PrefStore& Prefs();
void InstallPrefs(std::unique_ptr<PrefStore> store);

namespace detail {
inline std::atomic<std::uint64_t> prefChanges{1};
}  // namespace detail

// Goes up with every change to a store (a write, a delete) and every install
// of one: what was read from Prefs() still holds while it stands.
inline std::uint64_t PrefChanges() { return detail::prefChanges.load(std::memory_order_relaxed); }

// An integer setting for the readers that ask on every move: read from
// Prefs() once and kept until the store changes, so a change reaches the
// next read at once. `key` must outlive it (the keys are constants).
class KeptPref {
 public:
  explicit KeptPref(std::string_view key, int def = 0) : key_(key), def_(def) {}
  int Get() {
    const std::uint64_t now = PrefChanges();
    if (seen_ != now) {
      value_ = Prefs().GetInt(key_, def_);
      seen_ = now;
    }
    return value_;
  }

 private:
  std::string_view key_;
  int def_;
  int value_ = 0;
  std::uint64_t seen_ = 0;  // never a count: the first read asks the store
};

}  // namespace engine
