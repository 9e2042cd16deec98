// The move routine allocates nothing while the figures slide: every pass of
// a move runs on the board's grid and the objects it already has. Global
// operator new is replaced in this test program (and only here) by one that
// counts, so the count can be read around each resume of a real move in the
// game scene.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/PrefStore.h"
#include "engine/Sound.h"
#include "engine/World.h"
#include "game/core/DataWriteRead.h"
#include "game/core/LevelRecord.h"
#include "game/gameplay/MoveControl.h"
#include "scenes/Scenes.h"

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

// The allocation functions themselves: malloc and free are their matching
// pair, whatever the compiler infers from the names.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return ::operator new(size, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

namespace fs = std::filesystem;

// Hears the effects, as the desktop's mixer would, without keeping anything.
class QuietSink : public engine::SoundSink {
 public:
  void OnPlayOneShot(const engine::AudioSource&, const engine::AudioClip&) override {}
  void OnPlay(const engine::AudioSource&) override {}
  void OnStop(const engine::AudioSource&) override {}
};

// A level record from rows of letters, the top row first: P figure, S block,
// D door, E enemy. The budget never runs out during a test.
std::string Record(const std::vector<std::string>& rows) {
  const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows.front().size());
  game::LevelRecord record{"", 1000, w, h, {}};
  for (int z = 0; z < h; ++z)
    for (int x = 0; x < w; ++x) {
      switch (rows[static_cast<std::size_t>(h - 1 - z)][static_cast<std::size_t>(x)]) {
        case 'P': record.objects.push_back({game::ObjectName::Player, x, z}); break;
        case 'S': record.objects.push_back({game::ObjectName::Static, x, z}); break;
        case 'D': record.objects.push_back({game::ObjectName::Door, x, z}); break;
        case 'E': record.objects.push_back({game::ObjectName::Enemy, x, z}); break;
        default: break;
      }
    }
  return game::WriteLevelRecord(record) + "\n";
}

// The game scene with one level loaded, sound on.
class Scene {
 public:
  explicit Scene(const std::string& record) {
    engine::W().Reset();
    engine::InstallPrefs(engine::MakeMemoryPrefStore());
    dir_ = fs::temp_directory_path() / ("qf-move-alloc-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    engine::Files::SetDataDirectory(dir_);
    engine::SetSoundSink(&sink_);
    engine::Prefs().SetInt("Sound", 1);
    engine::Prefs().SetInt("Heart", 5);
    engine::Prefs().SetInt("Level", 10);  // past the guided first levels
    engine::Prefs().SetInt("TempLevel", 1);
    game::SetLevelListOverride(record);
    game::Launch("02Game");
    engine::W().Frame(1.0f / 60);
    moves = engine::W().FindObjectOfType<game::MoveControl>();
  }
  ~Scene() {
    engine::SetSoundSink(nullptr);
    game::SetLevelListOverride(std::nullopt);
    engine::W().Reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  game::MoveControl* moves = nullptr;

 private:
  QuietSink sink_;
  fs::path dir_;
};

engine::Vec3 StepOf(game::DirectionName d) {
  switch (d) {
    case game::DirectionName::Left: return {-1, 0, 0};
    case game::DirectionName::Right: return {1, 0, 0};
    case game::DirectionName::Up: return {0, 0, 1};
    default: return {0, 0, -1};
  }
}

struct MoveCount {
  int resumes = 0;
  long long inPasses = 0;  // allocations of every resume that ends on a pass's wait
};

// Plays one move by resuming its routine by hand; the routine itself is made
// before counting starts (its coroutine frame is the press's own).
MoveCount PlayMove(game::MoveControl& moves, game::DirectionName d) {
  engine::Routine routine = moves.Move(StepOf(d), d);
  engine::Routine::Handle h = routine.Release();
  MoveCount out;
  while (!h.done()) {
    const long long before = g_allocations.load(std::memory_order_relaxed);
    h.resume();
    ++out.resumes;
    // The last resume also does the end of the move (the counters, the
    // outcome); only the passes before it are the sliding itself.
    if (!h.done()) out.inPasses += g_allocations.load(std::memory_order_relaxed) - before;
  }
  h.destroy();
  return out;
}

TEST(MoveAllocations, PassesAllocateNothing) {
  using D = game::DirectionName;
  struct Case {
    const char* what;
    std::vector<std::string> rows;
  } cases[] = {
      {"a crowded 8 x 8 board",
       {"PP.PSP.P", "P.PP.PPS", ".SP.PP.P", "PP.P.SPP", "P.SPP.P.", ".PP.PPSP", "PSP.P.P.", "P.P.SPP."}},
      {"one figure crossing an open board", {"........", "........", "...P....", "........"}},
      {"figures stacked against a wall", {"PPP.", "S...", "PP.S"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene(Record(c.rows));
    ASSERT_TRUE(scene.moves && scene.moves->grid);
    int slid = 0;
    for (D d : {D::Left, D::Up, D::Right, D::Down, D::Left, D::Down}) {
      SCOPED_TRACE(static_cast<int>(d));
      const MoveCount m = PlayMove(*scene.moves, d);
      slid += m.resumes > 1;
      EXPECT_EQ(m.inPasses, 0) << "allocations while the figures slid";
      // The end-of-move writes run in the frames after it.
      engine::W().Frame(1.0f / 60);
    }
    EXPECT_GT(slid, 0) << "no move slid anything: nothing was checked";
  }
}

}  // namespace
