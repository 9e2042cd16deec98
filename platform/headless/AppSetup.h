#pragma once
// Start-up shared by the desktop game and the scripted driver: the data
// directory, the player store, the built-in level list and the random seed.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/FolderLock.h"
#include "game/services/ServiceRegistry.h"

namespace platform {

struct AppOptions {
  std::string dataDir;                // empty: the default data directory
  std::string levelsFile;             // empty: the level list shipped with the game
  std::optional<std::uint64_t> seed;  // none: seeded from the system
  // The outside services of this run (ad networks, game services); empty:
  // the null ones, which never load.
  std::function<game::services::Services()> services;
  // Takes the data folder for this run; empty: engine::LockFolder. A front
  // end that keeps one copy by other means puts its own rule here.
  std::function<engine::LockAttempt(const std::filesystem::path&)> lockFolder;
  // The player store opens on a thread of its own while the front end opens
  // its window; AwaitStore installs it. Off: SetUpApp installs it.
  bool storeBeside = false;
};

// What SetUpApp returns when another copy of the game holds the data folder:
// this copy must end without touching anything in it.
inline constexpr std::string_view kAlreadyRunning = "Quillfen is already running with this data folder";

// Sets the data directory and takes it for this process (nothing in it is
// touched when another copy holds it: the answer is kAlreadyRunning), opens
// the player store in it (a message about a
// damaged or unusable store goes to stderr; the game goes on with a fresh
// one), reads the level list override and seeds the random generator.
// Returns an error text when the game cannot start (no usable data
// directory, a levels file that cannot be read), empty otherwise.
std::string SetUpApp(const AppOptions& options);

// Installs the player store SetUpApp opened beside the main thread (nothing
// to do when it installed it itself), before anything reads or writes a
// key. Returns an error text when the game cannot go on, empty otherwise.
std::string AwaitStore();

// Undoes what SetUpApp installed: the store is closed (a memory store takes
// its place), the level list override is dropped, the services are the null
// ones again and the data folder is let go.
void TearDownApp();

}  // namespace platform
