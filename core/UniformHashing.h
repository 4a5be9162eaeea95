#pragma once
// What an ideal hash function would cost: the expected probes of a search
// under uniform hashing at load factor Alpha (keys / slots), the yardstick for
// the measured figures.

#include <optional>

// The formulas hold as the table grows without bound; near a full table of
// finite size they are far from its cost (a full linear-probing table of m
// slots expects about sqrt(pi m / 8) probes per hit, not the formula's
// thousands), so above this load there is no expectation.
inline constexpr double IdealLoadLimit = 0.99;

// Successful search (a key's search retraces its insertion, so this is also
// the mean probes per insertion into an empty table): linear probing
// (1 + 1/(1-a))/2, double hashing ln(1/(1-a))/a. 1 at or below 0; none
// above IdealLoadLimit.
[[nodiscard]] std::optional<double> UniformHitProbes(double Alpha, bool Linear) noexcept;

// Unsuccessful search: linear probing (1 + 1/(1-a)^2)/2, double hashing
// 1/(1-a); as above at the ends.
[[nodiscard]] std::optional<double> UniformMissProbes(double Alpha, bool Linear) noexcept;
