// Start-up time: from the start of main() to the window shown with its first
// activation done, as the program does it; then the window alone, warm.
// Runs offscreen on a 1280 x 1024 screen unless QT_QPA_PLATFORM says otherwise
// (e.g. under xvfb-run -s '-screen 0 1280x1024x24' with QT_QPA_PLATFORM=xcb).
//
// BM_StartupCpu starts the program's start-up (startup_window) and a bare Qt
// Widgets window (startup_hello), built alike, one after the other, and sets
// side by side (medians over the runs):
// - window_cpu_ms, hello_cpu_ms, window_per_hello: the processor time (user
//   and system) each process took to appear, as each tells it itself at the
//   same point: the window shown, exposed, and the events then due processed
//   (for the program, its first activation). That is the dynamic loading, the
//   application object, the window built and the first paint;
// - window_paint_cpu_ms, hello_paint_cpu_ms: how much of that went into the
//   widgets' paint events (StartupReport.h);
// - paint_floor_per_hello: the ratio the program would have if all it did
//   beside its paint events cost no more than the bare window's: the bare
//   window's time plus the paint events' extra, over the bare window's. No cut
//   that leaves the window looking the same goes below it;
// - window_all_pages_cpu_ms: the program's processor time once the pages
//   behind the other tabs have been built too, as they are a moment after it
//   appears;
// - window_process_ms, hello_process_ms, process_window_per_hello: the whole
//   process's, from the system once it has ended: everything above, plus
//   destruction and exit.

#include "benchmarks/ui/WindowBenchMain.h"
#include "ui/OAHashTableMain.h"

#include "ui/SlotwiseApplication.h"

#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// What one run of a start-up program took, in processor seconds.
struct StartupFigures {
  double Appeared = -1;  // as the program tells it
  double Painting = -1;  // as the program tells it: its paint events to then
  double AllPages = -1;  // as the program tells it, if it does
  double Process = -1;   // from the system, at its end
};

// The figures of one run of Program; Appeared and Process stay -1 if it failed.
StartupFigures RunStartup(const char *Program) {
  StartupFigures figures;
  int tells[2];
  if (pipe(tells) != 0) return figures;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, tells[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, tells[0]);
  char *argv[] = {const_cast<char *>(Program), nullptr};
  pid_t pid = 0;
  const bool started = posix_spawn(&pid, Program, &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(tells[1]);
  std::string told;
  char buffer[256];
  for (ssize_t got; (got = read(tells[0], buffer, sizeof buffer)) > 0;)
    told.append(buffer, static_cast<std::size_t>(got));
  close(tells[0]);
  if (!started) return figures;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return figures;
  std::istringstream lines(told);
  double appeared = -1, painting = -1, allPages = -1;
  if (!(lines >> appeared >> painting)) return figures;
  if (!(lines >> allPages)) allPages = -1;
  const auto seconds = [](const timeval &T) {
    return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_usec) * 1e-6;
  };
  figures.Appeared = appeared;
  figures.Painting = painting;
  figures.AllPages = allPages;
  figures.Process = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  return figures;
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

// Arg: runs of each, alternating, so that a burst of load on the machine
// falls on both.
void BM_StartupCpu(benchmark::State &state) {
  for (auto _ : state) {
    std::vector<double> window, hello, windowAll, windowProcess, helloProcess, windowPaint,
        helloPaint, floor;
    for (int run = 0; run < state.range(0); ++run) {
      const StartupFigures w = RunStartup(SLOTWISE_STARTUP_WINDOW);
      const StartupFigures h = RunStartup(SLOTWISE_STARTUP_HELLO);
      if (w.Appeared < 0 || w.AllPages < 0 || h.Appeared < 0) {
        state.SkipWithError("a start-up program failed");
        return;
      }
      window.push_back(w.Appeared);
      hello.push_back(h.Appeared);
      windowPaint.push_back(w.Painting);
      helloPaint.push_back(h.Painting);
      floor.push_back((h.Appeared + w.Painting - h.Painting) / h.Appeared);
      windowAll.push_back(w.AllPages);
      windowProcess.push_back(w.Process);
      helloProcess.push_back(h.Process);
    }
    const double w = Median(window), h = Median(hello);
    state.SetIterationTime(w);
    state.counters["window_cpu_ms"] = w * 1e3;
    state.counters["hello_cpu_ms"] = h * 1e3;
    state.counters["window_per_hello"] = w / h;
    state.counters["min_window_per_hello"] = *std::min_element(window.begin(), window.end()) /
                                             *std::min_element(hello.begin(), hello.end());
    state.counters["window_paint_cpu_ms"] = Median(windowPaint) * 1e3;
    state.counters["hello_paint_cpu_ms"] = Median(helloPaint) * 1e3;
    state.counters["paint_floor_per_hello"] = Median(floor);
    state.counters["window_all_pages_cpu_ms"] = Median(windowAll) * 1e3;
    state.counters["window_process_ms"] = Median(windowProcess) * 1e3;
    state.counters["hello_process_ms"] = Median(helloProcess) * 1e3;
    state.counters["process_window_per_hello"] = Median(windowProcess) / Median(helloProcess);
  }
}
BENCHMARK(BM_StartupCpu)->Arg(15)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  const auto start = Clock::now();
  // Offscreen, a screen that holds the window, as X11 under xvfb-run has:
  // Qt's default offscreen screen (800 x 600) is smaller than both windows.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" SLOTWISE_OFFSCREEN_SCREEN);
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
