// quillfen-levels: checks level lists, solves single levels and generates
// new ones.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/DataWriteRead.h"
#include "game/core/LevelRecord.h"
#include "game/solver/LevelBoard.h"
#include "game/solver/Solver.h"
#include "tools/levels/Checker.h"
#include "tools/levels/Generator.h"
#include "tools/levels/Pack.h"
#include "tools/levels/Stress.h"

namespace {

// Runs one subcommand per process: main picks it by the first argument and hands it the remaining
// ones, and its return value becomes the exit status. Each command reads its options first, then
// gets its text from a file, standard input, the command line or the built-in list, and leaves the
// checking, solving and generating to the levels and game libraries. Results go to standard
// output, while usage errors and the notes beside generated levels go to standard error, so output
// can be redirected into a list file. Status 0 means success, 1 a negative result such as a faulty
// list or no level made, and 2 a bad command line or a source that cannot be read.
constexpr const char* kUsage =
    "usage:\n"
    "  quillfen-levels check [FILE|-] [--json] [--user-file] [--pack]\n"
    "      checks every line of a level list; without FILE the shipped list\n"
    "      (pack rules included). --user-file cuts lines as the user's\n"
    "      LevelData.txt is cut; --pack applies the shipped pack's rules.\n"
    "  quillfen-levels solve [RECORD|-]\n"
    "      prints the fewest moves of one level record (stdin with - or none)\n"
    "  quillfen-levels measure [FILE|-|RECORD]\n"
    "      prints the difficulty measure of every line of a list (the shipped\n"
    "      one without FILE) or of one record given on the command line\n"
    "  quillfen-levels generate [--seed N] [--ideas]\n"
    "      prints the shipped pack as the generator makes it; --ideas lists\n"
    "      every level's idea and measure on standard error\n"
    "  quillfen-levels generate-levels --size WxH --figures N [--blocks N]\n"
    "      [--doors N] [--enemies N] [--moves MIN-MAX] [--margin N] [--count N]\n"
    "      [--attempts N] [--seed N] [--avoid FILE]\n"
    "      prints new levels, none the same puzzle as a line of FILE (default:\n"
    "      the shipped list)\n"
    "  quillfen-levels stress [--boards N] [--seed N] [--figures MIN-MAX] [--top N]\n"
    "      solves random 8 x 8 boards (up to 24 blocks, 1 to 4 doors, up to 6\n"
    "      enemies) and prints the ones with the most positions searched\n";

bool ReadAll(std::istream& in, std::string& out) {
  // Copies straight from the stream buffer, so blanks and line breaks arrive unchanged; formatted
  // reading with >> would drop them.
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// A name of "-" means standard input. Files are opened in binary so that carriage returns reach
// the line rules and no platform translates them.
bool ReadSource(const std::string& name, std::string& out) {
  if (name == "-") return ReadAll(std::cin, out);
  std::ifstream file(name, std::ios::binary);
  if (!file) return false;
  return ReadAll(file, out);
}

// Takes a whole decimal number, sign allowed, and refuses trailing characters: "12x" stops at the
// x, so *end is not the terminator. out is written even when such text is refused, so callers must
// look at the result before using it.
bool ParseInt(std::string_view text, long long& out) {
  // strtoll on empty text would stop at once on the terminator and pass the test below as 0.
  if (text.empty()) return false;
  char* end = nullptr;
  const std::string s(text);
  out = std::strtoll(s.c_str(), &end, 10);
  return end && *end == '\0';
}

// Returns the status for a bad command line, so that a caller can report and leave with a single
// return.
int Fail(const std::string& message) {
  std::fprintf(stderr, "quillfen-levels: %s\n%s", message.c_str(), kUsage);
  return 2;
}

// Options and the list name may come in any order, but only one name is taken. A lone "-" is a
// name, not an option.
int Check(const std::vector<std::string>& args) {
  bool json = false, userFile = false, pack = false;
  std::string source;
  for (const std::string& a : args) {
    if (a == "--json") json = true;
    else if (a == "--user-file") userFile = true;
    else if (a == "--pack") pack = true;
    else if (a.size() > 1 && a[0] == '-' && a != "-") return Fail("unknown option " + a);
    else if (source.empty()) source = a;
    else return Fail("more than one list given");
  }
  std::string text;
  if (source.empty()) {
    text = std::string(game::BuiltInLevelText());
    // For the built-in list the pack rules depend on --user-file alone: this assignment replaces
    // whatever --pack set. For a named list, --pack stands as given.
    pack = !userFile;
  } else if (!ReadSource(source, text)) {
    std::fprintf(stderr, "quillfen-levels: cannot read %s\n", source.c_str());
    return 2;
  }
  // The pack check takes no line rules, so with a named list --pack makes --user-file have no
  // effect.
  const levels::ListReport report =
      pack ? levels::CheckPack(text)
           : levels::CheckList(text, userFile ? levels::LineRules::UserFile : levels::LineRules::BuiltIn);
  const std::string out = json ? levels::ReportJson(report) : levels::ReportText(report);
  // Written by length and not as a format, so a percent sign in the report stays plain text.
  std::fwrite(out.data(), 1, out.size(), stdout);
  return report.ok() ? 0 : 1;
}

// Reads one record, loads it to a board and solves that. The board is drawn before the outcome is
// looked at, so an unsolved level is shown too.
int SolveCommand(const std::vector<std::string>& args) {
  if (args.size() > 1) return Fail("solve takes one record");
  std::string text;
  if (args.empty() || args[0] == "-") {
    // Piped text usually ends in a line break, which is no part of the record, so all trailing
    // breaks are cut off below. A record given as an argument is used as it stands.
    if (!ReadAll(std::cin, text)) return Fail("cannot read standard input");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  } else {
    text = args[0];
  }
  const game::RecordReadResult read = game::ReadLevelRecord(text);
  if (!read.ok()) {
    std::printf("cannot be read: %s\n", std::string(game::RecordErrorText(read.error)).c_str());
    return 1;
  }
  const levels::LoadedLevel loaded = levels::LoadLevel(read.record);
  levels::SolveOptions options;
  // The summary line at the end prints this count, so it has to be asked for before solving.
  options.countShortest = true;
  const levels::SolveResult r = levels::Solve(loaded.board, options);
  std::printf("%s", levels::DrawBoard(loaded.board).c_str());
  if (r.status != levels::SolveStatus::Solved) {
    std::printf("%s (%zu positions)\n", std::string(levels::SolveStatusText(r.status)).c_str(), r.states);
    return 1;
  }
  // The solver sees only the board, so Solved speaks just for the figures standing on it. With 3
  // figures in the level and 2 on the board, 2 < 3 and the level still counts as unsolvable. This
  // must come before the solution is printed.
  if (levels::FiguresOnBoard(loaded.board) < loaded.figureCount) {
    std::printf("no solution: a figure is hidden under another object and can never leave\n");
    return 1;
  }
  // The solution text holds one character per move, so its length is the move count.
  std::printf("%s\n%zu moves, %llu shortest solutions, %zu positions\n", r.moves.c_str(), r.moves.size(),
              static_cast<unsigned long long>(r.shortestCount), r.states);
  return 0;
}

// Prints one row per line of the list. A bad line gets its reason in place of the figures and the
// loop goes on, so one run shows them all; the status is 1 if there was any.
int MeasureCommand(const std::vector<std::string>& args) {
  if (args.size() > 1) return Fail("measure takes one list or record");
  std::string text;
  if (args.empty()) {
    text = std::string(game::BuiltInLevelText());
  } else if (args[0].find('#') != std::string::npos) {
    text = args[0];
  } else if (!ReadSource(args[0], text)) {
    std::fprintf(stderr, "quillfen-levels: cannot read %s\n", args[0].c_str());
    return 2;
  }
  const std::vector<std::string> lines = levels::ListLines(text, levels::LineRules::UserFile);
  bool all = true;
  std::printf("line  moves  positions  dead ends  branching  shortest  careful   door seeker  difficulty\n");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const game::RecordReadResult read = game::ReadLevelRecord(lines[i]);
    if (!read.ok()) {
      std::printf("%4zu  cannot be read: %s\n", i + 1, std::string(game::RecordErrorText(read.error)).c_str());
      all = false;
      continue;
    }
    const levels::LevelMeasure m = levels::MeasureLevel(levels::LoadLevel(read.record), read.record.moveCount);
    // The reason in why is used only when measuring did not finish; a finished measure can still
    // find that the level cannot be won.
    if (!m.measured || !m.solvable) {
      std::printf("%4zu  %s\n", i + 1, m.measured ? "cannot be won" : ("not measured: " + m.why).c_str());
      all = false;
      continue;
    }
    // Shares are fractions, so 0.25 prints as 25.0%. Widths follow the header line above the loop
    // and must change together with it.
    std::printf("%4zu  %5d  %9zu  %8.1f%%  %9.2f  %8llu  %-8.3g  %-11.3g  %10.1f\n", i + 1, m.fewestMoves,
                m.positions, 100.0 * m.deadEndShare, m.safeBranching,
                static_cast<unsigned long long>(m.shortestSolutions), m.carefulWin, m.doorSeekerWin, m.difficulty);
  }
  return all ? 0 : 1;
}

void PrintRecords(const std::vector<game::LevelRecord>& records) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    // The break stands between records: three records get two, as for the last one i + 1 equals
    // the size.
    std::printf("%s%s", game::WriteLevelRecord(records[i]).c_str(), i + 1 < records.size() ? "\n" : "");
  }
}

int Generate(const std::vector<std::string>& args) {
  long long seed = 1;
  bool ideas = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    // A --seed with no value or with a bad number fails this test, falls through to the last
    // branch and is reported as a bad argument. Only a good value is stepped over.
    if (args[i] == "--seed" && hasValue && ParseInt(args[i + 1], seed)) ++i;
    else if (args[i] == "--ideas") ideas = true;
    else return Fail("bad argument " + args[i]);
  }
  // The cast wraps a negative seed, so -1 becomes the largest 64-bit value and is still
  // repeatable.
  const std::vector<levels::PackLevel> pack = levels::GeneratePack(static_cast<std::uint64_t>(seed));
  std::vector<game::LevelRecord> records;
  for (std::size_t i = 0; i < pack.size(); ++i) {
    const levels::PackLevel& l = pack[i];
    records.push_back(l.record);
    if (!ideas) continue;
    std::fprintf(stderr, "%3zu %-40s %s %s\n", i + 1,
                 (std::string(levels::IdeaName(l.idea)) + (l.teaching ? " (teaching)" : "")).c_str(),
                 l.record.autoValue.c_str(), levels::MeasureText(l.measure).c_str());
  }
  // No break after the last line: the game would count one more, empty, level.
  PrintRecords(records);
  return 0;
}

// Every option here takes a value, so the loop walks in pairs. Recipe fields that no option names
// keep their defaults.
int GenerateLevelsCommand(const std::vector<std::string>& args) {
  levels::LevelRecipe recipe;
  long long count = 5, attempts = 2000, seed = 1;
  std::string avoid;
  bool sized = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i + 1 >= args.size()) return Fail("missing value for " + args[i]);
    const std::string& key = args[i];
    const std::string& value = args[++i];
    long long n = 0;
    // Sets the field only when the value is a number from lo to hi, both included, so the
    // narrowing cast cannot lose anything.
    auto number = [&](int& field, int lo, int hi) {
      if (!ParseInt(value, n) || n < lo || n > hi) return false;
      field = static_cast<int>(n);
      return true;
    };
    bool good = true;
    if (key == "--size") {
      const auto x = value.find('x');
      long long w = 0, h = 0;
      // For "6x8" the x is at 1, giving "6" and "8", so 48 cells are held against the limit. The
      // npos test must come first, since the cuts depend on a found x.
      good = x != std::string::npos && ParseInt(value.substr(0, x), w) && ParseInt(value.substr(x + 1), h) &&
             w >= 1 && h >= 1 && w * h <= levels::kMaxBitCells;
      recipe.width = static_cast<int>(w);
      recipe.height = static_cast<int>(h);
      sized = good;
    } else if (key == "--figures") good = number(recipe.figures, 1, 64);
    else if (key == "--blocks") good = number(recipe.blocks, 0, 64);
    else if (key == "--doors") good = number(recipe.doors, 1, 64);
    else if (key == "--enemies") good = number(recipe.enemies, 0, 64);
    else if (key == "--margin") good = number(recipe.margin, 0, 100);
    else if (key == "--moves") {
      const auto dash = value.find('-');
      long long lo = 0, hi = 0;
      // Splits at the first dash: "5-12" gives 5 and 12, while "-5-12" has nothing before its dash
      // and is refused.
      good = dash != std::string::npos && ParseInt(value.substr(0, dash), lo) && ParseInt(value.substr(dash + 1), hi) &&
             lo >= 1 && hi >= lo && hi <= 1000;
      recipe.minMoves = static_cast<int>(lo);
      recipe.maxMoves = static_cast<int>(hi);
    } else if (key == "--count") good = ParseInt(value, count) && count >= 1;
    else if (key == "--attempts") good = ParseInt(value, attempts) && attempts >= 1;
    else if (key == "--seed") good = ParseInt(value, seed);
    else if (key == "--avoid") avoid = value;
    else good = false;
    if (!good) return Fail("bad argument " + key + " " + value);
  }
  if (!sized) return Fail("generate-levels needs --size");
  // Checked after all options, since they come in any order. A 3x3 board with 2 figures, 6 blocks,
  // 1 door and 1 enemy asks for 10 cells out of 9.
  if (recipe.figures + recipe.blocks + recipe.doors + recipe.enemies > recipe.width * recipe.height) {
    return Fail("more objects than cells");
  }
  std::string avoidText;
  if (avoid.empty()) avoidText = std::string(game::BuiltInLevelText());
  else if (!ReadSource(avoid, avoidText)) return Fail("cannot read " + avoid);
  // Holds puzzle keys made from loaded boards, not the text of the lines. Lines that cannot be
  // read have no board and are passed over.
  std::set<std::string> taken;
  for (const std::string& line : levels::ListLines(avoidText, levels::LineRules::UserFile)) {
    const game::RecordReadResult read = game::ReadLevelRecord(line);
    if (read.ok()) taken.insert(levels::PuzzleKey(levels::LoadLevel(read.record).board));
  }
  levels::Rng rng(static_cast<std::uint64_t>(seed));
  const std::vector<levels::Candidate> made =
      levels::GenerateLevels(recipe, static_cast<int>(count), static_cast<int>(attempts), rng, taken);
  for (const levels::Candidate& c : made) {
    std::printf("%s\n", game::WriteLevelRecord(c.record).c_str());
    std::fprintf(stderr, "  %zu moves, %llu shortest, %d deadly side moves, score %.1f\n", c.solve.moves.size(),
                 static_cast<unsigned long long>(c.solve.shortestCount), c.deadlyMoves, c.score);
  }
  // One level is enough for success, even if fewer were made than --count asked for.
  return made.empty() ? 1 : 0;
}

// Both ends are included and may be equal: "3-3" passes, "5-3" does not.
bool ParseRange(const std::string& text, long long& lo, long long& hi) {
  const auto dash = text.find('-');
  return dash != std::string::npos && ParseInt(text.substr(0, dash), lo) && ParseInt(text.substr(dash + 1), hi) &&
         lo <= hi;
}

int StressCommand(const std::vector<std::string>& args) {
  levels::StressOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i + 1 >= args.size()) return Fail("missing value for " + args[i]);
    const std::string& key = args[i];
    const std::string& value = args[++i];
    long long n = 0, lo = 0, hi = 0;
    // Starts out false, so an unknown option needs no branch of its own and ends as a bad
    // argument.
    bool good = false;
    if (key == "--boards") {
      good = ParseInt(value, n) && n >= 1 && n <= 100'000'000;
      // Stored before good is looked at; a value out of range goes no further, as the test at the
      // end of the loop returns.
      options.boards = static_cast<int>(n);
    } else if (key == "--seed") {
      good = ParseInt(value, n);
      options.seed = static_cast<std::uint64_t>(n);
    } else if (key == "--top") {
      good = ParseInt(value, n) && n >= 0 && n <= 1000;
      options.keep = static_cast<int>(n);
    } else if (key == "--figures") {
      // Blocks, doors and enemies may take up to 34 of the 64 cells.
      good = ParseRange(value, lo, hi) && lo >= 1 && hi <= 30;
      options.minFigures = static_cast<int>(lo);
      options.maxFigures = static_cast<int>(hi);
    }
    if (!good) return Fail("bad argument " + key + " " + value);
  }
  const levels::StressReport report = levels::Stress(options);
  std::printf("%d random %d x %d boards with %d to %d figures: %d can be won; %.3f ms each on average\n",
              report.boards, options.width, options.height, options.minFigures, options.maxFigures, report.solved,
              report.meanMilliseconds);
  // Each board is printed as a drawing and as a record, which can be handed to the solve command
  // again.
  for (std::size_t i = 0; i < report.largest.size(); ++i) {
    const levels::StressBoard& s = report.largest[i];
    std::printf("\n%zu. %zu positions, %s", i + 1, s.solve.states, std::string(levels::SolveStatusText(s.solve.status)).c_str());
    if (s.solve.status == levels::SolveStatus::Solved) std::printf(" in %zu moves", s.solve.moves.size());
    std::printf(", %.1f ms\n%s%s\n", s.milliseconds, levels::DrawBoard(s.board).c_str(),
                game::WriteLevelRecord(levels::BoardRecord(s.board, s.solve)).c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before argv + 2 is formed below: with only the program name, that range would
  // start past its end.
  if (argc < 2) return Fail("no command");
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "check") return Check(args);
  if (command == "solve") return SolveCommand(args);
  if (command == "measure") return MeasureCommand(args);
  if (command == "generate") return Generate(args);
  if (command == "generate-levels") return GenerateLevelsCommand(args);
  if (command == "stress") return StressCommand(args);
  // Help that was asked for goes to standard output with status 0, unlike the same text after an
  // error.
  if (command == "--help" || command == "help") {
    std::printf("%s", kUsage);
    return 0;
  }
  return Fail("unknown command " + command);
}
