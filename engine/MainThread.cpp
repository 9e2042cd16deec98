/*
 * Posted work gathers in a mutex-guarded queue, which Drain empties in one swap and runs on its
 * own caller's thread.
 */
#include "engine/MainThread.h"

#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"

namespace engine {

int Application::targetFrameRate = 0;
int Application::shotWidth = 0;
int Application::shotHeight = 0;

namespace {

// Built on first use, so static initializers elsewhere may already Post.
std::mutex& Lock() {
  static std::mutex m;
  return m;
}

std::vector<std::function<void()>>& Queue() {
  static std::vector<std::function<void()>> q;
  return q;
}

std::function<void()>& Wake() {
  static std::function<void()> w;
  return w;
}

}  // namespace

namespace MainThread {

void Post(std::function<void()> work) {
  if (!work) return;
  std::function<void()> wake;
  {
    std::lock_guard<std::mutex> guard(Lock());
    Queue().push_back(std::move(work));
    // Copied under the lock but called after its release, so a wake that itself calls Pending
    // cannot deadlock.
    wake = Wake();
  }
  if (wake) wake();
}

void Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> guard(Lock());
    // The lock is released before the work runs, so work may Post: if A of A, B posts C, C stays
    // queued.
    batch.swap(Queue());
  }
  for (auto& work : batch) {
    // One failing handler must not cost the others their events.
    try {
      work();
    } catch (const std::exception& e) {
      Log(std::string("error: posted work failed: ") + e.what());
    } catch (...) {
      Log("error: posted work failed");
    }
  }
}

bool Pending() {
  std::lock_guard<std::mutex> guard(Lock());
  // Work that a running Drain has taken no longer counts.
  return !Queue().empty();
}

void Clear() {
  std::lock_guard<std::mutex> guard(Lock());
  Queue().clear();
}

void SetWake(std::function<void()> wake) {
  std::lock_guard<std::mutex> guard(Lock());
  Wake() = std::move(wake);
}

}  // namespace MainThread

}  // namespace engine
