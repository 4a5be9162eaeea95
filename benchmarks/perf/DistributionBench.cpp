// The distribution test's logic over a million keys and the thirteen classic
// functions (and the nineteen with the modern ones), against the same
// inserts done directly on the table and in MinimalTable (the least the same
// slots allow), over the same functions. Double hashing with FNV as the step:
// with linear probing "Simple" (a sum of the bytes) packs a million short keys
// into one cluster and takes hours. The test side is the whole test with one
// function ticked, once per function. Thread processor time; each function's
// figure is its fastest of five rounds, and the rounds alternate the order of
// the sides (direct, test, minimal; then minimal, test, direct), so that
// neither side always runs first. The load average before and after is
// printed with the figures: on a shared machine one run of the same side
// varies by a fifth or more.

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
    // Each round takes the functions one by one, and each function's three
    // sides one after another, the test between the other two, which swap
    // places every round. A side's figure is the sum over the functions of
    // its fastest round for each: the sides of one function run within
    // seconds of each other, so a spell of load elsewhere on the machine
    // reaches all three alike, where whole runs of one side each would
    // catch it on one side only.
    const std::size_t n = entries.size();
    std::vector<double> direct(n), test(n), minimal(n);
    // Each round's totals too: the fastest whole round of each side.
    double directRound = 0.0, testRound = 0.0, minimalRound = 0.0;
    bool checked = true;
    const double loadBefore = LoadAverage();
    for (int round = 0; round < Rounds && checked; ++round) {
      std::uint64_t directProbes = 0, minimalProbes = 0;
      std::vector<std::string> measured;
      double dr = 0.0, tr = 0.0, mr = 0.0;
      for (std::size_t f = 0; f < n; ++f) {
        const std::vector<std::size_t> one{entries[f]};
        std::uint64_t dp = 0, mp = 0;
        const bool directFirst = round % 2 == 0;
        double d = 0.0, m = 0.0;
        if (directFirst)
          d = DirectSeconds(one, s, dp);
        else
          m = MinimalSeconds(one, s, mp);
        RunList records;
        const double t = TestSeconds(one, s, show, records);
        if (directFirst)
          m = MinimalSeconds(one, s, mp);
        else
          d = DirectSeconds(one, s, dp);
        for (std::string &name : MeasuredNames(records.Runs)) measured.push_back(std::move(name));
        directProbes += dp;
        minimalProbes += mp;
        direct[f] = round == 0 ? d : std::min(direct[f], d);
        test[f] = round == 0 ? t : std::min(test[f], t);
        minimal[f] = round == 0 ? m : std::min(minimal[f], m);
        dr += d;
        tr += t;
        mr += m;
      }
      checked = SameFunctions(State, entries, measured) &&
                SameProbes(State, directProbes, minimalProbes);
      directRound = round == 0 ? dr : std::min(directRound, dr);
      testRound = round == 0 ? tr : std::min(testRound, tr);
      minimalRound = round == 0 ? mr : std::min(minimalRound, mr);
    }
    if (!checked) break;
    const auto sum = [](const std::vector<double> &Seconds) {
      double total = 0.0;
      for (const double v : Seconds) total += v;
      return total;
    };
    const double d = sum(direct), t = sum(test), m = sum(minimal);
    State.SetIterationTime(t);
    State.counters["direct_s"] = d;
    State.counters["test_s"] = t;
    State.counters["minimal_s"] = m;
    State.counters["test_per_direct"] = t / d;
    // Goal: at most 1.1.
    State.counters["test_per_minimal"] = t / m;
    State.counters["direct_per_minimal"] = d / m;
    // The same from the fastest whole rounds.
    State.counters["round_test_per_minimal"] = testRound / minimalRound;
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
