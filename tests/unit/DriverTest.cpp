// The scripted driver run in-process: what a failing script reports (which a
// scenario file, which must pass, cannot show), the command line, and the
// JSON the dumps are written in.

#include <gtest/gtest.h>

#include <cmath>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/Driver.h"
#include "platform/headless/Json.h"
#include "platform/headless/Tap.h"
#include "engine/Camera.h"
#include "engine/World.h"
#include "game/core/BoardGrid.h"
#include "game/core/DataWriteRead.h"
#include "scenes/Scenes.h"
#include "tests/support/ScratchDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// --- command line -------------------------------------------------------------------

std::optional<DriverOptions> Parse(std::vector<std::string> args, std::string* error) {
  // ParseDriverArgs takes main's argc and argv, so a program name has to fill argv[0]. The insert
  // comes before the data() pointers are taken: moving the strings afterwards would leave those
  // pointers dangling.
  args.insert(args.begin(), "quillfen");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return ParseDriverArgs(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(DriverArgs, ReadsEveryOptionInEitherForm) {
  std::string error;
  // The options mix the two forms, "--name value" and "--name=value". The seed is 2^64 - 1, the
  // largest unsigned 64-bit value, which a signed or floating-point parse would not keep.
  auto o = Parse({"--headless", "--script", "s.qfs", "--data-dir=/tmp/d", "--seed", "18446744073709551615",
                  "--levels", "l.txt", "--fps=30", "--ads", "house"},
                 &error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->script, "s.qfs");
  EXPECT_EQ(o->dataDir, "/tmp/d");
  EXPECT_EQ(o->seed, 18446744073709551615ull);
  EXPECT_EQ(o->levelsFile, "l.txt");
  EXPECT_EQ(o->fps, 30);
  EXPECT_EQ(o->ads, "house");

  auto d = Parse({"--headless"}, &error);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->script, "");
  EXPECT_EQ(d->dataDir, "");
  EXPECT_EQ(d->seed, kDefaultDriverSeed);
  EXPECT_EQ(d->fps, 60);
  EXPECT_EQ(d->ads, "scripted");
}

TEST(DriverArgs, RefusesBadCommandLines) {
  // `why` is a piece of the message that must name the cause. "6O" ends in the letter O, so a
  // number with trailing text is refused, not read as 6. 18446744073709551616 is 2^64, one past
  // the largest seed, and "--data-dir=" counts as having no value.
  struct Case {
    std::vector<std::string> args;
    std::string why;
  } cases[] = {
      {{"--headless", "--fps", "0"}, "--fps"},
      {{"--headless", "--fps", "10001"}, "--fps"},
      {{"--headless", "--fps", "6O"}, "--fps"},
      {{"--headless", "--fps"}, "needs a value"},
      {{"--headless", "--seed", "-1"}, "--seed"},
      {{"--headless", "--seed", "18446744073709551616"}, "--seed"},
      {{"--headless", "--data-dir="}, "needs a value"},
      {{"--headless", "--ads", "House"}, "--ads needs scripted, house or none"},
      {{"--headless", "--script", "a", "--script", "b"}, "twice"},
      {{"--headless", "--window"}, "unknown argument --window"},
      {{"--headless", "script.qfs"}, "unknown argument script.qfs"},
  };
  for (auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Parse(c.args, &error)) << c.args.back();
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_NE(error.find("usage:"), std::string::npos) << error;
  }
}

// --- JSON ---------------------------------------------------------------------------------

TEST(DriverJson, QuotesEveryAwkwardCharacter) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "\"plain\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\dir", "\"C:\\\\dir\""},
      {"a\nb\r\tc", "\"a\\nb\\r\\tc\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"\x01\x1f\x7f\b\f", "\"\\u0001\\u001f\\u007f\\b\\f\""},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
      // Not UTF-8: each stray byte becomes the escape \udcXX of its value,
      // valid JSON that reads back as the same byte.
      {"a\xff" "b", "\"a\\udcff" "b\""},
      {"\xe2\x82", "\"\\udce2\\udc82\""},            // cut short
      {"\xc0\xaf", "\"\\udcc0\\udcaf\""},            // overlong '/'
      {"\xed\xa0\x80", "\"\\udced\\udca0\\udc80\""},  // a surrogate
  };
  for (auto& c : cases) EXPECT_EQ(JsonQuote(c.in), c.out) << c.in;
}

TEST(DriverJson, ReadsBackWhatItWrites) {
  // Starts at 1, so the text holds each ASCII character but NUL, then a two-byte and a four-byte
  // UTF-8 sequence.
  std::string every;
  for (int c = 1; c < 128; ++c) every += static_cast<char>(c);
  every += "\xc3\xa9\xf0\x9f\x98\x80";
  Json doc = Json::Object{};
  doc.Add("text", every);
  // This is -(2^53 + 1), which a double cannot hold exactly: it would round to a neighbour.
  doc.Add("n", Json(std::int64_t{-9007199254740993}));
  // Widened to double, 1.1f is about 1.10000002. FromFloat has to give the short form, which the
  // search for "1.1," below checks up to the comma.
  doc.Add("f", Json::FromFloat(1.1f));
  doc.Add("list", Json::Array{Json(true), Json(), Json(0.25)});
  std::string line = doc.Dump();
  // The driver's output is read one JSON value a line, so the newline inside `every` must come out
  // escaped.
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_NE(line.find("\"f\": 1.1,"), std::string::npos) << line;
  std::string error;
  auto back = ParseJson(line, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, doc);
  EXPECT_EQ(back->Find("text")->asString(), every);

  // The two halves join into one character: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, four bytes
  // in UTF-8.
  auto surrogates = ParseJson("\"\\ud83d\\ude00 \\u00e9\"", &error);
  ASSERT_TRUE(surrogates) << error;
  EXPECT_EQ(surrogates->asString(), "\xf0\x9f\x98\x80 \xc3\xa9");
  // Equality goes by value: the spelling of a number and the order of an object's members do not
  // count.
  EXPECT_EQ(*ParseJson("6", &error), *ParseJson("6.0", &error));
  EXPECT_EQ(*ParseJson("{\"a\": 1, \"b\": 2}", &error), *ParseJson("{\"b\": 2, \"a\": 1}", &error));
}

// What the dump shows reads back to the very bytes and values: a file's
// text that is not UTF-8, a negative zero, an object that repeats a key.
TEST(DriverJson, TheDumpReadsBackByteForByte) {
  std::string error;
  for (std::string bytes : {std::string("a\xff" "b"), std::string("\xe2\x82"), std::string("\xc0\xaf\xed\xa0\x80"),
                            std::string("\x80\xbf caf\xc3\xa9")}) {
    auto back = ParseJson(JsonQuote(bytes), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->asString(), bytes);
  }
  auto zero = ParseJson("-0", &error);
  ASSERT_TRUE(zero) << error;
  // Read as an integer, -0 would lose its sign. signbit is needed because -0.0 == 0.0 is true.
  EXPECT_EQ(zero->Dump(), "-0");
  EXPECT_TRUE(std::signbit(zero->asNumber()));
  for (const char* text : {"{\"a\": 1, \"a\": 2}", "{\"a\": [1, {\"b\": 1, \"b\": 1}], \"a\": 2}"}) {
    auto twice = ParseJson(text, &error);
    ASSERT_TRUE(twice) << error;
    // Comparing a value with itself is a real check here. An equality that looked up each key by
    // name would find the first "a" for both members and hold 2 against 1.
    EXPECT_EQ(*twice, *twice) << text;
    EXPECT_EQ(twice->Dump(), text);
  }
  // The objects differ in the second "a" alone, so a comparison that stopped at the first match
  // would call them equal.
  EXPECT_NE(*ParseJson("{\"a\": 1, \"a\": 2}", &error), *ParseJson("{\"a\": 1, \"a\": 1}", &error));
  EXPECT_EQ(*ParseJson("{\"a\": 1, \"a\": 2}", &error), *ParseJson("{\"a\": 1, \"a\": 2}", &error));
}

TEST(DriverJson, RefusesMalformedValues) {
  // Besides broken syntax the list has well-formed starts with text after them ("1 2"), half a
  // surrogate pair, a raw tab inside a string, and 1e999, which is too large for a double.
  for (const char* bad : {"", "[1,", "[1 2]", "{\"a\" 1}", "{a: 1}", "01", "1.", "-", "1e", "\"\\x\"", "\"open",
                          "\"\\ud800\"", "\"\\udc00\"", "\"tab\there\"", "tru", "1 2", "1e999"}) {
    std::string error;
    EXPECT_FALSE(ParseJson(bad, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  // 200 arrays inside each other, all closed, are valid JSON. They are refused for their depth, so
  // the parser has a nesting limit.
  std::string deep(200, '[');
  std::string error;
  EXPECT_FALSE(ParseJson(deep + std::string(200, ']'), &error));
}

// --- whole runs ------------------------------------------------------------------------------

class DriverRun : public testing::Test {
 protected:
  void SetUp() override {
    scratch_ = std::make_unique<scratch::ScratchDir>("qf-driver");
    root_ = scratch_->path;
  }
  void TearDown() override { scratch_.reset(); }

  // Runs `script` and keeps each output line parsed.
  int Run(const std::string& script, DriverOptions options = {}) {
    fs::path file = root_ / "script.qfs";
    // The temporary stream closes at the end of this statement, so the whole script is on disk
    // before RunDriver opens it.
    std::ofstream(file, std::ios::binary) << script;
    options.script = file.string();
    // Runs within one test share this folder unless the options name another, so a later run can
    // meet files an earlier one wrote.
    if (options.dataDir.empty()) options.dataDir = (root_ / "data").string();
    std::ostringstream out;
    int rc = RunDriver(options, shot_, out);
    raw_ = out.str();
    lines_.clear();
    std::istringstream in(raw_);
    for (std::string line; std::getline(in, line);) {
      std::string error;
      auto j = ParseJson(line, &error);
      // A line that does not parse fails the test but is left out of lines_, so indexes into
      // lines_ count parsed lines. raw_ still holds the text.
      EXPECT_TRUE(j) << "not one JSON object a line: " << line << " (" << error << ")";
      if (j) lines_.push_back(std::move(*j));
    }
    return rc;
  }

  // (line, message) of every error line, in order.
  std::vector<std::pair<std::int64_t, std::string>> Errors() const {
    std::vector<std::pair<std::int64_t, std::string>> out;
    // An error line must carry "line" as well, since that member is read without a check.
    for (auto& l : lines_)
      if (auto* e = l.Find("error")) out.emplace_back(static_cast<std::int64_t>(l.Find("line")->asNumber()), e->asString());
    return out;
  }
  std::vector<Json> Dumps() const {
    std::vector<Json> out;
    // A dump is told from the other output by its "scene" member.
    for (auto& l : lines_)
      if (l.Find("scene")) out.push_back(l);
    return out;
  }

  std::unique_ptr<scratch::ScratchDir> scratch_;
  fs::path root_;
  // Empty unless a test sets it, and then `screenshot` fails. It returns an empty string for
  // success or else the error message.
  ScreenshotFn shot_;
  std::string raw_;
  std::vector<Json> lines_;
};

TEST_F(DriverRun, ReportsEachFailedLineByNumberAndGoesOn) {
  // Blank and comment lines count in the numbering.
  int rc = Run(
      "# a comment\n"
      "\n"
      "jump high\n"
      "   # an indented comment\n"
      "wait 1\n"
      "pref set Heart int 2.5\n"
      "file set ../prefs.sqlite3 oops\n"
      "clock set 2025-02-30T00:00:00\r\n"
      "call GameManager.LevelClear 2\n"
      "expect prefs Heart == 6\n"
      "pref set Heart int 5\n"
      "dump\n");
  // The exit code is 0 when every line was carried out or its failure claimed, 1 when a line
  // failed, and 2 when the run could not start.
  EXPECT_EQ(rc, 1);
  auto errors = Errors();
  ASSERT_EQ(errors.size(), 7u) << raw_;
  std::pair<std::int64_t, std::string> want[] = {
      {3, "unknown command \"jump\""},
      {5, "launch first"},
      {6, "not a 32-bit integer: 2.5"},
      {7, "not a level file: ../prefs.sqlite3"},
      {8, "not a time"},
      {9, "launch first"},
      {10, "prefs Heart is absent"},
  };
  for (std::size_t i = 0; i < errors.size(); ++i) {
    EXPECT_EQ(errors[i].first, want[i].first) << errors[i].second;
    EXPECT_NE(errors[i].second.find(want[i].second), std::string::npos) << errors[i].second;
  }
  // The script went on after the errors.
  auto dumps = Dumps();
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(*dumps[0].Find("prefs")->Find("Heart"), Json(5));
  // Seen from the data folder root_/data, "../prefs.sqlite3" would have landed here.
  EXPECT_FALSE(fs::exists(root_ / "prefs.sqlite3"));
}

TEST_F(DriverRun, ExitsCleanlyWhenEveryLineIsCarriedOut) {
  // `jump` is an unknown command and would make the result 1. The 0 shows that nothing after
  // `quit` is run.
  EXPECT_EQ(Run("pref set Heart int 5\nexpect prefs Heart == 5\nquit\njump\n"), 0) << raw_;
  EXPECT_TRUE(Errors().empty());
}

TEST_F(DriverRun, ExpectErrorClaimsOnlyTheFailureOfTheLineBefore) {
  struct Case {
    const char* script;
    int rc;
    std::int64_t errorLine;  // of the complaint, 0 when none beyond the claimed ones
  } cases[] = {
      {"jump\nexpect-error \"unknown command\"\n", 0, 0},
      {"jump\nexpect-error\n", 0, 0},
      {"jump\n\n# between\nexpect-error\n", 0, 0},
      {"jump\nexpect-error \"no scene\"\n", 1, 2},
      {"pref clear\nexpect-error\n", 1, 2},
      {"jump\npref clear\nexpect-error\n", 1, 3},
      {"expect-error\n", 1, 1},
      {"jump\nexpect-error\nexpect-error\n", 1, 3},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Run(c.script), c.rc) << c.script << raw_;
    // back() is used because the complaint comes after any error of an earlier line. Where
    // errorLine is 0 the exit code alone decides.
    if (c.errorLine != 0) {
      ASSERT_FALSE(Errors().empty()) << c.script;
      EXPECT_EQ(Errors().back().first, c.errorLine) << c.script << raw_;
    }
  }
}

TEST_F(DriverRun, FailedExpectShowsExpectedAndActual) {
  EXPECT_EQ(Run("pref set Name string Ann\nexpect prefs Name == \"Bob\"\nexpect prefs Name contains \"nn\"\n"), 1);
  ASSERT_EQ(lines_.size(), 1u) << raw_;
  EXPECT_EQ(*lines_[0].Find("expected"), Json("Bob"));
  EXPECT_EQ(*lines_[0].Find("actual"), Json("Ann"));
  EXPECT_EQ(*lines_[0].Find("line"), Json(2));
}

TEST_F(DriverRun, FileSetWritesTheUnescapedTextExactly) {
  EXPECT_EQ(Run("file set LevelData.txt a#b\\nc\\r\\n\\td\\\\e \n"
                "dump\n"
                "file set TestData.txt\n"
                "file set TestData.txt bad\\q\n"
                "expect-error \"unknown escape\"\n"
                "file set TestData.txt tail\\\n"
                "expect-error \"lone backslash\"\n"),
            0)
      << raw_;
  std::ifstream in(root_ / "data" / "LevelData.txt", std::ios::binary);
  std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(content, "a#b\nc\r\n\td\\e ");
  EXPECT_NE(raw_.find("\"LevelData.txt\": \"a#b\\nc\\r\\n\\td\\\\e \""), std::string::npos) << raw_;
  // The first `file set` without text makes an empty file. The size is still 0 after the two
  // refused lines, so a bad escape writes nothing, not even the "bad" or "tail" before it.
  EXPECT_EQ(fs::file_size(root_ / "data" / "TestData.txt"), 0u);
}

TEST_F(DriverRun, StepsTimeByOneOverFps) {
  DriverOptions o;
  o.fps = 30;
  // launch runs one frame itself, so 29 more make 30, which is 1 second at 30 fps. wait 0.1 adds
  // 0.1 * 30 = 3 frames, giving 33, and wait 0 adds none.
  EXPECT_EQ(Run("launch\nframes 29\nexpect frame == 30\nexpect time == 1\n"
                "wait 0.1\nexpect frame == 33\n"
                "wait 0\nexpect frame == 33\n"
                "frames -1\nexpect-error\nwait -1\nexpect-error\nwait 1e300\nexpect-error \"too long\"\n",
                o),
            0)
      << raw_;
}

TEST_F(DriverRun, CannotStartWithoutItsFiles) {
  DriverOptions o;
  o.levelsFile = (root_ / "missing.txt").string();
  EXPECT_EQ(Run("dump\n", o), 2);
  EXPECT_TRUE(lines_.empty());

  // RunDriver is called directly because Run would replace the script path with that of the file
  // it writes.
  DriverOptions none;
  none.script = (root_ / "no-such-script.qfs").string();
  none.dataDir = (root_ / "data").string();
  std::ostringstream out;
  EXPECT_EQ(RunDriver(none, {}, out), 2);
}

TEST_F(DriverRun, ScreenshotsGoThroughTheFrontEnd) {
  EXPECT_EQ(Run("screenshot a.png\n"), 1);
  ASSERT_EQ(Errors().size(), 1u);
  std::vector<std::string> asked;
  shot_ = [&](const std::string& f) -> std::string {
    asked.push_back(f);
    return f == "bad.png" ? "cannot write bad.png" : "";
  };
  // The quoted name arrives as one argument without its quotes, and the text the callback returns
  // becomes the line's error, which expect-error can then claim.
  EXPECT_EQ(Run("screenshot \"my shot.png\"\nscreenshot bad.png\nexpect-error \"cannot write bad.png\"\n"), 0) << raw_;
  EXPECT_EQ(asked, (std::vector<std::string>{"my shot.png", "bad.png"}));
}

// A picture goes below the working folder, or below --shots: never anywhere
// a script names.
TEST_F(DriverRun, ScreenshotsStayBelowTheirFolder) {
  std::vector<std::string> asked;
  shot_ = [&](const std::string& f) -> std::string {
    asked.push_back(f);
    return "";
  };
  // The third name starts in a subfolder but climbs out again, so looking at the beginning of a
  // path is not enough. The last is an empty name. A refused name must not reach the callback at
  // all.
  for (const char* bad : {"/tmp/x.png", "../x.png", "shots/../../x.png", "\"\""}) {
    asked.clear();
    EXPECT_EQ(Run(std::string("screenshot ") + bad + "\n"), 1) << bad;
    EXPECT_TRUE(asked.empty()) << bad;
  }
  fs::create_directories(root_ / "out");
  // The link lies inside the folder but points outside it, at a file that does not exist. A test
  // for existence that follows links would report nothing there, yet the name must still be
  // refused.
  fs::create_symlink(root_ / "elsewhere.png", root_ / "out" / "link.png");
  DriverOptions o;
  o.dataDir = (root_ / "data").string();
  o.shotsDir = (root_ / "out").string();
  asked.clear();
  EXPECT_EQ(Run("screenshot sub/a.png\nscreenshot link.png\n", o), 1);
  // The callback gets the name joined to shotsDir, and link.png never gets to it.
  EXPECT_EQ(asked, (std::vector<std::string>{(root_ / "out" / "sub/a.png").string()}));
}

TEST_F(DriverRun, DumpsTheBoardOfTheLevelFromTheLevelsFile) {
  fs::path levels = root_ / "levels.txt";
  // Rows are dumped from the highest z down. E|0,2 and D|1,2 make the first row "ED.", and P|0,0
  // and S|2,0 make the last one "P.S".
  std::ofstream(levels, std::ios::binary) << "RU#4#3#3#P|0,0#E|0,2#D|1,2#S|2,0#\n";
  DriverOptions o;
  o.levelsFile = levels.string();
  EXPECT_EQ(Run("launch 02Game\n"
                "expect board == {\"width\": 3, \"height\": 3, \"rows\": [\"ED.\", \"...\", \"P.S\"]}\n"
                "launch 03Create\n"
                "launch\n"
                "expect board == null\n",
                o),
            0)
      << raw_;
}

// `tap` must press where the player sees the cell: the ray the mouse casts
// through that point hits the cell's own tile (or what stands on a door cell).
TEST(DriverTap, PressesWhereTheCameraShowsEachCell) {
  engine::World::Get().Reset();
  // The level list is set before Launch so that the scene is built from it. Like the World, it is
  // shared by the whole process, so both are put back at the end of the test.
  game::SetLevelListOverride("RU#4#3#3#P|0,0#E|0,2#D|1,2#S|2,0#\nRD#4#4#4#P|0,0#E|0,1#P|0,3#D|3,0#\n");
  game::Launch("02Game");
  engine::World::Get().Frame(1.0f / 60);
  game::BoardOwner* owner = nullptr;
  for (auto& obj : engine::World::Get().Objects())
    for (auto& c : obj->components())
      if (auto* b = dynamic_cast<game::BoardOwner*>(c.get()); b && c->alive()) owner = b;
  ASSERT_NE(owner, nullptr);
  auto& grid = owner->BoardObjects();
  auto& back = owner->BoardBackground();
  ASSERT_GT(grid.width(), 0);
  for (int x = 0; x < grid.width(); ++x)
    for (int z = 0; z < grid.height(); ++z) {
      std::string error;
      auto point = CellScreenPoint(x, z, &error);
      ASSERT_TRUE(point) << x << "," << z << ": " << error;
      auto hit = engine::Physics::Raycast(engine::Camera::Main()->ScreenPointToRay(*point), 1000);
      ASSERT_TRUE(hit) << x << "," << z;
      // The background tile is the expected target where there is one. A door cell has none, so
      // the object in the grid takes its place.
      engine::GameObject* want = back(x, z) ? back(x, z).get() : grid(x, z).get();
      engine::GameObject* got = hit->object;
      // The figure or block standing on a tile may be the first thing the ray meets.
      EXPECT_TRUE(got == want || got == grid(x, z).get()) << x << "," << z << " hit " << got->name;
    }
  std::string error;
  // Row 500 lies far beyond this small board, so its point falls outside the view. The cell gives
  // an error, not a point that would press something else.
  EXPECT_FALSE(CellScreenPoint(0, 500, &error));
  EXPECT_NE(error.find("off the screen"), std::string::npos);
  // After the reset there is no main camera, which the last call needs in order to fail with that
  // message.
  engine::World::Get().Reset();
  game::SetLevelListOverride(std::nullopt);
  EXPECT_FALSE(CellScreenPoint(0, 0, &error));
  EXPECT_EQ(error, "no camera in this scene");
}

}  // namespace
}  // namespace platform
