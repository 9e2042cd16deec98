#include "platform/house/ScoreBook.h"

#include "engine/Format.h"

#include <sqlite3.h>

#include <ctime>
#include <system_error>

namespace platform::house {

namespace {

// Values and names always go in through bound parameters: a leaderboard
// name comes from the deployment's settings, never into the SQL text.
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS scores("
    "id INTEGER PRIMARY KEY, "
    "leaderboard TEXT NOT NULL, "
    "value INTEGER NOT NULL, "
    "posted TEXT NOT NULL)";
constexpr const char* kInsert = "INSERT INTO scores(leaderboard, value, posted) VALUES(?1, ?2, ?3)";
constexpr const char* kBest =
    "SELECT value, posted FROM scores WHERE leaderboard = ?1 ORDER BY value DESC, id ASC LIMIT ?2";
constexpr const char* kLatest = "SELECT value, posted FROM scores WHERE leaderboard = ?1 ORDER BY id DESC LIMIT ?2";
constexpr const char* kCount = "SELECT count(*) FROM scores WHERE leaderboard = ?1";

struct Statement {
  sqlite3_stmt* st = nullptr;
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
  ~Statement() { sqlite3_finalize(st); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return st != nullptr; }
  void Text(int i, std::string_view s) {
    sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
};

std::string ColumnText(sqlite3_stmt* st, int i) {
  const unsigned char* t = sqlite3_column_text(st, i);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(st, i)))
           : std::string();
}

// Only our table and plain indexes on it (and what SQLite keeps for them)
// may be in the file: a trigger would run its own code on every post, a
// view or a foreign table means the file is someone else's. False only for
// such a file; one that cannot be read at all fails its use further on.
bool OnlyOurs(sqlite3* db) {
  Statement st(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema");
  if (!st) return true;
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(st.st)) == SQLITE_ROW) {
    const std::string type = ColumnText(st.st, 0), name = ColumnText(st.st, 1), owner = ColumnText(st.st, 2);
    const bool ours = (type == "table" && (name == "scores" || name.rfind("sqlite_stat", 0) == 0)) ||
                      (type == "index" && owner == "scores" && ColumnText(st.st, 3).rfind("CREATE INDEX", 0) == 0);
    if (!ours) return false;
  }
  return true;
}

}  // namespace

sqlite3* ScoreBook::OpenFile(const std::filesystem::path& file, std::string* why) {
  auto fail = [&](sqlite3* db, const std::string& what) -> sqlite3* {
    if (why) *why = what + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close_v2(db);
    return nullptr;
  };
  std::error_code kind;
  if (const auto st = std::filesystem::symlink_status(file, kind);
      std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
    // A pipe would hold the game on its first read; a link is not followed.
    if (why) *why = file.string() + " is not a plain file";
    return nullptr;
  }
  sqlite3* db = nullptr;
  // A link is not followed: it would have the game write wherever it points.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr) !=
      SQLITE_OK)
    return fail(db, "cannot open " + file.string());
  sqlite3_busy_timeout(db, 1000);
  if (!OnlyOurs(db)) {
    // Set aside as it was, never deleted, and a fresh book started.
    sqlite3_close_v2(db);
    db = nullptr;
    const std::string aside = file.string() + ".damaged-" + std::to_string(std::time(nullptr));
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec) {
      if (why) *why = file.string() + " holds something that is not the leaderboard's and cannot be moved aside";
      return nullptr;
    }
    for (const char* side : {"-wal", "-shm", "-journal"})
      std::filesystem::rename(file.string() + side, aside + side, ec);
    return OpenFile(file, why);
  }
  if (sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail(db, "cannot use " + file.string());
  // A table of that name made by something else would take our rows wrongly.
  Statement check(db, "SELECT value, posted, leaderboard FROM scores LIMIT 0");
  if (!check || sqlite3_step(check.st) != SQLITE_DONE) return fail(db, file.string() + " holds another scores table");
  return db;
}

std::unique_ptr<ScoreBook> ScoreBook::Open(const std::filesystem::path& file, std::string* why) {
  std::error_code ec;
  // Nothing posted yet: the file waits for the first score (its creation is
  // four flushes to the disk, which a start should not pay for).
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec)))
    return std::unique_ptr<ScoreBook>(new ScoreBook(file, nullptr));
  sqlite3* db = OpenFile(file, why);
  if (!db) return nullptr;
  return std::unique_ptr<ScoreBook>(new ScoreBook(file, db));
}

ScoreBook::~ScoreBook() { sqlite3_close_v2(db_); }

bool ScoreBook::Post(std::string_view leaderboard, std::int64_t value, std::string_view date, std::string* why) {
  if (!db_ && !(db_ = OpenFile(file_, why))) return false;
  Statement st(db_, kInsert);
  if (st) {
    st.Text(1, leaderboard);
    sqlite3_bind_int64(st.st, 2, value);
    st.Text(3, date);
    if (sqlite3_step(st.st) == SQLITE_DONE) return true;
  }
  if (why) *why = sqlite3_errmsg(db_);
  return false;
}

std::vector<ScoreEntry> ScoreBook::Query(const char* sql, std::string_view leaderboard, int limit) const {
  std::vector<ScoreEntry> out;
  if (!db_) return out;
  Statement st(db_, sql);
  if (!st) return out;
  st.Text(1, leaderboard);
  sqlite3_bind_int(st.st, 2, limit);
  while (sqlite3_step(st.st) == SQLITE_ROW) out.push_back({sqlite3_column_int64(st.st, 0), ColumnText(st.st, 1)});
  return out;
}

std::vector<ScoreEntry> ScoreBook::Best(std::string_view leaderboard, int count) const {
  return Query(kBest, leaderboard, count);
}

std::optional<ScoreEntry> ScoreBook::Latest(std::string_view leaderboard) const {
  auto one = Query(kLatest, leaderboard, 1);
  if (one.empty()) return std::nullopt;
  return one.front();
}

std::int64_t ScoreBook::Count(std::string_view leaderboard) const {
  if (!db_) return 0;
  Statement st(db_, kCount);
  if (!st) return 0;
  st.Text(1, leaderboard);
  return sqlite3_step(st.st) == SQLITE_ROW ? sqlite3_column_int64(st.st, 0) : 0;
}

std::string ScoreText(std::int64_t value) {
  constexpr std::int64_t kScale = 1'000'000;
  // Work on the magnitude as unsigned so the lowest 64-bit value has one too.
  const bool negative = value < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  // The whole part as the game shows its score ("$10,000"); a fraction only
  // another poster could have sent stays visible after it.
  std::string text = engine::Format::Currency(static_cast<std::int64_t>(magnitude / kScale));
  if (std::uint64_t frac = magnitude % kScale; frac != 0) {
    std::string digits = std::to_string(frac);
    digits.insert(0, 6 - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  return negative ? "-" + text : text;
}

}  // namespace platform::house
