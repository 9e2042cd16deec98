#pragma once
// Which SDL renderer the window gets. A GPU draws through SDL's accelerated
// renderer; where the GL driver is a software rasteriser (no GPU: Mesa's
// llvmpipe and the like), SDL's own software renderer draws the same picture
// in a fraction of the time and memory, so the window uses that instead:
// told by the machine having no GPU device at all, or else by the name of
// the GL renderer once SDL has made it.

#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>

namespace platform::sdl {

enum class RendererMode { Auto, Software, Gpu };

// "auto", "software" or "gpu"; nothing for any other word.
std::optional<RendererMode> ParseRendererMode(std::string_view word);

// A GL renderer string that names a rasteriser running on the processor.
bool IsSoftwareRasteriser(std::string_view glRenderer);

// The GL renderer string of the context an SDL renderer draws with (its
// opengl and opengles2 back ends); empty for any other renderer.
std::string GlRendererOf(SDL_Renderer* renderer);

// The renderer draws on the processor (SDL's software renderer).
bool IsSoftwareRenderer(SDL_Renderer* renderer);

// What the environment already tells about the GL driver, without loading
// it: true where it can only be a rasteriser on the processor (Mesa told to
// draw in software, or a Linux machine without any GPU device), false where
// only asking the driver tells.
bool KnownSoftwareGl();

// The video driver named by SDL_VIDEODRIVER draws nowhere (offscreen, dummy).
bool HeadlessVideoDriver(const char* name);

}  // namespace platform::sdl
