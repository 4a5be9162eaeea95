#pragma once
// The distribution test: for every ticked function a fresh table, sized in
// advance for the chosen load factor, takes the first n keys of the keys file;
// the probes of each insertion are counted and reported.

#include "perf/DistributionReport.h"
#include "core/HashFunctions.h"
#include "perf/KeyStore.h"
#include "core/OAHashTable.h"
#include "perf/PerfIO.h"
#include "perf/RunResults.h"
#include "perf/TableHandover.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct DistributionSettings {
  std::uint32_t KeyCount = 0;   // n: the smaller of the typed maximum and the keys loaded
  std::uint32_t TableSize = 0;  // T: prime size for n / load factor
  double LoadFactor = 0.0;      // LF: n / T, the load reached after all n insertions
  double MaxLoadFactor = 0.0;   // the typed load factor T was sized for
  // Test the first n distinct keys (DistinctKeys.h) instead of the first n
  // keys; the run then sizes its table for the distinct keys it found.
  bool SkipDuplicates = false;
  // The tables' probing: quadratic in place of the secondary function, and
  // Robin Hood insertion.
  bool Quadratic = false;
  bool RobinHood = false;
};

// The typed maximum of keys and load factor, read and checked against their
// limits before the keys are known: ConversionError for texts that are not
// numbers, RunSettingsError for a maximum below 1 or a load factor of 0 or
// below.
struct DistributionLimits {
  std::uint32_t MaxKeys = 0;
  double MaxLoadFactor = 0.0;
};
[[nodiscard]] DistributionLimits ParseDistributionLimits(std::string_view MaxKeysText,
                                                         std::string_view LoadFactorText);

// Reads the typed maximum of keys and load factor (in that order). Throws
// ConversionError for texts that are not numbers and RunSettingsError for a
// maximum below 1, a load factor of 0 or below, or a table that would not fit
// in the table's memory limit. Below 3 slots the table size is raised to 3,
// the smallest size a table accepts.
[[nodiscard]] DistributionSettings ParseDistributionSettings(std::string_view MaxKeysText,
                                                             std::string_view LoadFactorText,
                                                             std::size_t LoadedKeyCount);

// The table for KeyCount keys at the load factor MaxLoadFactor (above 0), as
// ParseDistributionSettings sizes it, with its errors. Fewer keys never need
// a larger table, so a count below the parsed one cannot fail.
[[nodiscard]] DistributionSettings DistributionSizedFor(std::uint32_t KeyCount,
                                                        double MaxLoadFactor);

// What the header's "Resolution:" names: the secondary function's name, or
// "Quadratic probing"; ", Robin Hood insertion" after it with Robin Hood.
[[nodiscard]] std::string ProbingName(const DistributionSettings &Settings,
                                      std::string_view SecondaryName);

// With DuplicatesSkipped given, the line ends with ", duplicates skipped: D".
[[nodiscard]] std::string DistributionHeaderLine(
    const DistributionSettings &Settings, std::string_view SecondaryName,
    std::optional<std::uint64_t> DuplicatesSkipped = std::nullopt);
inline constexpr std::string_view DistributionSeparatorLine =
    "=====================================================";
inline constexpr std::string_view NoFileLine = "No file loaded.";

// The test's controls that the window may change during a run. The window
// stores each change as the user makes it; the run reads them on its thread.
struct DistributionControls {
  std::atomic<bool> ShowDistributions{false};  // read after every key
  std::atomic<bool> ShowProbeNumbers{false};   // these two once per function
  std::atomic<bool> IncludePercentages{false};
  std::atomic<bool> DumpTable{false};  // read as each function ends
  // Each function's line ends with the ideal function's expectation and the
  // ratio to it; read as each function ends.
  std::atomic<bool> CompareUniform{false};
  // Each line ends with what separate chaining would cost (ChainingCost);
  // read as each function ends.
  std::atomic<bool> CompareChaining{false};

  [[nodiscard]] ReportOptions Options() const noexcept {
    return {ShowDistributions.load(std::memory_order_relaxed),
            ShowProbeNumbers.load(std::memory_order_relaxed),
            IncludePercentages.load(std::memory_order_relaxed)};
  }
};

// Results: each run and function as data and, for the first page, each
// function's table (TableHandover.h), if given. Progress: keys inserted of
// the current function.
struct DistributionIO : RunIO {
  const FunctionChoice &Functions;
  const DistributionControls &Controls;
  // Workers the run's tables are filled on (RunPool.h): 1, one after another
  // on the run's thread; 0, one per core.
  unsigned Jobs = 1;
};

struct DistributionResult {
  double Average = 0.0;
  // Keys that found no free slot on their sequence (quadratic probing), left out.
  std::uint64_t NoSlot = 0;
  ProbeDistribution Distribution;  // as "Show distributions" asked for it
  // Element p - 1: the keys inserted with p probes, every key counted.
  std::vector<std::uint64_t> ProbeCounts;
  OAHTCounters Counters;
  // Inserted of those to insert; Stopped when a stop cut the insertions
  // short, so the figures above cover the inserted keys only.
  RunExtent Keys;
};

// The keys a run inserts, in order: the keys of a store, or keys chosen from
// one (their C strings in the store, as DistinctKeys holds them).
class DistributionKeys {
 public:
  // Implicit: a store stands for its keys in file order.
  DistributionKeys(const KeyStore &All) noexcept : Store(&All) {}  // NOLINT
  explicit DistributionKeys(std::span<const char *const> Some) noexcept : Chosen(Some) {}

  [[nodiscard]] std::size_t size() const noexcept {
    return Store != nullptr ? Store->size() : Chosen.size();
  }
  [[nodiscard]] const KeyStore *AllOf() const noexcept { return Store; }
  [[nodiscard]] std::span<const char *const> ChosenKeys() const noexcept { return Chosen; }

 private:
  const KeyStore *Store = nullptr;
  std::span<const char *const> Chosen;
};

// Slot arrays above this many bytes outgrow the caches of a core: their keys
// are prepared (OAHashTable::Prepare) some keys before they go in.
inline constexpr std::size_t DistributionLookaheadBytes = std::size_t{1} << 20;

// Inserts up to KeyCount keys of Keys into Table, with a pointer to each key's
// text in the store as its data. Keys are C strings to the table, so a key with
// a NUL byte is inserted as its text up to the NUL. After each key the
// distribution is updated (while "Show distributions" is ticked), the progress
// moves on, and a stop ends the walk. `Name`, `Step` and `Steps` only label the
// progress.
DistributionResult InsertKeys(DistributionTable &Table, DistributionKeys Keys,
                              std::uint32_t KeyCount, DistributionIO &IO,
                              const char *Name = nullptr, int Step = 0, int Steps = 0);

// An empty table of Settings.TableSize slots for the test, with its probing:
// the table never grows below a load of 1 and packs on removal (nothing is
// removed).
[[nodiscard]] std::unique_ptr<DistributionTable> NewDistributionTable(
    HashFunction Function, HashFunction Secondary, const DistributionSettings &Settings);

// The most slot memory a table of the test holds at once: its own slots, and
// during a growth (a load factor above 1) the old array beside the new one.
[[nodiscard]] std::size_t DistributionTableBytes(const DistributionSettings &Settings) noexcept;

// The average successful search cost had the table's keys been appended to a
// list per home slot (primary(key, table size)) in a table of the same size:
// 1 + sum of c(c - 1) / 2 over the lists' lengths c, over the keys; 0 without
// keys. Order does not matter: a list of c keys costs 1 + 2 + ... + c.
[[nodiscard]] double ChainingCost(const DistributionTable &Table);
// "; chaining 1.234"
[[nodiscard]] std::string ChainingComparison(double Cost);
// "K keys found no free slot on their probe sequence and were left out."
[[nodiscard]] std::string NoSlotLine(std::uint64_t Keys);

// Result as data, for a table of TableSize slots.
[[nodiscard]] FunctionRecord DistributionRecord(std::string_view Name, std::uint32_t TableSize,
                                                const DistributionResult &Result);

// Tests one function: announces its table to the results, builds it, inserts
// the keys, appends its lines, then hands the table over (with "Dump table"
// ticked) or destroys it. A failing insertion propagates; the table under
// construction is destroyed and no line is written. With "Compare with an
// ideal hash function" ticked the line (its distribution included) ends with
// UniformComparison at the load the keys inserted reached. A stop before the
// last key ends the line with " (stopped after K of N keys)". Name outlives the run: the progress shows it.
DistributionResult RunDistribution(HashFunction Function, const char *Name, HashFunction Secondary,
                                   DistributionKeys Keys, const DistributionSettings &Settings,
                                   DistributionIO &IO, int Step = 0, int Steps = 0);

// One run over the ticked functions with the secondary function of catalogue
// entry SecondaryEntry; "No hash functions selected." when nothing is ticked,
// else the header lines, each function's lines and "Done." (also after a stop).
// With IO.Jobs other than 1 the functions' tables are filled side by side
// (RunPool.h): the lines and records are those of a run on one thread.
// With Settings.SkipDuplicates the distinct keys are found first, on the
// run's thread and before any insertion; a stop while they are sought leaves
// only "Done.", as no count is known yet.
void RunDistributionTest(const KeyStore &Keys, const DistributionSettings &Settings,
                         std::size_t SecondaryEntry, DistributionIO &IO);
