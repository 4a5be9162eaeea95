#pragma once
// Prime table sizes. A prime size makes every double-hashing step (1..size-1)
// visit every slot before the probe sequence returns home.

#include <array>
#include <cstddef>
#include <cstdint>

namespace detail {
constexpr bool IsSmallPrime(std::uint32_t n) {
  if (n < 2) return false;
  for (std::uint32_t d = 2; d * d <= n; ++d)
    if (n % d == 0) return false;
  return true;
}

template <std::size_t N>
constexpr std::array<std::uint32_t, N> PrimesUpTo(std::uint32_t limit) {
  std::array<std::uint32_t, N> out{};
  std::size_t k = 0;
  for (std::uint32_t n = 2; n <= limit && k < N; ++n)
    if (IsSmallPrime(n)) out[k++] = n;
  return out;
}
}  // namespace detail

inline constexpr std::size_t PrimeCount = 565;
// Every prime from 2 to 4099. Trial division by these decides primality up to
// 4099 squared, which bounds the search of GetClosestPrime.
inline constexpr std::array<std::uint32_t, PrimeCount> Primes =
    detail::PrimesUpTo<PrimeCount>(4099);
static_assert(Primes.front() == 2 && Primes.back() == 4099,
              "exactly 565 primes lie between 2 and 4099; the last entry must be 4099");

inline constexpr std::uint32_t LargestTestedPrimeSize = 4099u * 4099u;  // 16801801

// The smallest prime not below n, as far as the table can decide: requests
// below 4 come back unchanged, and above 16801801 the odd request is returned
// untested.
[[nodiscard]] std::uint32_t GetClosestPrime(std::uint32_t n) noexcept;
