#pragma once
// The bare side of the distribution benchmarks: the same keys inserted into
// the same tables as the measured side, with nothing else around them. Both
// sides take their functions from one list (BenchmarkEntries), and the
// benchmark checks afterwards that the measured side reported exactly those
// functions, in that order: a bare side that tests other functions than the
// program makes every ratio wrong without any sign.

#include "benchmarks/core/MinimalTable.h"
#include "benchmarks/perf/BenchChecks.h"
#include "core/HashFunctions.h"
#include "perf/DistributionRun.h"
#include "perf/KeyStore.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The functions of the performance page's list as the window shows them: the
// thirteen classic ones and, with Modern (the tool bar's "Modern hash
// functions" ticked), the six modern ones after them. Catalogue entries in
// catalogue order.
[[nodiscard]] inline std::vector<std::size_t> BenchmarkEntries(bool Modern) {
  std::vector<std::size_t> entries;
  const std::size_t end = Modern ? HashCatalogueSize : ClassicCatalogueSize;
  for (std::size_t e = FirstBenchmarkEntry; e < end; ++e) entries.push_back(e);
  return entries;
}

[[nodiscard]] inline std::vector<std::string> EntryNames(const std::vector<std::size_t> &Entries) {
  std::vector<std::string> names;
  for (const std::size_t e : Entries) names.emplace_back(HashCatalogue[e].Name);
  return names;
}

// Every key of Keys into a fresh table of TableSize slots per entry, built as
// the distribution test builds its tables. Returns the probes of all tables.
inline std::uint64_t BareInserts(const std::vector<std::size_t> &Entries, const KeyStore &Keys,
                                 std::uint32_t TableSize, std::size_t SecondaryEntry) {
  std::uint64_t probes = 0;
  for (const std::size_t e : Entries) {
    DistributionTable table(OAHTSettings<char *>(
        static_cast<std::int32_t>(TableSize), HashCatalogue[e].Function,
        HashCatalogue[SecondaryEntry].Function, 1.0, 2.0, DeletionPolicy::Pack, nullptr));
    for (std::size_t k = 0; k < Keys.size(); ++k)
      table.Insert(Keys.CStr(k), const_cast<char *>(Keys.CStr(k)));
    probes += table.GetStats().Probes;
  }
  return probes;
}

// The same inserts into MinimalTable, the least these slots allow. Keys must
// fit the tables without growth, as in the benchmarks. Returns the probes,
// which must equal BareInserts': both sides then examined the same slots.
inline std::uint64_t MinimalInserts(const std::vector<std::size_t> &Entries, const KeyStore &Keys,
                                    std::uint32_t TableSize, std::size_t SecondaryEntry) {
  std::uint64_t probes = 0;
  for (const std::size_t e : Entries) {
    MinimalTable table(TableSize, HashCatalogue[e].Function, HashCatalogue[SecondaryEntry].Function);
    table.InsertAll(Keys.size(), [&Keys](std::size_t K) { return Keys.Key(K); });
    probes += table.Probes();
  }
  return probes;
}

// Fails the benchmark loudly unless both sides examined as many slots.
inline bool SameProbes(benchmark::State &State, std::uint64_t Bare, std::uint64_t Minimal) {
  if (Bare == Minimal) return true;
  const std::string why = "the table and the minimal table examined different slot counts: " +
                          std::to_string(Bare) + " and " + std::to_string(Minimal);
  std::fprintf(stderr, "%s\n", why.c_str());
  State.SkipWithError(why.c_str());
  ++FailedBenchmarkChecks;
  return false;
}

// Fails the benchmark loudly unless the measured side ran exactly the
// functions of Entries, in order.
inline bool SameFunctions(benchmark::State &State, const std::vector<std::size_t> &Entries,
                          const std::vector<std::string> &Measured) {
  const std::vector<std::string> bare = EntryNames(Entries);
  if (Measured == bare) return true;
  const auto join = [](const std::vector<std::string> &Names) {
    std::string text;
    for (const std::string &n : Names) text += (text.empty() ? "" : ", ") + n;
    return text;
  };
  const std::string why =
      "the two sides ran different functions: bare " + join(bare) + "; measured " + join(Measured);
  std::fprintf(stderr, "%s\n", why.c_str());
  State.SkipWithError(why.c_str());
  ++FailedBenchmarkChecks;
  return false;
}

// The names of the functions in the last run of Runs, in the order measured.
[[nodiscard]] inline std::vector<std::string> MeasuredNames(const std::vector<RunRecord> &Runs) {
  std::vector<std::string> names;
  if (!Runs.empty())
    for (const FunctionRecord &f : Runs.back().Functions) names.push_back(f.Name);
  return names;
}

// main of a benchmark program whose checks count: 1 when one failed.
inline int RunCheckedBenchmarks(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return FailedBenchmarkChecks == 0 ? 0 : 1;
}
