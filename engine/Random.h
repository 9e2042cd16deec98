#pragma once
// The one seedable uniform random generator.

#include <cstdint>

namespace engine::Random {

void Seed(std::uint64_t seed);
// 0 <= result < range (0 when range is 0 or 1), the same on every platform.
std::uint64_t Below(std::uint64_t range);
// min <= result < maxExclusive; min when the range is empty.
int Range(int min, int maxExclusive);
// min <= result <= max.
float Range(float min, float max);
float Value();  // 0 .. 1 inclusive

}  // namespace engine::Random
