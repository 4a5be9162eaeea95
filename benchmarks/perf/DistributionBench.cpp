// The distribution test's logic over a million keys and all thirteen
// functions, against the same inserts done directly on the table. Double
// hashing with FNV as the step: with linear probing "Simple" (a sum of the
// bytes) packs a million short keys into one cluster and takes hours.

#include "benchmarks/perf/BenchSupport.h"
#include "perf/DistributionRun.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <ctime>

namespace {

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct AllTicked final : FunctionChoice {
  int Count() const override { return 13; }
  bool IsTicked(int) const override { return true; }
};

const KeyStore &Keys() {
  static const KeyStore keys = [] {
    KeyStore k;
    for (std::uint64_t i = 0; i < 1'000'000; ++i) k.Append(SampleKey(i));
    return k;
  }();
  return keys;
}

constexpr std::size_t SecondaryEntry = 13;  // FNV

double DirectSeconds(const DistributionSettings &S) {
  const double t0 = ThreadSeconds();
  for (std::size_t e = FirstBenchmarkEntry; e < HashCatalogueSize; ++e) {
    DistributionTable table(OAHTSettings<char *>(
        static_cast<std::int32_t>(S.TableSize), HashCatalogue[e].Function,
        HashCatalogue[SecondaryEntry].Function, 1.0, 2.0, DeletionPolicy::Pack, nullptr));
    const KeyStore &keys = Keys();
    for (std::size_t k = 0; k < keys.size(); ++k)
      table.Insert(keys.CStr(k), const_cast<char *>(keys.CStr(k)));
    benchmark::DoNotOptimize(table.GetStats().Probes);
  }
  return ThreadSeconds() - t0;
}

double TestSeconds(const DistributionSettings &S, bool Show) {
  AllTicked ticks;
  DistributionControls controls;
  controls.ShowDistributions = Show;
  controls.ShowProbeNumbers = Show;
  controls.IncludePercentages = Show;
  NullSink sink;
  std::atomic<bool> stop{false};
  StopFlag flag(stop);
  RunProgress progress;
  DistributionIO io{{sink, flag, progress}, ticks, controls};
  const double t0 = ThreadSeconds();
  RunDistributionTest(Keys(), S, SecondaryEntry, io);
  return ThreadSeconds() - t0;
}

void BM_DistributionVsDirect(benchmark::State &State) {
  const bool show = State.range(0) != 0;
  const DistributionSettings s = ParseDistributionSettings("1000000", "0.500", Keys().size());
  for (auto _ : State) {
    const double direct = DirectSeconds(s);
    const double test = TestSeconds(s, show);
    State.SetIterationTime(test);
    State.counters["direct_s"] = direct;
    State.counters["test_s"] = test;
    State.counters["test_per_direct"] = test / direct;
  }
  State.SetLabel(show ? "with distributions" : "average only");
}
BENCHMARK(BM_DistributionVsDirect)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
