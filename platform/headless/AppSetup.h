#pragma once
// Start-up shared by the desktop game and the scripted driver: the data
// directory, the player store, the built-in level list and the random seed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/services/ServiceRegistry.h"

namespace platform {

struct AppOptions {
  std::string dataDir;                // empty: the default data directory
  std::string levelsFile;             // empty: the level list shipped with the game
  std::optional<std::uint64_t> seed;  // none: seeded from the system
  // The outside services of this run (ad networks, game services); empty:
  // the null ones, which never load.
  std::function<game::services::Services()> services;
};

// Sets the data directory, opens the player store in it (a message about a
// damaged or unusable store goes to stderr; the game goes on with a fresh
// one), reads the level list override and seeds the random generator.
// Returns an error text when the game cannot start (no usable data
// directory, a levels file that cannot be read), empty otherwise.
std::string SetUpApp(const AppOptions& options);

// Undoes what SetUpApp installed: the store is closed (a memory store takes
// its place), the level list override is dropped and the services are the
// null ones again.
void TearDownApp();

}  // namespace platform
