// The charts panel without the window: which charts a run's records reach.

#include "ui/ChartsPanel.h"

#include "tests/ui/UiTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

RunRecord RunOf(RunKind Kind) {
  RunRecord run;
  run.Kind = Kind;
  run.KeyCount = 4;
  run.TableSize = 8;
  run.LoadFactor = 0.5;
  run.KeyLength = 16;
  run.Iterations = 1000;
  return run;
}

// A function measured once, with figures every kind of chart can draw.
FunctionRecord Measured() {
  FunctionRecord figures;
  figures.Name = "FNV";
  figures.TableSize = 8;
  figures.Average = 1.5;
  figures.ProbeCounts = {2, 2};
  figures.Seconds = 0.001;
  figures.PerCall = CallFigures{16, 4.0, 3.0, 5.0, {3, 3, false}};
  figures.Extent = {4, 4, false};
  return figures;
}

// The objectNames of the tabs whose chart has something drawn.
std::vector<std::string> ChartsWithData(ChartsPanel &Panel) {
  std::vector<std::string> names;
  for (int t = 0; t < Panel.count(); ++t) {
    Panel.setCurrentIndex(t);
    if (Panel.CurrentHasData()) names.push_back(Panel.widget(t)->objectName().toStdString());
  }
  return names;
}

// Every kind of run once, each with one function.
void FillEveryChart(ChartsPanel &Panel) {
  for (const RunKind kind :
       {RunKind::Distribution, RunKind::Sweep, RunKind::Speed, RunKind::KeyLengthSweep}) {
    const RunRecord run = RunOf(kind);
    Panel.BeginRun(run);
    Panel.AddFunction(run, Measured());
  }
}

const std::vector<std::string> AllCharts = {"chtProbeCounts", "chtAverageProbes", "chtLoadSweep",
                                            "chtSpeed", "chtSpeedSweep"};

// A run starts over the charts of its own kind and leaves the others' last
// figures. Catches a chart wired to the wrong kind of run, a record drawn in
// a chart of another kind, or a beginning that empties every tab.
TEST(ChartsPanel, ARunStartsOverOnlyTheChartsOfItsKind) {
  struct Case {
    RunKind Kind;
    std::vector<std::string> Emptied;
  };
  const Case cases[] = {
      {RunKind::Distribution, {"chtProbeCounts", "chtAverageProbes"}},
      {RunKind::Sweep, {"chtLoadSweep"}},
      {RunKind::Speed, {"chtSpeed"}},
      {RunKind::KeyLengthSweep, {"chtSpeedSweep"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(RunKindName(c.Kind));
    ChartsPanel panel(nullptr);
    EXPECT_TRUE(ChartsWithData(panel).empty());
    FillEveryChart(panel);
    ASSERT_EQ(ChartsWithData(panel), AllCharts);

    QSignalSpy changed(&panel, &ChartsPanel::ContentChanged);
    panel.BeginRun(RunOf(c.Kind));
    EXPECT_EQ(changed.count(), 1);
    std::vector<std::string> kept;
    std::copy_if(AllCharts.begin(), AllCharts.end(), std::back_inserter(kept),
                 [&](const std::string &Name) {
                   return std::find(c.Emptied.begin(), c.Emptied.end(), Name) == c.Emptied.end();
                 });
    EXPECT_EQ(ChartsWithData(panel), kept);
  }
}

// Clearing the output empties every chart and says so once.
TEST(ChartsPanel, ClearEmptiesEveryChart) {
  ChartsPanel panel(nullptr);
  FillEveryChart(panel);
  QSignalSpy changed(&panel, &ChartsPanel::ContentChanged);
  panel.Clear();
  EXPECT_EQ(changed.count(), 1);
  EXPECT_TRUE(ChartsWithData(panel).empty());
}

}  // namespace
