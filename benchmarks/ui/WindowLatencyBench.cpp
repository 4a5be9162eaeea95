// How long the window goes without handling its events while long work runs:
// a 10 ms timer ticks on the window's thread while ten million keys are
// loaded, and while the distribution test of all thirteen functions runs over
// a million keys (double hashing with FNV as the step). Reported: the longest
// gap between two ticks, and that gap over the 50 ms a user would notice.

#include "ui/OAHashTableMain.h"
#include "ui/PerformancePage.h"
#include "benchmarks/ui/WindowBenchMain.h"

#include "benchmarks/perf/BenchSupport.h"
#include "ui/Dialogs.h"
#include "ui/SlotwiseApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double NoticeableMs = 50.0;

// Answers the file dialog with one file; the other boxes are not expected.
class FileAnswer final : public Dialogs {
 public:
  explicit FileAnswer(QString File) : Name(std::move(File)) {}
  void ShowError(QWidget *, const QString &, const QString &) override { Failed = true; }
  QString GetOpenFileName(QWidget *) override { return Name; }
  bool GetFont(QWidget *, QFont &) override { return false; }
  QString GetSaveFileName(QWidget *, const QString &, QString &) override { return {}; }
  bool ConfirmReplace(QWidget *, const QString &) override { return false; }
  bool Failed = false;

 private:
  QString Name;
};

struct Gaps {
  double LongestMs = 0;
  long Ticks = 0;
  double Seconds = 0;
};

// Clicks Start and runs the window's event loop until the work's end has been
// shown, timing the gaps between the ticks of a 10 ms timer on the way.
Gaps WhileWorkRuns(TOAHashMain &Window, const char *Button) {
  Gaps g;
  QEventLoop loop;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(10);
  const Clock::time_point start = Clock::now();
  Clock::time_point last = start;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const Clock::time_point now = Clock::now();
    g.LongestMs =
        std::max(g.LongestMs, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
    ++g.Ticks;
    if (!Window.Performance().WorkRunning()) loop.quit();
  });
  ticker.start();
  // The click's own handler counts: it runs on the window's thread too.
  QTest::mouseClick(Window.findChild<QPushButton *>(Button), Qt::LeftButton);
  loop.exec();
  g.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return g;
}

void Report(benchmark::State &State, const Gaps &G) {
  State.SetIterationTime(G.Seconds);
  State.counters["longest_gap_ms"] = G.LongestMs;
  State.counters["gap_per_50ms"] = G.LongestMs / NoticeableMs;
  State.counters["ticks"] = static_cast<double>(G.Ticks);
  State.counters["run_s"] = G.Seconds;
}

void BM_GapsWhileKeysLoad(benchmark::State &State) {
  const auto count = static_cast<std::uint64_t>(State.range(0));
  const fs::path file = WriteKeysFile(count, "latency");
  FileAnswer answer(QString::fromStdString(file.string()));
  SetAppDialogs(&answer);
  for (auto _ : State) {
    TOAHashMain window;
    window.show();
    QApplication::processEvents();
    Report(State, WhileWorkRuns(window, "btnLoadFile"));
    if (answer.Failed || window.Performance().LoadedKeys().size() != count)
      State.SkipWithError("the keys were not loaded");
  }
  SetAppDialogs(nullptr);
  fs::remove_all(file.parent_path());
}
BENCHMARK(BM_GapsWhileKeysLoad)
    ->Arg(10'000'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_GapsWhileDistributionRuns(benchmark::State &State) {
  const auto count = static_cast<std::uint64_t>(State.range(0));
  TOAHashMain window;
  window.show();
  KeyStore keys;
  for (std::uint64_t i = 0; i < count; ++i) keys.Append(SampleKey(i));
  window.Performance().SetLoadedKeys(std::move(keys));
  window.findChild<QPushButton *>("btnSelectAll")->click();
  window.findChild<QComboBox *>("lstPerfSecondaryHashFunction")->setCurrentIndex(13);  // FNV
  window.findChild<QComboBox *>("lstMaxKeys")->setEditText(QString::number(count));
  window.findChild<QCheckBox *>("chkShowDistributions")->setChecked(true);
  QApplication::processEvents();
  for (auto _ : State) Report(State, WhileWorkRuns(window, "btnStartDistributionTest"));
}
BENCHMARK(BM_GapsWhileDistributionRuns)
    ->Arg(1'000'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return RunWindowBenchmarks(argc, argv); }
