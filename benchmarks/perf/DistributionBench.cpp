// The distribution test's logic over a million keys and the thirteen classic
// functions (and the nineteen with the modern ones), against the same
// inserts done directly on the table and in MinimalTable (the least the same
// slots allow), over the same functions. Double hashing with FNV as the step:
// with linear probing "Simple" (a sum of the bytes) packs a million short keys
// into one cluster and takes hours. Each figure is the fastest of five
// rounds, thread processor time. The rounds alternate the order of the sides
// (direct, test, minimal; then minimal, test, direct), so that neither side
// always runs first into a machine that another process has just made busy,
// and the load average before and after is printed with the figures: on a
// shared machine one round of the same side varies by a fifth or more.

#include "benchmarks/perf/BareInserts.h"
#include "benchmarks/perf/BenchSupport.h"
#include "perf/DistributionRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The page's list with the functions of Entries ticked.
struct Ticked final : FunctionChoice {
  explicit Ticked(const std::vector<std::size_t> &Entries)
      : Ticks(HashCatalogueSize - FirstBenchmarkEntry, false) {
    for (const std::size_t e : Entries) Ticks.at(e - FirstBenchmarkEntry) = true;
  }
  int Count() const override { return static_cast<int>(Ticks.size()); }
  bool IsTicked(int Item) const override { return Ticks.at(static_cast<std::size_t>(Item)); }
  std::vector<bool> Ticks;
};

// The load average over the last minute; -1 where there is none.
double LoadAverage() {
  double load[1] = {-1.0};
  return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

constexpr std::size_t SecondaryEntry = 13;  // FNV
constexpr int Rounds = 5;

double DirectSeconds(const std::vector<std::size_t> &Entries, const DistributionSettings &S,
                     std::uint64_t &Probes) {
  const double t0 = ThreadSeconds();
  Probes = BareInserts(Entries, MillionSampleKeys(), S.TableSize, SecondaryEntry);
  return ThreadSeconds() - t0;
}

double MinimalSeconds(const std::vector<std::size_t> &Entries, const DistributionSettings &S,
                      std::uint64_t &Probes) {
  const double t0 = ThreadSeconds();
  Probes = MinimalInserts(Entries, MillionSampleKeys(), S.TableSize, SecondaryEntry);
  return ThreadSeconds() - t0;
}

// The run's records name the functions it tested, for the check.
double TestSeconds(const std::vector<std::size_t> &Entries, const DistributionSettings &S,
                   bool Show, RunList &Records) {
  Ticked ticks(Entries);
  DistributionControls controls;
  controls.ShowDistributions = Show;
  controls.ShowProbeNumbers = Show;
  controls.IncludePercentages = Show;
  NullSink sink;
  std::atomic<bool> stop{false};
  StopFlag flag(stop);
  RunProgress progress;
  DistributionIO io{{sink, flag, progress, &Records}, ticks, controls};
  const double t0 = ThreadSeconds();
  RunDistributionTest(MillionSampleKeys(), S, SecondaryEntry, io);
  return ThreadSeconds() - t0;
}

// Arguments: distributions shown or not; the modern functions ticked or not.
void BM_DistributionVsDirect(benchmark::State &State) {
  const bool show = State.range(0) != 0;
  const bool modern = State.range(1) != 0;
  const std::vector<std::size_t> entries = BenchmarkEntries(modern);
  const DistributionSettings s =
      ParseDistributionSettings("1000000", "0.500", MillionSampleKeys().size());
  for (auto _ : State) {
    // The fastest of a few rounds of each side: one round on a shared machine
    // varies by a fifth. Each round runs the three sides one after another,
    // the test between the other two, which swap places every round.
    double direct = 0.0, test = 0.0, minimal = 0.0;
    bool checked = true;
    const double loadBefore = LoadAverage();
    for (int round = 0; round < Rounds && checked; ++round) {
      std::uint64_t directProbes = 0, minimalProbes = 0;
      const bool directFirst = round % 2 == 0;
      double d = 0.0, m = 0.0;
      if (directFirst)
        d = DirectSeconds(entries, s, directProbes);
      else
        m = MinimalSeconds(entries, s, minimalProbes);
      RunList records;
      const double t = TestSeconds(entries, s, show, records);
      if (directFirst)
        m = MinimalSeconds(entries, s, minimalProbes);
      else
        d = DirectSeconds(entries, s, directProbes);
      checked = SameFunctions(State, entries, MeasuredNames(records.Runs)) &&
                SameProbes(State, directProbes, minimalProbes);
      direct = round == 0 ? d : std::min(direct, d);
      test = round == 0 ? t : std::min(test, t);
      minimal = round == 0 ? m : std::min(minimal, m);
    }
    if (!checked) break;
    State.SetIterationTime(test);
    State.counters["direct_s"] = direct;
    State.counters["test_s"] = test;
    State.counters["minimal_s"] = minimal;
    State.counters["test_per_direct"] = test / direct;
    // Goal: at most 1.1.
    State.counters["test_per_minimal"] = test / minimal;
    State.counters["direct_per_minimal"] = direct / minimal;
    // The machine's load average over the last minute, as the rounds began and ended.
    State.counters["load_before"] = loadBefore;
    State.counters["load_after"] = LoadAverage();
  }
  State.SetLabel(std::string(show ? "with distributions" : "average only") +
                 (modern ? ", 19 functions" : ", 13 functions"));
}
BENCHMARK(BM_DistributionVsDirect)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return RunCheckedBenchmarks(argc, argv); }
