// The slot listing's cost must not grow with the number of lines: a reset with
// its layout, and a full repaint, at five thousand and at sixteen million lines.

#include "ui/SlotListView.h"
#include "ui/SlotwiseApplication.h"
#include "benchmarks/ui/WindowBenchMain.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

std::string Line(std::size_t i) {
  char text[48];
  std::snprintf(text, sizeof text, "[%3zu] %7zu (%3zu;%3zu)", i, 100000 + i % 900000, i % 997,
                1 + i % 4);
  return text;
}

void BM_ResetAndPaint(benchmark::State &state) {
  const auto lines = static_cast<std::size_t>(state.range(0));
  SlotListView view;
  view.resize(720, 640);
  view.SetColumns(static_cast<int>(state.range(1)));
  view.SetLineSource([lines] { return lines; }, Line);
  view.show();
  if (!QTest::qWaitForWindowExposed(&view)) state.SkipWithError("not exposed");
  view.ScrollToLine(static_cast<int>(lines / 2));
  for (auto _ : state) {
    view.ResetLines();
    view.SelectLine(static_cast<int>(lines / 2));
    view.ScrollToLine(static_cast<int>(lines / 2));
    benchmark::DoNotOptimize(view.viewport()->grab());
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ResetAndPaint)
    ->ArgNames({"lines", "columns"})
    ->ArgsProduct({{5003, 1000003, 16801819}, {0, 3, 10}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  UseOffscreenUnlessNamed();
  int qtArgc = 1;
  SlotwiseApplication app(qtArgc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
