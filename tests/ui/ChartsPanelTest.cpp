// The charts panel without the window: which charts a run's records reach.

#include "ui/ChartsPanel.h"

#include "tests/ui/UiTestSupport.h"

#include "core/HashFunctions.h"
#include "perf/KeyLengthSweep.h"

#include <QGraphicsSimpleTextItem>
#include <QSignalSpy>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QValueAxis>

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
  QualityFigures &quality = figures.Quality.emplace();
  quality.Collisions = 1;
  quality.ExpectedCollisions = 0.5;
  quality.ChiSquarePerDf = 1.1;
  quality.Samples = {2, 2, false};
  quality.Changes.assign(AvalancheInputBits * AvalancheOutputBits, 1);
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
       {RunKind::Distribution, RunKind::Sweep, RunKind::Speed, RunKind::KeyLengthSweep,
        RunKind::Quality}) {
    const RunRecord run = RunOf(kind);
    Panel.BeginRun(run);
    Panel.AddFunction(run, Measured());
  }
}

const std::vector<std::string> AllCharts = {"chtProbeCounts", "chtAverageProbes", "chtLoadSweep",
                                            "chtSpeed",       "chtSpeedSweep",    "chtCollisions",
                                            "chtAvalanche"};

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
      {RunKind::Quality, {"chtCollisions", "chtAvalanche"}},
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

// A sweep with chaining figures adds the ideal 1 + alpha/2 and a dotted line
// per function, and a new sweep takes them away again: catches figures dropped
// on the way to the chart, or a yardstick that outlives its sweep.
TEST(ChartsPanel, TheSweepDrawsChainingBesideTheAverages) {
  ChartsPanel panel(nullptr);
  QChart *chart = nullptr;
  for (int t = 0; t < panel.count(); ++t)
    if (panel.widget(t)->objectName() == "chtLoadSweep")
      chart = static_cast<QChartView *>(panel.widget(t))->chart();
  ASSERT_NE(chart, nullptr);
  const auto names = [chart] {
    QStringList n;
    for (QAbstractSeries *series : chart->series()) n << series->name();
    return n;
  };
  const qsizetype plain = chart->series().size();
  const RunRecord run = RunOf(RunKind::Sweep);
  panel.BeginRun(run);
  FunctionRecord figures = Measured();
  figures.Chaining = 1.25;
  panel.AddFunction(run, figures);
  EXPECT_TRUE(names().contains(QString::fromUtf8("chaining, 1 + \u03b1/2"))) << names().join(", ").toStdString();
  EXPECT_TRUE(names().contains("FNV, chaining")) << names().join(", ").toStdString();
  EXPECT_EQ(chart->series().size(), plain + 3);
  panel.BeginRun(run);
  panel.AddFunction(run, Measured());
  EXPECT_EQ(chart->series().size(), plain + 1);
  EXPECT_FALSE(names().contains("FNV, chaining"));
}

}  // namespace

// A key-length sweep of every function, as the sweep hands it over: function
// by function, each at every length.
void SweepEveryFunction(ChartsPanel &Panel, std::size_t Functions, int Batch) {
  int added = 0;
  RunRecord run = RunOf(RunKind::KeyLengthSweep);
  Panel.BeginRun(run);
  for (std::size_t f = 0; f < Functions; ++f)
    for (const int length : SweepKeyLengths) {
      FunctionRecord figures = Measured();
      figures.Name = HashCatalogue[FirstBenchmarkEntry + f % (HashCatalogueSize - FirstBenchmarkEntry)].Name;
      // Bytes per ns of 1 + length / 10000: from 1 to about 4.3.
      const double ns = length / (1.0 + length / 10000.0);
      figures.PerCall = CallFigures{length, ns, ns, ns, {3, 3, false}};
      Panel.AddFunction(run, figures);
      if (++added % Batch == 0) QApplication::processEvents();
    }
}

// The key-length chart keeps its axes, titles and names however its run
// arrives: in front or behind another tab, after any other kind of run, at
// the size the window gives it by default. Catches a legend whose columns
// squeeze the plot until the axes lose their labels and range.
TEST(ChartsPanel, KeyLengthChartKeepsItsLayoutAtTheDefaultSize) {
  struct Case {
    bool InFront;
    RunKind Before;
    int Batch;  // records between two turns of the event loop
  };
  const Case cases[] = {{true, RunKind::Distribution, 14},
                        {true, RunKind::Sweep, 1000},
                        {true, RunKind::Speed, 14},
                        {false, RunKind::Distribution, 14}};
  for (const auto &[inFront, before, batch] : cases) {
    {
      SCOPED_TRACE(std::string(inFront ? "in front, after " : "behind, after ") +
                   RunKindName(before) + ", " + std::to_string(batch));
      ChartsPanel panel(nullptr);
      panel.resize(743, 330);
      panel.show();
      const RunRecord first = RunOf(before);
      panel.BeginRun(first);
      panel.AddFunction(first, Measured());
      auto *view = panel.findChild<QChartView *>(QStringLiteral("chtSpeedSweep"));
      ASSERT_NE(view, nullptr);
      panel.setCurrentWidget(inFront ? static_cast<QWidget *>(view) : panel.widget(0));
      QApplication::processEvents();
      SweepEveryFunction(panel, 19, batch);
      panel.setCurrentWidget(view);
      QApplication::processEvents();

      QChart *chart = view->chart();
      const auto *x = qobject_cast<QLogValueAxis *>(chart->axes(Qt::Horizontal).value(0));
      const auto *y = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
      ASSERT_NE(x, nullptr);
      ASSERT_NE(y, nullptr);
      EXPECT_EQ(x->max(), 32768.0);
      EXPECT_LE(y->max(), 2 * (1.0 + 32768 / 10000.0));
      EXPECT_TRUE(x->labelsVisible() && x->isTitleVisible());
      // The plot keeps most of the chart: the names sit beside it in columns.
      EXPECT_GT(chart->plotArea().width(), view->width() / 3.0);
      EXPECT_GT(chart->plotArea().height(), view->height() / 2.0);
      int names = 0;
      for (const QGraphicsItem *item : chart->scene()->items())
        if (const auto *text = dynamic_cast<const QGraphicsSimpleTextItem *>(item);
            text != nullptr && text->isVisible() && chart->mapRectToScene(chart->rect()).contains(text->sceneBoundingRect()))
          ++names;
      EXPECT_GE(names, 19) << "every function's name in view";
    }
  }
}

// A speed run of nineteen functions: a name at every bar, and none left once
// the next run starts over. Catches labels the axis drops for want of room,
// and names the axis keeps or makes up for bars that are gone.
TEST(ChartsPanel, SpeedBarsAreAllNamedAndStartOverEmpty) {
  ChartsPanel panel(nullptr);
  panel.resize(743, 330);
  panel.show();
  auto *view = panel.findChild<QChartView *>(QStringLiteral("chtSpeed"));
  ASSERT_NE(view, nullptr);
  panel.setCurrentWidget(view);
  const RunRecord run = RunOf(RunKind::Speed);
  panel.BeginRun(run);
  for (std::size_t f = 0; f < 19; ++f) {
    FunctionRecord figures = Measured();
    figures.Name = HashCatalogue[FirstBenchmarkEntry + f % (HashCatalogueSize - FirstBenchmarkEntry)].Name;
    if (f >= HashCatalogueSize - FirstBenchmarkEntry) figures.Name += " again";
    panel.AddFunction(run, figures);
  }
  QApplication::processEvents();
  auto *names = qobject_cast<QBarCategoryAxis *>(view->chart()->axes(Qt::Vertical).value(0));
  ASSERT_NE(names, nullptr);
  ASSERT_EQ(names->count(), 19);
  // Qt leaves out a label that would overlap its neighbour: each needs its
  // line's height within its bar's share of the plot.
  const double share = view->chart()->plotArea().height() / 19;
  EXPECT_LE(QFontMetricsF(names->labelsFont()).height(), share);

  panel.BeginRun(run);
  QApplication::processEvents();
  EXPECT_EQ(names->count(), 0) << names->categories().join(", ").toStdString();
}
