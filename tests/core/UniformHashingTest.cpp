// The expected probes of an ideal function, the yardstick of the distribution
// test and of the load-factor sweep.

#include "core/UniformHashing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Catches a wrong formula, the two kinds of probing swapped, or hit and miss
// mixed up: values worked out by hand from the closed forms.
TEST(UniformHashing, ExpectedProbesAtSeveralLoads) {
  struct Case {
    double Alpha;
    bool Linear;
    double Hit, Miss;
  };
  const Case cases[] = {
      {0.05, true, 1.0 + 1.0 / 38.0, 0.5 + 0.5 / 0.9025},
      {0.5, true, 1.5, 2.5},
      {0.9, true, 5.5, 50.5},
      {0.95, true, 10.5, 200.5},
      {0.05, false, -std::log(0.95) / 0.05, 1.0 / 0.95},
      {0.5, false, 2.0 * std::log(2.0), 2.0},
      {0.9, false, std::log(10.0) / 0.9, 10.0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.Alpha) + (c.Linear ? " linear" : " double"));
    ASSERT_TRUE(UniformHitProbes(c.Alpha, c.Linear).has_value());
    EXPECT_NEAR(*UniformHitProbes(c.Alpha, c.Linear), c.Hit, 1e-12);
    EXPECT_NEAR(*UniformMissProbes(c.Alpha, c.Linear), c.Miss, 1e-9);
  }
}

// Catches 0/0 at an empty table (double hashing) and an infinite or negative
// "expectation" for a full or overfull table.
TEST(UniformHashing, EndsOfTheRange) {
  for (const bool linear : {true, false}) {
    SCOPED_TRACE(linear ? "linear" : "double");
    EXPECT_EQ(UniformHitProbes(0.0, linear), 1.0);
    EXPECT_EQ(UniformMissProbes(0.0, linear), 1.0);
    for (const double alpha : {1.0, 1.887, 1e300}) {
      EXPECT_FALSE(UniformHitProbes(alpha, linear).has_value()) << alpha;
      EXPECT_FALSE(UniformMissProbes(alpha, linear).has_value()) << alpha;
    }
  }
}

// Past a load of 0.99 the formulas, which hold as the table grows without
// bound, are far from a finite table's cost (a full linear-probing table of m
// slots expects about sqrt(pi m / 8) probes per hit): there is none there.
// Catches a limit at 1 only, or one that already cuts 0.99.
TEST(UniformHashing, NoneAboveNinetyNinePercent) {
  for (const bool linear : {true, false}) {
    SCOPED_TRACE(linear ? "linear" : "double");
    EXPECT_TRUE(UniformHitProbes(0.99, linear).has_value());
    EXPECT_TRUE(UniformMissProbes(0.99, linear).has_value());
    for (const double alpha : {0.99001, 0.995, 0.99988}) {
      EXPECT_FALSE(UniformHitProbes(alpha, linear).has_value()) << alpha;
      EXPECT_FALSE(UniformMissProbes(alpha, linear).has_value()) << alpha;
    }
  }
}

}  // namespace
