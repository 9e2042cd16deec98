#include "platform/headless/AppSetup.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <random>

#include "engine/Files.h"
#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "engine/SaveStatus.h"
#include "game/core/DataWriteRead.h"

namespace platform {

namespace {

std::unique_ptr<engine::FolderLock>& HeldFolder() {
  static std::unique_ptr<engine::FolderLock> lock;
  return lock;
}

// One copy of the game on a data folder: a second one would load every key
// and write its stale values over the first one's progress. Returns
// kAlreadyRunning when another copy holds it.
std::string TakeDataFolder(const AppOptions& options, const std::filesystem::path& dir) {
  engine::LockAttempt attempt = options.lockFolder ? options.lockFolder(dir) : engine::LockFolder(dir);
  switch (attempt.state) {
    case engine::LockAttempt::State::Held:
      HeldFolder() = std::move(attempt.lock);
      return {};
    case engine::LockAttempt::State::Busy:
      return std::string(kAlreadyRunning);
    case engine::LockAttempt::State::Unlockable:
      // A folder that takes no lock (some network file systems) still
      // plays: refusing it would lock the player out of their progress.
      std::fprintf(stderr, "quillfen: the data folder %s cannot be locked (%s); do not start a second copy on it\n",
                   dir.c_str(), attempt.why.c_str());
      return {};
  }
  return {};
}

}  // namespace

std::string SetUpApp(const AppOptions& options) {
  try {
    engine::Files::SetDataDirectory(options.dataDir.empty() ? engine::Files::DefaultDataDirectory()
                                                            : std::filesystem::path(options.dataDir));
    const std::filesystem::path& dir = engine::Files::DataDirectory();
    if (std::string busy = TakeDataFolder(options, dir); !busy.empty()) return busy;
    engine::Files::TidyDataDirectory();

    // Read before the store opens: a bad command line must not touch the store.
    std::optional<std::string> levels;
    if (!options.levelsFile.empty()) {
      levels = engine::Files::Read(options.levelsFile);
      if (!levels) return "cannot read the levels file " + options.levelsFile + ": no such file";
    }

    std::string message;
    engine::SaveStatus::Reset();
    auto store = engine::OpenSqlitePrefStore(dir / engine::kPrefFileName, &message);
    if (!message.empty()) std::fprintf(stderr, "quillfen: %s\n", message.c_str());
    engine::InstallPrefs(std::move(store));

    game::SetLevelListOverride(std::move(levels));
    game::services::Install(options.services ? options.services() : game::services::NullServices());

    if (options.seed) {
      engine::Random::Seed(*options.seed);
    } else {
      std::random_device device;
      engine::Random::Seed((static_cast<std::uint64_t>(device()) << 32) ^ device());
    }
    return {};
  } catch (const std::exception& e) {
    // Files report the path and the system's reason.
    return e.what();
  }
}

void TearDownApp() {
  engine::InstallPrefs(engine::MakeMemoryPrefStore());
  game::SetLevelListOverride(std::nullopt);
  game::services::Uninstall();
  HeldFolder().reset();
}

}  // namespace platform
