#pragma once
// The local leaderboard's book: every value posted, with its date, in an
// SQLite table of its own file in the data directory.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace platform::house {

inline constexpr std::string_view kScoreBookFileName = "leaderboard.sqlite3";

struct ScoreEntry {
  std::int64_t value = 0;  // as posted: the score times 1,000,000
  std::string date;        // local time, "YYYY-MM-DDTHH:MM:SS"
  friend bool operator==(const ScoreEntry&, const ScoreEntry&) = default;
};

class ScoreBook {
 public:
  // Opens the book in `file`. A missing file is made, with its table, by the
  // first post: a start that posts nothing writes nothing. A file that cannot
  // be opened or holds something else gives nothing and the reason in `why`;
  // it is left exactly as it was.
  static std::unique_ptr<ScoreBook> Open(const std::filesystem::path& file, std::string* why);
  ~ScoreBook();
  ScoreBook(const ScoreBook&) = delete;
  ScoreBook& operator=(const ScoreBook&) = delete;

  // Keeps one posted value; false with the reason when it could not be
  // written (also when the book's file could not be made).
  bool Post(std::string_view leaderboard, std::int64_t value, std::string_view date, std::string* why = nullptr);
  // The highest values of a leaderboard, highest first; of equal values the
  // earlier post comes first.
  std::vector<ScoreEntry> Best(std::string_view leaderboard, int count) const;
  // The value posted last.
  std::optional<ScoreEntry> Latest(std::string_view leaderboard) const;
  // How many values a leaderboard holds.
  std::int64_t Count(std::string_view leaderboard) const;

 private:
  ScoreBook(std::filesystem::path file, sqlite3* db) : file_(std::move(file)), db_(db) {}
  static sqlite3* OpenFile(const std::filesystem::path& file, std::string* why);
  std::vector<ScoreEntry> Query(const char* sql, std::string_view leaderboard, int limit) const;
  std::filesystem::path file_;
  sqlite3* db_;  // null until the file exists
};

// A posted value as the score it stands for: the value divided by 1,000,000,
// with the decimals a value that is not a whole score has ("10000", "-3",
// "0.5").
std::string ScoreText(std::int64_t value);

}  // namespace platform::house
