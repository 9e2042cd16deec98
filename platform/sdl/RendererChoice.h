#pragma once
// Which SDL renderer the window gets. A GPU draws through SDL's accelerated
// renderer; where the GL driver is a software rasteriser (no GPU: Mesa's
// llvmpipe and the like), SDL's own software renderer draws the same picture
// in a fraction of the time and memory, so the window uses that instead.

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform::sdl {

enum class RendererMode { Auto, Software, Gpu };

// "auto", "software" or "gpu"; nothing for any other word.
std::optional<RendererMode> ParseRendererMode(std::string_view word);

// A GL renderer string that names a rasteriser running on the processor.
bool IsSoftwareRasteriser(std::string_view glRenderer);

// Asks the GL driver for its renderer string in a child process, so that the
// driver's libraries never load into the game itself. Start it before any
// thread of the game runs (it forks); the game goes on with its own start
// meanwhile and takes the answer when it makes the renderer.
class GlProbe {
 public:
  GlProbe() = default;
  ~GlProbe();
  GlProbe(const GlProbe&) = delete;
  GlProbe& operator=(const GlProbe&) = delete;

  void Start();
  // The renderer string, or empty when there is no GL, the child failed or
  // took longer than `timeoutMs`.
  std::string Take(int timeoutMs);

 private:
  void Finish();
  pid_t pid_ = -1;
  int fd_ = -1;
};

// What the environment already tells about the GL driver, without loading
// it: true where it can only be a rasteriser on the processor (Mesa told to
// draw in software, or a Linux machine without any GPU device), false where
// only asking the driver tells.
bool KnownSoftwareGl();

// The video driver named by SDL_VIDEODRIVER draws nowhere (offscreen, dummy).
bool HeadlessVideoDriver(const char* name);

}  // namespace platform::sdl
