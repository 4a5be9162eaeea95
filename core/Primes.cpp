#include "core/Primes.h"

#include <algorithm>

namespace {
bool PassesTrialDivision(std::uint32_t m) noexcept {
  // Only odd candidates arrive here, so 2 is skipped.
  for (std::size_t k = 1; k < PrimeCount; ++k) {
    const std::uint32_t p = Primes[k];
    if (static_cast<std::uint64_t>(p) * p > m) break;
    if (m % p == 0) return false;
  }
  return true;
}
}  // namespace

std::uint32_t GetClosestPrime(std::uint32_t n) noexcept {
  if (n < 4) return n;
  std::uint32_t m = (n % 2 == 0) ? n + 1 : n;  // n <= 2^32-2 when even, so no wrap
  if (m <= Primes.back()) return *std::lower_bound(Primes.begin(), Primes.end(), m);
  if (m > LargestTestedPrimeSize) return m;
  while (!PassesTrialDivision(m)) m += 2;
  return m;
}
