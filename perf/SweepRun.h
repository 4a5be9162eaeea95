#pragma once
// The load-factor sweep: the distribution test of every ticked function at
// the load factors 0.05, 0.10, ... 0.95, one line and one record per function
// and load factor, so the measured averages can be set against the curves of
// an ideal hash function.

#include "perf/DistributionRun.h"
#include "perf/KeyStore.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr int SweepPoints = 19;

// Load factor of point k (0-based): (k + 1) / 20.
[[nodiscard]] constexpr double SweepLoadFactor(int Point) noexcept { return (Point + 1) / 20.0; }

// The keys a sweep inserts: the smaller of the typed maximum and the keys
// loaded. Throws as ParseDistributionSettings, also when the table for the
// lowest load factor would not fit (the others are smaller).
[[nodiscard]] std::uint32_t ParseSweepKeyCount(std::string_view MaxKeysText,
                                               std::size_t LoadedKeyCount);

// "LF 0.50            FNV: 1.503 (ideal 1.500)"; "(ideal \u2013)" without an
// expectation. With "Compare with separate chaining" ChainingComparison follows.
[[nodiscard]] std::string SweepLine(double LoadFactor, std::string_view Name, double Average,
                                    std::optional<double> Uniform);

// "No hash functions selected." when nothing is ticked. Else, for every ticked
// function as the run reaches it, a fresh table per load factor takes the
// first KeyCount keys (with SkipDuplicates the first KeyCount distinct keys,
// found once before any insertion) with the secondary function of catalogue
// entry SecondaryEntry; then "Done.", also after a stop, which ends the run
// after the point under way (its line marked as stopped). Quadratic and
// RobinHood choose the tables' probing, as in the distribution test. With
// IO.Jobs other than 1 the points' tables are filled side by side
// (RunPool.h), with the lines and records of a run on one thread.
void RunLoadFactorSweep(const KeyStore &Keys, std::uint32_t KeyCount, bool SkipDuplicates,
                        std::size_t SecondaryEntry, DistributionIO &IO, bool Quadratic = false,
                        bool RobinHood = false);
