/*
 * Answers the game-services calls on the device itself, from a ScoreBook file. The calls build on
 * each other: InitializeInstance opens the book, Activate needs it open, and Authenticate signs in
 * only once active. Until then scores are refused and the leaderboard shows a notice.
 */
#include "platform/house/LocalGames.h"

#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/Time.h"
#include "platform/house/HouseViews.h"

namespace platform::house {

namespace gs = game::services;

namespace {

// The answer is posted, so the caller's callback does not run inside its own call. Only the
// callback and the result are captured, not the platform.
void Later(gs::GamesPlatform::Done done, bool ok) {
  if (done) engine::MainThread::Post([done = std::move(done), ok] { done(ok); });
}

std::string NowText() { return engine::FormatCivil(engine::CivilFromTicks(engine::LocalClock::NowTicks())); }

// "2025-01-01T10:05:00" as the screen shows it: "2025-01-01 10:05".
std::string ShownDate(const std::string& stored) {
  // Sixteen characters reach to the end of the minutes, so both cuts stay inside the text; other
  // forms are shown as stored.
  if (stored.size() < 16 || stored[10] != 'T') return stored;
  return stored.substr(0, 10) + " " + stored.substr(11, 5);
}

BoardRow Row(const ScoreEntry& e) { return {ScoreText(e.value), ShownDate(e.date)}; }

}  // namespace

LocalGamesPlatform::LocalGamesPlatform(std::filesystem::path bookFile, std::string leaderboardId)
    : bookFile_(std::move(bookFile)), leaderboardId_(std::move(leaderboardId)) {}

void LocalGamesPlatform::InitializeInstance(const gs::ClientConfiguration&) {
  // A repeated call keeps the open book; after a failure there is none, so a new call tries again.
  if (book_) return;
  std::string why;
  book_ = ScoreBook::Open(bookFile_, &why);
  if (!book_) throw gs::ServiceError(why);
}

void LocalGamesPlatform::Activate() {
  if (!book_) throw gs::ServiceError("the local platform is not set up");
  active_ = true;
}

void LocalGamesPlatform::Authenticate(Done done) {
  // The local profile needs no round trip: signed in at once, told next frame.
  signedIn_ = active_;
  if (debugLog_ && signedIn_) engine::Log("local games: signed in as the local player");
  Later(std::move(done), signedIn_);
}

void LocalGamesPlatform::ReportScore(std::int64_t value, const std::string& leaderboardId, Done done) {
  if (!signedIn_ || !book_) {
    Later(std::move(done), false);
    return;
  }
  std::string why;
  // The first score may have to create the file, so disk trouble can surface here even though
  // setup went well.
  bool ok = book_->Post(leaderboardId, value, NowText(), &why);
  // The game ignores a failed report; the player's record should not vanish unseen.
  if (!ok) engine::Log("local games: cannot keep the score " + std::to_string(value) + ": " + why);
  Later(std::move(done), ok);
}

void LocalGamesPlatform::ReportProgress(const std::string&, double, Done done) { Later(std::move(done), false); }

void LocalGamesPlatform::ShowLeaderboardUI() {
  BoardView view;
  if (!signedIn_ || !book_) {
    view.problem = "Sign in to see the leaderboard.";
  } else {
    // Only the configured leaderboard is read; a score reported under another id is kept but not
    // shown.
    for (const ScoreEntry& e : book_->Best(leaderboardId_, 10)) view.best.push_back(Row(e));
    if (auto latest = book_->Latest(leaderboardId_)) view.latest = Row(*latest);
  }
  ShowLeaderboardScreen(view);
}

void LocalGamesPlatform::ShowAchievementsUI() { ShowAchievementsScreen({}); }

}  // namespace platform::house
