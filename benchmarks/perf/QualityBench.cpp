// The quality test of every function on "Random" (a million keys, 100,000
// avalanche samples) against the bare calls it needs: each key hashed at the
// full width and into the chi-square's table, each sample's base key and its
// 128 one-bit flips, with nothing done to the values. Both sides run function
// by function in one run, so the load of the machine falls on both.

#include "benchmarks/perf/BareInserts.h"
#include "perf/DistributionRun.h"
#include "perf/QualityRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <string>
#include <vector>

namespace {

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

constexpr std::uint32_t Keys = 1'000'000;
constexpr std::uint32_t Samples = 100'000;

// The base keys of the samples, made before the bare calls are timed.
std::vector<std::array<char, RandomKeyLength + 1>> BaseKeys() {
  std::vector<std::array<char, RandomKeyLength + 1>> keys(Samples);
  SplitMix64 random(AvalancheSeed);
  for (auto &key : keys) {
    for (std::size_t b = 0; b < RandomKeyLength; ++b)
      key[b] = static_cast<char>(0x41 + random.Next() % 62);
    key[RandomKeyLength] = '\0';
  }
  return keys;
}

double BareSeconds(HashFunction F, const QualityKeys &Set, std::uint32_t TableSize,
                   std::vector<std::array<char, RandomKeyLength + 1>> Bases) {
  const double t0 = ThreadSeconds();
  std::uint32_t sink = 0;
  for (const char *key : Set.Keys) sink += F(key, FullWidthTableSize) ^ F(key, TableSize);
  for (auto &base : Bases) {
    sink += F(base.data(), FullWidthTableSize);
    for (int i = 0; i < AvalancheInputBits; ++i) {
      const auto byte = static_cast<std::size_t>(i >> 3);
      const auto bit = static_cast<char>(1 << (i & 7));
      base[byte] = static_cast<char>(base[byte] ^ bit);
      sink += F(base.data(), FullWidthTableSize);
      base[byte] = static_cast<char>(base[byte] ^ bit);
    }
  }
  benchmark::DoNotOptimize(sink);
  return ThreadSeconds() - t0;
}

void BM_QualityVsBareCalls(benchmark::State &State) {
  const QualityKeys set = MakeKeySet(KeySet::Random, Keys);
  const std::uint32_t tableSize = DistributionSizedFor(Keys, 0.5).TableSize;
  const auto bases = BaseKeys();
  const std::vector<std::size_t> entries = BenchmarkEntries(true);
  std::atomic<bool> stop{false};
  const StopFlag flag(stop);
  RunProgress progress;
  QualityBuffers buffers;
  for (auto _ : State) {
    double bare = 0.0, quality = 0.0, worst = 0.0;
    std::vector<std::string> measured;
    for (const std::size_t e : entries) {
      const HashCatalogueEntry &f = HashCatalogue[e];
      const double b = BareSeconds(f.Function, set, tableSize, bases);
      const double t0 = ThreadSeconds();
      const FunctionRecord record = MeasureQuality(f.Function, f.Name, set.Keys, tableSize,
                                                   Samples, flag, progress, buffers);
      const double q = ThreadSeconds() - t0;
      measured.push_back(record.Name);
      bare += b;
      quality += q;
      worst = std::max(worst, q / b);
      std::string counter = std::string("ratio_") + f.Name;
      std::replace(counter.begin(), counter.end(), ' ', '_');
      State.counters[counter] = q / b;
    }
    if (!SameFunctions(State, entries, measured)) break;
    State.SetIterationTime(quality);
    State.counters["bare_s"] = bare;
    State.counters["quality_s"] = quality;
    State.counters["quality_per_bare"] = quality / bare;
    State.counters["worst_function_ratio"] = worst;
  }
  State.SetLabel("Random, 1,000,000 keys, 100,000 samples, 19 functions");
}
BENCHMARK(BM_QualityVsBareCalls)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return RunCheckedBenchmarks(argc, argv); }
