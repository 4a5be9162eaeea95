// The distribution test through the window's own Start handler, offscreen: a
// million keys, all thirteen functions, against the same inserts done directly
// on the table in a loop. Double hashing with FNV as the step (with linear
// probing "Simple" packs a million short keys into one cluster for hours).

#include "OAHashTableMain.h"
#include "PerformancePage.h"

#include "../perf/BenchSupport.h"
#include "DistributionRun.h"
#include "SlotwiseApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace {

constexpr int SecondaryEntry = 13;  // FNV
constexpr std::uint64_t KeyCount = 1'000'000;

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Times {
  double Cpu, Wall;
};

Times Direct(const KeyStore &Keys, std::uint32_t TableSize) {
  const double c0 = ThreadSeconds(), w0 = WallSeconds();
  for (std::size_t e = FirstBenchmarkEntry; e < HashCatalogueSize; ++e) {
    PageTable table(OAHTSettings<char *>(
        static_cast<std::int32_t>(TableSize), HashCatalogue[e].Function,
        HashCatalogue[SecondaryEntry].Function, 1.0, 2.0, DeletionPolicy::Pack, nullptr));
    for (std::size_t k = 0; k < Keys.size(); ++k)
      table.Insert(Keys.CStr(k), const_cast<char *>(Keys.CStr(k)));
    benchmark::DoNotOptimize(table.GetStats().Probes);
  }
  return {ThreadSeconds() - c0, WallSeconds() - w0};
}

void BM_DistributionThroughWindow(benchmark::State &State) {
  const bool show = State.range(0) != 0;
  TOAHashMain window;
  window.show();
  KeyStore &keys = window.Performance().LoadedKeys;
  for (std::uint64_t i = 0; i < KeyCount; ++i) keys.Append(SampleKey(i));
  const auto box = [&window](const char *Name) { return window.findChild<QComboBox *>(Name); };
  const auto tick = [&window](const char *Name) { return window.findChild<QCheckBox *>(Name); };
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
    const Times direct = Direct(keys, s.TableSize);
    const double c0 = ThreadSeconds(), w0 = WallSeconds();
    QTest::mouseClick(window.findChild<QPushButton *>("btnStartDistributionTest"), Qt::LeftButton);
    const Times test{ThreadSeconds() - c0, WallSeconds() - w0};
    State.SetIterationTime(test.Wall);
    State.counters["direct_cpu_s"] = direct.Cpu;
    State.counters["window_cpu_s"] = test.Cpu;
    State.counters["window_per_direct_cpu"] = test.Cpu / direct.Cpu;
    State.counters["window_per_direct_wall"] = test.Wall / direct.Wall;
  }
  State.SetLabel(show ? "distributions, numbers, percentages" : "averages only");
}
BENCHMARK(BM_DistributionThroughWindow)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  RegisterFontSubstitutions();
  SlotwiseApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
