#pragma once
// The quality test: for every ticked function, over a key set, the keys whose
// full-width values collide against the birthday bound, the chi-square of
// their home slots in the distribution test's table, and the avalanche of
// every input bit of a 16-byte key into every output bit. Each function's
// figures are worked out on their own, from the shared keys and buffers of
// their own, so functions may be measured side by side.

#include "core/HashFunctions.h"
#include "perf/KeySets.h"
#include "perf/PerfIO.h"
#include "perf/RunResults.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The largest prime below 2^32: the table size that keeps a function's value
// whole (but for the few values at or above it).
inline constexpr std::uint32_t FullWidthTableSize = 4294967291u;
inline constexpr std::uint32_t MaxAvalancheSamples = 10'000'000;
inline constexpr std::uint64_t AvalancheSeed = 2;

// What the window's boxes and the command line's options ask for.
struct QualitySettings {
  KeySet Set = KeySet::Numbers;
  std::uint32_t MaxKeys = 0;   // n: a set's size where it has none of its own
  double MaxLoadFactor = 0.5;  // the chi-square's table is sized for it
  std::uint32_t Samples = 10000;
};

// The avalanche samples typed: ConversionError for a text that is not a whole
// number, RunSettingsError outside 1 ... 10,000,000.
[[nodiscard]] std::uint32_t ParseAvalancheSamples(std::string_view Text);

// The keys a set will hold for MaxKeys asked and LoadedKeyCount keys in the
// file (the file's distinct keys may be fewer).
[[nodiscard]] std::uint32_t QualityKeyBound(KeySet Set, std::uint32_t MaxKeys,
                                            std::size_t LoadedKeyCount) noexcept;
// Checks that the chi-square's table for the most keys the set may hold can
// be made; throws RunSettingsError as DistributionSizedFor.
void CheckQualitySettings(const QualitySettings &Settings, std::size_t LoadedKeyCount);

// The birthday bound: the collisions of Keys random values among Slots,
// n - m (1 - (1 - 1/m)^n), worked out without cancelling away.
[[nodiscard]] double ExpectedCollisions(std::uint64_t Keys,
                                        double Slots = FullWidthTableSize) noexcept;
// Wilson and Hilferty's upper-tail p value of a chi-square of Df degrees of
// freedom, from the chi-square per degree of freedom.
[[nodiscard]] double ChiSquarePValue(double PerDf, double Df) noexcept;

// Buffers one measurement reuses from function to function: no allocation
// per call or per key.
struct QualityBuffers {
  std::vector<std::uint32_t> Values;  // full width
  std::vector<std::uint32_t> Homes;   // in the chi-square's table
  std::vector<std::uint32_t> Scratch;
};

// The distinct values among Values (reordered), with Scratch as room.
[[nodiscard]] std::uint64_t CountDistinct(std::span<std::uint32_t> Values,
                                          std::vector<std::uint32_t> &Scratch);
// The chi-square of the keys per slot over TableSize slots, every empty slot
// counted, from each key's home slot (Homes, reordered): the sum of
// (count - n/T)^2 / (n/T); 0 without keys.
[[nodiscard]] double ChiSquare(std::span<std::uint32_t> Homes, std::uint32_t TableSize,
                               std::vector<std::uint32_t> &Scratch);

// Function's figures over Keys with the chi-square's table of TableSize slots
// and Samples avalanche samples. A stop during the keys ends the measurement
// with the figures of the keys hashed (Extent stopped, no avalanche); a stop
// during the avalanche with those of the samples taken. Progress: keys and
// samples done of both, as step Step of Steps; Name labels it and must
// outlive the run.
[[nodiscard]] FunctionRecord MeasureQuality(HashFunction Function, const char *Name,
                                            std::span<const char *const> Keys,
                                            std::uint32_t TableSize, std::uint32_t Samples,
                                            const StopFlag &Stop, RunProgress &Progress,
                                            QualityBuffers &Buffers, int Step = 0,
                                            int Steps = 0);

// "Key set: Numbers, Count: 20000, Tablesize: 40009, Samples: 200".
[[nodiscard]] std::string QualityHeaderLine(KeySet Set, std::uint32_t Count,
                                            std::uint32_t TableSize, std::uint32_t Samples);
// A function's line. One a stop cut short during the keys ends with
// " (stopped after K of N keys)" and has no avalanche figures; during the
// avalanche with " (stopped during avalanche)", its figures those of the
// samples taken (none before the first).
[[nodiscard]] std::string QualityLine(const FunctionRecord &Figures);

struct QualityIO : RunIO {
  const FunctionChoice &Functions;
  // Workers the functions are measured on (RunPool.h): 1, one after another
  // on the run's thread; 0, one per core. The lines come in catalogue order.
  unsigned Jobs = 1;
};

// "No hash functions selected." when nothing is ticked; else the key set is
// made (or the file's distinct keys found), then the header, its line of "=",
// each ticked function's line as the run reaches it and "Done." (also after
// a stop): with IO.Jobs other than 1, several functions side by side, their
// lines and records in catalogue order all the same. A stop while the set is made or the file's keys are sought leaves
// only "Done.".
void RunQualityTest(const KeyStore &File, const QualitySettings &Settings, QualityIO &IO);
