/*
 * Pins down the text form of a level record, hint#budget#width#height# and then items such as
 * P|0,0#, from both sides: what ReadLevelRecord takes, skips or refuses, and what WriteLevelRecord
 * puts out. Two tables drive the parameterised suites, one of records that read and one of records
 * that fail with a known fault after a known prefix. The limits on length and item count have
 * their own test, as their texts are built at run time. The remaining tests cover the pieces
 * underneath: splitting, error texts and the letters for kinds and directions.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game/core/LevelRecord.h"
#include "game/core/Types.h"

namespace game {

// Failures show objects as the record writes them.
static void PrintTo(const LevelObject& o, std::ostream* os) { *os << ObjectLetter(o.kind) << '|' << o.x << ',' << o.z; }

namespace {

// Holds each of the four kinds once and is spelled just as the writer spells it, so the same text
// serves the read test and the byte for byte round trip.
constexpr const char* kExample = "RU#4#3#3#P|0,0#E|0,2#D|1,2#S|2,0#";

TEST(LevelRecordRead, ExampleRecord) {
  const RecordReadResult r = ReadLevelRecord(kExample);
  ASSERT_TRUE(r.ok()) << RecordErrorText(r.error);
  EXPECT_EQ(r.record.autoValue, "RU");
  EXPECT_EQ(r.record.moveCount, 4);
  EXPECT_EQ(r.record.width, 3);
  EXPECT_EQ(r.record.height, 3);
  // Counts the numbers read after the hint, so 3 stands for budget, width and height.
  EXPECT_EQ(r.headerRead, 3);
  EXPECT_TRUE(r.sizeValid);
  const std::vector<LevelObject> expected = {{ObjectName::Player, 0, 0},
                                             {ObjectName::Enemy, 0, 2},
                                             {ObjectName::Door, 1, 2},
                                             {ObjectName::Static, 2, 0}};
  // Compared as a sequence: objects must come out in the order the record lists them.
  EXPECT_EQ(r.record.objects, expected);
}

// Records that read: what comes out, especially which items survive.
struct GoodCase {
  // Becomes part of the test's name, so it must be unique in the table and use only letters,
  // digits and underscores.
  const char* name;
  const char* text;
  std::string autoValue;
  int moveCount, width, height;
  // The items that survive, in record order. A skipped kind leaves no gap or placeholder.
  std::vector<LevelObject> objects;
};
// Cases print as their name, so test listings stay short and stable.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }

// Carries no state of its own; it only gives the test GetParam().
class LevelRecordGood : public testing::TestWithParam<GoodCase> {};

// A record with skipped items or an ignored last piece still counts as a full success, so the
// error, headerRead and sizeValid are held to the same values for every row.
TEST_P(LevelRecordGood, Reads) {
  const GoodCase& c = GetParam();
  const RecordReadResult r = ReadLevelRecord(c.text);
  ASSERT_TRUE(r.ok()) << RecordErrorText(r.error) << " at item " << r.errorItem;
  EXPECT_EQ(r.record.autoValue, c.autoValue);
  EXPECT_EQ(r.record.moveCount, c.moveCount);
  EXPECT_EQ(r.record.width, c.width);
  EXPECT_EQ(r.record.height, c.height);
  EXPECT_EQ(r.record.objects, c.objects);
  EXPECT_EQ(r.headerRead, 3);
  EXPECT_TRUE(r.sizeValid);
}

const ObjectName P = ObjectName::Player;
const ObjectName D = ObjectName::Door;
const ObjectName S = ObjectName::Static;

// Some rows turn on a single character. In "RU#4#3#3" the height is the last piece and is still
// read, because only items lose their last piece. "P|1,2,3|junk" gives (1,2): whatever follows the
// second number or the second bar is dropped. "X|9,-4" lies off the board but is skipped by its
// kind before its cell is judged. 0.3e1 is 3, and 1E-50 and -1e-9 both truncate to 0. The budget
// may be negative down to the lowest int, while a side of 128 has 127 as its last index.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelRecordGood,
    testing::Values(
        // The last piece is ignored, so a missing final '#' loses the block.
        GoodCase{"NoFinalHash", "RU#4#3#3#P|0,0#E|0,2#D|1,2#S|2,0", "RU", 4, 3, 3,
                 {{P, 0, 0}, {ObjectName::Enemy, 0, 2}, {D, 1, 2}}},
        GoodCase{"EmptyBoard", "#5#4#4#", "", 5, 4, 4, {}},
        GoodCase{"ExactlyFourPieces", "RU#4#3#3", "RU", 4, 3, 3, {}},
        GoodCase{"LastPieceIgnoredWhateverItHolds", "#4#3#3#P|0,0#garbage without bar", "", 4, 3, 3, {{P, 0, 0}}},
        GoodCase{"UnknownKindSkipped", "#5#3#3#X|1,1#P|0,0#", "", 5, 3, 3, {{P, 0, 0}}},
        GoodCase{"KindIsCaseSensitive", "#5#3#3#p|1,1#d|0,0#D |2,2#P|0,0#", "", 5, 3, 3, {{P, 0, 0}}},
        GoodCase{"UnknownKindOffBoardStillSkipped", "#5#3#3#X|9,-4#P|2,2#", "", 5, 3, 3, {{P, 2, 2}}},
        GoodCase{"FurtherPartsIgnored", "#1#4#4#P|1,2,3|junk#S|3,0|x|y#", "", 1, 4, 4, {{P, 1, 2}, {S, 3, 0}}},
        GoodCase{"WhiteSpaceAndSigns", "RU# +4 #\t3\t#+3 #P| 1 ,+2 #", "RU", 4, 3, 3, {{P, 1, 2}}},
        // Truncated toward zero: -0.5 lands in column 0, not -1.
        GoodCase{"CoordinatesTruncated", "#1#4#4#P|1.9,0.2#S|-0.5,3.99#D|.5,2.#", "", 1, 4, 4,
                 {{P, 1, 0}, {S, 0, 3}, {D, 0, 2}}},
        GoodCase{"ExponentAndUnderflow", "#1#4#4#P|2e0,1E-50#S|0.3e1,-1e-9#", "", 1, 4, 4, {{P, 2, 0}, {S, 3, 0}}},
        GoodCase{"LeadingZerosAreNoOverflow", "#000000000000000000007#0004#4#P|0000000000000000000003,0#", "", 7, 4, 4,
                 {{P, 3, 0}}},
        GoodCase{"HeaderLimits", "#-2147483648#128#128#P|127,127#", "", -2147483648, 128, 128, {{P, 127, 127}}},
        GoodCase{"ZeroSizeBoardWithoutItems", "#0#0#0#", "", 0, 0, 0, {}},
        // A built-in line cut at "\n" only keeps its '\r' in the ignored last piece.
        GoodCase{"CarriageReturnInLastPiece", "L#2#2#1#P|1,0#D|0,0#\r", "L", 2, 2, 1, {{P, 1, 0}, {D, 0, 0}}},
        GoodCase{"HintIsTakenUnchanged", " r u x #1#1#1#", " r u x ", 1, 1, 1, {}}),
    [](const testing::TestParamInfo<GoodCase>& info) { return std::string(info.param.name); });

// Records that cannot be read: which fault, and what was read before it.
struct BadCase {
  const char* name;
  const char* text;
  RecordError error;
  // How many of the three numbers parsed as integers. A negative or too large side still gives 3,
  // since the range is judged only after all three are read.
  int headerRead;
  // True once both sides are within range, which means that the fault lies in the items.
  bool sizeValid;
  // Counted from 0 over all items, skipped kinds included: in "P|0,0##S|1,1#" the empty item is
  // number 1.
  std::size_t errorItem;
  // Usually the good items before the fault, but 0 when there are too many items, even though
  // errorItem is then above 0.
  std::size_t objectsKept;
  int moveCount;  // read before the fault (0 when not reached)
};
// Cases print as their name, so test listings stay short and stable.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class LevelRecordBad : public testing::TestWithParam<BadCase> {};

// A failed read still hands back what it had gathered, and callers may show it, so the prefix is
// checked as closely as the error.
TEST_P(LevelRecordBad, FailsAndKeepsPrefix) {
  const BadCase& c = GetParam();
  const RecordReadResult r = ReadLevelRecord(c.text);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error, c.error) << RecordErrorText(r.error);
  EXPECT_EQ(r.headerRead, c.headerRead);
  EXPECT_EQ(r.sizeValid, c.sizeValid);
  // The index has a meaning only for a fault in an item, so the zeros in the header rows are not
  // compared.
  if (c.sizeValid) {
    EXPECT_EQ(r.errorItem, c.errorItem);
  }
  EXPECT_EQ(r.record.objects.size(), c.objectsKept);
  EXPECT_EQ(r.record.moveCount, c.moveCount);
}

using E = RecordError;

// The rows show the order of the checks. Budget, width and height are parsed in turn, then the
// sides are judged, then the items. An item needs its bar, then a comma, then two numbers, and
// only then do its kind and cell matter. "P|1|2,0" fails at the comma because the part between the
// bars is just "1". 4294967299 is 2^32 + 3 and would pass as width 3 if it wrapped. 1e30 and
// -1e999 count as numbers, so they fail as cells off the board. With two cells the limit is four
// items, so the fifth, number 4, is the fault.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelRecordBad,
    testing::Values(
        BadCase{"EmptyText", "", E::TooFewPieces, 0, false, 0, 0, 0},
        BadCase{"OnlyHint", "RU", E::TooFewPieces, 0, false, 0, 0, 0},
        // The budget is read before the missing width is noticed.
        BadCase{"BudgetOnly", "RU#4", E::TooFewPieces, 1, false, 0, 0, 4},
        BadCase{"NoHeight", "RU#4#3", E::TooFewPieces, 2, false, 0, 0, 4},
        BadCase{"BudgetNotInteger", "#x#3#3#", E::HeaderNotInteger, 0, false, 0, 0, 0},
        BadCase{"BudgetEmpty", "##3#3#", E::HeaderNotInteger, 0, false, 0, 0, 0},
        BadCase{"WidthDecimal", "#4#3.0#3#", E::HeaderNotInteger, 1, false, 0, 0, 4},
        BadCase{"HeightExponent", "#4#3#3e0#", E::HeaderNotInteger, 2, false, 0, 0, 4},
        BadCase{"WhiteSpaceInsideNumber", "#4 4#3#3#", E::HeaderNotInteger, 0, false, 0, 0, 0},
        BadCase{"DoubleSign", "#+-4#3#3#", E::HeaderNotInteger, 0, false, 0, 0, 0},
        BadCase{"SignOnly", "#-#3#3#", E::HeaderNotInteger, 0, false, 0, 0, 0},
        BadCase{"BudgetOverflow", "#2147483648#3#3#", E::HeaderNotInteger, 0, false, 0, 0, 0},
        BadCase{"WidthOverflowNotWrapped", "#4#4294967299#3#", E::HeaderNotInteger, 1, false, 0, 0, 4},
        BadCase{"NegativeWidth", "#4#-1#3#P|0,0#", E::NegativeSize, 3, false, 0, 0, 4},
        BadCase{"NegativeHeight", "#4#3#-1#", E::NegativeSize, 3, false, 0, 0, 4},
        BadCase{"HugeWidth", "#4#2000000000#3#", E::BoardTooLarge, 3, false, 0, 0, 4},
        BadCase{"HeightJustTooLarge", "#4#1#129#", E::BoardTooLarge, 3, false, 0, 0, 4},
        // An empty item has no '|': two '#' in a row after the header.
        BadCase{"EmptyFirstItem", "#4#3#3##", E::ItemWithoutBar, 3, true, 0, 0, 4},
        BadCase{"EmptyItemAfterGood", "#4#3#3#P|0,0##S|1,1#", E::ItemWithoutBar, 3, true, 1, 1, 4},
        BadCase{"UnknownKindWithoutBar", "#4#3#3#X#", E::ItemWithoutBar, 3, true, 0, 0, 4},
        BadCase{"NoComma", "#4#3#3#P|1#", E::CoordsWithoutComma, 3, true, 0, 0, 4},
        BadCase{"CommaAfterSecondBar", "#4#3#3#P|1|2,0#", E::CoordsWithoutComma, 3, true, 0, 0, 4},
        BadCase{"EmptyX", "#4#3#3#P|,0#", E::CoordNotNumber, 3, true, 0, 0, 4},
        BadCase{"EmptyZ", "#4#3#3#P|0,#", E::CoordNotNumber, 3, true, 0, 0, 4},
        BadCase{"LetterCoordinate", "#4#3#3#P|a,0#", E::CoordNotNumber, 3, true, 0, 0, 4},
        BadCase{"Infinity", "#4#3#3#P|inf,0#", E::CoordNotNumber, 3, true, 0, 0, 4},
        BadCase{"NotANumber", "#4#3#3#P|0,NaN#", E::CoordNotNumber, 3, true, 0, 0, 4},
        BadCase{"BareExponent", "#4#3#3#P|1e,0#", E::CoordNotNumber, 3, true, 0, 0, 4},
        BadCase{"HexCoordinate", "#4#3#3#P|0x1,0#", E::CoordNotNumber, 3, true, 0, 0, 4},
        BadCase{"DotOnly", "#4#3#3#P|.,0#", E::CoordNotNumber, 3, true, 0, 0, 4},
        // Coordinates are read before the kind is compared.
        BadCase{"UnknownKindBadCoordinate", "#4#3#3#X|a,0#", E::CoordNotNumber, 3, true, 0, 0, 4},
        // The play scene has shown the budget and built the floor by then.
        BadCase{"FirstItemOffBoard", "#4#3#3#P|3,0#", E::CellOutsideBoard, 3, true, 0, 0, 4},
        BadCase{"NegativeColumn", "#4#3#3#P|-1,0#", E::CellOutsideBoard, 3, true, 0, 0, 4},
        BadCase{"RowAtHeight", "#4#3#3#S|0,3#", E::CellOutsideBoard, 3, true, 0, 0, 4},
        BadCase{"HugeCoordinate", "#4#3#3#P|1e30,0#", E::CellOutsideBoard, 3, true, 0, 0, 4},
        BadCase{"BeyondFloat", "#4#3#3#P|0,-1e999#", E::CellOutsideBoard, 3, true, 0, 0, 4},
        // A board of no cells holds no item: any item is one too many.
        BadCase{"ZeroSizeBoardWithItem", "#4#0#0#P|0,0#", E::TooManyObjects, 3, true, 0, 0, 4},
        // At most two items per cell, unknown kinds counted; none is kept.
        BadCase{"ThreeItemsOnOneCell", "#4#1#1#P|0,0#S|0,0#D|0,0#", E::TooManyObjects, 3, true, 2, 0, 4},
        BadCase{"SkippedKindsCount", "#4#2#1#X|0,0#X|0,0#X|0,0#X|0,0#P|0,0#", E::TooManyObjects, 3, true, 4, 0, 4},
        BadCase{"KeepsItemsBeforeFault", "#4#3#3#P|0,0#S|1,1#D|5,5#E|2,2#", E::CellOutsideBoard, 3, true, 2, 2, 4}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// The two bounds on a record's size, at and just past each limit. Nothing of
// an over-long record is read, so no budget shows and no floor is built.
TEST(LevelRecordBounds, LengthAndItemCount) {
  const std::string header = "#4#1#1#";
  // Filled up so that hint and header together make exactly kMaxRecordBytes; one more R goes over
  // the limit.
  const std::string longestHint(kMaxRecordBytes - header.size(), 'R');
  struct Case {
    const char* name;
    std::string text;
    RecordError error;
    int headerRead;
    std::size_t objects;
  };
  // The item limit is twice the number of cells: a 2 by 1 board takes four and refuses the fifth.
  // On the 1 by 1 board the third item has no final '#', so it is the ignored last piece and does
  // not count towards the limit of two.
  const Case cases[] = {
      {"longest readable record", longestHint + header, E::None, 3, 0},
      {"one byte longer", longestHint + "R" + header, E::RecordTooLong, 0, 0},
      {"long by its items", "#4#128#128#" + [] {
         // The items alone pass the limit before the header is added. Cell (127,127) is the last
         // one on a 128 by 128 board, so no item is at fault by its position.
         std::string items;
         while (items.size() <= kMaxRecordBytes) items += "S|127,127#";
         return items;
       }(), E::RecordTooLong, 0, 0},
      {"two items per cell", "#4#2#1#P|0,0#D|0,0#S|1,0#E|1,0#", E::None, 3, 4},
      {"two items per cell and an ignored last piece", "#4#1#1#P|0,0#D|0,0#S|0,0", E::None, 3, 2},
      {"one item more", "#4#2#1#P|0,0#D|0,0#S|1,0#E|1,0#S|1,0#", E::TooManyObjects, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RecordReadResult r = ReadLevelRecord(c.text);
    EXPECT_EQ(r.error, c.error) << RecordErrorText(r.error);
    EXPECT_EQ(r.headerRead, c.headerRead);
    EXPECT_EQ(r.record.objects.size(), c.objects);
    // In the row that is one byte too long the hint is nearly the whole text, so an empty
    // autoValue shows that the length is judged before the first piece is stored.
    if (c.error == E::RecordTooLong) {
      EXPECT_FALSE(r.sizeValid);
      EXPECT_EQ(r.record.moveCount, 0);
      EXPECT_TRUE(r.record.autoValue.empty());
    }
  }
}

TEST(LevelRecordWrite, ExampleRecordRoundTrips) {
  const RecordReadResult r = ReadLevelRecord(kExample);
  ASSERT_TRUE(r.ok());
  // Holds only for text already in the writer's form. " +4 " reads as 4 and would come back
  // without its sign and spaces.
  EXPECT_EQ(WriteLevelRecord(r.record), kExample);
}

TEST(LevelRecordWrite, EveryPieceFollowedByHash) {
  // An empty record still has its empty hint and three zeros, each closed by '#'.
  EXPECT_EQ(WriteLevelRecord(LevelRecord{}), "#0#0#0#");
  LevelRecord record{"LRUD", 12, 8, 8, {{ObjectName::Door, 0, 7}, {ObjectName::Static, 7, 0}}};
  const std::string text = WriteLevelRecord(record);
  // The '#' after the last object is needed: the reader ignores the last piece, so without it the
  // block at (7,0) would be lost on the way back.
  EXPECT_EQ(text, "LRUD#12#8#8#D|0,7#S|7,0#");
  const RecordReadResult back = ReadLevelRecord(text);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.record.autoValue, record.autoValue);
  EXPECT_EQ(back.record.moveCount, record.moveCount);
  EXPECT_EQ(back.record.objects, record.objects);
}

TEST(LevelRecordError, EveryErrorHasItsOwnText) {
  // Kept by hand: a new RecordError has to be added here too, or its text goes unchecked.
  const RecordError all[] = {E::None, E::TooFewPieces, E::HeaderNotInteger, E::NegativeSize, E::BoardTooLarge,
                             E::ItemWithoutBar, E::CoordsWithoutComma, E::CoordNotNumber, E::CellOutsideBoard,
                             E::RecordTooLong, E::TooManyObjects};
  // Views compare by content, so two errors with the same words fall together and leave the set
  // smaller than the list.
  std::set<std::string_view> texts;
  for (RecordError e : all) {
    EXPECT_FALSE(RecordErrorText(e).empty());
    texts.insert(RecordErrorText(e));
  }
  EXPECT_EQ(texts.size(), std::size(all));
}

TEST(LevelRecordSplit, EmptyPiecesStay) {
  // Four separators give five pieces, the empty ones at both ends included. The reader depends on
  // this: an empty hint keeps its place before the budget, and an empty item is reported instead
  // of vanishing.
  const std::vector<std::string_view> expected = {"", "a", "", "b", ""};
  EXPECT_EQ(SplitPieces("#a##b#", '#'), expected);
  // Empty text is one empty piece, not none.
  EXPECT_EQ(SplitPieces("", '#'), std::vector<std::string_view>{""});
}

TEST(ObjectLetters, RoundTripAndExactMatch) {
  for (ObjectName kind : {ObjectName::Door, ObjectName::Player, ObjectName::Static, ObjectName::Enemy}) {
    // ObjectFromLetter takes text and not a single character, so the letter needs its closing
    // zero.
    const char letter[] = {ObjectLetter(kind), '\0'};
    EXPECT_EQ(ObjectFromLetter(letter), kind);
    EXPECT_EQ(ObjectFromTag(ObjectTag(kind)), kind);
    // A tag begins with the letter its kind has in a record, so the two tables must change
    // together.
    EXPECT_EQ(ObjectTag(kind).front(), letter[0]);
  }
  // The whole text has to match: a longer text that begins with a valid letter, the lower case
  // letter and the empty text all give no kind.
  for (const char* other : {"", "d", "DD", "D ", "X", "Back"}) EXPECT_FALSE(ObjectFromLetter(other)) << other;
  EXPECT_FALSE(ObjectFromTag(kTagBack));
}

TEST(DirectionLetters, HintLettersRoundTrip) {
  for (DirectionName dir : {DirectionName::Left, DirectionName::Right, DirectionName::Up, DirectionName::Down}) {
    EXPECT_EQ(DirectionFromLetter(DirectionLetter(dir)), dir);
  }
  // Center has no letter. Since '\0' reads back as no direction, Center is the one value here that
  // does not survive the round trip.
  EXPECT_EQ(DirectionLetter(DirectionName::Center), '\0');
  EXPECT_FALSE(DirectionFromLetter('l'));
  EXPECT_FALSE(DirectionFromLetter('\0'));
}

}  // namespace
}  // namespace game
