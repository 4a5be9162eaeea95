// Cost of one call of each catalogue function on keys of 8, 256 and 4096 bytes.

#include "benchmarks/core/LetterKey.h"
#include "core/HashFunctions.h"

#include <benchmark/benchmark.h>

#include <time.h>
#include <cstdint>
#include <string>

namespace {

constexpr std::uint32_t TableSize = 1000003;

// Reflexive needs an integer: leading zeros keep every length a valid one
// while the conversion still reads each byte.
std::string NumericKey(std::size_t Length) {
  std::string key(Length, '0');
  const std::string digits = "12345678";
  key.replace(Length - digits.size(), digits.size(), digits);
  return key;
}

double ThreadCpuNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

void CallHash(benchmark::State &State, HashFunction Function, const std::string &Key) {
  const char *key = Key.c_str();
  const double start = ThreadCpuNanoseconds();
  for (auto _ : State) {
    // The key pointer is opaque and the result is used, so the call can
    // neither be hoisted out of the loop nor dropped.
    benchmark::DoNotOptimize(key);
    std::uint32_t h = Function(key, TableSize);
    benchmark::DoNotOptimize(h);
    benchmark::ClobberMemory();
  }
  const double elapsed = ThreadCpuNanoseconds() - start;
  const auto bytes =
      static_cast<std::int64_t>(State.iterations()) * static_cast<std::int64_t>(Key.size());
  State.SetBytesProcessed(bytes);
  // Of CPU time, like the CPU column: the machine may be shared.
  State.counters["bytes/ns"] = static_cast<double>(bytes) / elapsed;
}

}  // namespace

int main(int argc, char **argv) {
  for (std::size_t entry = 1; entry < HashCatalogueSize; ++entry) {
    const HashCatalogueEntry &e = HashCatalogue[entry];
    for (const std::size_t length : {std::size_t{8}, std::size_t{256}, std::size_t{4096}}) {
      const std::string key = e.Function == ReflexiveHash ? NumericKey(length) : LetterKey(length);
      benchmark::RegisterBenchmark(
          ("Hash/" + std::string(e.Name) + "/" + std::to_string(length)).c_str(),
          [f = e.Function, key](benchmark::State &s) { CallHash(s, f, key); });
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
