// "Detailed timing" and "Sweep key lengths" in the speed-test group, driven
// through the real window offscreen.

#include "tests/ui/UiTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTimer>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>

#include "perf/KeyLengthSweep.h"

#include <chrono>
#include <vector>

namespace {

class SpeedDetail : public WithFakeDialogs {
 protected:
  void SetUp() override {
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    QApplication::processEvents();
    Ui.pgeMain->setCurrentWidget(Ui.shtPerformance);
  }
  void Tick(const char *Name) {
    const auto items = Ui.lstPerfHashFunctions->findItems(QLatin1String(Name), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << Name;
    items[0]->setCheckState(Qt::Checked);
  }
  QStringList Output() const {
    const QString text = Ui.mmoResults->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
  }
  void ExpectIdle() const {
    EXPECT_FALSE(W.Performance().WorkRunning());
    EXPECT_EQ(Ui.btnSweepKeyLengths->text(), "Sweep key lengths");
    EXPECT_EQ(Ui.btnStartPerformanceTest->text(), "Start");
    for (QWidget *b : {static_cast<QWidget *>(Ui.btnSweepKeyLengths),
                       static_cast<QWidget *>(Ui.btnStartPerformanceTest),
                       static_cast<QWidget *>(Ui.btnStartDistributionTest),
                       static_cast<QWidget *>(Ui.btnLoadFile)})
      EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
  }

  QChart *SweepChart() const { return Find<QChartView>(W, "chtSpeedSweep")->chart(); }

  TOAHashMain W;
  WindowControls Ui{W};
};

const QRegularExpression DetailPattern(
    R"(^ {20}ns/call \d+\.\d, bytes/ns \d+\.\d{3} \(median of 7; min \d+\.\d, max \d+\.\d\)$)");

// The tick is read when the run starts; each timing line keeps its format and
// gets its detail line right after it.
TEST_F(SpeedDetail, DetailedTimingFollowsEachTimingLineWithItsDetail) {
  Tick("Simple");
  Tick("FNV");
  Ui.lstIterations->setEditText("1000");
  Ui.chkDetailedTiming->setChecked(true);
  QTest::mouseClick(Ui.btnStartPerformanceTest, Qt::LeftButton);
  WaitUntilIdle(W);
  const QStringList out = Output();
  ASSERT_EQ(out.size(), 7) << out.join('\n').toStdString();
  EXPECT_TRUE(QRegularExpression(R"(^ {12}Simple\.\.\. \d+\.\d{3} s$)").match(out[2]).hasMatch());
  EXPECT_TRUE(DetailPattern.match(out[3]).hasMatch()) << out[3].toStdString();
  EXPECT_TRUE(QRegularExpression(R"(^ {15}FNV\.\.\. \d+\.\d{3} s$)").match(out[4]).hasMatch());
  EXPECT_TRUE(DetailPattern.match(out[5]).hasMatch()) << out[5].toStdString();
  EXPECT_EQ(out[6], "Done.");
}

// A whole sweep at the real repetition times: one line per length, "Done.",
// and the series drawn on the chart.
TEST_F(SpeedDetail, SweepWritesALinePerLengthAndKeepsTheSeries) {
  QTest::mouseClick(Ui.chkModernHashFunctions, Qt::LeftButton);
  Tick("CRC32C");
  QTest::mouseClick(Ui.btnSweepKeyLengths, Qt::LeftButton);
  WaitUntilIdle(W);
  const QStringList out = Output();
  ASSERT_EQ(out.size(), 15) << out.join('\n').toStdString();
  int length = 4;
  for (int i = 0; i < 14; ++i, length *= 2) {
    const QRegularExpression line(QString(R"(^ {12}CRC32C\.\.\. keylen +%1: ns/call +\d+\.\d, )"
                                          R"(bytes/ns +\d+\.\d{3}$)")
                                      .arg(length));
    EXPECT_TRUE(line.match(out[i]).hasMatch()) << out[i].toStdString();
  }
  EXPECT_EQ(out[14], "Done.");
  const QList<QAbstractSeries *> series = SweepChart()->series();
  ASSERT_EQ(series.size(), 1);
  EXPECT_EQ(series[0]->name(), "CRC32C");
  EXPECT_EQ(static_cast<QLineSeries *>(series[0])->count(), 14);
  ExpectIdle();
}

// The chart gets one point per length per function, at the lengths and
// rates the lines give, on a log axis over 4 ... 32768; the kept results
// (and so the export) hold the same points. Catches a function's line
// drawn from another's figures, a point lost or doubled, a linear axis, a
// chart left stale by the next sweep, and a sweep missing from the results.
TEST_F(SpeedDetail, SweepFillsTheSpeedByKeyLengthChart) {
  using namespace std::chrono_literals;
  W.Performance().KeyLengthSweepTiming = {1, 200us, 100us};
  QTest::mouseClick(Ui.chkModernHashFunctions, Qt::LeftButton);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    Tick("Simple");
    Tick("XXH3");
    QTest::mouseClick(Ui.btnSweepKeyLengths, Qt::LeftButton);
    WaitUntilIdle(W);
    const QStringList out = Output().mid(run * 29);  // the pane is not cleared
    ASSERT_EQ(out.size(), 29) << out.join('\n').toStdString();

    QChart *chart = SweepChart();
    const auto axes = chart->axes(Qt::Horizontal);
    ASSERT_EQ(axes.size(), 1);
    auto *x = qobject_cast<QLogValueAxis *>(axes[0]);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->min(), 4.0);
    EXPECT_EQ(x->max(), 32768.0);
    ASSERT_EQ(chart->series().size(), 2);
    for (int f = 0; f < 2; ++f) {
      auto *line = static_cast<QLineSeries *>(chart->series()[f]);
      const QString name = f == 0 ? "Simple" : "XXH3";
      EXPECT_EQ(line->name(), name);
      ASSERT_EQ(line->count(), 14);
      for (int i = 0; i < 14; ++i) {
        // "<name>... keylen <n>: ns/call <ns>, bytes/ns <rate>"
        const QString &text = out[f * 14 + i];
        ASSERT_TRUE(text.contains(name + "...")) << text.toStdString();
        EXPECT_EQ(line->at(i).x(), 4 << i);
        EXPECT_NEAR(line->at(i).y(), text.section(' ', -1).toDouble(), 0.0005)
            << text.toStdString();
      }
    }
    Ui.pgeCharts->setCurrentWidget(Find<QWidget>(W, "chtSpeedSweep"));
    EXPECT_TRUE(Ui.btnSaveChart->isEnabled());
    QTest::mouseClick(Ui.btnClearAll, Qt::LeftButton);
  }
  // Both sweeps kept, each with a record per point.
  const std::vector<RunRecord> &kept = W.Performance().KeptResults();
  ASSERT_EQ(kept.size(), 2u);
  for (const RunRecord &r : kept) {
    EXPECT_EQ(r.Kind, RunKind::KeyLengthSweep);
    EXPECT_EQ(r.Functions.size(), 28u);
  }
}

// While the sweep runs its button reads "Stop" and the other runs and the
// keys file are out of reach; a click on Stop makes the page idle at once, and
// the sweep ends with "Done." after the measurement under way.
TEST_F(SpeedDetail, SweepStopsLikeTheOtherRuns) {
  Tick("Simple");
  Tick("DJB2");
  bool sawRunning = false;
  QTest::mouseClick(Ui.btnSweepKeyLengths, Qt::LeftButton);
  QTimer::singleShot(20, &W, [&] {
    sawRunning = Ui.btnSweepKeyLengths->text() == "Stop" && Ui.btnSweepKeyLengths->isEnabled() &&
                 !Ui.btnStartPerformanceTest->isEnabled() &&
                 !Ui.btnStartDistributionTest->isEnabled() && !Ui.btnLoadFile->isEnabled();
    QTest::mouseClick(Ui.btnSweepKeyLengths, Qt::LeftButton);
    EXPECT_EQ(Ui.btnSweepKeyLengths->text(), "Sweep key lengths");
  });
  WaitUntilIdle(W);
  EXPECT_TRUE(sawRunning);
  const QStringList out = Output();
  ASSERT_FALSE(out.isEmpty());
  EXPECT_LT(out.size(), 15) << "the second function was not swept";
  EXPECT_EQ(out.last(), "Done.");
  ExpectIdle();

  // And with nothing ticked, the one line of the other runs.
  QTest::mouseClick(Ui.btnClearAll, Qt::LeftButton);
  QTest::mouseClick(Ui.btnClearResults, Qt::LeftButton);
  QTest::mouseClick(Ui.btnSweepKeyLengths, Qt::LeftButton);
  WaitUntilIdle(W);
  EXPECT_EQ(Output(), QStringList({"No hash functions selected."}));
}

// The speed test and the distribution test leave the sweep's button off
// while they run.
TEST_F(SpeedDetail, TheSweepWaitsForTheSpeedTest) {
  Tick("Simple");
  Ui.lstIterations->setEditText("10000000");
  Ui.lstKeyLength->setEditText("32768");
  bool sweepOff = false;
  QTest::mouseClick(Ui.btnStartPerformanceTest, Qt::LeftButton);
  QTimer::singleShot(0, &W, [&] {
    sweepOff = !Ui.btnSweepKeyLengths->isEnabled();
    QTest::mouseClick(Ui.btnStartPerformanceTest, Qt::LeftButton);
  });
  WaitUntilIdle(W);
  EXPECT_TRUE(sweepOff);
  ExpectIdle();
}

}  // namespace
