// A million distinct keys inserted, found, missed and removed, in OAHashTable
// (linear probing and double hashing) and, side by side in the same run, in
// std::unordered_set<std::string>. Both hash with FNV: the table with its own
// size, the set with FNVHash(key, 0xFFFFFFFF), which is the full 32-bit FNV
// value (reduced by 2^32 - 1 only). Both are sized up front for the same
// maximum load, so no growth falls into the timed loops; the Grow runs start
// small and include every growth. After the run the table's time is printed
// as a ratio to the set's (above 1: the table is faster). One run is noisy on a
// shared machine; --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// makes the ratios use medians of interleaved runs.
//
// Inserts and hits also run in MinimalTable, the least the table's slots
// allow, and the table's time is printed as a ratio to it (at most 1.3 is the
// goal). MinimalTable runs two ways: "Minimal..." hashes and prefetches each
// key's home 16 keys ahead, which no call that takes one key can do;
// "MinimalOneKey..." takes one key per call and fetches nothing ahead. The
// table's plain per-key calls are set against both (the second is like with
// like), and its keys prepared 16 ahead ("Prepared") against the first. Both
// sides must examine the same slots: the program fails when their probe
// counts differ.

#include "benchmarks/core/MinimalTable.h"
#include "core/OAHashTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <unistd.h>

namespace {

constexpr std::size_t KeyCount = 1000000;

// Lookups read their keys front to back from a shuffled copy: fetching the key
// stays cheap for both containers, and the set cannot profit from meeting its
// nodes in the order they were allocated.
struct Keys {
  std::vector<std::string> Present;  // in insertion order
  std::vector<std::string> Lookup;   // the present keys, shuffled
  std::vector<std::string> Absent;   // never inserted
};

// Lower-case words of 4 to 14 letters with a distinct number behind them (at
// most 21 characters: the table stores them whole). Absent keys start with an
// upper-case letter, so they are never among the present ones.
const Keys &TheKeys() {
  static const Keys keys = [] {
    Keys k;
    std::mt19937 rng(20240229);
    auto word = [&](char first, std::size_t i) {
      std::string s(1, first);
      const std::size_t letters = 3 + rng() % 11;
      for (std::size_t j = 0; j < letters; ++j) s += static_cast<char>('a' + rng() % 26);
      return s + std::to_string(i);
    };
    k.Present.reserve(KeyCount);
    k.Absent.reserve(KeyCount);
    for (std::size_t i = 0; i < KeyCount; ++i)
      k.Present.push_back(word(static_cast<char>('a' + rng() % 26), i));
    for (std::size_t i = 0; i < KeyCount; ++i)
      k.Absent.push_back(word(static_cast<char>('A' + rng() % 26), i));
    // Copied in the shuffled order, so that keys too long to live inside their
    // std::string are allocated in the order they are read.
    std::vector<std::size_t> order(KeyCount);
    for (std::size_t i = 0; i < KeyCount; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    k.Lookup.reserve(KeyCount);
    for (std::size_t i : order) k.Lookup.push_back(k.Present[i]);
    return k;
  }();
  return keys;
}

struct FnvHasher {
  std::size_t operator()(const std::string &Key) const noexcept {
    return FNVHash(Key.c_str(), 0xFFFFFFFFu);
  }
};
using StringSet = std::unordered_set<std::string, FnvHasher>;
using Table = OAHashTable<char *>;

enum class Op { Insert, Grow, FindHit, FindMiss, Remove };

// Sized so that a million keys reach the maximum load without growing.
std::unique_ptr<Table> MakeTable(HashFunction Secondary, double MaxLoad, bool Presized) {
  const auto size = Presized ? static_cast<std::int32_t>(std::ceil(KeyCount / MaxLoad)) + 1 : 1000;
  return std::make_unique<Table>(
      OAHTSettings<char *>(size, FNVHash, Secondary, MaxLoad, 2.0, DeletionPolicy::Mark, nullptr));
}

std::unique_ptr<StringSet> MakeSet(double MaxLoad, bool Presized) {
  auto set = std::make_unique<StringSet>();
  set->max_load_factor(static_cast<float>(MaxLoad));
  if (Presized) set->reserve(KeyCount);
  return set;
}

void Fill(Table &T) {
  for (const std::string &k : TheKeys().Present) T.Insert(k.c_str(), nullptr);
}
void Fill(StringSet &S) {
  for (const std::string &k : TheKeys().Present) S.insert(k);
}

// Keys handled over all iterations.
std::int64_t KeysDone(const benchmark::State &State) {
  return State.iterations() * static_cast<std::int64_t>(KeyCount);
}

void Finish(benchmark::State &State) {
  State.SetItemsProcessed(KeysDone(State));
  // The inverse rate, of CPU time: time per key.
  State.counters["per key"] =
      benchmark::Counter(static_cast<double>(KeysDone(State)),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Each key prepared Ahead keys before its operation (OAHashTable::Prepare),
// as the distribution test inserts.
constexpr std::size_t Ahead = MinimalTable::Ahead;
template <typename Operation>
void EachAhead(const Table &T, const std::vector<std::string> &Keys, Operation &&Do) {
  std::array<OAHTKey, Ahead> ready;
  for (std::size_t k = 0; k < std::min(Keys.size(), Ahead); ++k)
    T.Prepare(Keys[k].c_str(), ready[k]);
  for (std::size_t k = 0; k < Keys.size(); ++k) {
    Do(ready[k % Ahead]);
    if (k + Ahead < Keys.size()) T.Prepare(Keys[k + Ahead].c_str(), ready[k % Ahead]);
  }
}

void TableRun(benchmark::State &State, Op Operation, HashFunction Secondary, double MaxLoad,
              bool Prepared = false) {
  const Keys &keys = TheKeys();
  std::uint64_t probes = 0;
  std::unique_ptr<Table> table;
  if (Operation == Op::FindHit || Operation == Op::FindMiss) {
    table = MakeTable(Secondary, MaxLoad, true);
    Fill(*table);
  }
  for (auto _ : State) {
    if (Operation == Op::Insert || Operation == Op::Grow || Operation == Op::Remove) {
      State.PauseTiming();
      table = MakeTable(Secondary, MaxLoad, Operation != Op::Grow);
      if (Operation == Op::Remove) Fill(*table);
      State.ResumeTiming();
    }
    const std::uint64_t before = table->GetStats().Probes;
    switch (Operation) {
      case Op::Insert:
      case Op::Grow:
        if (Prepared)
          EachAhead(*table, keys.Present,
                    [&table](const OAHTKey &K) { table->Insert(K, nullptr); });
        else
          Fill(*table);
        break;
      case Op::FindHit:
        if (Prepared)
          EachAhead(*table, keys.Lookup,
                    [&table](const OAHTKey &K) { benchmark::DoNotOptimize(table->Find(K)); });
        else
          for (const std::string &k : keys.Lookup)
            benchmark::DoNotOptimize(table->Find(k.c_str()));
        break;
      case Op::FindMiss:
        for (const std::string &k : keys.Absent) {
          try {
            table->Find(k.c_str());
          } catch (const OAHashTableException &) {
          }
        }
        break;
      case Op::Remove:
        for (const std::string &k : keys.Lookup) table->Remove(k.c_str());
        break;
    }
    probes += table->GetStats().Probes - before;
    if (Operation != Op::FindHit && Operation != Op::FindMiss) {
      State.PauseTiming();
      table.reset();
      State.ResumeTiming();
    }
  }
  Finish(State);
  State.counters["probes/key"] =
      static_cast<double>(probes) / static_cast<double>(KeysDone(State));
}

void SetRun(benchmark::State &State, Op Operation, double MaxLoad) {
  const Keys &keys = TheKeys();
  std::unique_ptr<StringSet> set;
  if (Operation == Op::FindHit || Operation == Op::FindMiss) {
    set = MakeSet(MaxLoad, true);
    Fill(*set);
  }
  for (auto _ : State) {
    if (Operation == Op::Insert || Operation == Op::Grow || Operation == Op::Remove) {
      State.PauseTiming();
      set = MakeSet(MaxLoad, Operation != Op::Grow);
      if (Operation == Op::Remove) Fill(*set);
      State.ResumeTiming();
    }
    switch (Operation) {
      case Op::Insert:
      case Op::Grow:
        Fill(*set);
        break;
      case Op::FindHit:
        for (const std::string &k : keys.Lookup) benchmark::DoNotOptimize(set->find(k));
        break;
      case Op::FindMiss:
        for (const std::string &k : keys.Absent) benchmark::DoNotOptimize(set->find(k));
        break;
      case Op::Remove:
        for (const std::string &k : keys.Lookup) set->erase(k);
        break;
    }
    if (Operation != Op::FindHit && Operation != Op::FindMiss) {
      State.PauseTiming();
      set.reset();
      State.ResumeTiming();
    }
  }
  Finish(State);
}

void MinimalRun(benchmark::State &State, Op Operation, HashFunction Secondary, double MaxLoad,
                bool OneKey = false) {
  const Keys &keys = TheKeys();
  const auto size = static_cast<std::uint32_t>(std::ceil(KeyCount / MaxLoad)) + 1;
  const auto present = [&keys](std::size_t K) { return std::string_view(keys.Present[K]); };
  const auto lookup = [&keys](std::size_t K) { return std::string_view(keys.Lookup[K]); };
  std::unique_ptr<MinimalTable> table;
  std::uint64_t probes = 0;
  if (Operation == Op::FindHit) {
    table = std::make_unique<MinimalTable>(size, FNVHash, Secondary);
    table->InsertAll(KeyCount, present);
  }
  const auto insertAll = [&] {
    if (!OneKey) return table->InsertAll(KeyCount, present);
    for (std::size_t k = 0; k < KeyCount; ++k) table->Insert(present(k));
  };
  const auto findAll = [&] {
    if (!OneKey) return table->FindAll(KeyCount, lookup);
    std::size_t found = 0;
    for (std::size_t k = 0; k < KeyCount; ++k) found += table->Find(lookup(k));
    return found;
  };
  for (auto _ : State) {
    const std::uint64_t before = table ? table->Probes() : 0;
    if (Operation == Op::Insert) {
      State.PauseTiming();
      table = std::make_unique<MinimalTable>(size, FNVHash, Secondary);
      State.ResumeTiming();
      insertAll();
      probes += table->Probes();
      State.PauseTiming();
      table.reset();
      State.ResumeTiming();
    } else {
      benchmark::DoNotOptimize(findAll());
      probes += table->Probes() - before;
    }
  }
  Finish(State);
  State.counters["probes/key"] =
      static_cast<double>(probes) / static_cast<double>(KeysDone(State));
}

const char *OpName(Op Operation) {
  switch (Operation) {
    case Op::Insert:
      return "Insert";
    case Op::Grow:
      return "InsertGrowing";
    case Op::FindHit:
      return "FindHit";
    case Op::FindMiss:
      return "FindMiss";
    case Op::Remove:
      return "Remove";
  }
  return "?";
}

std::string LoadName(double MaxLoad) { return MaxLoad < 0.7 ? "0.5" : "0.9"; }

// Keeps each run's CPU time per iteration so the ratios can be printed at the
// end; with --benchmark_repetitions the median is kept. CPU time, not wall
// time: the machine may be shared with other work.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run> &Reports) override {
    for (const Run &r : Reports) {
      if (r.error_occurred) continue;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.run_type == Run::RT_Iteration || median) {
        Seconds[r.run_name.str()] = r.GetAdjustedCPUTime();
        const auto probes = r.counters.find("probes/key");
        if (probes != r.counters.end()) ProbesPerKey[r.run_name.str()] = probes->second.value;
      }
    }
    ConsoleReporter::ReportRuns(Reports);
  }
  std::map<std::string, double> Seconds;
  std::map<std::string, double> ProbesPerKey;
};

}  // namespace

int main(int argc, char **argv) {
  const Op ops[] = {Op::Insert, Op::Grow, Op::FindHit, Op::FindMiss, Op::Remove};
  const struct {
    const char *Name;
    HashFunction Secondary;
  } probing[] = {{"Linear", nullptr}, {"Double(SF)", SFHash}};
  std::vector<std::pair<std::string, std::string>> pairs;    // table run, set run
  std::vector<std::pair<std::string, std::string>> minimal;  // table run, minimal run

  for (Op op : ops) {
    for (double load : {0.5, 0.9}) {
      const std::string suffix = std::string(OpName(op)) + "/load:" + LoadName(load);
      const std::string setName = "UnorderedSet/" + suffix;
      benchmark::RegisterBenchmark(setName.c_str(), [op, load](benchmark::State &s) {
        SetRun(s, op, load);
      })->Unit(benchmark::kMillisecond);
      for (const auto &p : probing) {
        const std::string tableName = std::string("OAHashTable") + p.Name + "/" + suffix;
        benchmark::RegisterBenchmark(tableName.c_str(), [op, load,
                                                         f = p.Secondary](benchmark::State &s) {
          TableRun(s, op, f, load);
        })->Unit(benchmark::kMillisecond);
        pairs.emplace_back(tableName, setName);
        if (op != Op::Insert && op != Op::FindHit) continue;
        const std::string aheadName = std::string("OAHashTable") + p.Name + "Prepared/" + suffix;
        benchmark::RegisterBenchmark(aheadName.c_str(), [op, load,
                                                         f = p.Secondary](benchmark::State &s) {
          TableRun(s, op, f, load, true);
        })->Unit(benchmark::kMillisecond);
        const std::string minimalName = std::string("Minimal") + p.Name + "/" + suffix;
        benchmark::RegisterBenchmark(minimalName.c_str(), [op, load,
                                                           f = p.Secondary](benchmark::State &s) {
          MinimalRun(s, op, f, load);
        })->Unit(benchmark::kMillisecond);
        const std::string oneKeyName = std::string("MinimalOneKey") + p.Name + "/" + suffix;
        benchmark::RegisterBenchmark(oneKeyName.c_str(), [op, load,
                                                          f = p.Secondary](benchmark::State &s) {
          MinimalRun(s, op, f, load, true);
        })->Unit(benchmark::kMillisecond);
        minimal.emplace_back(tableName, oneKeyName);
        minimal.emplace_back(tableName, minimalName);
        minimal.emplace_back(aheadName, minimalName);
      }
    }
  }

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TheKeys();  // generate outside every timed region
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf(
      "\nSpeed-up over std::unordered_set (set time / table time; goal at load 0.5: >= 1.5 for "
      "Insert and FindHit)\n");
  for (const auto &[table, set] : pairs) {
    const auto t = reporter.Seconds.find(table), s = reporter.Seconds.find(set);
    if (t == reporter.Seconds.end() || s == reporter.Seconds.end()) continue;
    std::printf("  %-44s %5.2fx\n", table.c_str(), s->second / t->second);
  }
  std::printf(
      "\nTable time / minimal table time (goal: <= 1.3); MinimalOneKey takes one key per call, "
      "Minimal fetches 16 keys ahead\n");
  int failed = 0;
  for (const auto &[table, least] : minimal) {
    const auto t = reporter.Seconds.find(table), m = reporter.Seconds.find(least);
    if (t == reporter.Seconds.end() || m == reporter.Seconds.end()) continue;
    std::printf("  %-46s / %-40s %5.2fx\n", table.c_str(), least.c_str(), t->second / m->second);
    if (reporter.ProbesPerKey[table] != reporter.ProbesPerKey[least]) {
      std::fprintf(stderr, "%s and %s examined different slot counts: %.6f and %.6f per key\n",
                   table.c_str(), least.c_str(), reporter.ProbesPerKey[table],
                   reporter.ProbesPerKey[least]);
      failed = 1;
    }
  }
  return failed;
}
