#pragma once
// The random seed of the crash tests' rounds: printed with every run, and
// taken from QF_CRASH_SEED=N to play the rounds of an earlier run again (the
// moments the kills land still depend on the machine).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace crashseed {

inline std::mt19937 SeededRng() {
  const char* given = ::getenv("QF_CRASH_SEED");
  const unsigned seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
  testing::Test::RecordProperty("seed", std::to_string(seed));
  std::printf("random seed %u\n", seed);
  return std::mt19937(seed);
}

}  // namespace crashseed
