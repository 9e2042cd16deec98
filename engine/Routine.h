#pragma once
// Routines: C++20 coroutines owned by a component. Starting one runs it at
// once up to its first wait; it ends with its owner.

#include "engine/Coroutine.h"
#include <cstdint>
#include <exception>
#include <functional>

namespace engine {

enum class WaitKind : std::uint8_t { None, Seconds, EndOfFrame, NextFrame, Until };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;           // Seconds: frame time to reach
    std::int64_t waitFrame = 0;    // frame in which the wait began
    const std::function<bool()>* condition = nullptr;

    Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
    co::suspend_always initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    // Frames come from a pool of blocks kept after their routines end, so
    // a routine started again and again (a figure's lift, a counter's
    // pulse) reuses the frame of an earlier one instead of allocating.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };
  using Handle = co::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_{};
};

// Readies frames for `count` routines that `make` creates, all running at
// once: they are made without running and dropped, which leaves their blocks
// in the pool. A controller calls it while its scene loads for the routines
// it will start during play.
void KeepFrames(int count, const std::function<Routine()>& make);

// A pause of a fixed number of seconds. One object can be awaited again and
// again, so a controller makes its waits once and reuses them.
struct WaitForSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Resumes at the end of the current frame, after drawing.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Resumes on the next frame.
struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Resumes on the first later frame in which the condition holds.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

}  // namespace engine
