/*
 * Closed-form expected probe counts for one load factor, none above the limit: at 0.5, linear
 * probing gives 1.5 for a hit and 2.5 for a miss.
 */
#include "core/UniformHashing.h"

#include <cmath>

std::optional<double> UniformHitProbes(double Alpha, bool Linear) noexcept {
  if (Alpha > IdealLoadLimit) return std::nullopt;
  if (Alpha <= 0.0) return 1.0;  // no 0/0 for double hashing at an empty table
  return Linear ? (1.0 + 1.0 / (1.0 - Alpha)) / 2.0 : std::log(1.0 / (1.0 - Alpha)) / Alpha;
}

std::optional<double> UniformMissProbes(double Alpha, bool Linear) noexcept {
  if (Alpha > IdealLoadLimit) return std::nullopt;
  if (Alpha <= 0.0) return 1.0;
  const double free = 1.0 - Alpha;
  return Linear ? (1.0 + 1.0 / (free * free)) / 2.0 : 1.0 / free;
}
