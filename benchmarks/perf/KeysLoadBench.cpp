// Loading a keys file of ten million keys, against `wc -w` on the same file:
// the reader into the key store, and for comparison the list of strings the
// keys were once read into. Each load runs in a child process of its own, whose
// peak resident memory (VmHWM, reset at its start) less its resident memory at
// the start is the load's peak. The budget is the file's size plus 9 bytes per
// key.

#include "benchmarks/perf/BenchSupport.h"
#include "perf/KeysFile.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Seconds = std::chrono::duration<double>;

// The reader as it was, into a std::list<std::string>: only for the comparison.
namespace ListReader {

std::size_t KeyMemoryCost(std::size_t KeyLength) noexcept {
  constexpr std::size_t node = sizeof(void *) * 2 + sizeof(std::string) + 16;
  constexpr std::size_t inPlace = 15;
  return node + (KeyLength > inPlace ? KeyLength + 1 + 16 : 0);
}

constexpr std::array<bool, 256> SeparatorTable = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[static_cast<std::size_t>(c)] = IsKeySeparator(static_cast<unsigned char>(c));
  return t;
}();

inline bool IsSeparator(char c) noexcept { return SeparatorTable[static_cast<unsigned char>(c)]; }

[[noreturn]] void TooLarge() {
  throw KeysFileError("The keys of the file do not fit in the memory of this machine.");
}

ReadKeysResult ReadKeys(ByteSource &Source, std::list<std::string> &Keys, RunProgress &Progress,
                        const StopFlag &Stop, std::size_t MemoryLimit) {
  constexpr std::size_t blockSize = 1 << 20;
  std::vector<char> block(blockSize);
  Progress.BeginStep(Source.SizeHint());
  std::uint64_t bytesRead = 0;

  std::size_t memory = 0;
  std::string partial;
  bool inKey = false;

  auto keyDone = [&](std::size_t length) {
    memory += KeyMemoryCost(length);
    if (memory > MemoryLimit) TooLarge();
    return !Stop.IsSet();
  };

  for (;;) {
    const std::size_t got = Source.Read(block.data(), block.size());
    if (got == 0) break;
    bytesRead += got;
    Progress.SetDone(bytesRead);
    const char *p = block.data();
    const char *const end = p + got;
    while (p < end) {
      if (!inKey) {
        while (p < end && IsSeparator(*p)) ++p;
        if (p == end) break;
        inKey = true;
      }
      const char *q = p;
      while (q < end && !IsSeparator(*q)) ++q;
      if (q == end) {
        if (memory + partial.size() + static_cast<std::size_t>(q - p) > MemoryLimit) TooLarge();
        partial.append(p, q);
        p = q;
        break;
      }
      if (partial.empty()) {
        Keys.emplace_back(p, q);
      } else {
        partial.append(p, q);
        Keys.push_back(std::move(partial));
        partial = std::string();
      }
      inKey = false;
      p = q + 1;
      if (!keyDone(Keys.back().size())) return ReadKeysResult::Stopped;
    }
  }
  if (inKey) {
    Keys.push_back(std::move(partial));
    if (!keyDone(Keys.back().size())) return ReadKeysResult::Stopped;
  }
  return ReadKeysResult::Completed;
}

}  // namespace ListReader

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
template <typename Container, typename Reader>
std::uint64_t Load(const fs::path &File, Reader Read) {
  // Never freed: the child ends at once, and freeing is no part of the load.
  auto *keys = new Container;
  auto source = KeysFileSource::Open(File.string());
  if (!source) return 0;
  RunProgress progress;
  std::atomic<bool> stop{false};
  StopFlag flag(stop);
  Read(*source, *keys, progress, flag, DefaultKeysMemoryLimit());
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
    f.StartKb = ResidentKb();
    const auto t0 = std::chrono::steady_clock::now();
    try {
      f.Keys = Run();
      f.Failed = false;
    } catch (...) {
    }
    f.Seconds = Seconds(std::chrono::steady_clock::now() - t0).count();
    f.PeakKb = PeakResidentKb();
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
  const bool list = State.range(1) != 0;
  const fs::path file = WriteKeysFile(count, "load");
  const auto bytes = fs::file_size(file);

  for (auto _ : State) {
    const WcFigures wc = Wc(file);
    if (wc.Seconds <= 0) State.SkipWithError("wc failed");
    const LoadFigures f =
        list ? InChild([&] { return Load<std::list<std::string>>(file, ListReader::ReadKeys); })
             : InChild([&] { return Load<KeyStore>(file, ReadKeys); });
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
  State.SetLabel(list ? "list of strings (former reader)" : "key store");
  fs::remove_all(file.parent_path());
}
BENCHMARK(BM_LoadKeysFile)
    ->Args({10'000'000, 0})
    ->Args({10'000'000, 1})
    ->ArgNames({"keys", "list"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
