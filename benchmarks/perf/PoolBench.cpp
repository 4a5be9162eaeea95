// The distribution test of the thirteen classic functions over a million keys
// on the pool of workers against the same run on one thread, both in one
// iteration, in wall-clock time. The machine's load average is reported with
// each figure: the pool only helps while cores are idle. Run it under
// `taskset -c 0,1` to see a two-core machine. Double hashing with FNV as the
// step: with linear probing "Simple" packs a million short keys into one
// cluster and takes hours.
//
// Both sides must write the same lines and records; the benchmark fails
// loudly otherwise.

#include "benchmarks/perf/BenchSupport.h"
#include "perf/DistributionRun.h"
#include "perf/RunPool.h"
#include "perf/RunResults.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct ClassicTicked final : FunctionChoice {
  int Count() const override { return static_cast<int>(ClassicCatalogueSize - FirstBenchmarkEntry); }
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

struct Lines final : LineSink {
  std::vector<std::string> All;
  void AppendLine(std::string_view Line) override { All.emplace_back(Line); }
};

struct Outcome {
  double Seconds = 0.0;
  std::string Written;  // lines and records
};

Outcome Run(unsigned Jobs) {
  const ClassicTicked ticks;
  const DistributionControls controls;
  Lines sink;
  RunList records;
  std::atomic<bool> stop{false};
  const StopFlag flag(stop);
  RunProgress progress;
  DistributionIO io{{sink, flag, progress, &records}, ticks, controls, Jobs};
  const DistributionSettings s = ParseDistributionSettings("1000000", "0.500", Keys().size());
  const auto t0 = std::chrono::steady_clock::now();
  RunDistributionTest(Keys(), s, SecondaryEntry, io);
  Outcome o;
  o.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  for (const std::string &line : sink.All) o.Written += line + '\n';
  o.Written += ResultsJson(records.Runs);
  return o;
}

double LoadAverage() {
  double load[1] = {0.0};
  return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

// Arg: the pool's jobs (0: one per core the process may use).
void BM_PoolAgainstOneThread(benchmark::State &State) {
  const auto jobs = static_cast<unsigned>(State.range(0));
  static_cast<void>(Keys());
  for (auto _ : State) {
    const double loadBefore = LoadAverage();
    const Outcome serial = Run(1);
    const Outcome pooled = Run(jobs);
    if (pooled.Written != serial.Written) {
      State.SkipWithError("the pool wrote other lines or records than one thread");
      return;
    }
    State.SetIterationTime(pooled.Seconds);
    State.counters["one_thread_s"] = serial.Seconds;
    State.counters["pool_s"] = pooled.Seconds;
    State.counters["pool_per_one_thread"] = pooled.Seconds / serial.Seconds;
    State.counters["workers"] = PoolWorkers(jobs);
    State.counters["load_avg"] = loadBefore;
    State.counters["load_avg_after"] = LoadAverage();
  }
}
BENCHMARK(BM_PoolAgainstOneThread)
    ->Arg(0)
    ->Arg(2)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
