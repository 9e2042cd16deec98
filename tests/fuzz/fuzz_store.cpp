// The level store against a model of the user's file as a list of lines.
// The bytes pick a starting content and a run of operations: read line n,
// count, append a record, write the whole file, remove blank lines, delete
// the file. After each one the store must agree with the model, and the
// file on disk must read back as the model's lines.

#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Errors.h"
#include "engine/Files.h"
#include "game/core/DataWriteRead.h"
#include "tests/fuzz/FuzzCheck.h"

namespace fs = std::filesystem;
namespace store = game::DataWriteRead;
using fuzzcheck::Show;

namespace {

constexpr std::string_view kFile = store::kMyLevelsFile;
std::string gPath;

// --- the model: its own, plain reading of the line rules ---------------------

// "\r\n", "\n" and "\r" each end a line; a break at the very end begins no
// further line.
std::vector<std::string> ModelLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string current;
  bool open = false;  // characters since the last break
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(current);
      current.clear();
      open = false;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += c;
      open = true;
    }
  }
  if (open) lines.push_back(current);
  return lines;
}

// One code point of well-formed UTF-8 at `i` (shortest form, no surrogate,
// at most U+10FFFF), or nothing.
std::optional<std::uint32_t> DecodeStrict(std::string_view s, std::size_t& i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = b(i);
  if (b0 < 0x80) return i += 1, b0;
  std::size_t len = 0;
  std::uint32_t cp = 0, min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) len = 2, cp = b0 & 0x1F, min = 0x80;
  else if (b0 >= 0xE0 && b0 <= 0xEF) len = 3, cp = b0 & 0x0F, min = 0x800;
  else if (b0 >= 0xF0 && b0 <= 0xF4) len = 4, cp = b0 & 0x07, min = 0x10000;
  else return std::nullopt;
  if (i + len > s.size()) return std::nullopt;
  for (std::size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  i += len;
  return cp;
}

bool ModelSpace(std::uint32_t c) {
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return true;
  if (c >= 0x2000 && c <= 0x200A) return true;
  for (std::uint32_t s : {0x85u, 0xA0u, 0x1680u, 0x2028u, 0x2029u, 0x202Fu, 0x205Fu, 0x3000u})
    if (c == s) return true;
  return false;
}

bool ModelBlank(std::string_view line) {
  for (std::size_t i = 0; i < line.size();) {
    const std::optional<std::uint32_t> cp = DecodeStrict(line, i);
    if (!cp || !ModelSpace(*cp)) return false;
  }
  return true;
}

struct Model {
  bool exists = false;
  std::vector<std::string> lines;
};

std::string Describe(const Model& m) {
  std::string out = m.exists ? "model lines:" : "model: no file";
  for (const std::string& l : m.lines) out += "\n  [" + Show(l, 120) + "]";
  return out;
}

std::optional<std::string> DiskContent() {
  std::ifstream in(gPath, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return std::move(out).str();
}

void Agree(const Model& m, const char* after) {
  const std::optional<std::string> disk = DiskContent();
  FUZZ_CHECK(disk.has_value() == m.exists, "the file exists exactly when the model says so", after);
  if (!disk) return;
  FUZZ_CHECK(ModelLines(*disk) == m.lines, "the file holds the model's lines",
        std::string(after) + "\nfile: " + Show(*disk) + "\n" + Describe(m));
}

// A record-like line: no line break inside and never empty, as every writer
// of the file gives AppendString (an empty line appended to a file that ends
// in a lone "\r" would only turn that "\r" into "\r\n").
std::string OneLine(FuzzedDataProvider& in) {
  std::string s;
  for (char c : in.ConsumeRandomLengthString(80))
    if (c != '\n' && c != '\r') s += c;
  return s.empty() ? std::string("#") : s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Writes are flushed to the device; a memory-backed folder keeps that fast.
  const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string tmpl = (base / "qf-fuzz-store-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  engine::Files::SetDataDirectory(tmpl);
  gPath = engine::Files::PathFor(kFile);
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(fs::path(gPath).parent_path(), ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  Model m;
  std::error_code ec;
  fs::remove(gPath, ec);
  if (in.ConsumeBool()) {
    const std::string start = in.ConsumeRandomLengthString(400);
    std::ofstream(gPath, std::ios::binary) << start;
    m = {true, ModelLines(start)};
  }
  Agree(m, "at the start");

  for (int op = 0; op < 12 && in.remaining_bytes() > 0; ++op) {
    switch (in.ConsumeIntegralInRange<int>(0, 6)) {
      case 0: {
        const int n = in.ConsumeIntegralInRange<int>(-1, static_cast<int>(m.lines.size()) + 1);
        const std::optional<std::string> got = store::ReadMylevelString(n, kFile);
        m.exists = true;
        std::optional<std::string> want;
        if (n >= 1 && n <= static_cast<int>(m.lines.size())) want = m.lines[static_cast<std::size_t>(n) - 1];
        FUZZ_CHECK(got == want, "ReadMylevelString gives the model's line n",
              "n = " + std::to_string(n) + ", got " + (got ? "[" + Show(*got) + "]" : "no record") + "\n" +
                  Describe(m));
        break;
      }
      case 1: {
        const std::string line = OneLine(in);
        store::AppendString(line, kFile);
        m.exists = true;
        m.lines.push_back(line);
        Agree(m, "after AppendString");
        const std::optional<std::string> disk = DiskContent();
        FUZZ_CHECK(disk && !disk->empty() && disk->back() == '\n', "an append ends the file with a line break");
        break;
      }
      case 2: {
        bool threw = false;
        try {
          store::RemoveLines(kFile);
        } catch (const engine::StorageError&) {
          threw = true;
        }
        FUZZ_CHECK(threw == !m.exists, "RemoveLines fails exactly on a missing file");
        if (!m.exists) break;
        std::vector<std::string> kept;
        for (const std::string& l : m.lines)
          if (!ModelBlank(l)) kept.push_back(l);
        m.lines = kept;
        Agree(m, "after RemoveLines");
        const std::optional<std::string> disk = DiskContent();
        FUZZ_CHECK(disk && (disk->empty() || disk->back() == '\n'), "RemoveLines ends every line with a break");
        break;
      }
      case 3: {
        const std::string text = in.ConsumeRandomLengthString(200);
        store::WriteString(text, kFile);
        m = {true, ModelLines(text)};
        FUZZ_CHECK(DiskContent() == text, "WriteString leaves exactly its text");
        break;
      }
      case 4:
        FUZZ_CHECK(store::MyLevelLineCount(kFile) == static_cast<int>(m.lines.size()),
              "MyLevelLineCount is the model's line count", Describe(m));
        m.exists = true;
        break;
      case 5:
        store::RemoveFile(kFile);
        m = {};
        break;
      default:
        FUZZ_CHECK(ModelLines(store::ReadAllString(kFile)) == m.lines, "ReadAllString holds the model's lines",
              Describe(m));
        m.exists = true;
        break;
    }
    Agree(m, "after an operation");
  }
  return 0;
}
