#pragma once
// Work handed to the main thread: anything that must reach the game between
// frames (an outside service's events) is posted here from any thread and
// runs in the next frame, after that frame's input and before its updates.

#include <functional>

namespace engine {

namespace MainThread {
// Safe from any thread.
void Post(std::function<void()> work);
// Runs what was posted before the call, in posting order; work posted while
// it runs waits for the next call. The frame loop calls it once a frame.
void Drain();
// Whether anything waits (the desktop must not sleep then).
bool Pending();
// Drops what waits (a fresh start of the app).
void Clear();
// Called (on the posting thread) after each Post: a loop that sleeps while
// nothing moves wakes up with it. Empty: nobody to wake.
void SetWake(std::function<void()> wake);
}  // namespace MainThread

// The frame rate the game asks of the platform's loop; 0 leaves the loop's
// own pace.
struct Application {
  static int targetFrameRate;
  // The screen pictures of a run without a window are drawn at, in pixels;
  // 0 x 0: the canvas's own size.
  static int shotWidth;
  static int shotHeight;
};

}  // namespace engine
