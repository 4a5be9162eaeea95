// The distribution test of the thirteen classic functions over a million keys
// on the pool of workers against the same run on one thread, both in one
// iteration, in wall-clock time. The machine's load average is reported with
// each figure: the pool only helps while cores are idle. Run it under
// `taskset -c 0,1` to see a two-core machine. Double hashing with FNV as the
// step: with linear probing "Simple" packs a million short keys into one
// cluster and takes hours.
//
// Both sides must write the same lines and records, the seconds each function
// took aside; the benchmark fails loudly otherwise, showing where they part.

#include "benchmarks/perf/BenchSupport.h"
#include "perf/DistributionRun.h"
#include "perf/RunPool.h"
#include "perf/RunResults.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct ClassicTicked final : FunctionChoice {
  int Count() const override { return static_cast<int>(ClassicCatalogueSize - FirstBenchmarkEntry); }
  bool IsTicked(int) const override { return true; }
};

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
  const DistributionSettings s =
      ParseDistributionSettings("1000000", "0.500", MillionSampleKeys().size());
  const auto t0 = std::chrono::steady_clock::now();
  RunDistributionTest(MillionSampleKeys(), s, SecondaryEntry, io);
  Outcome o;
  o.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  for (const std::string &line : sink.All) o.Written += line + '\n';
  // The seconds each function took are the one figure that may differ.
  for (RunRecord &run : records.Runs)
    for (FunctionRecord &f : run.Functions) f.RunSeconds.reset();
  o.Written += ResultsJson(records.Runs);
  return o;
}

// Where the two outputs part, on stderr.
void ReportDifference(const std::string &Serial, const std::string &Pooled) {
  std::size_t at = 0;
  while (at < Serial.size() && at < Pooled.size() && Serial[at] == Pooled[at]) ++at;
  const std::size_t from = at < 120 ? 0 : at - 120;
  std::fprintf(stderr, "one thread: ...%s\npool:       ...%s\n", Serial.substr(from, 240).c_str(),
               Pooled.substr(from, 240).c_str());
}

double LoadAverage() {
  double load[1] = {0.0};
  return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

// Arg: the pool's jobs (0: one per core the process may use).
void BM_PoolAgainstOneThread(benchmark::State &State) {
  const auto jobs = static_cast<unsigned>(State.range(0));
  static_cast<void>(MillionSampleKeys());
  for (auto _ : State) {
    const double loadBefore = LoadAverage();
    // One thread, the pool, the pool, one thread, so that what a run leaves
    // to the next and a drift in the machine's load weigh on both sides
    // alike. On a virtual machine memory given back is backed anew after a
    // while: here a 96 MiB table on fresh memory took 0.26 s to fault in,
    // against 0.01 s on memory the process had just freed, and the pool
    // holds a table per worker where one thread reuses one.
    const Outcome serial = Run(1);
    const Outcome pooled = Run(jobs);
    const Outcome pooledAgain = Run(jobs);
    const Outcome serialAgain = Run(1);
    for (const Outcome *o : {&pooled, &pooledAgain, &serialAgain})
      if (o->Written != serial.Written) {
        ReportDifference(serial.Written, o->Written);
        State.SkipWithError("the pool wrote other lines or records than one thread");
        return;
      }
    const double serialSeconds = serial.Seconds + serialAgain.Seconds;
    const double pooledSeconds = pooled.Seconds + pooledAgain.Seconds;
    State.SetIterationTime(pooledSeconds / 2);
    State.counters["one_thread_s"] = serialSeconds / 2;
    State.counters["pool_s"] = pooledSeconds / 2;
    State.counters["pool_per_one_thread"] = pooledSeconds / serialSeconds;
    State.counters["workers"] = PoolWorkers(jobs);
    // Each run on its own: the first pool run after one thread's runs is the
    // one that finds a table's worth of memory cold.
    State.counters["one_thread_first_s"] = serial.Seconds;
    State.counters["pool_first_s"] = pooled.Seconds;
    State.counters["pool_second_s"] = pooledAgain.Seconds;
    State.counters["one_thread_second_s"] = serialAgain.Seconds;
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
