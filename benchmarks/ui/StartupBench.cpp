// Start-up time: from the start of main() to the window shown with its first
// activation done, as the program does it; then the window alone, warm.
// Runs offscreen unless QT_QPA_PLATFORM says otherwise (e.g. under xvfb-run).

#include "ui/OAHashTableMain.h"
#include "benchmarks/ui/WindowBenchMain.h"

#include "ui/SlotwiseApplication.h"

#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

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
