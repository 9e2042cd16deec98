#include "platform/sdl/XdgOpener.h"

#ifndef __EMSCRIPTEN__
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <string>
#include <thread>
#include <utility>

#include "engine/Log.h"
#include "engine/MainThread.h"

extern char** environ;

namespace platform::sdl {

#ifdef __EMSCRIPTEN__
// A page starts no programs; the web front end installs the page's own opener.
void XdgOpener::Open(std::string_view, Failed failed) { failed(game::LinkTrouble::NoBrowserHere); }
#else
void XdgOpener::Open(std::string_view url, Failed failed) {
  // No shell between us and the opener: the address is one argument and can
  // never be read as a command.
  std::string program = "xdg-open";
  std::string address(url);
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (rc != 0) {
    engine::Log("error: cannot start xdg-open for " + address + ": " + std::to_string(rc));
    failed(game::LinkTrouble::NoOpenerFound);
    return;
  }
  // Reaped off the main thread so the opener never lingers as a zombie; an
  // opener that found no browser says so through its exit status, and the
  // game hears it in a frame.
  std::thread([pid, address, failed = std::move(failed)]() mutable {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) return;
    engine::MainThread::Post([address, failed = std::move(failed)] {
      engine::Log("error: xdg-open found no browser for " + address);
      failed(game::LinkTrouble::NoBrowserOpened);
    });
  }).detach();
}
#endif

}  // namespace platform::sdl
