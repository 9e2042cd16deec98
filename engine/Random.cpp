#include "engine/Random.h"

#include <random>

namespace engine::Random {
namespace {
std::mt19937_64& Engine() {
  static std::mt19937_64 gen(20261223);
  return gen;
}
}  // namespace

void Seed(std::uint64_t seed) { Engine().seed(seed); }

int Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  std::uniform_int_distribution<int> d(min, maxExclusive - 1);
  return d(Engine());
}

float Range(float min, float max) {
  if (max <= min) return min;
  // Closed range: draw on a fine integer grid so both ends can come up.
  constexpr std::uint32_t kSteps = 1u << 24;
  std::uniform_int_distribution<std::uint32_t> d(0, kSteps);
  return min + (max - min) * (static_cast<float>(d(Engine())) / static_cast<float>(kSteps));
}

float Value() { return Range(0.0f, 1.0f); }

}  // namespace engine::Random
