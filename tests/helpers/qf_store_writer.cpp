// Writes to a store in a loop until it is killed, telling its parent on
// stdout about every write that has returned. The crash test kills it at
// random moments and then checks that nothing it was told about is lost.
//
//   qf_store_writer prefs FILE FIRST   key "k<i>" for i = FIRST, FIRST+1, ...
//                                      as int i, float i + 0.25 or string
//                                      "value <i>" by i % 3, then "last" = i
//   qf_store_writer level DIR A B      replaces DIR/LevelData.txt with the
//                                      content of file A, then B, then A ...

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Files.h"
#include "engine/PrefStore.h"
#include "game/core/DataWriteRead.h"

namespace {

// One write(2) per line: the parent sees a line whole or not at all.
void Tell(const std::string& line) {
  const std::string out = line + "\n";
  if (::write(STDOUT_FILENO, out.data(), out.size()) != static_cast<ssize_t>(out.size())) std::_Exit(4);
}

std::string Slurp(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return std::move(out).str();
}

int Prefs(const char* file, long first) {
  std::string message;
  auto store = engine::OpenSqlitePrefStore(file, &message);
  if (!message.empty()) {
    Tell("!" + message);
    return 2;
  }
  for (long i = first;; ++i) {
    const std::string key = std::string("k").append(std::to_string(i));
    switch (i % 3) {
      case 0: store->SetInt(key, static_cast<int>(i)); break;
      case 1: store->SetFloat(key, static_cast<float>(i) + 0.25f); break;
      default: store->SetString(key, std::string("value ").append(std::to_string(i))); break;
    }
    if (const std::string e = store->LastWriteError(); !e.empty()) {
      Tell("!" + e);
      return 3;
    }
    store->SetInt("last", static_cast<int>(i));
    if (const std::string e = store->LastWriteError(); !e.empty()) {
      Tell("!" + e);
      return 3;
    }
    Tell(std::to_string(i));
  }
}

int Level(const char* dir, const char* a, const char* b) {
  engine::Files::SetDataDirectory(dir);
  const std::string contents[2] = {Slurp(a), Slurp(b)};
  try {
    for (long n = 0;; ++n) {
      game::DataWriteRead::WriteString(contents[n % 2], game::DataWriteRead::kMyLevelsFile);
      Tell(std::to_string(n));
    }
  } catch (const std::exception& e) {
    Tell(std::string("!") + e.what());
    return 3;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "prefs" && argc == 4) return Prefs(argv[2], std::atol(argv[3]));
  if (mode == "level" && argc == 5) return Level(argv[2], argv[3], argv[4]);
  std::fprintf(stderr, "usage: qf_store_writer prefs FILE FIRST | level DIR A B\n");
  return 1;
}
