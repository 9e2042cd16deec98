#pragma once
// The real game as a process of its own: started with a pipe to its standard
// input (so a test can hold it open and feed it lines) and its output and
// errors kept, for tests of what several copies of the game do together.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/unit/TestFiles.h"

extern char** environ;

namespace testfiles {

// The environment that preloads `library` into the game, with `more` after
// it. In a sanitized build the library comes before the sanitizer's runtime,
// which is fine for what these libraries do.
inline std::vector<std::string> PreloadEnv(const char* library, std::vector<std::string> more = {}) {
  std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0";
  if (const char* a = ::getenv("ASAN_OPTIONS")) asan += std::string(":") + a;
  more.insert(more.begin(), {std::string("LD_PRELOAD=") + library, asan});
  return more;
}

class GameProcess {
 public:
  // argv[0] is the program. Output goes to `out`, errors to `out` + ".err".
  GameProcess(std::vector<std::string> argv, const fs::path& out, const std::vector<std::string>& env = {})
      : out_(out) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string err = out.string() + ".err";
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    std::vector<std::string> envStrings(env);
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    input_ = fds[1];
  }
  ~GameProcess() {
    CloseInput();
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  void Send(const std::string& lines) {
    for (std::size_t done = 0; input_ >= 0 && done < lines.size();) {
      const ssize_t n = ::write(input_, lines.data() + done, lines.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
  }
  void CloseInput() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
  }
  // Waits until the output holds `lines` lines or the process has ended.
  bool WaitForLines(std::size_t lines, int seconds = 30) {
    for (int i = 0; i < seconds * 100; ++i) {
      const std::string text = Output();
      std::size_t n = 0;
      for (char c : text) n += c == '\n';
      if (n >= lines) return true;
      if (Ended()) return false;
      ::usleep(10000);
    }
    return false;
  }
  bool Ended() {
    if (status_) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
    status_ = status;
    return true;
  }
  // The exit status, or -1 when it did not end by itself.
  int Wait() {
    if (!status_) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
      status_ = status;
    }
    return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
  }
  std::string Output() const { return ReadBytes(out_); }
  std::string Errors() const { return ReadBytes(out_.string() + ".err"); }

 private:
  fs::path out_;
  pid_t pid_ = -1;
  int input_ = -1;
  std::optional<int> status_;
};

}  // namespace testfiles
