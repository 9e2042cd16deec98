#include "engine/Random.h"

#include <random>

namespace engine::Random {
namespace {
std::mt19937_64& Engine() {
  static std::mt19937_64 gen(20261223);
  return gen;
}

// The high and low halves of a * b.
std::uint64_t MulHi(std::uint64_t a, std::uint64_t b, std::uint64_t& low) {
  const std::uint64_t aLo = a & 0xffffffffu, aHi = a >> 32, bLo = b & 0xffffffffu, bHi = b >> 32;
  const std::uint64_t ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
  const std::uint64_t mid = (ll >> 32) + (lh & 0xffffffffu) + (hl & 0xffffffffu);
  low = (mid << 32) | (ll & 0xffffffffu);
  return hh + (lh >> 32) + (hl >> 32) + (mid >> 32);
}

}  // namespace

void Seed(std::uint64_t seed) { Engine().seed(seed); }

// The engine's bits are the same in every C++ library, but the standard
// distributions map them to a range each in its own way, so a seed would
// give other levels in the browser (libc++) than on the desktop (libstdc++).
// This is the mapping libstdc++ uses for a 64-bit engine (Lemire's nearly
// divisionless method), so the desktop's numbers stay what they were.
std::uint64_t Below(std::uint64_t range) {
  if (range <= 1) return 0;
  std::uint64_t low = 0;
  std::uint64_t high = MulHi(Engine()(), range, low);
  if (low < range) {
    const std::uint64_t threshold = (0 - range) % range;
    while (low < threshold) high = MulHi(Engine()(), range, low);
  }
  return high;
}

int Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(Below(span)));
}

float Range(float min, float max) {
  if (max <= min) return min;
  // Closed range: draw on a fine integer grid so both ends can come up.
  constexpr std::uint32_t kSteps = 1u << 24;
  return min + (max - min) * (static_cast<float>(Below(std::uint64_t{kSteps} + 1)) / static_cast<float>(kSteps));
}

float Value() { return Range(0.0f, 1.0f); }

}  // namespace engine::Random
