/*
 * Answers, from a mode word, the environment, device nodes or a finished SDL renderer, whether
 * drawing runs on the processor. KnownSoftwareGl needs no renderer and puts GALLIUM_DRIVER through
 * IsSoftwareRasteriser, the same name test that fits the string GlRendererOf returns. GlRendererOf
 * needs a created renderer, on the thread where its GL context is current. The functions share no
 * state.
 */
#include "platform/sdl/RendererChoice.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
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
  // Lower case on both sides lets a name match in any spelling; the unsigned char parameter keeps
  // bytes above 127 from reaching tolower as negative values, which is undefined.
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
  // Unset, empty, "0" and "false" count as off; any other value counts as on.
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
  // With `ec`, a missing /dev/dri yields an empty range instead of an exception, so control falls
  // through to true.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    // Prefixes, since the nodes are numbered: "card0" and "renderD128" match, "by-path" does not.
    if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return false;
  }
  return true;
#else
  return false;
#endif
}

bool IsSoftwareRenderer(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  // A renderer that cannot be queried counts as software.
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  return (info.flags & SDL_RENDERER_SOFTWARE) != 0 || (info.name && std::strcmp(info.name, "software") == 0);
}

std::string GlRendererOf(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return {};
  // Six characters cover both "opengl" and "opengles2".
  if (std::strncmp(info.name, "opengl", 6) != 0) return {};
  // SDL's GL renderers leave their context current on this thread.
  if (!SDL_GL_GetCurrentContext()) return {};
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get ? get(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : std::string();
}

}  // namespace platform::sdl
