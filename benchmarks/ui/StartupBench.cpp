// Start-up time: from the start of main() to the window shown with its first
// activation done, as the program does it; then the window alone, warm.
// Runs offscreen unless QT_QPA_PLATFORM says otherwise (e.g. under xvfb-run).
//
// BM_StartupCpu starts the program's start-up (startup_window) and a bare Qt
// Widgets window (startup_hello), built alike, one after the other, and sets
// the processor time each process took to appear side by side: the dynamic
// loading, the application object, the pages built and the first paint.

#include "ui/OAHashTableMain.h"
#include "benchmarks/ui/WindowBenchMain.h"

#include "ui/SlotwiseApplication.h"

#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double ColdStartSeconds = 0;

void ShowAndSettle(TOAHashMain &window) {
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) std::abort();
  QApplication::processEvents();  // the queued first activation
}

void BM_ColdStart(benchmark::State &state) {
  for (auto _ : state) state.SetIterationTime(ColdStartSeconds);
  state.counters["ms"] = ColdStartSeconds * 1e3;
}
BENCHMARK(BM_ColdStart)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CreateAndShowWindow(benchmark::State &state) {
  for (auto _ : state) {
    TOAHashMain window;
    ShowAndSettle(window);
  }
}
BENCHMARK(BM_CreateAndShowWindow)->Unit(benchmark::kMillisecond);

// Processor seconds (user and system) of one run of Program; -1 if it failed.
double ProcessSeconds(const char *Program) {
  char *argv[] = {const_cast<char *>(Program), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, Program, nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  const auto seconds = [](const timeval &T) {
    return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

// Arg: runs of each, alternating, so that a burst of load on the machine
// falls on both.
void BM_StartupCpu(benchmark::State &state) {
  for (auto _ : state) {
    std::vector<double> window, hello;
    for (int run = 0; run < state.range(0); ++run) {
      const double w = ProcessSeconds(SLOTWISE_STARTUP_WINDOW);
      const double h = ProcessSeconds(SLOTWISE_STARTUP_HELLO);
      if (w < 0 || h < 0) {
        state.SkipWithError("a start-up program failed");
        return;
      }
      window.push_back(w);
      hello.push_back(h);
    }
    const double w = Median(window), h = Median(hello);
    state.SetIterationTime(w);
    state.counters["window_cpu_ms"] = w * 1e3;
    state.counters["hello_cpu_ms"] = h * 1e3;
    state.counters["window_per_hello"] = w / h;
    state.counters["min_window_per_hello"] =
        *std::min_element(window.begin(), window.end()) / *std::min_element(hello.begin(), hello.end());
  }
}
BENCHMARK(BM_StartupCpu)->Arg(15)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  const auto start = Clock::now();
  UseOffscreenUnlessNamed();
  int qtArgc = 1;
  SlotwiseApplication app(qtArgc, argv);
  {
    auto window = std::make_unique<TOAHashMain>();
    ShowAndSettle(*window);
    ColdStartSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
