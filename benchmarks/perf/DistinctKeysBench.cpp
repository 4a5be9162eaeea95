// Finding the first distinct keys of ten million, two in ten of them repeats:
// the flat set of places against a std::unordered_set of string views, both
// over the keys' stored forms. And the insertions of a run over the chosen
// keys against the same insertions over the store, which must cost the same.

#include "benchmarks/perf/BenchSupport.h"
#include "perf/DistinctKeys.h"
#include "perf/DistributionRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <unordered_set>

namespace {

constexpr std::uint64_t KeyCount = 10'000'000;
constexpr std::uint64_t Distinct = 8'000'000;
constexpr int Rounds = 3;  // alternate the two and keep the fastest of each

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Every fifth key repeats one from anywhere before it.
const KeyStore &Keys() {
  static const KeyStore keys = [] {
    KeyStore k;
    std::uint64_t distinct = 0;
    for (std::uint64_t i = 0; i < KeyCount; ++i)
      k.Append(SampleKey(i % 5 == 4 ? (i * 0x9E3779B97F4A7C15ull >> 17) % distinct : distinct++));
    return k;
  }();
  return keys;
}

struct Rig {
  std::atomic<bool> StopRequested{false};
  StopFlag Stop{StopRequested};
  RunProgress Progress;
};

double FlatSeconds(std::size_t &Found) {
  Rig rig;
  const double t0 = ThreadSeconds();
  const DistinctKeys d = FindDistinctKeys(Keys(), KeyCount, rig.Stop, rig.Progress);
  const double t = ThreadSeconds() - t0;
  Found = d.Keys.size();
  return t;
}

double NodeSetSeconds(std::size_t &Found) {
  const KeyStore &keys = Keys();
  const double t0 = ThreadSeconds();
  std::unordered_set<std::string_view> seen;
  seen.reserve(keys.size());
  std::vector<const char *> chosen;
  chosen.reserve(keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k)
    if (seen.insert(StoredKey(keys.CStr(k))).second) chosen.push_back(keys.CStr(k));
  const double t = ThreadSeconds() - t0;
  Found = chosen.size();
  return t;
}

void BM_FindDistinctKeys(benchmark::State &State) {
  Keys();
  for (auto _ : State) {
    double flat = 1e9, node = 1e9;
    std::size_t flatFound = 0, nodeFound = 0;
    for (int r = 0; r < Rounds; ++r) {
      flat = std::min(flat, FlatSeconds(flatFound));
      node = std::min(node, NodeSetSeconds(nodeFound));
    }
    if (flatFound != Distinct || nodeFound != Distinct) State.SkipWithError("wrong count");
    State.SetIterationTime(flat);
    State.counters["flat_s"] = flat;
    State.counters["unordered_set_s"] = node;
    State.counters["flat_per_unordered_set"] = flat / node;
  }
}
BENCHMARK(BM_FindDistinctKeys)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

struct AllOff final : FunctionChoice {
  int Count() const override { return 13; }
  bool IsTicked(int) const override { return false; }
};

// One function's insertions of the first Distinct keys (all distinct), as a
// run makes them.
double InsertSeconds(DistributionKeys Chosen, const DistributionSettings &S) {
  AllOff ticks;
  DistributionControls controls;
  NullSink sink;
  Rig rig;
  DistributionIO io{{sink, rig.Stop, rig.Progress}, ticks, controls};
  DistributionTable table(OAHTSettings<char *>(static_cast<std::int32_t>(S.TableSize), FNVHash,
                                               nullptr, 1.0, 2.0, DeletionPolicy::Pack, nullptr));
  const double t0 = ThreadSeconds();
  const DistributionResult r = InsertKeys(table, Chosen, S.KeyCount, io);
  benchmark::DoNotOptimize(r.Average);
  return ThreadSeconds() - t0;
}

void BM_InsertChosenVsStore(benchmark::State &State) {
  // The first two million keys, all distinct, from a store of their own.
  KeyStore store;
  for (std::uint64_t i = 0; i < 2'000'000; ++i) store.Append(SampleKey(i));
  Rig rig;
  const DistinctKeys d = FindDistinctKeys(store, store.size(), rig.Stop, rig.Progress);
  const DistributionSettings s =
      DistributionSizedFor(static_cast<std::uint32_t>(store.size()), 0.5);
  for (auto _ : State) {
    double fromStore = 1e9, fromChosen = 1e9;
    for (int r = 0; r < Rounds; ++r) {
      fromStore = std::min(fromStore, InsertSeconds(store, s));
      fromChosen = std::min(
          fromChosen, InsertSeconds(DistributionKeys(std::span<const char *const>(d.Keys)), s));
    }
    State.SetIterationTime(fromChosen);
    State.counters["store_s"] = fromStore;
    State.counters["chosen_s"] = fromChosen;
    State.counters["chosen_per_store"] = fromChosen / fromStore;
  }
}
BENCHMARK(BM_InsertChosenVsStore)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
