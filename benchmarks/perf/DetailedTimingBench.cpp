// The speed test's detailed timing against Google Benchmark's own figure for
// the same serialised calls: for five functions, classic and modern, at the
// speed test's key of 256 and 4096 bytes. "Gb/..." times the calls in Google
// Benchmark's loop; "Detail/..." runs the detail's measurement once and gives
// its median as the time. Detail / Gb is how far the detail line is off.
//
//   scripts/bench.sh DetailedTiming --benchmark_repetitions=5
//     --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include "perf/CallTiming.h"
#include "core/HashFunctions.h"
#include "perf/SpeedRun.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>

namespace {

// The same chain as the detail's: each key's first byte takes bit 0 of the
// result before, so calls cannot overlap here either.
void Gb(benchmark::State &State, HashFunction Function, int KeyLength) {
  std::string key = MakeTestKey(KeyLength);
  char *text = key.data();
  const auto first = static_cast<unsigned char>(key[0]);
  const auto size = static_cast<std::uint32_t>(KeyLength);
  std::uint32_t h = 0;
  for (auto _ : State) {
    benchmark::DoNotOptimize(Function);
    text[0] = static_cast<char>(first ^ (h & 1u));
    h = Function(text, size);
  }
  benchmark::DoNotOptimize(h);
  State.counters["bytes/ns"] = benchmark::Counter(
      static_cast<double>(State.iterations()) * KeyLength * 1e-9, benchmark::Counter::kIsRate);
}

void Detail(benchmark::State &State, HashFunction Function, int KeyLength) {
  std::atomic<bool> stop{false};
  for (auto _ : State) {
    const CallTiming t = MeasureCalls(Function, MakeTestKey(KeyLength),
                                      static_cast<std::uint32_t>(KeyLength), StopFlag(stop));
    State.SetIterationTime(t.MedianNs * 1e-9);
    State.counters["min_ns"] = t.MinNs;
    State.counters["max_ns"] = t.MaxNs;
    State.counters["bytes/ns"] = t.BytesPerNs();
  }
}

}  // namespace

int main(int argc, char **argv) {
  for (const char *name : {"Simple", "FNV", "Super Fast", "XXH3", "SipHash-2-4"}) {
    HashFunction f = nullptr;
    for (const HashCatalogueEntry &e : HashCatalogue)
      if (std::string(e.Name) == name) f = e.Function;
    for (int length : {256, 4096}) {
      const std::string suffix = std::string(name) + "/" + std::to_string(length);
      benchmark::RegisterBenchmark(("Gb/" + suffix).c_str(),
                                   [f, length](benchmark::State &s) { Gb(s, f, length); });
      benchmark::RegisterBenchmark(("Detail/" + suffix).c_str(),
                                   [f, length](benchmark::State &s) { Detail(s, f, length); })
          ->Iterations(1)
          ->UseManualTime();
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
