// What the speed test's timing loop adds to the bare calls of a hash function
// on a 256-byte key: the stop check after every call. Reported as the ratio
// loop / bare per function.

#include "benchmarks/perf/BenchSupport.h"
#include "perf/SpeedRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <ctime>

namespace {

constexpr int KeyLength = 256;
constexpr int Calls = 100000;
constexpr int Rounds = 25;  // alternate the two loops and keep the fastest of each

volatile std::uint32_t Sink;

// Processor time of this thread: the machine is shared, and time spent
// waiting for a core says nothing about what the loop adds.
double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double BareSeconds(HashFunction F, const std::string &Key) {
  const double t0 = ThreadSeconds();
  std::uint32_t r = 0;
  for (int j = 0; j < Calls; ++j) r ^= F(Key.c_str(), KeyLength);
  Sink = r;
  return ThreadSeconds() - t0;
}

double LoopSeconds(HashFunction F) {
  NullSink sink;
  SteadyClock time;
  std::atomic<bool> stop{false};
  StopFlag flag(stop);
  RunProgress progress;
  SpeedTestIO io{{sink, flag, progress}, time};
  const double t0 = ThreadSeconds();
  TimeHashFunction(F, "f", KeyLength, Calls, io);
  return ThreadSeconds() - t0;
}

void BM_TimingLoopOverhead(benchmark::State &State) {
  const auto entry = static_cast<std::size_t>(State.range(0));
  const HashFunction f = HashCatalogue[entry].Function;
  const std::string key = MakeTestKey(KeyLength);
  for (auto _ : State) {
    double bare = 1e9, loop = 1e9;
    for (int r = 0; r < Rounds; ++r) {
      bare = std::min(bare, BareSeconds(f, key));
      loop = std::min(loop, LoopSeconds(f));  // includes building the key, as a run does
    }
    State.SetIterationTime(loop);
    State.counters["bare_ns_per_call"] = bare / Calls * 1e9;
    State.counters["loop_ns_per_call"] = loop / Calls * 1e9;
    State.counters["loop_per_bare"] = loop / bare;
  }
  State.SetLabel(HashCatalogue[entry].Name);
}
BENCHMARK(BM_TimingLoopOverhead)
    ->DenseRange(FirstBenchmarkEntry, HashCatalogueSize - 1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
