/*
 * Floats and ints draw from one shared generator, so each draw shifts what later calls get, and
 * repeating a run needs the same calls in the same order.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {
namespace {
std::uint32_t g_seed = 20261223u;
std::mt19937& Engine() {
  static std::mt19937 rng(g_seed);
  return rng;
}
}  // namespace

float Random::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  // Closed range: draw from [0, 1] inclusive of both ends.
  std::uint32_t r = Engine()();
  double t = static_cast<double>(r) / static_cast<double>(std::mt19937::max());
  return static_cast<float>(min + (max - min) * t);
}

int Random::RangeInt(int minInclusive, int maxExclusive) {
  // An empty range such as (3, 3) returns 3 without drawing, so the sequence doesn't advance.
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(Engine());
}

void Random::Seed(std::uint32_t seed) {
  // Kept so that Reseed can restart from it.
  g_seed = seed;
  Engine().seed(seed);
}

void Random::Reseed() { Engine().seed(g_seed); }

}  // namespace engine
