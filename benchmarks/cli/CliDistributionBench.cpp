// `slotwise-cli distribution` over ten million keys with the thirteen
// classic functions (and the nineteen with the modern ones), as a shell runs
// it, against the bare inserts of the same keys into the same tables over the
// same functions; and its peak memory against the key store plus the largest
// table. Goals: at most 1.05 times the time, and at most the store plus the
// table plus 5%.
//
// Double hashing with FNV as the step: with linear probing "Simple" (a sum of
// the bytes) packs ten million short keys into one cluster and takes hours.
// At a load factor of 0.667, so that the table (14,992,531 slots) has a
// tested prime size: at 0.500 it would need 20,000,003 slots, past the primes
// the table can test, where a double-hashing step may miss every free slot.
// The bare inserts run in a child process of their own, so that the program
// and they each start from a small process.

#include "benchmarks/perf/BareInserts.h"
#include "benchmarks/perf/BenchSupport.h"
#include "perf/DistributionRun.h"
#include "perf/KeysFile.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

namespace fs = std::filesystem;
using Seconds = std::chrono::duration<double>;

constexpr std::uint64_t KeyCount = 10'000'000;
constexpr const char *Secondary = "FNV";
constexpr const char *LoadFactor = "0.667";

double Sum(const timeval &T) {
  return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_usec) * 1e-6;
}

double CpuSeconds(const rusage &U) { return Sum(U.ru_utime) + Sum(U.ru_stime); }

struct BareFigures {
  double Seconds = 0, CpuSeconds = 0;
  std::uint64_t StoreBytes = 0, LargestTableBytes = 0, Keys = 0;
  bool Failed = true;
};

// In a child: the keys read as the program reads them (not timed), then a
// fresh table per function, sized as the program sizes it, takes every key.
BareFigures BareSide(const std::vector<std::size_t> &Entries, const fs::path &File) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t child = ::fork();
  if (child < 0) return {};
  if (child == 0) {
    ::close(fds[0]);
    BareFigures f;
    KeyStore keys;
    RunProgress progress;
    std::atomic<bool> stop{false};
    const StopFlag flag(stop);
    auto source = KeysFileSource::Open(File.string());
    if (source && ReadKeys(*source, keys, progress, flag) == ReadKeysResult::Completed) {
      const DistributionSettings s = ParseDistributionSettings("10000000", LoadFactor, keys.size());
      std::size_t secondary = 0;
      for (std::size_t e = 0; e < HashCatalogueSize; ++e)
        if (std::string_view(HashCatalogue[e].Name) == Secondary) secondary = e;
      rusage before{}, after{};
      ::getrusage(RUSAGE_SELF, &before);
      const auto t0 = std::chrono::steady_clock::now();
      BareInserts(Entries, keys, s.TableSize, secondary);
      f.Seconds = Seconds(std::chrono::steady_clock::now() - t0).count();
      ::getrusage(RUSAGE_SELF, &after);
      f.CpuSeconds = CpuSeconds(after) - CpuSeconds(before);
      f.StoreBytes = keys.MemoryBytes();
      f.LargestTableBytes = DistributionTable::SlotBytes(s.TableSize);
      f.Keys = keys.size();
      f.Failed = false;
    }
    const ssize_t written = ::write(fds[1], &f, sizeof f);
    ::_exit(written == static_cast<ssize_t>(sizeof f) ? 0 : 1);
  }
  ::close(fds[1]);
  BareFigures f;
  if (::read(fds[0], &f, sizeof f) != static_cast<ssize_t>(sizeof f)) f = {};
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return f;
}

struct ProgramFigures {
  double Seconds = 0, CpuSeconds = 0;
  long PeakKb = 0;
  int Status = -1;
};

// The names of the function lines ("%18s: ...") of the program's output.
std::vector<std::string> FunctionLineNames(const fs::path &Output) {
  std::vector<std::string> names;
  std::ifstream in(Output);
  for (std::string line; std::getline(in, line);)
    if (line.size() > 19 && line[18] == ':' && line[19] == ' ') {
      const std::size_t first = line.find_first_not_of(' ');
      names.push_back(line.substr(first, 18 - first));
    }
  return names;
}

// The program as a shell starts it, told to test the functions of Entries,
// its output to Output; its peak resident memory from the kernel's
// accounting of the child.
ProgramFigures RunProgram(const fs::path &File, const std::vector<std::size_t> &Entries,
                          const fs::path &Output, const std::vector<std::string> &Extra = {}) {
  std::vector<std::string> args = {SLOTWISE_CLI_PATH, "distribution",  File.string(), "--secondary",
                                   Secondary,         "--load-factor", LoadFactor,    "--quiet"};
  for (const std::size_t e : Entries) {
    args.emplace_back("--function");
    args.emplace_back(HashCatalogue[e].Name);
  }
  args.insert(args.end(), Extra.begin(), Extra.end());
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ProgramFigures f;
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, SLOTWISE_CLI_PATH, &actions, nullptr, argv.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return f;
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  f.Seconds = Seconds(std::chrono::steady_clock::now() - t0).count();
  f.CpuSeconds = CpuSeconds(usage);
  f.PeakKb = usage.ru_maxrss;
  f.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return f;
}

// Two rounds of each side, alternating, so that a load of the machine that
// rises or falls during the run weighs on both alike; the fastest of each side
// counts. The program goes first, so that a wrong function list fails before
// the long runs. Argument: the modern functions ticked or not.
void BM_CliDistributionVsBareInserts(benchmark::State &State) {
  const std::vector<std::size_t> entries = BenchmarkEntries(State.range(0) != 0);
  const fs::path file = WriteKeysFile(KeyCount, "cli");
  const fs::path output = file.parent_path() / "output.txt";
  for (auto _ : State) {
    BareFigures bare;
    ProgramFigures program;
    bool same = true;
    const auto measureBare = [&] {
      const BareFigures f = BareSide(entries, file);
      if (f.Failed || f.Keys != KeyCount) State.SkipWithError("the bare inserts failed");
      if (bare.Failed || f.Seconds < bare.Seconds) bare = f;
    };
    const auto measureProgram = [&] {
      const ProgramFigures f = RunProgram(file, entries, output);
      if (f.Status != 0) State.SkipWithError("slotwise-cli failed");
      same = same && SameFunctions(State, entries, FunctionLineNames(output));
      if (program.Status != 0 || f.Seconds < program.Seconds) program = f;
    };
    measureProgram();
    if (!same) break;
    measureBare();
    measureProgram();
    measureBare();
    // The program's fixed part: start-up and reading the keys, one key tested.
    const ProgramFigures loadOnly = RunProgram(file, entries, output, {"--max-keys", "1"});

    const double peakMb = static_cast<double>(program.PeakKb) * 1024.0 / 1e6;
    const double budgetMb =
        static_cast<double>(bare.StoreBytes + bare.LargestTableBytes) * 1.05 / 1e6;
    State.SetIterationTime(program.Seconds);
    State.counters["cli_s"] = program.Seconds;
    State.counters["bare_s"] = bare.Seconds;
    State.counters["cli_per_bare"] = program.Seconds / bare.Seconds;
    State.counters["cli_load_only_s"] = loadOnly.Seconds;
    // Processor time too: on a busy machine the wall clock of either side
    // includes time spent waiting for a processor.
    State.counters["cli_cpu_s"] = program.CpuSeconds;
    State.counters["bare_cpu_s"] = bare.CpuSeconds;
    State.counters["cli_cpu_per_bare_cpu"] = program.CpuSeconds / bare.CpuSeconds;
    State.counters["store_MB"] = static_cast<double>(bare.StoreBytes) / 1e6;
    State.counters["table_MB"] = static_cast<double>(bare.LargestTableBytes) / 1e6;
    State.counters["peak_MB"] = peakMb;
    State.counters["budget_MB"] = budgetMb;  // store + largest table + 5%
    State.counters["peak_per_budget"] = peakMb / budgetMb;
  }
  fs::remove_all(file.parent_path());
}
BENCHMARK(BM_CliDistributionVsBareInserts)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return RunCheckedBenchmarks(argc, argv); }
