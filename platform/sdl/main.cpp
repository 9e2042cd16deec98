// Stand-in until the desktop front end lands: only the scripted driver runs.

#include <cstdio>
#include <string_view>

#include "platform/headless/Driver.h"

int main(int argc, char** argv) {
  bool headless = false;
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--headless") headless = true;
  if (!headless) {
    std::fprintf(stderr, "desktop not built yet\n");
    return 1;
  }
  std::string error;
  auto options = platform::ParseDriverArgs(argc, argv, &error);
  if (!options) {
    std::fprintf(stderr, "quillfen: %s\n", error.c_str());
    return 2;
  }
  return platform::RunDriver(*options, {});
}
