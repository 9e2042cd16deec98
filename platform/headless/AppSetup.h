#pragma once
// Start-up shared by the desktop game and the scripted driver: the data
// directory, the player store, the built-in level list and the random seed.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct AppOptions {
  std::string dataDir;                // empty: the default data directory
  std::string levelsFile;             // empty: the level list shipped with the game
  std::optional<std::uint64_t> seed;  // none: seeded from the system
};

// Sets the data directory, opens the player store in it (a message about a
// damaged or unusable store goes to stderr; the game goes on with a fresh
// one), reads the level list override and seeds the random generator.
// Returns an error text when the game cannot start (no usable data
// directory, a levels file that cannot be read), empty otherwise.
std::string SetUpApp(const AppOptions& options);

// Undoes what SetUpApp installed: the store is closed (a memory store takes
// its place) and the level list override is dropped.
void TearDownApp();

}  // namespace platform
