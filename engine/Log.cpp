#include "engine/Log.h"

#include <cstdio>

namespace engine {
namespace {
std::vector<std::string> g_lines;
bool g_echo = false;
}  // namespace

void Log(std::string line) {
  if (g_echo) std::fprintf(stderr, "%s\n", line.c_str());
  // Bounded, so a runaway error cannot eat memory between dumps.
  if (g_lines.size() < 10000) g_lines.push_back(std::move(line));
}

std::vector<std::string> TakeLog() {
  std::vector<std::string> out;
  out.swap(g_lines);
  return out;
}

void SetLogEcho(bool toStderr) { g_echo = toStderr; }

}  // namespace engine
