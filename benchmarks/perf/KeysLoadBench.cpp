// Loading a keys file of ten million keys, against `wc -w` on the same file.
// The ratio load / wc and the peak memory of the load are reported as counters.

#include "BenchSupport.h"
#include "HugePageHeap.h"
#include "KeysFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Seconds = std::chrono::duration<double>;

struct CpuTimes {
  double User, Sys;
};
CpuTimes ProcessCpu() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return {static_cast<double>(u.ru_utime.tv_sec) + static_cast<double>(u.ru_utime.tv_usec) * 1e-6,
          static_cast<double>(u.ru_stime.tv_sec) + static_cast<double>(u.ru_stime.tv_usec) * 1e-6};
}

fs::path WriteKeysFile(std::uint64_t Count) {
  const fs::path dir = fs::temp_directory_path() / ("slotwise-load-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "keys.txt";
  std::ofstream out(file, std::ios::binary);
  std::string block;
  for (std::uint64_t i = 0; i < Count; ++i) {
    block += SampleKey(i);
    block += '\n';
    if (block.size() > (1 << 20)) {
      out << block;
      block.clear();
    }
  }
  out << block;
  return file;
}

void BM_LoadKeysFile(benchmark::State &State) {
  const auto count = static_cast<std::uint64_t>(State.range(0));
  const fs::path file = WriteKeysFile(count);
  const auto bytes = fs::file_size(file);

  for (auto _ : State) {
    // Warm the page cache so that both readers see the same file state.
    const std::string wc = "wc -w '" + file.string() + "' > /dev/null";
    if (std::system(wc.c_str()) != 0) State.SkipWithError("wc failed");
    const auto w0 = std::chrono::steady_clock::now();
    if (std::system(wc.c_str()) != 0) State.SkipWithError("wc failed");
    const Seconds wcTime = std::chrono::steady_clock::now() - w0;

    const long rssBefore = ResidentKb();
    const CpuTimes cpuBefore = ProcessCpu();
    const auto t0 = std::chrono::steady_clock::now();
    std::list<std::string> keys;
    {
      auto source = KeysFileSource::Open(file.string());
      CoarseClock time;
      IdleWindow window;
      ThrottledPump pump(time, window);
      bool stop = false;
      StopFlag flag(stop);
      ReadKeys(*source, keys, pump, flag);
    }
    const Seconds loadTime = std::chrono::steady_clock::now() - t0;
    const CpuTimes cpuAfter = ProcessCpu();
    State.counters["load_user_s"] = cpuAfter.User - cpuBefore.User;
    State.counters["load_sys_s"] = cpuAfter.Sys - cpuBefore.Sys;
    const long peak = PeakResidentKb();

    State.SetIterationTime(loadTime.count());
    State.counters["keys"] = static_cast<double>(keys.size());
    State.counters["MB"] = static_cast<double>(bytes) / 1e6;
    State.counters["load_s"] = loadTime.count();
    State.counters["wc_s"] = wcTime.count();
    State.counters["load_per_wc"] = loadTime.count() / wcTime.count();
    State.counters["peak_MB_over_start"] = static_cast<double>(peak - rssBefore) / 1024.0;
    if (keys.size() != count) State.SkipWithError("key count differs");
  }
  fs::remove_all(file.parent_path());
}
BENCHMARK(BM_LoadKeysFile)
    ->Arg(10'000'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Measured as the program runs: with the huge-page heap it switches on at start.
int main(int argc, char **argv) {
  RestartWithHugePageHeap(argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
