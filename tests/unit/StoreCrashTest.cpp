// A writer process is killed with SIGKILL at random moments; afterwards every
// write it had reported as done must be there, and a replaced level file must
// hold one whole content, never a torn one.

#include <fcntl.h>
#include <gtest/gtest.h>

#include "tests/unit/CrashSeed.h"
#include "tests/unit/TestFiles.h"
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <random>
#include <string>
#include <vector>

#include "engine/PrefStore.h"

// Pits what a spawned writer process reported on its stdout against what is found on disk after
// its death. RunAndKill gathers those reports through a pipe, and the two tests then read the
// preference store or the level file back in this process. Both tests reuse the same files for all
// their rounds and carry what was acknowledged from one round to the next, so later rounds also
// check that earlier writes survived further kills.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

#ifndef QF_STORE_WRITER_PATH
#error "QF_STORE_WRITER_PATH must name the qf_store_writer helper"
#endif

// Each suite's scratch directories carry its own prefix.
struct TempDir : testfiles::TempDir {
  TempDir() : testfiles::TempDir("qf-crash") {}
};
using testfiles::ReadBytes;
using testfiles::WriteBytes;

struct Round {
  std::vector<long> acks;             // every write the child reported done
  std::vector<std::string> problems;  // lines starting with '!'
  bool killed = false;                // false: the child ended by itself
};

// Starts the writer, kills it `delay` after its start or after its first
// report, and collects everything it reported before it died.
Round RunAndKill(const std::vector<std::string>& args, milliseconds delay, bool fromStart) {
  Round round;
  int fds[2];
  // O_CLOEXEC closes both pipe ends in the child at exec, while the copy made by adddup2 stays
  // open as its stdout. With the parent's own write end closed after the spawn, end of file can
  // arrive once the child is gone; otherwise the drain loop below would never finish.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return round;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::vector<std::string> argvStrings = {QF_STORE_WRITER_PATH};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers aim into argvStrings, which must neither grow nor go away before the spawn.
  for (auto& s : argvStrings) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    ADD_FAILURE() << "cannot start " << argv[0];
    return round;
  }

  std::string pending;
  bool eof = false;
  auto readSome = [&](int timeoutMs) {
    pollfd p{fds[0], POLLIN, 0};
    // A timeout or a poll error leaves eof unset, so the callers simply try again.
    if (::poll(&p, 1, timeoutMs) <= 0) return;
    char buf[4096];
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n <= 0) {
      eof = true;
      return;
    }
    pending.append(buf, static_cast<size_t>(n));
    // One read may bring several lines or half of one. A line cut short by the kill stays in
    // pending and never counts as acknowledged.
    for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, nl);
      pending.erase(0, nl + 1);
      if (!line.empty() && line[0] == '!') {
        round.problems.push_back(line.substr(1));
      } else {
        round.acks.push_back(std::stol(line));
      }
    }
  };
  auto waitUntil = [&](auto done, Clock::time_point limit) {
    while (!eof && !done()) {
      const auto left = std::chrono::duration_cast<milliseconds>(limit - Clock::now()).count();
      if (left <= 0) break;
      readSome(static_cast<int>(left));
    }
  };

  const auto start = Clock::now();
  if (!fromStart) waitUntil([&] { return !round.acks.empty(); }, start + std::chrono::seconds(5));
  // From the start, the time already spent is taken off: with a delay of 30 ms and 2 ms gone, the
  // kill comes 28 ms from now. Otherwise the full delay runs from the first report, or from the
  // end of the 5 s wait if none came.
  const auto killAt = Clock::now() + (fromStart ? delay - (Clock::now() - start) : delay);
  waitUntil([] { return false; }, killAt);
  // The pid stays reserved until waitpid, so the kill cannot hit another process even if the child
  // has already ended. Reports still in the pipe outlive the child, hence the reading on to end of
  // file.
  round.killed = !eof;
  ::kill(pid, SIGKILL);
  while (!eof) readSome(1000);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The child may exit by itself between the last read and the kill; only its wait status tells.
  round.killed = round.killed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  return round;
}

// The first rounds may kill the writer while it creates or opens the store.
constexpr int kRounds = 10;
constexpr int kRoundsFromStart = 3;

TEST(StoreCrash, PlayerStoreKeepsEveryAcknowledgedWrite) {
  TempDir dir;
  const fs::path file = dir.path / engine::kPrefFileName;
  auto rng = crashseed::SeededRng();
  std::uniform_int_distribution<int> delayMs(0, 40);
  // Highest acknowledged index over all rounds, -1 before the first. If a round ends at 41, the
  // next writer is told to start at 42.
  long maxAck = -1;

  for (int r = 0; r < kRounds; ++r) {
    const int delay = delayMs(rng);
    SCOPED_TRACE("round " + std::to_string(r) + ", kill after " + std::to_string(delay) + " ms");
    const Round round = RunAndKill({"prefs", file.string(), std::to_string(maxAck + 1)}, milliseconds(delay),
                                   r < kRoundsFromStart);
    // The message is evaluated only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(round.problems.empty()) << round.problems.front();
    EXPECT_TRUE(round.killed) << "the writer ended by itself";
    for (long a : round.acks) {
      EXPECT_EQ(a, maxAck + 1) << "reports out of order";
      maxAck = a;
    }

    std::string message;
    auto store = engine::OpenSqlitePrefStore(file, &message);
    ASSERT_EQ(message, "") << "the store did not open cleanly after a kill";
    if (maxAck >= 0) {
      // At least, not equal: a write may have finished just before the kill without its report
      // getting out.
      EXPECT_GE(store->GetInt("last", -1), maxAck);
    }
    long lost = 0;
    for (long i = 0; i <= maxAck; ++i) {
      const std::string key = std::string("k").append(std::to_string(i));
      bool ok = false;
      // The index picks the type: k3 holds the int 3, k4 the float 4.25, k5 the string "value 5".
      // The fallback -1 matches no index, so a missing key counts as lost.
      switch (i % 3) {
        case 0: ok = store->GetInt(key, -1) == i; break;
        case 1: ok = store->GetFloat(key, -1.0f) == static_cast<float>(i) + 0.25f; break;
        default: ok = store->GetString(key) == "value " + std::to_string(i); break;
      }
      // Only the first lost key is named; the rest are just counted.
      if (!ok && lost++ == 0) ADD_FAILURE() << "acknowledged write " << key << " is lost";
    }
    EXPECT_EQ(lost, 0) << "of " << maxAck + 1 << " acknowledged writes";
  }
  EXPECT_GT(maxAck, 0) << "the writer never got a write done; the test showed nothing";
}

// Level lists of different sizes and lines, large enough that a kill often
// lands while one is being written.
std::string LevelText(char tag, int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    // The tag on each line and the differing lengths (about 1.7 MB for A, 1.1 MB for B) make a
    // mixed or cut file unequal to either text.
    text += std::string(1, tag) + std::to_string(i) + "#4#4#10#D,0,0#P,3,3#S,1,1#E,2,2#RRUU";
    text += '\n';
  }
  return text;
}

TEST(StoreCrash, ReplacedLevelFileHoldsOneWholeContent) {
  TempDir dir;
  const fs::path data = dir.path / "data";
  fs::create_directories(data);
  const fs::path levels = data / "LevelData.txt";
  const std::string original = LevelText('O', 10);
  const std::string a = LevelText('A', 40000);
  const std::string b = LevelText('B', 25000);
  WriteBytes(levels, original);
  WriteBytes(dir.path / "a.txt", a);
  WriteBytes(dir.path / "b.txt", b);

  auto rng = crashseed::SeededRng();
  std::uniform_int_distribution<int> delayMs(0, 40);
  bool anyAck = false;
  for (int r = 0; r < kRounds; ++r) {
    const int delay = delayMs(rng);
    SCOPED_TRACE("round " + std::to_string(r) + ", kill after " + std::to_string(delay) + " ms");
    const Round round = RunAndKill({"level", data.string(), (dir.path / "a.txt").string(),
                                    (dir.path / "b.txt").string()},
                                   milliseconds(delay), r < kRoundsFromStart);
    EXPECT_TRUE(round.problems.empty()) << round.problems.front();
    EXPECT_TRUE(round.killed) << "the writer ended by itself";
    anyAck = anyAck || !round.acks.empty();

    const std::string now = ReadBytes(levels);
    // A or B may appear before any report, since the replacement can precede its acknowledgement.
    // The original is acceptable only until the first acknowledgement of any round.
    const bool whole = now == a || now == b || (!anyAck && now == original);
    EXPECT_TRUE(whole) << "LevelData.txt holds " << now.size() << " bytes; A has " << a.size() << ", B "
                       << b.size() << ", the original " << original.size()
                       << (anyAck ? " (no longer allowed: a write was acknowledged)" : "");
  }
  EXPECT_TRUE(anyAck) << "the writer never finished a write; the test showed nothing";
}

}  // namespace
