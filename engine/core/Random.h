#pragma once
#include <cstdint>

namespace engine {

/// Deterministic random numbers (seeded per run so headless runs repeat).
class Random {
 public:
  /// A float in the closed range [min, max].
  static float Range(float min, float max);
  /// An int in [min, max) like a half-open index range.
  static int RangeInt(int minInclusive, int maxExclusive);
  static void Seed(std::uint32_t seed);
  /// Back to the start of the sequence of the last seed (the run's own if none was set).
  static void Reseed();
};

}  // namespace engine
