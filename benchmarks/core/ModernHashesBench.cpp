// Each modern catalogue entry, called through the catalogue's function
// pointer, beside its algorithm called directly on the same key: the
// library's own call for xxHash, a plain loop written here for the others.
// Both sides find the key's length and reduce modulo the same table size, so
// the ratio Entry / Direct is what the catalogue's way of calling and its
// implementations cost.
//
//   scripts/bench.sh ModernHashes --benchmark_repetitions=5
//     --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include "benchmarks/core/LetterKey.h"
#include "core/HashFunctions.h"
#include "core/ModernHashes.h"

#include <benchmark/benchmark.h>
#include <xxhash.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;

constexpr u32 TableSize = 1000003;

// --- The algorithms as a caller would write them inline ---------------------------

u32 PlainFnv1a(const char *Key) {
  u32 h = 2166136261u;
  for (const u8 *p = reinterpret_cast<const u8 *>(Key); *p; ++p) h = (h ^ *p) * 16777619u;
  return h;
}

u32 PlainMurmur3(const char *Key) {
  const std::size_t n = std::strlen(Key);
  const u8 *p = reinterpret_cast<const u8 *>(Key);
  u32 h = 0;
  auto scramble = [](u32 k) { return std::rotl(k * 0xcc9e2d51u, 15) * 0x1b873593u; };
  for (std::size_t i = 0; i + 4 <= n; i += 4, p += 4) {
    u32 k;
    std::memcpy(&k, p, 4);
    h = std::rotl(h ^ scramble(k), 13) * 5 + 0xe6546b64u;
  }
  u32 t = 0;
  for (std::size_t i = n & 3; i > 0; --i) t = (t << 8) | p[i - 1];
  if (n & 3) h ^= scramble(t);
  h ^= static_cast<u32>(n);
  h = (h ^ (h >> 16)) * 0x85ebca6bu;
  h = (h ^ (h >> 13)) * 0xc2b2ae35u;
  return h ^ (h >> 16);
}

#if defined(__x86_64__)
__attribute__((target("sse4.2"))) u32 PlainCrc32c(const char *Key) {
  std::size_t n = std::strlen(Key);
  const u8 *p = reinterpret_cast<const u8 *>(Key);
  u64 c = 0xFFFFFFFFu;
  for (; n >= 8; n -= 8, p += 8) {
    u64 w;
    std::memcpy(&w, p, 8);
    c = _mm_crc32_u64(c, w);
  }
  u32 c32 = static_cast<u32>(c);
  for (; n > 0; --n, ++p) c32 = _mm_crc32_u8(c32, *p);
  return ~c32;
}
#else
u32 PlainCrc32c(const char *Key) { return Crc32cPortable(Key, std::strlen(Key)); }
#endif

u64 PlainSipHash(const char *Key) {
  const std::size_t n = std::strlen(Key);
  const u8 *p = reinterpret_cast<const u8 *>(Key);
  const u64 k0 = 0x0706050403020100ull, k1 = 0x0f0e0d0c0b0a0908ull;
  u64 v0 = k0 ^ 0x736f6d6570736575ull, v1 = k1 ^ 0x646f72616e646f6dull;
  u64 v2 = k0 ^ 0x6c7967656e657261ull, v3 = k1 ^ 0x7465646279746573ull;
  auto round = [&] {
    v0 += v1, v1 = std::rotl(v1, 13) ^ v0, v0 = std::rotl(v0, 32);
    v2 += v3, v3 = std::rotl(v3, 16) ^ v2;
    v0 += v3, v3 = std::rotl(v3, 21) ^ v0;
    v2 += v1, v1 = std::rotl(v1, 17) ^ v2, v2 = std::rotl(v2, 32);
  };
  auto absorb = [&](u64 m) {
    v3 ^= m;
    round();
    round();
    v0 ^= m;
  };
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    u64 m;
    std::memcpy(&m, p + i, 8);
    absorb(m);
  }
  u64 last = static_cast<u64>(n) << 56;
  for (std::size_t j = 0; i + j < n; ++j) last |= static_cast<u64>(p[i + j]) << (8 * j);
  absorb(last);
  v2 ^= 0xFF;
  round(), round(), round(), round();
  return v0 ^ v1 ^ v2 ^ v3;
}

// The table size is opaque to both sides, as it is in the program: a division
// by a constant would be a cheaper multiplication on one side only.
template <typename Call>
void Run(benchmark::State &State, const std::string &Key, Call &&F) {
  const char *key = Key.c_str();
  u32 size = TableSize;
  for (auto _ : State) {
    benchmark::DoNotOptimize(key);
    benchmark::DoNotOptimize(size);
    u32 h = F(key, size);
    benchmark::DoNotOptimize(h);
  }
  State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Key.size()));
}

__attribute__((noinline)) u32 DirectFnv1a(const char *k, u32 n) { return PlainFnv1a(k) % n; }
__attribute__((noinline)) u32 DirectMurmur3(const char *k, u32 n) { return PlainMurmur3(k) % n; }
__attribute__((noinline)) u32 DirectXxHash32(const char *k, u32 n) {
  return XXH32(k, std::strlen(k), 0) % n;
}
__attribute__((noinline)) u32 DirectXxh3(const char *k, u32 n) {
  return static_cast<u32>(XXH3_64bits(k, std::strlen(k)) % n);
}
__attribute__((noinline)) u32 DirectCrc32c(const char *k, u32 n) { return PlainCrc32c(k) % n; }
__attribute__((noinline)) u32 DirectSipHash(const char *k, u32 n) {
  return static_cast<u32>(PlainSipHash(k) % n);
}

// The direct call is a template argument, so it is a call by name, not one
// through a pointer. Not inlined: the loop would then overlap the work of
// successive keys, which no call, direct or not, allows.
template <u32 (*F)(const char *, u32)>
void Direct(benchmark::State &State, const std::string &Key) {
  Run(State, Key, [](const char *k, u32 n) { return F(k, n); });
}

struct Pair {
  u32 (*Check)(const char *Key, u32 Size);
  void (*Bench)(benchmark::State &, const std::string &);
};

const Pair Pairs[] = {
    {DirectFnv1a, Direct<DirectFnv1a>},       {DirectMurmur3, Direct<DirectMurmur3>},
    {DirectXxHash32, Direct<DirectXxHash32>}, {DirectXxh3, Direct<DirectXxh3>},
    {DirectCrc32c, Direct<DirectCrc32c>},     {DirectSipHash, Direct<DirectSipHash>},
};

}  // namespace

int main(int argc, char **argv) {
  for (std::size_t i = 0; i < std::size(Pairs); ++i) {
    const HashCatalogueEntry &e = HashCatalogue[FirstModernEntry + i];
    const Pair &p = Pairs[i];
    for (const std::size_t length : {std::size_t{8}, std::size_t{256}, std::size_t{4096}}) {
      const std::string key = LetterKey(length);
      // The two results must agree, or the comparison would be of two things.
      if (e.Function(key.c_str(), TableSize) != p.Check(key.c_str(), TableSize)) {
        std::fprintf(stderr, "%s: direct call differs from the entry\n", e.Name);
        return 1;
      }
      const std::string suffix = std::string(e.Name) + "/" + std::to_string(length);
      benchmark::RegisterBenchmark(("Entry/" + suffix).c_str(),
                                   [f = e.Function, key](benchmark::State &s) { Run(s, key, f); });
      benchmark::RegisterBenchmark(("Direct/" + suffix).c_str(),
                                   [b = p.Bench, key](benchmark::State &s) { b(s, key); });
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
