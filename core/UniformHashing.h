#pragma once
// What an ideal hash function would cost: the expected probes of a search
// under uniform hashing at load factor Alpha (keys / slots), the yardstick for
// the measured figures.

#include <optional>

// Successful search (a key's search retraces its insertion, so this is also
// the mean probes per insertion into an empty table): linear probing
// (1 + 1/(1-a))/2, double hashing ln(1/(1-a))/a. 1 at or below 0; none from 1
// on, where the formulas have no finite value.
[[nodiscard]] std::optional<double> UniformHitProbes(double Alpha, bool Linear) noexcept;

// Unsuccessful search: linear probing (1 + 1/(1-a)^2)/2, double hashing
// 1/(1-a); as above at the ends.
[[nodiscard]] std::optional<double> UniformMissProbes(double Alpha, bool Linear) noexcept;
