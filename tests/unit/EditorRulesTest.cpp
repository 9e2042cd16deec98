// The editor's pure rules: the camera's x, which saved lines give a working
// level, which pasted lines the import takes, and the desktop's share note.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/editor/EditorRules.h"

namespace {

using namespace game;

TEST(EditorRules, CameraXHalvesInWholeNumbersBeforeTakingOffHalfACell) {
  const std::pair<int, float> cases[] = {{3, 0.5f}, {4, 0.5f}, {5, 1.5f}, {6, 1.5f}, {7, 2.5f}, {8, 2.5f}};
  for (auto [width, x] : cases) EXPECT_FLOAT_EQ(EditorCameraX(width), x) << "width " << width;
}

TEST(EditorRules, WorkingLevelReadsWithinTheEditorsBounds) {
  struct Case {
    const char* line;
    bool readable;
  };
  const Case cases[] = {
      {"#10#4#4#D|0,3#P|2,1#", true},
      {"#1#3#3#", true},
      {"#999#8#8#", true},
      {"RU#4#3#3#P|0,0#E|0,2#D|1,2#S|2,0#", true},  // a hint field is ignored
      {"#10#4#4#X|1,1#", true},                      // an unknown kind is skipped
      {"#10#100000#4#", false},
      {"#10#4#100000#", false},
      {"#10#2#4#", false},
      {"#10#4#9#", false},
      {"#0#4#4#", false},
      {"#-5#4#4#", false},
      {"#1000#4#4#", false},
      {"#ten#4#4#", false},
      {"#10#four#4#", false},
      {"#10#4#", false},
      {"#10#4#4#P0,0#", false},
      {"#10#4#4#P|4,0#", false},
      {"#10#4#4#P|1,1#S|1,1#", false},  // two objects on one cell
      {"#10#4#4#D|1,1#D|1,1#", false},  // a second door finds no tile
  };
  for (const Case& c : cases) {
    auto level = ReadEditorLevel(c.line);
    EXPECT_EQ(level.has_value(), c.readable) << c.line;
  }
  auto level = ReadEditorLevel("#12#6#5#D|0,4#P|5,0#");
  ASSERT_TRUE(level);
  EXPECT_EQ(level->moveCount, 12);
  EXPECT_EQ(level->width, 6);
  EXPECT_EQ(level->height, 5);
  EXPECT_EQ(level->objects.size(), 2u);
}

TEST(EditorRules, ImportTakesLinesOfSixSeparatorsWithoutOuterWhiteSpaceOrCarriageReturns) {
  struct Case {
    const char* pasted;
    std::vector<std::string> taken;
  };
  const Case cases[] = {
      {"A#1#3#3#P|0,0#D|2,0#\nB#1#3#3#P|2,0#D|0,0#", {"A#1#3#3#P|0,0#D|2,0#", "B#1#3#3#P|2,0#D|0,0#"}},
      {"A#1#3#3#P|0,0#D|2,0#\n\n \t \nB######", {"A#1#3#3#P|0,0#D|2,0#", "B######"}},
      {"######", {"######"}},
      {"#####", {}},
      {"#1#3#3#P|0,0", {}},
      {"", {}},
      {" \n\t ", {}},
      {"  \n A######  \n ", {"A######"}},
      {"A######\r\nB######\r\n", {"A######", "B######"}},
      {"A######\rB######", {"A######", "B######"}},
      // White space inside the text is the level's own and stays.
      {"A######\n  B######", {"A######", "  B######"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SharedLevelLines(c.pasted), c.taken) << c.pasted;
}

TEST(EditorRules, CopiedNoteCountsTheLevelsShared) {
  EXPECT_EQ(CopiedNote(""), "Copied 0 levels");
  EXPECT_EQ(CopiedNote("A######"), "Copied 1 level");
  EXPECT_EQ(CopiedNote("A######\n"), "Copied 1 level");
  EXPECT_EQ(CopiedNote("A######\nB######\nC######\n"), "Copied 3 levels");
}

// The box's limit counts what it holds already; up to the limit is taken.
TEST(EditorRules, ImportPasteIsRefusedPastTheBoxsLimitOrWhenTheClipboardGaveNothing) {
  struct Case {
    std::size_t box, pasted;
    bool unreadable, refused;
  };
  const Case cases[] = {
      {0, 20, false, false},
      {0, kMaxImportText, false, false},
      {0, kMaxImportText + 1, false, true},
      {kMaxImportText - 10, 10, false, false},
      {kMaxImportText - 10, 11, false, true},
      {kMaxImportText + 5, 1, false, true},  // typed past it: no paste adds more
      {0, 0, true, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ImportPasteRefusal(c.box, c.pasted, c.unreadable).has_value(), c.refused) << c.box << " + " << c.pasted;
  EXPECT_EQ(ImportPasteRefusal(0, 0, true), "Nothing pasted: the clipboard gave no text (too long? at most 1,048,576 bytes)");
}

}  // namespace
