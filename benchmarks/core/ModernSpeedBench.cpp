// Each modern catalogue entry against the fastest implementation of the same
// work this machine has, in one run:
// - at 4 KiB and 256 KiB, against the best of the candidates below, each
//   called as the entry's contract asks (the key's length found with strlen,
//   the result reduced modulo the table size). Goal: entry speed at least
//   0.95 of the best. XXH3's candidates include libxxhash's exported build and
//   its run-time dispatch (AVX2 or AVX-512 where there is one); CRC-32C's a
//   reference loop of three interleaved streams;
// - at 8 bytes, against its bare algorithm: a direct call given the length,
//   its whole result unreduced. Goal: entry time at most 1.3 times the bare.
// Calls of short keys are serialised (each key's first byte depends on the
// result before); long keys, whose calls cannot overlap much, are hashed as
// they are, as hash suites measure bulk speed: a byte written just before the
// call made the entries' loads of a long key wait in about half the runs, a
// cost of the measurement that no hash table pays. Each side is the fastest
// of many short rounds (about 100 us each), the sides alternating, so that a
// busy machine weighs on both alike. A round is timed on the steady clock and
// counts only if the thread's processor clock saw all of it: a round the
// thread was taken off the processor in is dropped. The processor clock alone
// will not do on a virtual machine: a read costs a system call (0.65 us here)
// and it jumps by tens of microseconds now and then, so the fastest of short
// rounds would be one the clock undercounted.
// A candidate that disagrees with the entry fails the program.
//
//   scripts/bench.sh ModernSpeed

#include "benchmarks/core/LetterKey.h"
#include "benchmarks/perf/BenchChecks.h"
#include "core/HashFunctions.h"
#include "core/ModernHashes.h"

#include <benchmark/benchmark.h>

#define XXH_DISPATCH_DISABLE_REPLACE
#include <xxhash.h>
#if defined(__x86_64__)
#include <nmmintrin.h>
#include <xxh_x86dispatch.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;
using Call = u32 (*)(const char *Key, u32 TableSize);

constexpr u32 TableSize = 1000003;
constexpr int Rounds = 50;  // per trial and side
constexpr int Trials = 3;
constexpr double RoundNs = 1e5;
// A round counts if the processor clock saw at least this share of its
// steady-clock time (its window is the wider one, by two clock reads).
constexpr double OnProcessorShare = 0.995;

double Ns(clockid_t Clock) {
  timespec ts{};
  clock_gettime(Clock, &ts);
  return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

// Keys up to this length are hashed in a chain.
constexpr std::size_t LongestChained = 64;

// Calls of F on a copy of Key. Short keys are serialised: the first byte
// takes bit 0 of the last result, so no call can start before the one before
// has ended.
template <typename F>
__attribute__((noinline)) u32 Chain(F &&Fn, char *Text, std::uint64_t Calls) {
  const auto first = static_cast<unsigned char>(Text[0]);
  u32 last = 0;
  if (std::strlen(Text) > LongestChained) {
    for (std::uint64_t i = 0; i < Calls; ++i) last ^= Fn(Text);
    return last;
  }
  for (std::uint64_t i = 0; i < Calls; ++i) {
    Text[0] = static_cast<char>(first ^ (last & 1u));
    last = Fn(Text);
  }
  Text[0] = static_cast<char>(first);
  return last;
}

// One side of a comparison: its calls per round, found once so that a round
// takes about RoundNs, its fastest counted round so far, and how many counted.
struct Side {
  std::string Name;
  std::function<u32(const char *)> Fn;
  std::uint64_t Calls = 0;
  double BestNs = 1e300;
  int Counted = 0;
  int Taken = 0;
};

void Calibrate(Side &S, std::string &Key) {
  S.Calls = 1;
  for (;;) {
    const double t0 = Ns(CLOCK_MONOTONIC);
    benchmark::DoNotOptimize(Chain(S.Fn, Key.data(), S.Calls));
    if (Ns(CLOCK_MONOTONIC) - t0 > RoundNs || S.Calls > (1ull << 40)) break;
    S.Calls *= 2;
  }
}

void Round(Side &S, std::string &Key) {
  const double cpu0 = Ns(CLOCK_THREAD_CPUTIME_ID);
  const double t0 = Ns(CLOCK_MONOTONIC);
  benchmark::DoNotOptimize(Chain(S.Fn, Key.data(), S.Calls));
  const double wall = Ns(CLOCK_MONOTONIC) - t0;
  const double cpu = Ns(CLOCK_THREAD_CPUTIME_ID) - cpu0;
  ++S.Taken;
  if (cpu < OnProcessorShare * wall) return;
  ++S.Counted;
  S.BestNs = std::min(S.BestNs, wall / static_cast<double>(S.Calls));
}

// The share of rounds that counted, over all sides: low on a machine whose
// processors are shared.
double CountedShare(const std::vector<Side> &Sides) {
  int counted = 0, rounds = 0;
  for (const Side &s : Sides) {
    counted += s.Counted;
    rounds += s.Taken;
  }
  return rounds == 0 ? 0.0 : static_cast<double>(counted) / rounds;
}

// False, with the benchmark failed, when a side has no round that counted.
bool EverySideCounted(benchmark::State &State, const std::vector<Side> &Sides) {
  for (const Side &s : Sides)
    if (s.Counted == 0) {
      State.SkipWithError(("no round of " + s.Name + " ran without being taken off the processor")
                              .c_str());
      ++FailedBenchmarkChecks;
      return false;
    }
  return true;
}

// The sides measured in turn, round after round, on a fresh copy of the key
// for each of a few trials: where a long key's pages fall in the caches
// changes a figure by up to a sixth from one copy to the next. The copies are
// kept, so that each lands at another address. Returns the sides with their
// fastest times.
std::vector<Side> Measure(std::vector<Side> Sides, const std::string &Key) {
  std::vector<std::string> copies;
  copies.reserve(Trials);
  for (int trial = 0; trial < Trials; ++trial) {
    std::string &key = copies.emplace_back(Key);
    for (Side &s : Sides)
      if (trial == 0) Calibrate(s, key);
    // Each round starts with another side: whichever comes first finds the
    // caches as the last round left them.
    for (int r = 0; r < Rounds; ++r)
      for (std::size_t i = 0; i < Sides.size(); ++i)
        Round(Sides[(i + static_cast<std::size_t>(r)) % Sides.size()], key);
  }
  return Sides;
}

// --- The candidates, called as the entry's contract asks ---------------------------

#if defined(__x86_64__)
// Three interleaved streams of 8 KiB blocks, then of 256-byte blocks, then
// one stream, combined by shifting a stream's CRC past the next block's
// zeros; the shift tables are built once, bit by bit.
struct ShiftTable {
  u32 Table[4][256];
  explicit ShiftTable(std::size_t Bytes) {
    for (int k = 0; k < 4; ++k)
      for (u32 b = 0; b < 256; ++b) {
        u32 crc = b << (8 * k);
        for (std::size_t bit = 0; bit < 8 * Bytes; ++bit)
          crc = (crc >> 1) ^ ((crc & 1u) ? 0x82F63B78u : 0u);
        Table[k][b] = crc;
      }
  }
  [[nodiscard]] u32 operator()(u64 c) const {
    return Table[0][c & 0xFF] ^ Table[1][(c >> 8) & 0xFF] ^ Table[2][(c >> 16) & 0xFF] ^
           Table[3][(c >> 24) & 0xFF];
  }
};

inline u64 Word(const unsigned char *q) {
  u64 w;
  std::memcpy(&w, q, 8);
  return w;
}

__attribute__((target("sse4.2"))) u64 Streams(const unsigned char *&p, std::size_t &n, u64 c0,
                                              std::size_t Block, const ShiftTable &Shift) {
  while (n >= 3 * Block) {
    u64 c1 = 0, c2 = 0;
    for (std::size_t i = 0; i < Block; i += 8) {
      c0 = _mm_crc32_u64(c0, Word(p + i));
      c1 = _mm_crc32_u64(c1, Word(p + Block + i));
      c2 = _mm_crc32_u64(c2, Word(p + 2 * Block + i));
    }
    c0 = Shift(c0) ^ c1;
    c0 = Shift(c0) ^ c2;
    p += 3 * Block;
    n -= 3 * Block;
  }
  return c0;
}

__attribute__((target("sse4.2"))) u32 ReferenceCrc32c(const char *Data, std::size_t n) {
  static const ShiftTable Long(8192), Short(256);
  const auto *p = reinterpret_cast<const unsigned char *>(Data);
  u64 c0 = Streams(p, n, 0xFFFFFFFFu, 8192, Long);
  c0 = Streams(p, n, c0, 256, Short);
  for (; n >= 8; n -= 8, p += 8) c0 = _mm_crc32_u64(c0, Word(p));
  u32 c = static_cast<u32>(c0);
  for (; n > 0; --n, ++p) c = _mm_crc32_u8(c, *p);
  return ~c;
}
#endif

struct Candidate {
  const char *Name;
  Call Fn;
};

__attribute__((noinline)) u32 OnePassFnv1a(const char *k, u32 n) {
  u32 h = 2166136261u;
  for (auto *p = reinterpret_cast<const unsigned char *>(k); *p; ++p) h = (h ^ *p) * 16777619u;
  return h % n;
}
__attribute__((noinline)) u32 LengthThenFnv1a(const char *k, u32 n) {
  return Fnv1a32(k, std::strlen(k)) % n;
}
__attribute__((noinline)) u32 OursMurmur3(const char *k, u32 n) {
  return Murmur3x86_32(k, std::strlen(k), 0) % n;
}
__attribute__((noinline)) u32 LibraryXxHash32(const char *k, u32 n) {
  return XXH32(k, std::strlen(k), 0) % n;
}
__attribute__((noinline)) u32 LibraryXxh3(const char *k, u32 n) {
  return static_cast<u32>(XXH3_64bits(k, std::strlen(k)) % n);
}
__attribute__((noinline)) u32 HeaderOnlyXxh3(const char *k, u32 n) {
  return static_cast<u32>(Xxh3HeaderOnly(k, std::strlen(k)) % n);
}
#if defined(__x86_64__)
__attribute__((noinline)) u32 DispatchXxh3(const char *k, u32 n) {
  return static_cast<u32>(XXH3_64bits_dispatch(k, std::strlen(k)) % n);
}
__attribute__((noinline)) u32 ThreeStreamCrc32c(const char *k, u32 n) {
  return ReferenceCrc32c(k, std::strlen(k)) % n;
}
#endif
__attribute__((noinline)) u32 OneChainOrTableCrc32c(const char *k, u32 n) {
  return Crc32c(k, std::strlen(k)) % n;
}
__attribute__((noinline)) u32 OursSipHash(const char *k, u32 n) {
  return static_cast<u32>(SipHash24(k, std::strlen(k), CatalogueSipHashKey) % n);
}

// --- The bare algorithms: a direct call, the length given, no reduction ------------

using Bare = u64 (*)(const char *Key, std::size_t Length);
__attribute__((noinline)) u64 BareFnv1a(const char *k, std::size_t n) { return Fnv1a32(k, n); }
__attribute__((noinline)) u64 BareMurmur3(const char *k, std::size_t n) {
  return Murmur3x86_32(k, n, 0);
}
__attribute__((noinline)) u64 BareXxHash32(const char *k, std::size_t n) { return XXH32(k, n, 0); }
__attribute__((noinline)) u64 BareXxh3(const char *k, std::size_t n) {
  return Xxh3HeaderOnly(k, n);
}
__attribute__((noinline)) u64 BareCrc32c(const char *k, std::size_t n) { return Crc32c(k, n); }
__attribute__((noinline)) u64 BareSipHash(const char *k, std::size_t n) {
  return SipHash24(k, n, CatalogueSipHashKey);
}

struct Modern {
  std::vector<Candidate> Best;
  Bare Algorithm;
};

// In catalogue order from FirstModernEntry.
const std::vector<Modern> &Moderns() {
  static const std::vector<Modern> all = {
      {{{"one_pass_loop", OnePassFnv1a}, {"Fnv1a32", LengthThenFnv1a}}, BareFnv1a},
      {{{"Murmur3x86_32", OursMurmur3}}, BareMurmur3},
      {{{"libxxhash_XXH32", LibraryXxHash32}}, BareXxHash32},
      {{{"libxxhash_XXH3_64bits", LibraryXxh3},
        {"header_only_XXH3", HeaderOnlyXxh3},
#if defined(__x86_64__)
        {"libxxhash_XXH3_64bits_dispatch", DispatchXxh3}
#endif
       },
       BareXxh3},
      {{
#if defined(__x86_64__)
           {"three_stream_reference", ThreeStreamCrc32c},
#endif
           {"Crc32c", OneChainOrTableCrc32c}},
       BareCrc32c},
      {{{"SipHash24", OursSipHash}}, BareSipHash},
  };
  return all;
}

void BM_AgainstBest(benchmark::State &State, std::size_t Entry, std::size_t Length) {
  const HashCatalogueEntry &e = HashCatalogue[Entry];
  const Modern &m = Moderns()[Entry - FirstModernEntry];
  const std::string key = LetterKey(Length);
  std::vector<Side> sides = {{e.Name, [f = e.Function](const char *k) { return f(k, TableSize); }}};
  for (const Candidate &c : m.Best) {
    if (c.Fn(key.c_str(), TableSize) != e.Function(key.c_str(), TableSize)) {
      State.SkipWithError((std::string(c.Name) + " differs from the entry").c_str());
      ++FailedBenchmarkChecks;
      return;
    }
    sides.push_back({c.Name, [f = c.Fn](const char *k) { return f(k, TableSize); }});
  }
  for (auto _ : State) {
    const std::vector<Side> measured = Measure(sides, key);
    if (!EverySideCounted(State, measured)) return;
    const Side *best = &measured[1];
    for (const Side &s : measured)
      if (&s != &measured[0] && s.BestNs < best->BestNs) best = &s;
    for (const Side &s : measured)
      if (&s != &measured[0]) State.counters[s.Name + "_ns"] = s.BestNs;
    State.counters["entry_ns"] = measured[0].BestNs;
    State.counters["best_ns"] = best->BestNs;
    State.counters["entry_speed_per_best"] = best->BestNs / measured[0].BestNs;
    State.counters["counted_rounds"] = CountedShare(measured);
    State.SetLabel("best: " + best->Name);
    State.SetIterationTime(measured[0].BestNs * 1e-9);
  }
}

void BM_AgainstBare(benchmark::State &State, std::size_t Entry, std::size_t Length) {
  const HashCatalogueEntry &e = HashCatalogue[Entry];
  const Bare bare = Moderns()[Entry - FirstModernEntry].Algorithm;
  const std::string key = LetterKey(Length);
  std::size_t length = Length;
  benchmark::DoNotOptimize(length);
  const std::vector<Side> sides = {
      {e.Name, [f = e.Function](const char *k) { return f(k, TableSize); }},
      {"bare", [bare, length](const char *k) { return static_cast<u32>(bare(k, length)); }}};
  for (auto _ : State) {
    const std::vector<Side> measured = Measure(sides, key);
    if (!EverySideCounted(State, measured)) return;
    State.counters["entry_ns"] = measured[0].BestNs;
    State.counters["bare_ns"] = measured[1].BestNs;
    State.counters["entry_per_bare"] = measured[0].BestNs / measured[1].BestNs;
    State.counters["counted_rounds"] = CountedShare(measured);
    State.SetIterationTime(measured[0].BestNs * 1e-9);
  }
}

}  // namespace

int main(int argc, char **argv) {
  for (std::size_t entry = FirstModernEntry; entry < HashCatalogueSize; ++entry) {
    const std::string name = HashCatalogue[entry].Name;
    for (const std::size_t length : {std::size_t{4096}, std::size_t{262144}})
      benchmark::RegisterBenchmark(("AgainstBest/" + name + "/" + std::to_string(length)).c_str(),
                                   BM_AgainstBest, entry, length)
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark(("AgainstBare/" + name + "/8").c_str(), BM_AgainstBare, entry,
                                 std::size_t{8})
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kNanosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return FailedBenchmarkChecks == 0 ? 0 : 1;
}
