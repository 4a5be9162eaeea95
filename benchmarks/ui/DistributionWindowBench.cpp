// The distribution test through the window's own Start handler, offscreen: a
// million keys, the thirteen classic functions (and the nineteen with "Modern
// hash functions" ticked), against the same inserts over the same functions
// done directly on the table in a loop. Double hashing with FNV as the step (with linear
// probing "Simple" packs a million short keys into one cluster for hours).
// The test runs on its own thread while the window waits for events, as its
// event loop does: processor time is counted for the whole process, wall time
// from the click until the run's end has been shown. The two alternate for a
// few rounds and the fastest of each counts: on a shared machine whichever
// runs second may find the memory and the other processes in another state.

#include "benchmarks/ui/WindowBenchMain.h"
#include "ui/OAHashTableMain.h"
#include "ui/PerformancePage.h"

#include "benchmarks/perf/BareInserts.h"
#include "benchmarks/perf/BenchSupport.h"
#include "perf/DistributionRun.h"
#include "ui/SlotwiseApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int SecondaryEntry = 13;  // FNV
constexpr std::uint64_t KeyCount = 1'000'000;
constexpr int Rounds = 5;

// Processor time of every thread of the process: the window's and the work's.
double ProcessSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Processor time of the calling thread alone.
double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Times {
  double Cpu, Wall;
  double WindowCpu = 0;  // of that, the window's own thread
};

Times Direct(const std::vector<std::size_t> &Entries, const KeyStore &Keys,
             std::uint32_t TableSize) {
  const double c0 = ProcessSeconds(), w0 = WallSeconds();
  BareInserts(Entries, Keys, TableSize, SecondaryEntry);
  return {ProcessSeconds() - c0, WallSeconds() - w0};
}

Times ThroughWindow(TOAHashMain &Window) {
  const double c0 = ProcessSeconds(), w0 = WallSeconds(), t0 = ThreadSeconds();
  QTest::mouseClick(Window.findChild<QPushButton *>("btnStartDistributionTest"), Qt::LeftButton);
  while (Window.Performance().WorkRunning())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return {ProcessSeconds() - c0, WallSeconds() - w0, ThreadSeconds() - t0};
}

void KeepFastest(Times &Best, const Times &T) {
  Best.Cpu = std::min(Best.Cpu, T.Cpu);
  Best.Wall = std::min(Best.Wall, T.Wall);
  Best.WindowCpu = std::min(Best.WindowCpu, T.WindowCpu);
}

// Arguments: distributions shown or not; the modern functions ticked or not.
void BM_DistributionThroughWindow(benchmark::State &State) {
  const bool show = State.range(0) != 0;
  const bool modern = State.range(1) != 0;
  const std::vector<std::size_t> entries = BenchmarkEntries(modern);
  TOAHashMain window;
  window.show();
  KeyStore loaded;
  for (std::uint64_t i = 0; i < KeyCount; ++i) loaded.Append(SampleKey(i));
  window.Performance().SetLoadedKeys(std::move(loaded));
  const KeyStore &keys = window.Performance().LoadedKeys();
  const auto box = [&window](const char *Name) { return window.findChild<QComboBox *>(Name); };
  const auto tick = [&window](const char *Name) { return window.findChild<QCheckBox *>(Name); };
  tick("chkModernHashFunctions")->setChecked(modern);
  window.findChild<QPushButton *>("btnSelectAll")->click();
  box("lstPerfSecondaryHashFunction")->setCurrentIndex(SecondaryEntry);
  box("lstMaxKeys")->setEditText(QString::number(KeyCount));
  tick("chkShowDistributions")->setChecked(show);
  tick("chkIncludePercentages")->setChecked(show);
  tick("chkShowProbeNumber")->setChecked(show);
  tick("chkClearBetween")->setChecked(true);
  QApplication::processEvents();
  const DistributionSettings s = ParseDistributionSettings(
      box("lstMaxKeys")->currentText().toStdString(),
      box("lstPerfMaxLoadFactor")->currentText().toStdString(), keys.size());

  for (auto _ : State) {
    Times direct{1e30, 1e30, 1e30}, test{1e30, 1e30, 1e30};
    bool same = true;
    for (int r = 0; r < Rounds && same; ++r) {
      if (r % 2 == 0) KeepFastest(direct, Direct(entries, keys, s.TableSize));
      KeepFastest(test, ThroughWindow(window));
      same = SameFunctions(State, entries, MeasuredNames(window.Performance().KeptResults()));
      if (r % 2 == 1) KeepFastest(direct, Direct(entries, keys, s.TableSize));
    }
    if (!same) break;
    State.SetIterationTime(test.Wall);
    State.counters["direct_cpu_s"] = direct.Cpu;
    State.counters["window_cpu_s"] = test.Cpu;
    State.counters["window_thread_cpu_s"] = test.WindowCpu;
    State.counters["window_per_direct_cpu"] = test.Cpu / direct.Cpu;
    State.counters["window_per_direct_wall"] = test.Wall / direct.Wall;
  }
  State.SetLabel(std::string(show ? "distributions, numbers, percentages" : "averages only") +
                 (modern ? ", 19 functions" : ", 13 functions"));
}
BENCHMARK(BM_DistributionThroughWindow)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return RunWindowBenchmarks(argc, argv); }
