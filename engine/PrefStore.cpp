#include "engine/PrefStore.h"

#include "engine/SaveStatus.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <system_error>
#include <utility>

namespace engine {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, PrefStore::Entry, std::less<>>;

class MemoryPrefStore : public PrefStore {
 public:
  MemoryPrefStore() = default;
  explicit MemoryPrefStore(Values values) : values_(std::move(values)) {}

  int GetInt(std::string_view key, int def) const override {
    const Entry* e = Find(key, Type::Int);
    return e ? e->i : def;
  }
  float GetFloat(std::string_view key, float def) const override {
    const Entry* e = Find(key, Type::Float);
    return e ? e->f : def;
  }
  std::string GetString(std::string_view key, std::string_view def) const override {
    const Entry* e = Find(key, Type::String);
    return e ? e->s : std::string(def);
  }
  void SetInt(std::string_view key, int value) override { Put(MakeEntry(key, Type::Int, value, 0, {})); }
  void SetFloat(std::string_view key, float value) override { Put(MakeEntry(key, Type::Float, 0, value, {})); }
  void SetString(std::string_view key, std::string_view value) override {
    Put(MakeEntry(key, Type::String, 0, 0, value));
  }
  bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
  void DeleteKey(std::string_view key) override {
    Changed();
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
  }
  void DeleteAll() override {
    Changed();
    values_.clear();
  }
  std::vector<Entry> All() const override {
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (const auto& [key, entry] : values_) out.push_back(entry);
    return out;
  }

 protected:
  static Entry MakeEntry(std::string_view key, Type type, std::int32_t i, float f, std::string_view s) {
    return Entry{std::string(key), type, i, f, std::string(s)};
  }
  const Entry* Find(std::string_view key, Type type) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.type == type ? &it->second : nullptr;
  }
  // Every change to the values passes here (the stores below keep theirs in
  // this one), so the readers that keep a value hear of it.
  static void Changed() { detail::prefChanges.fetch_add(1, std::memory_order_relaxed); }
  void Put(Entry e) {
    Changed();
    auto it = values_.find(e.key);
    if (it == values_.end()) {
      std::string key = e.key;
      values_.emplace(std::move(key), std::move(e));
    } else {
      it->second = std::move(e);
    }
  }

 private:
  Values values_;
};

// ---------------------------------------------------------------------------
// SQLite

struct DbClose {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalize {
  void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Db = std::unique_ptr<sqlite3, DbClose>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

// The table is compared word for word with what a file holds, so a file made
// by anything else (or by a future layout) is recognised as not ours.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type INTEGER NOT NULL CHECK(type IN (0, 1, 2)), "
    "value CHECK((type = 0 AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647)"
    " OR (type = 1 AND typeof(value) IN ('real', 'null'))"
    " OR (type = 2 AND typeof(value) = 'text'))"
    ") WITHOUT ROWID";

int TypeCode(PrefStore::Type t) {
  switch (t) {
    case PrefStore::Type::Int: return 0;
    case PrefStore::Type::Float: return 1;
    case PrefStore::Type::String: return 2;
  }
  return 0;
}

// A double read back that lies outside float range cannot have come from
// SetFloat; turn it into infinity rather than an undefined conversion.
float ToFloat(double d) {
  if (std::isnan(d)) return std::numeric_limits<float>::quiet_NaN();
  if (d > FLT_MAX) return std::numeric_limits<float>::infinity();
  if (d < -FLT_MAX) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(d);
}

// The connection's own message is more precise, but only when it belongs to
// this failure.
std::string ErrorText(sqlite3* db, int rc) {
  if (db && (sqlite3_extended_errcode(db) == rc || sqlite3_errcode(db) == rc)) return sqlite3_errmsg(db);
  return sqlite3_errstr(rc);
}

// ReadOnly: the file exists but may not be written; whether it is healthy is
// only known once it has been opened for reading.
enum class Outcome { Ok, Damaged, Unavailable, ReadOnly };

struct Attempt {
  Outcome outcome = Outcome::Ok;
  Db db;
  Values values;
  std::string why;
  bool diskFull = false;  // SQLite gave the failure, and the disk is full
  bool created = false;   // the file was made by this open
};

Attempt Fail(Outcome o, std::string why) {
  Attempt a;
  a.outcome = o;
  a.why = std::move(why);
  return a;
}

Attempt ClassifySqlite(sqlite3* db, int rc, bool existed) {
  const std::string text = ErrorText(db, rc);
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
      return Fail(Outcome::Damaged, "is damaged (" + text + ")");
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
      // A file or folder without write permission is no damage.
      if (existed) return Fail(Outcome::ReadOnly, "cannot be written (" + text + ")");
      return Fail(Outcome::Unavailable, text);
    default:
      return Fail(Outcome::Unavailable, text);
  }
}

// A full disk shows as SQLITE_FULL, or as an I/O error of a side file whose
// cause the system names.
bool DiskFull(sqlite3* db, int rc) {
  return (rc & 0xff) == SQLITE_FULL || (db && (rc & 0xff) == SQLITE_IOERR && sqlite3_system_errno(db) == ENOSPC);
}

// What the player reads when a write of progress failed with `rc`.
std::string NoteFor(sqlite3* db, int rc) {
  if (DiskFull(db, rc)) return "Progress could not be saved: the disk is full";
  switch (rc & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM: return "Progress could not be saved: the player store cannot be written";
    default: return std::string("Progress could not be saved: ") + sqlite3_errstr(rc);
  }
}

// Which SQLite failures mean the file itself is bad. Everything else (busy,
// disk full, out of memory, a failing device) may pass, so such a file is left
// where it is and tried again on the next start.
Attempt FailFromSqlite(sqlite3* db, int rc, bool existed) {
  Attempt a = ClassifySqlite(db, rc, existed);
  a.diskFull = DiskFull(db, rc);
  return a;
}

// "file:" URI of a path that SQLite opens as a file no one changes.
std::string ImmutableUri(const fs::path& file) {
  std::string uri = "file:";
  for (const char c : file.string()) {
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
      uri += kHex[static_cast<unsigned char>(c) & 0xF];
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

// Opening a store goes through named stages, each of which either passes or
// gives the failure that ends the opening. Until the file is known to be ours
// nothing may be written to it: a file that turns out damaged is moved aside
// exactly as it was found.
// A connection takes a first block of twenty pages for its cache when it
// opens: ninety kilobytes a connection for a store of a few pages. Pages are
// then taken one at a time as they are read. Said before SQLite starts (a
// later call changes nothing and is no error).
void SmallPageCaches() {
  static const bool once = [] {
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    return true;
  }();
  (void)once;
}

class StoreOpening {
 public:
  StoreOpening(const fs::path& file, bool writable) : file_(file), writable_(writable) {}

  // Opens the file and checks that it is ours and whole. Read-only, it
  // changes nothing in the file, not even its log mode.
  Attempt Run() {
    if (auto f = CheckFileKind()) return std::move(*f);
    if (auto f = Connect()) return std::move(*f);
    if (auto f = CheckSchema()) return std::move(*f);
    if (auto f = CheckPages()) return std::move(*f);
    if (auto f = ReadValues()) return std::move(*f);
    if (auto f = MakeDurable()) return std::move(*f);
    Attempt ok;
    ok.db = std::move(db_);
    ok.values = std::move(values_);
    ok.created = created_;
    return ok;
  }

 private:
  using Failure = std::optional<Attempt>;

  // Only a regular file (or nothing yet, when the store may be created).
  Failure CheckFileKind() {
    std::error_code ec;
    const fs::file_status st = fs::status(file_, ec);
    existed_ = fs::exists(st);
    if (existed_ && !fs::is_regular_file(st)) return Fail(Outcome::Damaged, "is not a regular file");
    if (!existed_ && !writable_) return Fail(Outcome::Unavailable, "no such file");
    if (!existed_ && file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    return {};
  }

  Failure Connect() {
    SmallPageCaches();
    sqlite3* raw = nullptr;
    int rc = SQLITE_OK;
    std::error_code ec;
    if (writable_) {
      constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
      rc = sqlite3_open_v2(file_.c_str(), &raw, kFlags, nullptr);
    } else if (!fs::exists(fs::symlink_status(file_.string() + "-wal", ec))) {
      // Closed cleanly: everything is in the file itself. Read as immutable,
      // SQLite needs no log or shared-memory file beside it and makes none.
      rc = sqlite3_open_v2(ImmutableUri(file_).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    } else {
      // A log beside the file: read through SQLite's shared-memory file.
      rc = sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    }
    db_.reset(raw);
    if (rc != SQLITE_OK) return FromSqlite(rc);
    sqlite3_extended_result_codes(db_.get(), 1);
    // Another process on the file waits its turn rather than failing at once.
    sqlite3_busy_timeout(db_.get(), 1000);
    if (writable_ && sqlite3_db_readonly(db_.get(), "main") == 1) {
      return existed_ ? Fail(Outcome::ReadOnly, "cannot be written (the file is read-only)")
                      : Fail(Outcome::Unavailable, "read-only");
    }
    // Closing a connection would otherwise fold an existing log into a file
    // that may yet turn out damaged.
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return {};
  }

  // What the file holds must be our one table, with any plain indexes on it
  // (and the statistics SQLite keeps for them), or nothing yet. A trigger
  // would run its own code on every write, a view or a foreign table means
  // the file is someone else's; a unique index would refuse our writes.
  Failure CheckSchema() {
    Stmt q;
    if (int rc = Prepare("SELECT type, name, tbl_name, sql FROM sqlite_schema", &q); rc != SQLITE_OK)
      return FromSqlite(rc);
    int objects = 0;
    bool table = false;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
      ++objects;
      const std::string type = Column(q, 0), name = Column(q, 1), owner = Column(q, 2), sql = Column(q, 3);
      if (type == "table" && name == "prefs" && sql == kCreateTable) {
        table = true;
      } else if (!Harmless(type, name, owner, sql)) {
        return Fail(Outcome::Damaged, "holds a " + type + " \"" + name + "\" that is not the player store's");
      }
    }
    if (rc != SQLITE_DONE) return FromSqlite(rc);
    if (objects == 0) return writable_ ? CreateTable() : Failure{};  // an empty file read-only is an empty store
    if (!table) return Fail(Outcome::Damaged, "does not hold the player store's table (wrong schema)");
    return {};
  }

  static bool Harmless(const std::string& type, const std::string& name, const std::string& owner,
                       const std::string& sql) {
    if (type == "table") return name.rfind("sqlite_stat", 0) == 0;
    if (type != "index" || owner != "prefs") return false;
    std::string head = sql.substr(0, 14);
    for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return head.rfind("CREATE INDEX", 0) == 0;
  }

  // A new store takes its log mode first, so the table is one commit to
  // the log. Nothing of it is flushed: until a new player's first values are
  // in, the file holds nothing a power loss could take that the next start
  // would not make again the same way.
  Failure CreateTable() {
    for (const char* sql : {"PRAGMA synchronous=OFF", "PRAGMA journal_mode=WAL", kCreateTable})
      if (int rc = Exec(sql); rc != SQLITE_OK) return FromSqlite(rc);
    created_ = true;
    return {};
  }

  // A truncated or partly overwritten file often still opens; the check walks
  // every page, which is instant for a store of a few dozen keys.
  Failure CheckPages() {
    if (created_ && !existed_) return {};  // made just now: it holds nothing that could be damaged
    Stmt q;
    if (int rc = Prepare("PRAGMA quick_check", &q); rc != SQLITE_OK) return FromSqlite(rc);
    if (int rc = sqlite3_step(q.get()); rc != SQLITE_ROW) return FromSqlite(rc);
    std::string verdict = Column(q, 0);
    if (verdict == "ok") return {};
    // The first finding is enough for a message of one line.
    if (verdict.rfind("***", 0) == 0) verdict.erase(0, verdict.find('\n') + 1);
    verdict = verdict.substr(0, verdict.find('\n'));
    return Fail(Outcome::Damaged, "is damaged (" + verdict + ")");
  }

  Failure ReadValues() {
    Stmt q;
    if (int rc = Prepare("SELECT key, type, value FROM prefs", &q); rc != SQLITE_OK) return FromSqlite(rc);
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
      std::optional<PrefStore::Entry> e = ReadEntry(q.get());
      if (!e) return Fail(Outcome::Damaged, "holds a value of the wrong kind under key \"" + Column(q, 0) + "\"");
      std::string key = e->key;
      values_.emplace(std::move(key), std::move(*e));
    }
    if (rc != SQLITE_DONE) return FromSqlite(rc);
    return {};
  }

  // One row, or nothing when its value is not of its type.
  static std::optional<PrefStore::Entry> ReadEntry(sqlite3_stmt* q) {
    PrefStore::Entry e;
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    e.key.assign(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(q, 0)));
    const int type = sqlite3_column_int(q, 1);
    const int storage = sqlite3_column_type(q, 2);
    if (type == 0 && storage == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(q, 2);
      if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return {};
      e.type = PrefStore::Type::Int;
      e.i = static_cast<std::int32_t>(v);
    } else if (type == 1 && (storage == SQLITE_FLOAT || storage == SQLITE_NULL)) {
      // SQLite keeps a NaN as NULL.
      e.type = PrefStore::Type::Float;
      e.f = storage == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN() : ToFloat(sqlite3_column_double(q, 2));
    } else if (type == 2 && storage == SQLITE_TEXT) {
      e.type = PrefStore::Type::String;
      const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(q, 2));
      e.s.assign(v ? v : "", static_cast<size_t>(sqlite3_column_bytes(q, 2)));
    } else {
      return {};
    }
    return e;
  }

  // Durability: a write must survive a kill of the process, and on a phone
  // also the battery dying. In WAL mode a commit appends its frames to the
  // log with write() before SetInt returns, which already survives kill -9
  // (the data sits in the OS cache) even with synchronous=NORMAL; but NORMAL
  // may drop the last commits on a power loss. synchronous=FULL adds one
  // fsync of the log per commit, so an acknowledged write is on the device.
  // WAL needs that single fsync where a rollback journal needs two or more,
  // and the game writes only a handful of keys per level, so the cost is
  // small (see bench/PrefStoreBench.cpp). If the file system refuses WAL, the
  // rollback journal with FULL is just as durable, only slower. A store made
  // just now keeps its first commit (a new player's defaults) off the disk's
  // flushes too: the store turns to FULL once that commit is in, and the
  // next flush of the log carries it. Its log mode is set already.
  Failure MakeDurable() {
    if (!writable_) return {};
    if (created_) {
      if (int rc = Exec("PRAGMA synchronous=NORMAL"); rc != SQLITE_OK) return FromSqlite(rc);
    } else {
      for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"})
        if (int rc = Exec(sql); rc != SQLITE_OK) return FromSqlite(rc);
    }
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {};
  }

  // A failure while only reading means damage only when SQLite says so.
  Attempt FromSqlite(int rc) const {
    const int primary = rc & 0xff;
    if (!writable_ && primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB && primary != SQLITE_FORMAT)
      return Fail(Outcome::Unavailable, ErrorText(db_.get(), rc));
    return FailFromSqlite(db_.get(), rc, existed_);
  }

  int Prepare(const char* sql, Stmt* out) {
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v2(db_.get(), sql, -1, &s, nullptr);
    out->reset(s);
    return rc;
  }
  int Exec(const char* sql) { return sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr); }
  static std::string Column(const Stmt& q, int i) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(q.get(), i));
    return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(q.get(), i))) : std::string();
  }

  const fs::path& file_;
  const bool writable_;
  bool existed_ = false;
  bool created_ = false;
  Db db_;
  Values values_;
};

Attempt TryOpen(const fs::path& file, bool writable = true) { return StoreOpening(file, writable).Run(); }

// SQLite's own limit on one text; longer ones are refused before their size
// could overflow the int that SQLite takes.
constexpr size_t kMaxText = 1000000000;

class SqlitePrefStore final : public MemoryPrefStore {
 public:
  SqlitePrefStore(Db db, Values values, fs::path file, bool created)
      : MemoryPrefStore(std::move(values)), file_(std::move(file)), db_(std::move(db)), unflushed_(created) {
    upsert_ = Prepare("INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)");
    delete_ = Prepare("DELETE FROM prefs WHERE key = ?1");
  }

  void SetInt(std::string_view key, int value) override { Save(MakeEntry(key, Type::Int, value, 0, {})); }
  void SetFloat(std::string_view key, float value) override { Save(MakeEntry(key, Type::Float, 0, value, {})); }
  void SetString(std::string_view key, std::string_view value) override {
    Save(MakeEntry(key, Type::String, 0, 0, value));
  }

  void DeleteKey(std::string_view key) override {
    int rc = SQLITE_MISUSE;
    if (BatchLost(&rc)) {
    } else if (key.size() > kMaxText) {
      rc = SQLITE_TOOBIG;
    } else if (sqlite3_stmt* st = delete_.get()) {
      sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      rc = Run(st);
    }
    Report(rc, "delete \"" + std::string(key) + "\"");
    MemoryPrefStore::DeleteKey(key);
  }

  void DeleteAll() override {
    int rc = SQLITE_OK;
    if (BatchLost(&rc)) {
    } else if (InBatch()) {
      rc = Exec("DELETE FROM prefs");
    } else {
      rc = Exec("BEGIN IMMEDIATE");
      if (rc == SQLITE_OK) rc = Exec("DELETE FROM prefs");
      if (rc == SQLITE_OK) rc = Exec("COMMIT");
      if (rc != SQLITE_OK && sqlite3_get_autocommit(db_.get()) == 0) Exec("ROLLBACK");
    }
    Report(rc, "delete every key");
    MemoryPrefStore::DeleteAll();
  }

  std::string LastWriteError() const override { return error_; }

  void BeginBatch() override {
    if (depth_++ > 0) return;
    batchFailed_ = false;
    batchError_ = SQLITE_OK;
    // If the transaction cannot start (another copy of the game holds the
    // file), the changes are saved one by one as outside a batch.
    const int rc = Exec("BEGIN IMMEDIATE");
    batchOpen_ = rc == SQLITE_OK;
    Report(rc, "start saving a batch of changes");
  }

  void EndBatch() override {
    if (depth_ == 0 || --depth_ > 0 || !batchOpen_) return;
    batchOpen_ = false;
    // All or none: one change that failed takes the others back with it.
    const int rc = batchFailed_ ? batchError_ : Exec("COMMIT");
    if (rc != SQLITE_OK && sqlite3_get_autocommit(db_.get()) == 0) Exec("ROLLBACK");
    if (rc != SQLITE_OK) {
      Report(rc, "save a batch of changes");
    } else {
      SaveStatus::Succeeded();
      Committed();
    }
  }

 private:
  Stmt Prepare(const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_.get(), sql, -1, &st, nullptr);
    return Stmt(st);
  }

  int Exec(const char* sql) { return sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr); }
  bool InBatch() const { return depth_ > 0 && batchOpen_; }
  // After one change of a batch failed the rest are not tried: the batch is
  // taken back whole (SQLite may already have ended its transaction).
  bool BatchLost(int* rc) const {
    if (!InBatch() || !batchFailed_) return false;
    *rc = batchError_;
    return true;
  }

  static int Run(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  void Save(Entry e) {
    int rc = SQLITE_MISUSE;
    if (BatchLost(&rc)) {
    } else if (e.key.size() > kMaxText || e.s.size() > kMaxText) {
      rc = SQLITE_TOOBIG;
    } else if (sqlite3_stmt* st = upsert_.get()) {
      sqlite3_bind_text(st, 1, e.key.data(), static_cast<int>(e.key.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(st, 2, TypeCode(e.type));
      switch (e.type) {
        case Type::Int: sqlite3_bind_int(st, 3, e.i); break;
        case Type::Float: sqlite3_bind_double(st, 3, static_cast<double>(e.f)); break;
        case Type::String:
          sqlite3_bind_text(st, 3, e.s.data(), static_cast<int>(e.s.size()), SQLITE_TRANSIENT);
          break;
      }
      rc = Run(st);
    }
    Report(rc, "save \"" + e.key + "\"");
    // The game goes on with the new value even when the file refused it.
    Put(std::move(e));
  }

  void Report(int rc, const std::string& what) {
    if (rc != SQLITE_OK && InBatch() && !batchFailed_) {
      // The first failure inside a batch decides its fate.
      batchFailed_ = true;
      batchError_ = rc;
    }
    if (rc == SQLITE_OK) {
      error_.clear();
      // Inside a batch nothing has reached the file before its commit.
      if (!InBatch()) {
        SaveStatus::Succeeded();
        Committed();
      }
      return;
    }
    SaveStatus::Failed(NoteFor(db_.get(), rc));
    error_ = "Could not " + what + " to the player store " + file_.string() + " (" + ErrorText(db_.get(), rc) +
             "); the change holds only until the game closes.";
    std::cerr << error_ << '\n';
  }

  // Every commit from now on is flushed to the disk (see MakeDurable).
  void Committed() {
    if (!unflushed_) return;
    unflushed_ = false;
    Exec("PRAGMA synchronous=FULL");
  }

  fs::path file_;
  Db db_;
  bool unflushed_;  // a new store whose first commit is still to come
  Stmt upsert_;
  Stmt delete_;
  std::string error_;
  int depth_ = 0;
  bool batchOpen_ = false;  // the outermost batch holds a transaction
  bool batchFailed_ = false;
  int batchError_ = SQLITE_OK;
};

std::string Timestamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

bool Present(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// The companions SQLite keeps next to the file travel with it, so the moved
// set still opens as it was, and a fresh store never replays an old log.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Moves the file aside without ever replacing an earlier damaged copy.
bool MoveAside(const fs::path& file, fs::path* aside, std::string* why) {
  const std::string base = file.string() + ".damaged-" + Timestamp();
  for (int n = 0; n < 1000; ++n) {
    fs::path candidate = n == 0 ? base : base + "-" + std::to_string(n);
    bool taken = Present(candidate);
    for (const char* c : kCompanions) taken = taken || Present(candidate.string() + c);
    if (taken) continue;
    std::error_code ec;
    fs::rename(file, candidate, ec);
    if (ec) {
      *why = ec.message();
      return false;
    }
    *aside = candidate;
    for (const char* c : kCompanions) {
      const fs::path from = file.string() + c;
      if (!Present(from)) continue;
      fs::rename(from, candidate.string() + c, ec);
      if (ec) {
        *why = "its companion " + from.string() + " could not be moved: " + ec.message();
        return false;
      }
    }
    return true;
  }
  *why = "no free name beside it";
  return false;
}

constexpr std::string_view kMemoryOnly = "; the game goes on with a store in memory only, and nothing will be saved.";

// A healthy store that may not be written: its values, played from in memory.
// The note at opening says so once; each change after it is not saved.
class ReadOnlyPrefStore final : public MemoryPrefStore {
 public:
  ReadOnlyPrefStore(Values values, std::string file, std::string note)
      : MemoryPrefStore(std::move(values)),
        error_("not saved: the player store " + std::move(file) + " cannot be written"),
        note_(std::move(note)) {}
  std::string LastWriteError() const override { return error_; }
  void SetInt(std::string_view key, int value) override { Refused(), MemoryPrefStore::SetInt(key, value); }
  void SetFloat(std::string_view key, float value) override { Refused(), MemoryPrefStore::SetFloat(key, value); }
  void SetString(std::string_view key, std::string_view value) override {
    Refused(), MemoryPrefStore::SetString(key, value);
  }
  void DeleteKey(std::string_view key) override { Refused(), MemoryPrefStore::DeleteKey(key); }
  void DeleteAll() override { Refused(), MemoryPrefStore::DeleteAll(); }

 private:
  void Refused() const { SaveStatus::Failed(note_); }
  std::string error_;
  std::string note_;
};

// Reads a store that may not be written, changing nothing where it lies.
// When the last run was killed its newest changes wait in the log beside the
// file, which SQLite can only read with a shared-memory file it may not make
// there; the file and its log are read from a private copy instead.
Attempt TryReadOnly(const fs::path& file) {
  std::error_code ec;
  const std::string wal = file.string() + "-wal";
  if (!fs::exists(fs::symlink_status(wal, ec))) return TryOpen(file, /*writable=*/false);
  std::string tmpl = (fs::temp_directory_path(ec) / "quillfen-store-XXXXXX").string();
  if (ec || ::mkdtemp(tmpl.data()) == nullptr) return Fail(Outcome::Unavailable, "no room for a private copy");
  const fs::path copy = fs::path(tmpl) / file.filename();
  Attempt a;
  if (!fs::copy_file(file, copy, ec) || !fs::copy_file(wal, copy.string() + "-wal", ec)) {
    a = Fail(Outcome::Unavailable, "it could not be copied to be read (" + ec.message() + ")");
  } else {
    a = TryOpen(copy, /*writable=*/false);
    a.db.reset();
  }
  fs::remove_all(tmpl, ec);
  return a;
}

}  // namespace

std::unique_ptr<PrefStore> MakeMemoryPrefStore() { return std::make_unique<MemoryPrefStore>(); }

void AddInt(PrefStore& store, std::string_view key, int delta, int def) {
  store.SetInt(key, SaturatingAdd(store.GetInt(key, def), delta));
}

namespace {

// The store could not be opened for writing (no permission, or no room for
// the log beside it): a healthy file is still played from, read only.
std::unique_ptr<PrefStore> OpenReadOnly(const fs::path& file, const Attempt& writing, std::string& msg,
                                         Attempt* damaged) {
  const std::string name = file.string();
  const bool full = writing.diskFull;
  const std::string note = full ? "Progress will not be saved: the disk is full"
                                : "Progress will not be saved: the player store cannot be written";
  Attempt r = TryReadOnly(file);
  if (r.outcome == Outcome::Ok) {
    const std::string why =
        writing.outcome == Outcome::ReadOnly ? writing.why : "cannot be written (" + writing.why + ")";
    msg = "The player store " + name + " " + why +
          "; the game plays on from what it holds, but progress will not be saved this time.";
    SaveStatus::Failed(note);
    return std::make_unique<ReadOnlyPrefStore>(std::move(r.values), name, note);
  }
  r.db.reset();
  if (r.outcome == Outcome::Damaged && writing.outcome == Outcome::ReadOnly) {
    *damaged = std::move(r);
    return nullptr;
  }
  msg = "The player store " + name + " could not be opened (" + writing.why + ")" +
        (r.why == "no such file" ? "" : " nor read (" + r.why + ")") + std::string(kMemoryOnly);
  SaveStatus::Failed(full ? "Progress will not be saved: the disk is full"
                          : "Progress will not be saved: the player store could not be opened");
  return MakeMemoryPrefStore();
}

// A damaged file is moved aside, never deleted, and a fresh store started.
std::unique_ptr<PrefStore> StartAfresh(const fs::path& file, const Attempt& damaged, std::string& msg) {
  const std::string name = file.string();
  fs::path aside;
  std::string why;
  if (!MoveAside(file, &aside, &why)) {
    msg = "The player store " + name + " " + damaged.why + " and could not be moved aside (" + why + ")" +
          std::string(kMemoryOnly);
    SaveStatus::Failed("Progress will not be saved: the player store is damaged");
    return MakeMemoryPrefStore();
  }
  msg = "The player store " + name + " " + damaged.why + "; it was moved aside to " + aside.string();
  Attempt fresh = TryOpen(file);
  if (fresh.outcome != Outcome::Ok) {
    msg += ", but a fresh store could not be created (" + fresh.why + ")" + std::string(kMemoryOnly);
    SaveStatus::Failed("Progress will not be saved: the player store is damaged");
    return MakeMemoryPrefStore();
  }
  msg += " and a fresh store was started.";
  SaveStatus::Failed("The saved progress was damaged: it was set aside and the game starts afresh");
  return std::make_unique<SqlitePrefStore>(std::move(fresh.db), std::move(fresh.values), file, fresh.created);
}

}  // namespace

std::unique_ptr<PrefStore> OpenSqlitePrefStore(const std::filesystem::path& file, std::string* message) {
  std::string local;
  std::string& msg = message ? *message : local;
  msg.clear();

  std::error_code ec;
  if (fs::is_symlink(file, ec)) {
    // Followed, it would have the game write wherever the link points.
    msg = "The player store " + file.string() + " is a link; the game does not follow links out of its data folder" +
          std::string(kMemoryOnly);
    SaveStatus::Failed("Progress will not be saved: the player store is a link");
    return MakeMemoryPrefStore();
  }
  Attempt a = TryOpen(file);
  if (a.outcome == Outcome::Ok)
    return std::make_unique<SqlitePrefStore>(std::move(a.db), std::move(a.values), file, a.created);
  a.db.reset();  // the file must be closed before it can be moved
  if (a.outcome == Outcome::Damaged) return StartAfresh(file, a, msg);

  if (a.outcome == Outcome::Unavailable && !fs::exists(file, ec)) {
    msg = "The player store " + file.string() + " could not be opened (" + a.why + ")" + std::string(kMemoryOnly);
    SaveStatus::Failed(a.diskFull ? "Progress will not be saved: the disk is full"
                                  : "Progress will not be saved: the player store could not be opened");
    return MakeMemoryPrefStore();
  }
  Attempt damaged;
  if (auto store = OpenReadOnly(file, a, msg, &damaged)) return store;
  return StartAfresh(file, damaged, msg);
}

namespace {
std::unique_ptr<PrefStore>& Installed() {
  static std::unique_ptr<PrefStore> store;
  return store;
}
}  // namespace

PrefStore& Prefs() {
  auto& store = Installed();
  if (!store) {
    store = MakeMemoryPrefStore();
    detail::prefChanges.fetch_add(1, std::memory_order_relaxed);
  }
  return *store;
}

void InstallPrefs(std::unique_ptr<PrefStore> store) {
  Installed() = store ? std::move(store) : MakeMemoryPrefStore();
  detail::prefChanges.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine
