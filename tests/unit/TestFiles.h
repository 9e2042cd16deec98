#pragma once
// Scratch directories and whole-file helpers shared by the tests.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/ScratchDir.h"

namespace testfiles {

namespace fs = std::filesystem;

// A fresh directory of its own, removed with everything in it at the end.
struct TempDir : scratch::ScratchDir {
  explicit TempDir(const std::string& prefix = "qf") : ScratchDir(prefix) {}
};

inline std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return std::move(out).str();
}

inline void WriteBytes(const fs::path& p, const std::string& data) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << data;
}

}  // namespace testfiles
