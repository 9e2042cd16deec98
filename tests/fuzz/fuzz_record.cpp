// The level record reader and writer. Any text: the reader never fails
// unsafely, a readable record keeps every object on its board and within the
// record bounds, and writing it and reading it back gives the same record.
// The same bytes also build a record directly, which must survive a write
// and a read unchanged.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/core/LevelRecord.h"
#include "tests/fuzz/FuzzCheck.h"

using fuzzcheck::Show;

namespace {

bool SameRecord(const game::LevelRecord& a, const game::LevelRecord& b) {
  return a.autoValue == b.autoValue && a.moveCount == b.moveCount && a.width == b.width && a.height == b.height &&
         a.objects == b.objects;
}

std::size_t ObjectItems(std::string_view text) {
  const std::size_t pieces = game::SplitPieces(text, '#').size();
  return pieces > 5 ? pieces - 5 : 0;
}

void CheckReadable(std::string_view text) {
  const game::RecordReadResult read = game::ReadLevelRecord(text);
  FUZZ_CHECK(read.ok() == (read.error == game::RecordError::None), "ok() agrees with the error");
  if (read.sizeValid) FUZZ_CHECK(read.headerRead == 3, "a valid size comes after the whole header");
  if (!read.ok()) return;

  const game::LevelRecord& r = read.record;
  FUZZ_CHECK(r.width >= 0 && r.width <= game::kMaxBoardSide && r.height >= 0 && r.height <= game::kMaxBoardSide,
        "a readable board has a side of 0 to 128", Show(text));
  FUZZ_CHECK(text.size() <= game::kMaxRecordBytes, "a readable record is at most 64 KiB", Show(text));
  const std::size_t cells = static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height);
  FUZZ_CHECK(ObjectItems(text) <= 2 * cells, "a readable record has at most two object items per cell", Show(text));
  for (const game::LevelObject& o : r.objects) {
    FUZZ_CHECK(o.x >= 0 && o.x < r.width && o.z >= 0 && o.z < r.height, "every object stands on the board", Show(text));
  }

  const std::string rewritten = game::WriteLevelRecord(r);
  const game::RecordReadResult again = game::ReadLevelRecord(rewritten);
  FUZZ_CHECK(again.ok(), "a rewritten record reads", Show(text) + "\nrewritten: " + Show(rewritten));
  FUZZ_CHECK(SameRecord(again.record, r), "a rewritten record reads as the same record",
        Show(text) + "\nrewritten: " + Show(rewritten));
}

// A record built from the bytes: any hint without '#', any budget, a board
// up to the largest side, objects on it up to the item bound.
void CheckBuilt(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  game::LevelRecord r;
  r.width = in.ConsumeIntegralInRange<int>(0, game::kMaxBoardSide);
  r.height = in.ConsumeIntegralInRange<int>(0, game::kMaxBoardSide);
  r.moveCount = in.ConsumeIntegral<int>();
  for (char c : in.ConsumeRandomLengthString(64))
    if (c != '#') r.autoValue += c;
  const int cells = r.width * r.height;
  while (cells > 0 && in.remaining_bytes() > 0 && static_cast<int>(r.objects.size()) < 2 * cells) {
    const auto kind = static_cast<game::ObjectName>(in.ConsumeIntegralInRange<int>(0, 3));
    const int x = in.ConsumeIntegralInRange<int>(0, r.width - 1);
    const int z = in.ConsumeIntegralInRange<int>(0, r.height - 1);
    r.objects.push_back({kind, x, z});
  }
  const std::string text = game::WriteLevelRecord(r);
  if (text.size() > game::kMaxRecordBytes) return;  // too long to be read, by design
  const game::RecordReadResult read = game::ReadLevelRecord(text);
  FUZZ_CHECK(read.ok(), "a written record reads", Show(text) + "\nerror: " + std::string(game::RecordErrorText(read.error)));
  FUZZ_CHECK(SameRecord(read.record, r), "a written record reads as the record written", Show(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckReadable(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckBuilt(data, size);
  return 0;
}
