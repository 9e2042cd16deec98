#include "platform/headless/AppSetup.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <random>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/Files.h"
#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "engine/SaveStatus.h"
#include "engine/Worker.h"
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

// The player store while it opens beside the main thread.
struct StoreBeside {
  std::thread worker;
  std::unique_ptr<engine::PrefStore> store;
  std::string message;
  std::exception_ptr failed;

  ~StoreBeside() {
    if (worker.joinable()) worker.join();
  }
};

StoreBeside& Beside() {
  static StoreBeside beside;
  return beside;
}

void OpenStore(const std::filesystem::path& file, std::unique_ptr<engine::PrefStore>* store, std::string* message) {
  *store = engine::OpenSqlitePrefStore(file, message);
}

// Opens the store on a worker; where no thread can be made, here and now.
void OpenStoreBeside(const std::filesystem::path& file) {
  StoreBeside& beside = Beside();
#ifndef __EMSCRIPTEN__
  try {
    beside.worker = engine::StartBeside([&beside, file] {
      try {
        OpenStore(file, &beside.store, &beside.message);
      } catch (...) {
        beside.failed = std::current_exception();
      }
    });
    return;
  } catch (const std::system_error&) {
  }
#endif
  OpenStore(file, &beside.store, &beside.message);
}

void InstallStore(std::unique_ptr<engine::PrefStore> store, const std::string& message) {
  if (!message.empty()) std::fprintf(stderr, "quillfen: %s\n", message.c_str());
  engine::InstallPrefs(std::move(store));
}

}  // namespace

std::string AwaitStore() {
  StoreBeside& beside = Beside();
  if (beside.worker.joinable()) beside.worker.join();
  std::unique_ptr<engine::PrefStore> store = std::move(beside.store);
  std::string message = std::move(beside.message);
  beside.message.clear();
  if (std::exception_ptr failed = std::exchange(beside.failed, nullptr)) {
    try {
      std::rethrow_exception(failed);
    } catch (const std::exception& e) {
      return e.what();
    } catch (...) {
      return "cannot open the player store";
    }
  }
  if (store) InstallStore(std::move(store), message);
  return {};
}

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

    engine::SaveStatus::Reset();
    if (options.storeBeside) {
      OpenStoreBeside(dir / engine::kPrefFileName);
    } else {
      std::string message;
      auto store = engine::OpenSqlitePrefStore(dir / engine::kPrefFileName, &message);
      InstallStore(std::move(store), message);
    }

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
  // A store still opening is closed unused.
  AwaitStore();
  engine::InstallPrefs(engine::MakeMemoryPrefStore());
  game::SetLevelListOverride(std::nullopt);
  game::services::Uninstall();
  HeldFolder().reset();
}

}  // namespace platform
