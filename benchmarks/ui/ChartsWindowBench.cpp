// The charts' cost to the runs they draw, offscreen:
// - a distribution test of a million keys over all thirteen functions with the
//   charts on display against the same run with them hidden; the two alternate
//   for a few rounds and the fastest of each counts (on a shared machine
//   whichever runs second may find it in another state);
// - a load-factor sweep of 100,000 keys over all thirteen functions, timing
//   the gaps between the ticks of a 10 ms timer on the window's thread: the
//   longest must stay below what a person notices (50 ms).
// Double hashing with FNV as the step: with linear probing "Simple" packs
// these keys into clusters that take hours.

#include "ui/OAHashTableMain.h"
#include "ui/PerformancePage.h"
#include "benchmarks/ui/WindowBenchMain.h"

#include "benchmarks/perf/BenchSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int SecondaryEntry = 13;  // FNV
constexpr int Rounds = 5;
constexpr double NoticeableMs = 50.0;

// A window with Count sample keys loaded, every function ticked, FNV as the
// secondary function and the output cleared before each run.
void Prepare(TOAHashMain &Window, std::uint64_t Count) {
  Window.show();
  KeyStore keys;
  for (std::uint64_t i = 0; i < Count; ++i) keys.Append(SampleKey(i));
  Window.Performance().SetLoadedKeys(std::move(keys));
  Window.findChild<QPushButton *>("btnSelectAll")->click();
  Window.findChild<QComboBox *>("lstPerfSecondaryHashFunction")->setCurrentIndex(SecondaryEntry);
  Window.findChild<QComboBox *>("lstMaxKeys")->setEditText(QString::number(Count));
  Window.findChild<QCheckBox *>("chkClearBetween")->setChecked(true);
  QApplication::processEvents();
}

// Wall seconds from the click until the run's end has been shown.
double RunSeconds(TOAHashMain &Window, const char *Button) {
  const Clock::time_point start = Clock::now();
  QTest::mouseClick(Window.findChild<QPushButton *>(Button), Qt::LeftButton);
  while (Window.Performance().WorkRunning())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_DistributionWithChartsShownAndHidden(benchmark::State &State) {
  TOAHashMain window;
  Prepare(window, 1'000'000);
  auto *charts = window.findChild<QTabWidget *>("pgeCharts");
  charts->setCurrentIndex(0);  // the probe counts: the most points to draw
  for (auto _ : State) {
    double shown = 1e30, hidden = 1e30;
    for (int r = 0; r < Rounds; ++r) {
      for (const bool visible : {r % 2 == 0, r % 2 != 0}) {
        charts->setVisible(visible);
        QApplication::processEvents();
        const double s = RunSeconds(window, "btnStartDistributionTest");
        (visible ? shown : hidden) = std::min(visible ? shown : hidden, s);
      }
    }
    charts->setVisible(true);
    State.SetIterationTime(shown);
    State.counters["shown_s"] = shown;
    State.counters["hidden_s"] = hidden;
    State.counters["shown_per_hidden"] = shown / hidden;
  }
  if (window.Performance().KeptResults().empty() ||
      window.Performance().KeptResults().back().Functions.size() != 13)
    State.SkipWithError("the run did not record thirteen functions");
}
BENCHMARK(BM_DistributionWithChartsShownAndHidden)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_GapsWhileSweepRuns(benchmark::State &State) {
  TOAHashMain window;
  Prepare(window, static_cast<std::uint64_t>(State.range(0)));
  window.findChild<QTabWidget *>("pgeCharts")->setCurrentIndex(2);  // the sweep's own chart
  for (auto _ : State) {
    double longestMs = 0;
    long ticks = 0;
    QEventLoop loop;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(10);
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      const Clock::time_point now = Clock::now();
      longestMs =
          std::max(longestMs, std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
      ++ticks;
      if (!window.Performance().WorkRunning()) loop.quit();
    });
    ticker.start();
    // The click's own handler counts: it runs on the window's thread too.
    QTest::mouseClick(window.findChild<QPushButton *>("btnSweepLoadFactors"), Qt::LeftButton);
    loop.exec();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    State.SetIterationTime(seconds);
    State.counters["longest_gap_ms"] = longestMs;
    State.counters["gap_per_50ms"] = longestMs / NoticeableMs;
    State.counters["ticks"] = static_cast<double>(ticks);
    State.counters["run_s"] = seconds;
  }
  if (window.Performance().KeptResults().empty() ||
      window.Performance().KeptResults().back().Functions.size() != 19 * 13)
    State.SkipWithError("the sweep did not record 19 points of thirteen functions");
}
BENCHMARK(BM_GapsWhileSweepRuns)
    ->Arg(100'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return RunWindowBenchmarks(argc, argv); }
