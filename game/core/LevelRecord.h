#pragma once
// The level record: one level as one '#'-separated line of text.
// Pure functions shared by play, the editor and the level tools.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/Types.h"

namespace game {

struct LevelObject {
  ObjectName kind;
  int x;
  int z;
  friend bool operator==(const LevelObject&, const LevelObject&) = default;
};

struct LevelRecord {
  std::string autoValue;  // hint sequence, may be empty
  int moveCount = 0;      // move budget
  int width = 0;
  int height = 0;
  std::vector<LevelObject> objects;  // in record order; unknown kinds skipped
};

// Why a record cannot be read. Sizes above kMaxBoardSide, records longer than
// kMaxRecordBytes and more than two object items per cell are refused, so
// that a hostile record cannot make the board builder exhaust memory or time
// (and a level that big could never be played anyway).
enum class RecordError {
  None,
  TooFewPieces,        // fewer than four header pieces
  HeaderNotInteger,    // budget, width or height is no integer
  NegativeSize,        // width or height below 0
  BoardTooLarge,       // width or height above kMaxBoardSide
  ItemWithoutBar,      // an object item without '|'
  CoordsWithoutComma,  // coordinates without ','
  CoordNotNumber,      // a coordinate that is no number
  CellOutsideBoard,    // a cell outside width x height
  RecordTooLong,       // more than kMaxRecordBytes of text
  TooManyObjects,      // more object items than twice the board's cells
};

inline constexpr int kMaxBoardSide = 128;
inline constexpr std::size_t kMaxRecordBytes = 64 * 1024;

std::string_view RecordErrorText(RecordError error);

// The reader stops at the first fault but keeps what it read before it, so
// the play scene can show the budget and floor that precede a bad item.
struct RecordReadResult {
  LevelRecord record;
  int headerRead = 0;      // 0..3: budget, width, height parsed in that order
  bool sizeValid = false;  // width and height accepted: the floor may be built
  RecordError error = RecordError::None;
  std::size_t errorItem = 0;  // index among the object items where it failed
  bool ok() const { return error == RecordError::None; }
};

RecordReadResult ReadLevelRecord(std::string_view text);

// autoValue#budget#width#height#K|x,z#...# with every piece followed by '#'.
std::string WriteLevelRecord(const LevelRecord& record);

// A record as the editor's test and save rewrite it: the hint and the
// budget, and the board pieces after them kept as they stand (items this
// version does not know included), each followed by '#'.
struct RecordHead {
  std::string autoValue;
  int moveCount = 0;
  std::string board;
};
// Nothing when the text has no budget.
std::optional<RecordHead> ReadRecordHead(std::string_view text);
std::string WriteRecordHead(const RecordHead& head);

// A header field's integer: surrounding white space and one sign allowed,
// int32 overflow is no integer.
std::optional<int> ParseRecordInt(std::string_view text);

// Splits at every separator; empty pieces stay.
std::vector<std::string_view> SplitPieces(std::string_view text, char separator);

}  // namespace game
