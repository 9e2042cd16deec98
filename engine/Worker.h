#pragma once
// A thread for work that runs beside the main thread while the game starts.

#include <functional>
#include <thread>

namespace engine {

// Starts `work` on a thread of its own, on another processor than the
// calling thread where the process may use more than one: a new thread
// otherwise waits on its parent's processor until the parent sleeps or the
// balancer moves it, which at start-up is most of the time it would save.
// Throws std::system_error when no thread can be made.
std::thread StartBeside(std::function<void()> work);

}  // namespace engine
