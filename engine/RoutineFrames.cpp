// The pool behind routine frames: a free list per size class, each block's
// first word linking to the next free one. Routines live on the main thread
// only, so the lists need no lock. Blocks are never given back to the heap:
// the pool holds as many as were ever in use at once, which for a game's
// handful of routines is a few kilobytes.

#include <cstddef>
#include <new>
#include <vector>

#include "engine/Routine.h"

#if defined(__SANITIZE_ADDRESS__)
#define QF_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QF_ASAN 1
#endif
#endif

#if defined(QF_ASAN)
#include <sanitizer/asan_interface.h>
// A free block is poisoned past its link, so a routine resumed after its
// frame went back to the pool still trips the address checker.
#define QF_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define QF_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define QF_POISON(p, n) ((void)(p), (void)(n))
#define QF_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

namespace {
constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 16;  // frames up to 1 KiB; larger ones go to the heap

struct FreeBlock {
  FreeBlock* next;
};
// Trivially destructible, so a routine ended during static destruction still
// finds its list.
constinit FreeBlock* g_free[kClasses] = {};

// 0 for 1..64 bytes, 1 for 65..128, ...; kClasses and above for the heap.
std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (c >= kClasses) return ::operator new(size);
  if (FreeBlock* b = g_free[c]) {
    QF_UNPOISON(b, (c + 1) * kGrain);
    g_free[c] = b->next;
    return b;
  }
  return ::operator new((c + 1) * kGrain);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  if (!frame) return;
  const std::size_t c = ClassOf(size);
  if (c >= kClasses) {
    ::operator delete(frame);
    return;
  }
  auto* b = static_cast<FreeBlock*>(frame);
  b->next = g_free[c];
  g_free[c] = b;
  QF_POISON(reinterpret_cast<char*>(b) + sizeof(FreeBlock), (c + 1) * kGrain - sizeof(FreeBlock));
}

void KeepFrames(int count, const std::function<Routine()>& make) {
  std::vector<Routine> held;
  held.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
  for (int i = 0; i < count; ++i) held.push_back(make());
}

}  // namespace engine
