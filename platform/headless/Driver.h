#pragma once
// The scripted driver: runs the game without a window on a fixed time step,
// reads commands one a line and answers in JSON lines (docs/driver.md).

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace platform {

inline constexpr std::uint64_t kDefaultDriverSeed = 1;

struct DriverOptions {
  std::string script;      // empty: commands come from standard input
  std::string dataDir;     // empty: the desktop game's data directory
  std::string levelsFile;  // empty: the level list shipped with the game
  std::uint64_t seed = kDefaultDriverSeed;
  int fps = 60;            // the fixed step is 1/fps seconds
  std::string ads = "scripted";  // the outside services: scripted, house or none
  std::string shotsDir;    // where `screenshot` writes; empty: the working directory
};

// Why a `screenshot` name may not be used, or empty: it must be a relative
// path that stays below its folder (no "..", not absolute).
std::string ScreenshotNameProblem(const std::string& name);

// Reads `quillfen --headless [--script FILE] [--data-dir DIR] [--seed N]
// [--levels FILE] [--fps N] [--ads scripted|house|none] [--shots DIR]`. argv[0] is the program; "--headless" may stand
// anywhere and is skipped. On a bad command line returns nothing and puts
// the reason (with the usage) in `error`.
std::optional<DriverOptions> ParseDriverArgs(int argc, char** argv, std::string* error);
std::string DriverUsage();

// Saves the current picture to `file`; returns an error text, empty on success.
using ScreenshotFn = std::function<std::string(const std::string& file)>;

// Runs the script to its end or to `quit`. Returns 0 when every line was
// carried out, 1 when any line failed, 2 when the driver could not start
// (the reason goes to stderr). `screenshot` may be empty: `screenshot` lines
// then fail.
int RunDriver(const DriverOptions& options, ScreenshotFn screenshot);
// The same, writing the JSON lines to `out` instead of standard output.
int RunDriver(const DriverOptions& options, ScreenshotFn screenshot, std::ostream& out);

}  // namespace platform
