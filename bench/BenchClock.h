#pragma once

// What the desktop benches share: a scratch data folder and the two clocks
// they read (wall time of the monotonic clock, this process's processor time).

#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "tests/support/ScratchDir.h"

namespace bench {

// The shared scratch folder, named for the benches.
struct TempDir : scratch::ScratchDir {
  TempDir() : ScratchDir("qf-bench") {}
};

inline std::int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

inline double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace bench
