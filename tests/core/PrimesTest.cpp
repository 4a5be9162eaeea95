#include "core/Primes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<bool> Sieve(std::uint32_t Limit) {
  std::vector<bool> prime(Limit + 1, true);
  prime[0] = prime[1] = false;
  for (std::uint32_t p = 2; p * p <= Limit; ++p)
    if (prime[p])
      for (std::uint32_t q = p * p; q <= Limit; q += p) prime[q] = false;
  return prime;
}

TEST(Primes, EveryPrimeFrom2To4099InOrder) {
  const std::vector<bool> prime = Sieve(4099);
  std::vector<std::uint32_t> expected;
  for (std::uint32_t n = 2; n <= 4099; ++n)
    if (prime[n]) expected.push_back(n);
  ASSERT_EQ(expected.size(), 565u);
  EXPECT_EQ(std::vector<std::uint32_t>(Primes.begin(), Primes.end()), expected);
}

TEST(GetClosestPrime, Table) {
  const struct {
    std::uint32_t Request, Expected;
  } cases[] = {
      {0, 0},
      {1, 1},
      {2, 2},
      {3, 3},
      {4, 5},
      {8, 11},
      {9, 11},
      {10, 11},
      {100, 101},
      {101, 101},
      {1000, 1009},
      {2027, 2027},
      {4096, 4099},
      {4099, 4099},
      {4100, 4111},
      {4488, 4493},
      {4489, 4493},  // 67 squared
      {5183, 5189},  // 71 x 73
      {16801800, 16801819},
      {16801801, 16801819},  // 4099 squared: the walk ends above the tested range
      {16801802, 16801803},  // returned untested although divisible by 3
      {20000000, 20000001},
      {4294967294u, 4294967295u},
      {4294967295u, 4294967295u},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Request);
    EXPECT_EQ(GetClosestPrime(c.Request), c.Expected);
  }
}

// Against a sieve: the smallest prime not below the request, on both sides of
// the bisection/trial-division boundary and just below the untested range.
TEST(GetClosestPrime, SmallestPrimeNotBelowTheRequest) {
  const std::vector<bool> prime = Sieve(16801819);
  auto check = [&](std::uint32_t from, std::uint32_t to) {
    for (std::uint32_t n = from; n <= to; ++n) {
      std::uint32_t expected = n;
      while (!prime[expected]) ++expected;
      ASSERT_EQ(GetClosestPrime(n), expected) << "request " << n;
    }
  };
  check(4, 60000);
  check(16790000, 16801801);
}

}  // namespace
