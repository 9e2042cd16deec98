/*
 * Grades a text of level records and turns the findings into a plain text or JSON report.
 * CheckList cuts the text into lines, and CheckLine takes each through reading, loading, solving,
 * playing the hint and measuring; a line that cannot be read stops before the solver. Findings
 * gather in a LineReport, where a single entry in its problems fails the line. CheckPack runs
 * CheckList first, then holds the levels against the pack rules and each other and appends to
 * packProblems. The report writers only read the finished ListReport.
 */
#include "tools/levels/Checker.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstdio>
#include <map>
#include <vector>

#include "game/core/DataWriteRead.h"
#include "game/core/Types.h"
#include "tools/levels/Likeness.h"

namespace levels {

using game::CellAction;
using game::DirectionName;

namespace {

// Escapes and adds the surrounding quotes in one go, so callers pass raw text; text already
// escaped would come out escaped twice.
std::string Quoted(std::string_view s) { return "\"" + JsonEscape(s) + "\""; }

// True for an empty view too, since all_of holds over an empty range; CheckLine counts on that for
// the empty pieces of a list.
bool Blank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

}  // namespace

// `letters` must be the sequence that was played, since step is used as an index into it. Step 0,
// or one past the end, leaves out the letter: step 2 of "LRU" reads "step 2 (R)".
std::string LetterPlay::Describe(std::string_view letters) const {
  const std::string at = "step " + std::to_string(step) +
                         (step >= 1 && static_cast<std::size_t>(step) <= letters.size()
                              ? " (" + std::string(1, letters[static_cast<std::size_t>(step - 1)]) + ")"
                              : std::string());
  switch (end) {
    case End::Won: return "wins on the last step";
    case End::WonEarly: return "wins already at " + at + ", before the hint ends";
    case End::NotWon: return "figures are still on the board when the hint ends";
    case End::Died: return at + " walks a figure into an enemy: the level is lost";
    case End::GivenBack: return at + " moves nothing and is given back: the player would be stuck under the hint";
    case End::BadLetter: return at + " is no direction letter";
    case End::BudgetSpent: return "the budget is spent at " + at;
  }
  // Reached only if end holds a value outside the enum; the switch has no default, so a compiler
  // can warn when a new End lacks its text.
  return "?";
}

LetterPlay PlayLetters(const LoadedLevel& level, std::string_view letters, std::optional<int> budget) {
  // The moves change this copy, so the caller's level keeps its start position and can still be
  // solved or measured afterwards.
  game::CellBoard board = level.board;
  int remaining = level.figureCount;
  std::vector<game::MoveEvent> events;
  events.reserve(board.cells.size());
  LetterPlay play;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    play.step = static_cast<int>(i + 1);
    const std::optional<DirectionName> dir = game::DirectionFromLetter(letters[i]);
    if (!dir) {
      play.end = LetterPlay::End::BadLetter;
      return play;
    }
    // The move is paid for before anything moves; a move that moves
    // nothing is given back at its end.
    if (budget) *budget -= 1;
    // The loop below counts every exit it finds in events, so after this call the buffer must hold
    // this move's events alone; an exit left from an earlier move would be counted twice.
    const game::MoveOutcome outcome = game::PlayMove(board, *dir, &events);
    // Exits and deaths are reported in scan order; the first decision stands.
    for (const game::MoveEvent& e : events) {
      // With one figure left, an exit listed before a death wins and returns at once, while a
      // death listed before that exit loses. Sorting or grouping the events would change results.
      if (e.action == CellAction::Death) {
        play.end = LetterPlay::End::Died;
        return play;
      }
      if (e.action == CellAction::Exit && --remaining <= 0) {
        // A win counts as Won only on the final letter. If the last figure leaves on the second
        // letter of "LRU", i + 1 is 2 against a size of 3, which gives WonEarly with step 2.
        play.end = i + 1 == letters.size() ? LetterPlay::End::Won : LetterPlay::End::WonEarly;
        return play;
      }
    }
    if (!outcome.counts()) {
      play.end = LetterPlay::End::GivenBack;
      return play;
    }
    // Checked after the events, so a budget of 3 still wins when the last figure leaves on move 3.
    // With a budget of 2 and figures left, play ends here at step 2, even if letter 2 was also the
    // last one.
    if (budget && *budget <= 0) {
      play.end = LetterPlay::End::BudgetSpent;
      return play;
    }
  }
  // An empty sequence also ends here, with step still 0.
  play.end = LetterPlay::End::NotWon;
  return play;
}

LineReport CheckLine(std::string_view text, int line, const SolveOptions& options) {
  LineReport r;
  r.line = line;
  r.text = std::string(text);
  // Handled before the reader so that a blank line gets its own message instead of a parse error.
  if (Blank(text)) {
    r.readError = "empty line";
    r.problems.push_back("empty line: the game counts it as a level and finds nothing to play");
    return r;
  }
  const game::RecordReadResult read = game::ReadLevelRecord(text);
  if (!read.ok()) {
    r.readError = std::string(game::RecordErrorText(read.error));
    if (read.error == game::RecordError::RecordTooLong) {
      r.readError += " (" + std::to_string(text.size()) + " bytes)";
    } else if (read.error == game::RecordError::TooManyObjects) {
      // One more piece than there are '#' signs, and the first five pieces are not counted as
      // items: 12 signs make 13 pieces, hence 8 items.
      const std::size_t pieces = static_cast<std::size_t>(std::count(text.begin(), text.end(), '#')) + 1;
      r.readError += " (" + std::to_string(pieces - 5) + " items on a " + std::to_string(read.record.width) + " x " +
                     std::to_string(read.record.height) + " board)";
    } else if (read.headerRead >= 3) {
      // errorItem counts from 0 and the message from 1, so errorItem 2 is shown as object item 3.
      r.readError += " (object item " + std::to_string(read.errorItem + 1) + ")";
    }
    r.problems.push_back("cannot be read: " + r.readError);
    return r;
  }
  const game::LevelRecord& rec = read.record;
  // Filled in before the door check, so a line refused there still reports its size, budget, hint
  // and figures.
  r.width = rec.width;
  r.height = rec.height;
  r.budget = rec.moveCount;
  r.hint = rec.autoValue;
  const LoadedLevel loaded = LoadLevel(rec);
  r.figures = loaded.figureCount;
  if (loaded.secondDoor) {
    r.readError = "a second door on one cell";
    r.problems.push_back("cannot be read: a second door on one cell");
    return r;
  }
  r.readable = true;
  // Overlaps fail the line but do not stop it: it is still solved and its hint played. Only the
  // measure further down is left out.
  for (const std::string& o : loaded.overlaps) r.problems.push_back(o);

  // The count of shortest solutions goes into the JSON report, so it is switched on whatever the
  // caller chose; the caller's other options stay as given.
  SolveOptions counting = options;
  counting.countShortest = true;
  r.solve = SolveLevel(loaded, counting);
  const bool solved = r.solve.status == SolveStatus::Solved;
  if (!solved) r.problems.push_back("cannot be won: " + std::string(SolveStatusText(r.solve.status)));

  if (r.hint.empty()) {
    r.problems.push_back("the hint is empty");
  } else {
    // Played without a budget, so hintWins speaks of the letters alone. A winning three-letter
    // hint on a budget of 2 keeps hintWins true, and the shortage is reported by the budget check
    // below.
    const LetterPlay play = PlayLetters(loaded, r.hint, std::nullopt);
    r.hintWins = play.end == LetterPlay::End::Won;
    if (!r.hintWins) r.problems.push_back("hint " + r.hint + ": " + play.Describe(r.hint));
  }
  // Comparing lengths is enough: a winning hint as long as the solver's solution is shortest even
  // if its letters differ.
  r.hintShortest = r.hintWins && solved && r.hint.size() == r.solve.moves.size();

  const int hintLen = static_cast<int>(r.hint.size());
  r.budgetOk = r.budget >= 1;
  // At most one budget problem is reported per line. The winning hint's length is tried first,
  // then the solver's fewest moves; the plain "leaves no move" is for lines where neither gave a
  // complaint.
  if (r.hintWins && r.budget < hintLen) {
    r.budgetOk = false;
    r.problems.push_back("budget " + std::to_string(r.budget) + " is below the hint's " + std::to_string(hintLen) +
                         " moves");
  } else if (solved && r.budget < static_cast<int>(r.solve.moves.size())) {
    r.budgetOk = false;
    r.problems.push_back("budget " + std::to_string(r.budget) + " is below the fewest moves, " +
                         std::to_string(r.solve.moves.size()));
  } else if (r.budget < 1) {
    r.problems.push_back("budget " + std::to_string(r.budget) + " leaves no move");
  }
  // The measure keeps to the search's own bound, so a caller that keeps
  // searches short (the fuzzing harness) keeps it short too.
  if (solved && r.budget >= 1 && loaded.overlaps.empty()) {
    r.measure = MeasureLevel(loaded, r.budget, std::min(options.maxStates, kMeasureLimit));
  }
  return r;
}

std::vector<std::string> ListLines(std::string_view text, LineRules rules) {
  if (rules == LineRules::UserFile) return game::DataWriteRead::SplitFileLines(text);
  std::vector<std::string> lines;
  // Each piece is copied into a string of its own, so the returned lines do not depend on `text`
  // staying alive.
  for (std::string_view piece : game::SplitPieces(text, '\n')) lines.emplace_back(piece);
  return lines;
}

bool ListReport::ok() const {
  return packProblems.empty() && std::all_of(lines.begin(), lines.end(), [](const LineReport& l) { return l.ok(); });
}

ListReport CheckList(std::string_view text, LineRules lineRules, const SolveOptions& options) {
  ListReport report;
  const std::vector<std::string> lines = ListLines(text, lineRules);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Blank lines get a report too, so a level's number is its place in the list; the tutorial
    // rule and the rank correlation both rely on that.
    report.lines.push_back(CheckLine(lines[i], static_cast<int>(i + 1), options));
  }
  return report;
}

namespace {

template <typename Problem>
void CheckLikeness(const ListReport& report, const PackRules& rules, Problem problem) {
  // Holds pointers into report.lines, so that vector must not grow or be reordered while this
  // runs. The callback in CheckPack appends to packProblems only, which leaves them valid.
  std::vector<std::pair<const LineReport*, game::LevelRecord>> levels;
  for (const LineReport& l : report.lines) {
    // The line report keeps the text but not the parsed record, so it is read again here. Being
    // measured implies the line was readable, solved and free of overlaps.
    if (l.measure.measured) levels.emplace_back(&l, game::ReadLevelRecord(l.text).record);
  }
  if (rules.nearDuplicates) {
    for (std::size_t j = 0; j < levels.size(); ++j) {
      // Each pair is compared once, with the later line blamed. The cost grows with the square of
      // the pack: 60 measured levels make 1770 pairs.
      for (std::size_t i = 0; i < j; ++i) {
        const LineReport& a = *levels[i].first;
        const LineReport& b = *levels[j].first;
        // The two guided tutorials show one thing each in two moves, so
        // their solutions may share a shape; their boards may not.
        const bool tutorials = b.line <= rules.tutorialLevels;
        const std::optional<std::string> near =
            tutorials ? (ObjectEdits(levels[i].second, levels[j].second, kNearEdits)
                             ? std::optional<std::string>("boards within two object edits")
                             : std::nullopt)
                      : NearDuplicate(levels[i].second, a.measure, levels[j].second, b.measure);
        if (near) problem(b.line, "a near duplicate of line " + std::to_string(a.line) + ": " + *near);
      }
    }
  }
  if (rules.everyObjectMatters) {
    for (const auto& [l, record] : levels) {
      for (const std::string& idle : IdleObjects(record, l->measure)) {
        problem(l->line, idle + " changes neither the shortest solutions nor the measure");
      }
    }
  }
}

}  // namespace

ListReport CheckPack(std::string_view text, const PackRules& rules, const SolveOptions& options) {
  ListReport report = CheckList(text, LineRules::BuiltIn, options);
  auto problem = [&](int line, const std::string& what) {
    report.packProblems.push_back("line " + std::to_string(line) + ": " + what);
  };
  if (static_cast<int>(report.lines.size()) < rules.minLevels) {
    report.packProblems.push_back(std::to_string(report.lines.size()) + " levels, fewer than " +
                                  std::to_string(rules.minLevels));
  }
  std::map<std::string, int> seen;
  // -1 means no margin has been seen yet, so the first level compared cannot be said to grow.
  int lastMargin = -1;
  for (const LineReport& l : report.lines) {
    // An unreadable line already fails through its own problems, and it has no board for the
    // checks below to use.
    if (!l.readable) continue;
    if (l.width < rules.minSide || l.height < rules.minSide || l.width > rules.maxSide || l.height > rules.maxSide) {
      problem(l.line, "board " + std::to_string(l.width) + "x" + std::to_string(l.height) + " outside " +
                          std::to_string(rules.minSide) + "x" + std::to_string(rules.minSide) + " to " +
                          std::to_string(rules.maxSide) + "x" + std::to_string(rules.maxSide));
    }
    game::LevelRecord rec = game::ReadLevelRecord(l.text).record;
    // A stable sort keeps objects sharing a cell in their written order, so only the order of
    // cells can make the rewritten text differ here.
    std::stable_sort(rec.objects.begin(), rec.objects.end(), [](const game::LevelObject& a, const game::LevelObject& b) {
      return a.x != b.x ? a.x < b.x : a.z < b.z;
    });
    if (game::WriteLevelRecord(rec) != l.text) {
      problem(l.line, "not in the writer's form (objects column by column from column 0, each column from row 0 up)");
    }
    const LoadedLevel loaded = LoadLevel(rec);
    const std::string key = PuzzleKey(loaded.board);
    // emplace keeps the entry already there, so a third copy is reported against the first line
    // with that key, not the second.
    if (auto [it, fresh] = seen.emplace(key, l.line); !fresh) {
      problem(l.line, "the same puzzle as line " + std::to_string(it->second) + " (turned, mirrored or moved)");
    }
    const bool tutorial = l.line <= rules.tutorialLevels;
    if (!tutorial && l.hintWins && !l.hintShortest && l.solve.status == SolveStatus::Solved) {
      problem(l.line, "the hint takes " + std::to_string(l.hint.size()) + " moves, the fewest is " +
                          std::to_string(l.solve.moves.size()));
    }
    if (l.hintWins) {
      // Spare moves beyond the hint: a budget of 9 with a 7-letter hint gives 2. Margins of 3, 2,
      // 2, 1 pass; a 2 after a 1 is reported as growing.
      const int margin = l.budget - static_cast<int>(l.hint.size());
      if (margin > rules.maxMargin) {
        problem(l.line, "budget margin " + std::to_string(margin) + " above " + std::to_string(rules.maxMargin));
      }
      if (!tutorial) {
        if (lastMargin >= 0 && margin > lastMargin) {
          problem(l.line, "budget margin " + std::to_string(margin) + " grows again (the level before has " +
                              std::to_string(lastMargin) + ")");
        }
        // Updated only for levels past the tutorials whose hint wins, so others are passed over
        // and the next margin is compared with the last one stored.
        lastMargin = margin;
      }
    }
  }
  CheckLikeness(report, rules, problem);
  report.packChecked = true;
  std::vector<double> difficulty, deadEnds, positions;
  for (const LineReport& l : report.lines) {
    // Unmeasured levels stay in as 0 instead of being dropped, because RankCorrelation takes a
    // value's index as its level number.
    difficulty.push_back(l.measure.measured ? l.measure.difficulty : 0.0);
    deadEnds.push_back(l.measure.deadEndShare);
    positions.push_back(static_cast<double>(l.measure.positions));
  }
  // The order must follow PackCurve's fields, since the three values are assigned by position.
  report.curve = {RankCorrelation(difficulty), RankCorrelation(deadEnds), RankCorrelation(positions)};
  return report;
}

double RankCorrelation(const std::vector<double>& values) {
  const std::size_t n = values.size();
  if (n < 2) return 0;
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  // Sorts indices instead of values, so each rank can be written back to its level's place.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
  std::vector<double> rank(n);
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i;
    while (j + 1 < n && values[order[j + 1]] == values[order[i]]) ++j;
    // Positions i to j hold equal values and share their mean rank. For {5, 7, 5} the two fives
    // take sorted positions 0 and 1, so each gets 0.5 + 1 = 1.5, and the 7 gets 3.
    for (std::size_t k = i; k <= j; ++k) rank[order[k]] = (static_cast<double>(i + j) / 2.0) + 1.0;
    i = j + 1;
  }
  // Pearson's correlation of the ranks with 1 .. n.
  const double mean = (static_cast<double>(n) + 1.0) / 2.0;
  double sxy = 0, sxx = 0, syy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double x = static_cast<double>(i + 1) - mean, y = rank[i] - mean;
    sxy += x * y;
    sxx += x * x;
    syy += y * y;
  }
  // If all values are equal, every rank is the mean and syy is 0; returning 0 avoids dividing zero
  // by zero.
  return syy > 0 ? sxy / std::sqrt(sxx * syy) : 0.0;
}

std::string CurveText(const ListReport& report) {
  std::string out = "difficulty curve (bits of luck a careful random player needs; d: dead-end share):\n";
  char buf[160];
  for (const LineReport& l : report.lines) {
    const double bits = l.measure.measured ? l.measure.difficulty : 0.0;
    std::snprintf(buf, sizeof buf, "%4d %6.1f d%3.0f%% |", l.line, bits, 100.0 * l.measure.deadEndShare);
    out += buf;
    // One mark per two bits, rounded: 7 bits give 3.5 + 0.5 = 4 marks. The clamp limits the bar to
    // 60 marks and also keeps an infinite difficulty from reaching the integer cast, where it
    // would be undefined.
    out += std::string(static_cast<std::size_t>(std::clamp(bits, 0.0, 120.0) / 2.0 + 0.5), '#') + "\n";
  }
  std::snprintf(buf, sizeof buf,
                "rank correlation with the level number: difficulty %.2f, dead-end share %.2f, positions %.2f\n",
                report.curve.difficultyRank, report.curve.deadEndRank, report.curve.positionsRank);
  return out + buf;
}

std::string ReportText(const ListReport& report) {
  std::string out;
  int okLines = 0;
  for (const LineReport& l : report.lines) {
    out += "line " + std::to_string(l.line) + ": ";
    if (l.ok()) {
      ++okLines;
      out += "ok, " + std::to_string(l.width) + "x" + std::to_string(l.height) + ", " + std::to_string(l.figures) +
             (l.figures == 1 ? " figure" : " figures") + ", fewest " + std::to_string(l.solve.moves.size()) + " (" +
             l.solve.moves + "), hint " + l.hint + (l.hintShortest ? " (shortest)" : "") + ", budget " +
             std::to_string(l.budget) + "; " + MeasureText(l.measure) + "\n";
      continue;
    }
    out += "FAIL";
    for (const std::string& p : l.problems) out += "; " + p;
    out += "\n";
  }
  for (const std::string& p : report.packProblems) out += "pack: " + p + "\n";
  if (report.packChecked) out += CurveText(report);
  // The count of ok lines covers line problems only, so every line can be ok and the verdict still
  // be FAIL because of a pack problem.
  out += std::to_string(report.lines.size()) + " lines, " + std::to_string(okLines) + " ok" +
         (report.packProblems.empty() ? "" : ", " + std::to_string(report.packProblems.size()) + " pack problems") +
         (report.ok() ? ": PASS\n" : ": FAIL\n");
  return out;
}

std::string JsonEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the test for control
    // characters; as unsigned they are copied through unchanged.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"') out += "\\\"";
    else if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

std::string MeasureJson(const LevelMeasure& m) {
  if (!m.measured) return "null";
  char buf[400];
  std::snprintf(buf, sizeof buf,
                "{\"positions\":%zu,\"dead_ends\":%zu,\"dead_end_share\":%.6g,\"safe_branching\":%.6g,"
                "\"shortest_solutions\":%llu,\"careful_win\":%.6g,\"door_seeker_win\":%.6g,\"difficulty\":",
                m.positions, m.deadEnds, m.deadEndShare, m.safeBranching,
                static_cast<unsigned long long>(m.shortestSolutions), m.carefulWin, m.doorSeekerWin);
  char bits[32] = "null";
  // JSON has no way to write infinity or NaN, so a difficulty that is not finite stays null.
  if (std::isfinite(m.difficulty)) std::snprintf(bits, sizeof bits, "%.6g", m.difficulty);
  return std::string(buf) + bits + "}";
}

std::string ReportJson(const ListReport& report) {
  auto b = [](bool v) { return std::string(v ? "true" : "false"); };
  auto list = [](const std::vector<std::string>& items) {
    std::string s = "[";
    for (std::size_t i = 0; i < items.size(); ++i) s += (i ? "," : "") + Quoted(items[i]);
    return s + "]";
  };
  std::string out = "{\"ok\":" + b(report.ok()) + ",\"lines\":[";
  for (std::size_t i = 0; i < report.lines.size(); ++i) {
    const LineReport& l = report.lines[i];
    const bool solved = l.solve.status == SolveStatus::Solved;
    out += i ? ",\n" : "\n";
    // "positions" here is the solver's count of states; the one inside "measure" comes from the
    // measure. For unreadable lines "status" is empty, since no search was run, and unsolved lines
    // give null for the solution and its length.
    out += "{\"line\":" + std::to_string(l.line) + ",\"ok\":" + b(l.ok()) + ",\"record\":" + Quoted(l.text) +
           ",\"readable\":" + b(l.readable) + ",\"read_error\":" + Quoted(l.readError) +
           ",\"width\":" + std::to_string(l.width) + ",\"height\":" + std::to_string(l.height) +
           ",\"budget\":" + std::to_string(l.budget) + ",\"figures\":" + std::to_string(l.figures) +
           ",\"solvable\":" + b(solved) + ",\"status\":" + Quoted(l.readable ? SolveStatusText(l.solve.status) : "") +
           ",\"fewest_moves\":" + (solved ? std::to_string(l.solve.moves.size()) : "null") +
           ",\"solution\":" + (solved ? Quoted(l.solve.moves) : "null") +
           ",\"shortest_solutions\":" + std::to_string(l.solve.shortestCount) +
           ",\"positions\":" + std::to_string(l.solve.states) + ",\"hint\":" + Quoted(l.hint) +
           ",\"hint_wins\":" + b(l.hintWins) + ",\"hint_shortest\":" + b(l.hintShortest) +
           ",\"budget_ok\":" + b(l.budgetOk) + ",\"measure\":" + MeasureJson(l.measure) +
           ",\"problems\":" + list(l.problems) + "}";
  }
  out += "\n],\"pack_problems\":" + list(report.packProblems);
  if (report.packChecked) {
    char buf[160];
    std::snprintf(buf, sizeof buf, ",\"rank_correlation\":{\"difficulty\":%.4f,\"dead_end_share\":%.4f,\"positions\":%.4f}",
                  report.curve.difficultyRank, report.curve.deadEndRank, report.curve.positionsRank);
    out += buf;
  }
  out += "}\n";
  return out;
}

}  // namespace levels
