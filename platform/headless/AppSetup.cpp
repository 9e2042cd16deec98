#include "platform/headless/AppSetup.h"

#include <cstdio>
#include <exception>
#include <random>

#include "engine/Files.h"
#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "game/core/DataWriteRead.h"

namespace platform {

std::string SetUpApp(const AppOptions& options) {
  try {
    engine::Files::SetDataDirectory(options.dataDir.empty() ? engine::Files::DefaultDataDirectory()
                                                            : std::filesystem::path(options.dataDir));
    const std::filesystem::path& dir = engine::Files::DataDirectory();

    // Read before the store opens: a bad command line must not touch the store.
    std::optional<std::string> levels;
    if (!options.levelsFile.empty()) {
      levels = engine::Files::Read(options.levelsFile);
      if (!levels) return "cannot read the levels file " + options.levelsFile + ": no such file";
    }

    std::string message;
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
}

}  // namespace platform
