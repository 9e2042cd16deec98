#pragma once
// The level checker: for every line of a level list, whether it can be read,
// whether it can be won and in how few moves, whether its hint wins it when
// played by the game's rule, and whether its budget allows that.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/solver/LevelBoard.h"
#include "game/solver/Solver.h"
#include "tools/levels/Measure.h"

namespace levels {

// One play of a sequence of letters under the game's move and win rules.
struct LetterPlay {
  enum class End {
    Won,          // the last figure left on the last letter
    WonEarly,     // won before the letters ran out
    NotWon,       // letters used up, figures still on the board
    Died,         // a figure walked into an enemy: lost
    GivenBack,    // the step moved nothing; under a running hint the player is stuck
    BadLetter,    // not L, R, U or D: the hint shows no arrow
    BudgetSpent,  // the budget ran out before the last figure left
  };
  End end = End::NotWon;
  int step = 0;  // 1-based letter where the play ended
  std::string Describe(std::string_view letters) const;
};

// Plays `letters` from the loaded position. Without a budget the budget
// never runs out. Each counted move costs one; the exits of a move are
// counted before the budget is checked, so an exit on the last move wins.
LetterPlay PlayLetters(const LoadedLevel& level, std::string_view letters, std::optional<int> budget);

struct LineReport {
  int line = 0;  // 1-based
  std::string text;
  bool readable = false;
  std::string readError;
  int width = 0, height = 0, budget = 0;
  int figures = 0;  // "P" items
  std::string hint;
  SolveResult solve;
  bool hintWins = false;     // the hint, played by the rule, wins exactly at its end
  bool hintShortest = false;
  bool budgetOk = false;     // budget >= the hint's length and >= the fewest moves
  LevelMeasure measure;      // of a readable level that can be won, with its budget
  std::vector<std::string> problems;  // empty when the line passes
  bool ok() const { return problems.empty(); }
};

LineReport CheckLine(std::string_view text, int line, const SolveOptions& options = {});

// How a list is cut into lines: as the game cuts the built-in list (at every
// "\n", empty pieces stay, so a final line break makes one more, empty,
// level), or as it cuts the user's file ("\n", "\r\n" or "\r"; a final break
// begins no further line).
enum class LineRules { BuiltIn, UserFile };
std::vector<std::string> ListLines(std::string_view text, LineRules rules);

// How the measure runs through a pack: Spearman's rank correlation with the
// level number (1: always rising).
struct PackCurve {
  double difficultyRank = 0;
  double deadEndRank = 0;
  double positionsRank = 0;
};

struct ListReport {
  std::vector<LineReport> lines;
  std::vector<std::string> packProblems;  // rules for the shipped pack as a whole
  bool packChecked = false;
  PackCurve curve;                        // when packChecked
  bool ok() const;
};

// The rules every shipped level list keeps on top of the line checks.
struct PackRules {
  int minLevels = 60;
  int minSide = 3;
  int maxSide = 8;
  int tutorialLevels = 2;  // their hint need not be the shortest
  int maxMargin = 3;       // budget - hint length
  // Near duplicates and objects that play no part; the second re-measures
  // the level once per object, which is slow on big levels under the
  // sanitizers.
  bool nearDuplicates = true;
  bool everyObjectMatters = true;
};

// Spearman's rank correlation of the values with their order (ties share a
// mean rank); 0 for fewer than two values.
double RankCorrelation(const std::vector<double>& values);

ListReport CheckList(std::string_view text, LineRules lineRules = LineRules::BuiltIn,
                     const SolveOptions& options = {});
// CheckList under the built-in rules, then the pack rules.
ListReport CheckPack(std::string_view text, const PackRules& rules = {}, const SolveOptions& options = {});

std::string ReportText(const ListReport& report);
std::string ReportJson(const ListReport& report);
std::string JsonEscape(std::string_view text);

}  // namespace levels
