// Loading a keys file of ten million keys into the key store, against `wc -w`
// on the same file. The load runs in a child process of its own, whose peak
// resident memory (VmHWM, reset at its start) less its resident memory at the
// start is the load's peak. The budget is the file's size plus 9 bytes per key.

#include "benchmarks/perf/BenchSupport.h"
#include "perf/KeysFile.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Seconds = std::chrono::duration<double>;

struct LoadFigures {
  double Seconds = 0, UserSeconds = 0, SysSeconds = 0;
  long StartKb = 0, PeakKb = 0, HugeKb = 0;
  std::uint64_t Keys = 0;
  bool Failed = true;
};

double Sum(const timeval &T) {
  return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_usec) * 1e-6;
}

// Opens and reads the file as the window's worker thread does.
std::uint64_t Load(const fs::path &File) {
  // Never freed: the child ends at once, and freeing is no part of the load.
  auto *keys = new KeyStore;
  auto source = KeysFileSource::Open(File.string());
  if (!source) return 0;
  RunProgress progress;
  std::atomic<bool> stop{false};
  StopFlag flag(stop);
  ReadKeys(*source, *keys, progress, flag, DefaultKeysMemoryLimit());
  return keys->size();
}

// Memory of this process in transparent huge pages, in kB.
long HugePagesKb() {
  std::ifstream rollup("/proc/self/smaps_rollup");
  std::string word;
  long kb = 0;
  while (rollup >> word)
    if (word == "AnonHugePages:") rollup >> kb;
  return kb;
}

// Runs Work in a child process and returns what it measured there.
template <typename Work>
LoadFigures InChild(Work Run) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    close(fds[0]);
    LoadFigures f;
    // The child's peak starts from its own memory, not from the parent's.
    if (FILE *refs = std::fopen("/proc/self/clear_refs", "w")) {
      std::fputs("5", refs);
      std::fclose(refs);
    }
    f.StartKb = StatusKb("VmRSS");
    const auto t0 = std::chrono::steady_clock::now();
    try {
      f.Keys = Run();
      f.Failed = false;
    } catch (...) {
    }
    f.Seconds = Seconds(std::chrono::steady_clock::now() - t0).count();
    f.PeakKb = StatusKb("VmHWM");
    f.HugeKb = HugePagesKb();
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    f.UserSeconds = Sum(u.ru_utime);
    f.SysSeconds = Sum(u.ru_stime);
    const ssize_t written = write(fds[1], &f, sizeof f);
    _exit(written == static_cast<ssize_t>(sizeof f) ? 0 : 1);
  }
  close(fds[1]);
  LoadFigures f;
  if (read(fds[0], &f, sizeof f) != static_cast<ssize_t>(sizeof f)) f = {};
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return f;
}

struct WcFigures {
  double Seconds = -1, CpuSeconds = -1;
};

// `wc -w` on the file, after a first run that warms the page cache.
WcFigures Wc(const fs::path &File) {
  const std::string wc = "wc -w '" + File.string() + "' > /dev/null";
  if (std::system(wc.c_str()) != 0) return {};
  rusage before{}, after{};
  getrusage(RUSAGE_CHILDREN, &before);
  const auto t0 = std::chrono::steady_clock::now();
  if (std::system(wc.c_str()) != 0) return {};
  const double wall = Seconds(std::chrono::steady_clock::now() - t0).count();
  getrusage(RUSAGE_CHILDREN, &after);
  return {wall,
          Sum(after.ru_utime) + Sum(after.ru_stime) - Sum(before.ru_utime) - Sum(before.ru_stime)};
}

void BM_LoadKeysFile(benchmark::State &State) {
  const auto count = static_cast<std::uint64_t>(State.range(0));
  const fs::path file = WriteKeysFile(count, "load");
  const auto bytes = fs::file_size(file);

  for (auto _ : State) {
    const WcFigures wc = Wc(file);
    if (wc.Seconds <= 0) State.SkipWithError("wc failed");
    const LoadFigures f = InChild([&] { return Load(file); });
    if (f.Failed) State.SkipWithError("the load failed");
    if (f.Keys != count) State.SkipWithError("key count differs");

    const double peakMb = static_cast<double>(f.PeakKb - f.StartKb) * 1024.0 / 1e6;
    const double budgetMb = (static_cast<double>(bytes) + 9.0 * static_cast<double>(count)) / 1e6;
    State.SetIterationTime(f.Seconds);
    State.counters["keys"] = static_cast<double>(f.Keys);
    // Faults cost most of the load; huge pages make them few.
    State.counters["huge_page_MB"] = static_cast<double>(f.HugeKb) / 1024.0;
    State.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    State.counters["load_s"] = f.Seconds;
    State.counters["load_user_s"] = f.UserSeconds;
    State.counters["load_sys_s"] = f.SysSeconds;
    State.counters["wc_s"] = wc.Seconds;
    State.counters["load_per_wc"] = f.Seconds / wc.Seconds;
    // Processor time too: on a busy machine the wall clock of either side
    // includes time spent waiting for a processor.
    State.counters["wc_cpu_s"] = wc.CpuSeconds;
    State.counters["load_cpu_per_wc_cpu"] = (f.UserSeconds + f.SysSeconds) / wc.CpuSeconds;
    State.counters["peak_MB_over_start"] = peakMb;
    State.counters["budget_MB"] = budgetMb;
    State.counters["peak_per_budget"] = peakMb / budgetMb;
  }
  State.SetLabel("key store");
  fs::remove_all(file.parent_path());
}
BENCHMARK(BM_LoadKeysFile)
    ->Arg(10'000'000)
    ->ArgName("keys")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
