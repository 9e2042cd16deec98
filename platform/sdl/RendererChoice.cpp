#include "platform/sdl/RendererChoice.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform::sdl {

std::optional<RendererMode> ParseRendererMode(std::string_view word) {
  if (word == "auto") return RendererMode::Auto;
  if (word == "software") return RendererMode::Software;
  if (word == "gpu") return RendererMode::Gpu;
  return std::nullopt;
}

bool IsSoftwareRasteriser(std::string_view glRenderer) {
  std::string lower(glRenderer);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* word : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader",
                           "microsoft basic render", "apple software renderer"})
    if (lower.find(word) != std::string::npos) return true;
  return false;
}

bool HeadlessVideoDriver(const char* name) {
  return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

bool KnownSoftwareGl() {
  auto set = [](const char* name) {
    const char* v = SDL_getenv(name);
    return v && *v && std::strcmp(v, "0") != 0 && std::strcmp(v, "false") != 0;
  };
  if (set("LIBGL_ALWAYS_SOFTWARE")) return true;
  if (const char* g = SDL_getenv("GALLIUM_DRIVER"); g && IsSoftwareRasteriser(g)) return true;
#if defined(__linux__) && !defined(__ANDROID__)
  // Every GPU driver on Linux opens a device node: DRM (/dev/dri), NVIDIA's
  // own (/dev/nvidia0) or WSL's (/dev/dxg). With none there, GL runs on the
  // processor whatever its name.
  std::error_code ec;
  for (const char* node : {"/dev/nvidia0", "/dev/dxg"})
    if (std::filesystem::exists(node, ec)) return false;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return false;
  }
  return true;
#else
  return false;
#endif
}

namespace {

// In the child: a hidden GL window, its context, and the renderer string.
std::string AskGl() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return {};
  std::string name;
  SDL_Window* w = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (w) {
    if (SDL_GLContext gl = SDL_GL_CreateContext(w)) {
      using GetString = const unsigned char* (*)(unsigned int);
      constexpr unsigned int kGlRenderer = 0x1F01;
      if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
        if (const unsigned char* s = get(kGlRenderer)) name = reinterpret_cast<const char*>(s);
      SDL_GL_DeleteContext(gl);
    }
    SDL_DestroyWindow(w);
  }
  SDL_Quit();
  return name;
}

}  // namespace

GlProbe::~GlProbe() { Finish(); }

void GlProbe::Start() {
  if (pid_ > 0) return;
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return;
  }
  if (pid == 0) {
    close(fds[0]);
    std::string name = AskGl();
    ssize_t unused = write(fds[1], name.data(), name.size());
    (void)unused;
    _exit(0);
  }
  close(fds[1]);
  pid_ = pid;
  fd_ = fds[0];
}

std::string GlProbe::Take(int timeoutMs) {
  std::string out;
  if (pid_ <= 0) return out;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) {
      out.clear();  // too slow to trust: as if there were no answer
      kill(pid_, SIGKILL);
      break;
    }
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buf[256];
    ssize_t n = read(fd_, buf, sizeof buf);
    if (n <= 0) break;  // the child is done
    out.append(buf, static_cast<std::size_t>(n));
    if (out.size() > 4096) break;
  }
  Finish();
  return out;
}

void GlProbe::Finish() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (pid_ > 0) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
  pid_ = -1;
}

}  // namespace platform::sdl
