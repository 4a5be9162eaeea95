// Scenes of the performance page: its runs, their output and the charts.

#include "tools/shots/ShotSupport.h"


#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>

namespace shots {
namespace {

// The performance page brought to the front, with the controls the scenes use.
struct PerfControls {
  explicit PerfControls(Shot &S)
      : Window(S.W),
        Answers(S.Answers),
        Functions(Find<QListWidget>(S.W, "lstPerfHashFunctions")),
        SelectAll(Find<QPushButton>(S.W, "btnSelectAll")),
        Speed(Find<QPushButton>(S.W, "btnStartPerformanceTest")),
        Distribution(Find<QPushButton>(S.W, "btnStartDistributionTest")),
        Iterations(Find<QComboBox>(S.W, "lstIterations")),
        KeyLength(Find<QComboBox>(S.W, "lstKeyLength")),
        MaxLoadFactor(Find<QComboBox>(S.W, "lstPerfMaxLoadFactor")),
        Charts(Find<QTabWidget>(S.W, "pgeCharts")) {
    Find<QTabWidget>(S.W, "pgeMain")->setCurrentWidget(Find<QWidget>(S.W, "shtPerformance"));
  }

  void ClickAndWait(QAbstractButton *Button) const {
    Click(Button);
    WaitUntilIdle(Window);
  }
  void Load(const QString &Path) const {
    Answers.FileAnswer = Path;
    ClickAndWait(Find<QPushButton>(Window, "btnLoadFile"));
  }
  void Tick(const char *Name) const {
    const auto items = Functions->findItems(QLatin1String(Name), Qt::MatchExactly);
    if (items.size() != 1) throw std::runtime_error(std::string("no function ") + Name);
    items[0]->setCheckState(Qt::Checked);
  }
  [[nodiscard]] QCheckBox *Box(const char *Name) const { return Find<QCheckBox>(Window, Name); }

  TOAHashMain &Window;
  ShotDialogs &Answers;
  QListWidget *Functions;
  QPushButton *SelectAll;
  QPushButton *Speed;
  QPushButton *Distribution;
  QComboBox *Iterations;
  QComboBox *KeyLength;
  QComboBox *MaxLoadFactor;
  QTabWidget *Charts;
};

}  // namespace

// The page after two distribution runs and a speed test, the status bar
// while the first run goes, and the table page the dump filled.
void PerformanceScene(Shot &S) {
  const PerfControls ui(S);
  QTemporaryDir dir;
  const QString words = WriteWordsFile(dir, 10000);
  ui.Load(words);
  Click(ui.SelectAll);
  ui.Box("chkShowDistributions")->setChecked(true);
  ui.Box("chkIncludePercentages")->setChecked(true);
  ui.Box("chkDumpTable")->setChecked(true);
  ui.MaxLoadFactor->setCurrentText("0.750");
  bool shot = false;
  QTimer grabber;
  QObject::connect(&grabber, &QTimer::timeout, &S.W, [&] {
    if (shot || !S.W.Performance().WorkRunning()) return;
    shot = true;
    S.SaveWindow("performance-running");
  });
  grabber.start(30);
  ui.ClickAndWait(ui.Distribution);
  grabber.stop();
  Find<QComboBox>(S.W, "lstPerfSecondaryHashFunction")->setCurrentIndex(14);
  ui.Box("chkShowProbeNumber")->setChecked(true);
  ui.Box("chkDumpTable")->setChecked(false);
  ui.ClickAndWait(ui.Distribution);
  ui.Tick("Simple");
  ui.Iterations->setCurrentText("1000000");
  ui.KeyLength->setCurrentText("64");
  Click(ui.SelectAll);
  ui.ClickAndWait(ui.Speed);
  QApplication::processEvents();
  S.SaveWindow("performance-after-runs");
  Find<QTabWidget>(S.W, "pgeMain")->setCurrentWidget(Find<QWidget>(S.W, "shtHashTable"));
  QApplication::processEvents();
  S.SaveWindow("first-page-dump");
}

// The charts after runs on a real word list (Debian's wamerican), one
// picture per tab.
void ChartsScene(Shot &S) {
  const QString words = QStringLiteral("/usr/share/dict/words");
  if (!QFile::exists(words)) {
    std::fprintf(stderr, "charts: no %s, left out\n", qPrintable(words));
    return;
  }
  const PerfControls ui(S);
  ui.Load(words);
  Click(ui.SelectAll);
  auto *maxKeys = Find<QComboBox>(S.W, "lstMaxKeys");
  // Few enough keys that the byte-sum functions' clusters stay quick.
  maxKeys->setEditText("5000");
  ui.ClickAndWait(Find<QPushButton>(S.W, "btnSweepLoadFactors"));
  ui.Box("chkCompareUniform")->setChecked(true);
  maxKeys->setEditText("20000");
  ui.MaxLoadFactor->setCurrentText("0.750");
  ui.ClickAndWait(ui.Distribution);
  ui.Iterations->setCurrentText("1000000");
  ui.KeyLength->setCurrentText("64");
  ui.ClickAndWait(ui.Speed);
  for (int i = 0; i < ui.Charts->count(); ++i) {
    ui.Charts->setCurrentIndex(i);
    QTest::qWait(200);  // charts lay out on timers of their own
    S.SaveWindow(QStringLiteral("chart-%1").arg(i + 1));
  }
}

// A detailed speed test of every function, and its group enlarged.
void DetailedRunScene(Shot &S) {
  const PerfControls ui(S);
  QTest::mouseClick(ui.Box("chkModernHashFunctions"), Qt::LeftButton);
  Click(ui.SelectAll);
  ui.Iterations->setEditText("1000");
  ui.Box("chkDetailedTiming")->setChecked(true);
  ui.ClickAndWait(ui.Speed);
  S.SaveWindow("detailed-run");
  const QPixmap group = Find<QWidget>(S.W, "grpPerformance")->grab();
  S.Save(group.scaled(group.size() * 3), "speed-group-x3");
  // Nineteen bars, every one named.
  ui.Charts->setCurrentWidget(Find<QWidget>(S.W, "chtSpeed"));
  QTest::qWait(200);
  S.SaveWindow("detailed-run-speed-chart");
}

// The Speed chart after a plain speed test of every function on 8-byte keys,
// whose times are well under a millisecond: every bar drawn from the precise
// time.
void PlainSpeedScene(Shot &S) {
  const PerfControls ui(S);
  QTest::mouseClick(ui.Box("chkModernHashFunctions"), Qt::LeftButton);
  Click(ui.SelectAll);
  ui.KeyLength->setCurrentText("8");
  ui.ClickAndWait(ui.Speed);
  ui.Charts->setCurrentWidget(Find<QWidget>(S.W, "chtSpeed"));
  QTest::qWait(200);
  S.SaveWindow("plain-speed-chart");
}

// The "Speed by key length" chart after a sweep of every function, with
// short repetitions, and the chart alone at 12 points.
void SweepScene(Shot &S) {
  using namespace std::chrono_literals;
  const PerfControls ui(S);
  S.W.Performance().KeyLengthSweepTiming = {3, 2ms, 2ms};
  QTest::mouseClick(ui.Box("chkModernHashFunctions"), Qt::LeftButton);
  Click(ui.SelectAll);
  auto *chart = Find<QWidget>(S.W, "chtSpeedSweep");
  ui.Charts->setCurrentWidget(chart);
  ui.ClickAndWait(Find<QPushButton>(S.W, "btnSweepKeyLengths"));
  QTest::qWait(200);  // charts lay out on timers of their own
  S.SaveWindow("key-length-sweep");
  Find<QSpinBox>(S.W, "spnFontSize")->setValue(12);
  QTest::qWait(200);
  S.Save(chart->grab(), "key-length-sweep-chart-12pt");
}

}  // namespace shots

namespace shots {

// A distribution run of FNV with and without Robin Hood insertion at 0.9, its
// probe counts side by side, and a load-factor sweep against separate chaining.
void ProbingScene(Shot &S) {
  const PerfControls ui(S);
  QTemporaryDir dir;
  ui.Load(WriteWordsFile(dir, 10000));
  ui.Tick("FNV");
  ui.MaxLoadFactor->setCurrentText("0.900");
  ui.Box("chkShowDistributions")->setChecked(true);
  ui.Box("chkCompareChaining")->setChecked(true);
  ui.ClickAndWait(ui.Distribution);
  ui.Box("chkPerfRobinHood")->setChecked(true);
  ui.ClickAndWait(ui.Distribution);
  ui.Charts->setCurrentWidget(Find<QWidget>(S.W, "chtProbeCounts"));
  QTest::qWait(200);
  S.SaveWindow("probing-robin-hood");
  ui.Box("chkPerfRobinHood")->setChecked(false);
  ui.Charts->setCurrentWidget(Find<QWidget>(S.W, "chtLoadSweep"));
  ui.ClickAndWait(Find<QPushButton>(S.W, "btnSweepLoadFactors"));
  QTest::qWait(200);
  S.SaveWindow("probing-chaining-sweep");
}

// The quality test of Simple, FNV and XXH3 on "Sparse" and on "Random": both
// charts of each run, the avalanche of each function, and the group itself.
void QualityScene(Shot &S) {
  const PerfControls ui(S);
  QTest::mouseClick(ui.Box("chkModernHashFunctions"), Qt::LeftButton);
  for (const char *name : {"Simple", "FNV", "XXH3"}) ui.Tick(name);
  Find<QComboBox>(S.W, "lstMaxKeys")->setEditText("100000");
  auto *keySet = Find<QComboBox>(S.W, "lstKeySet");
  auto *avalanche = Find<QComboBox>(S.W, "lstAvalancheFunction");
  for (const char *set : {"Sparse", "Random"}) {
    keySet->setCurrentText(QLatin1String(set));
    ui.ClickAndWait(Find<QPushButton>(S.W, "btnStartQualityTest"));
    const QString tag = QString::fromLatin1(set).toLower();
    ui.Charts->setCurrentWidget(Find<QWidget>(S.W, "chtCollisions"));
    QTest::qWait(200);
    S.SaveWindow("quality-" + tag + "-collisions");
    ui.Charts->setCurrentWidget(Find<QWidget>(S.W, "chtAvalanche"));
    for (int f = 0; f < avalanche->count(); ++f) {
      avalanche->setCurrentIndex(f);
      QTest::qWait(200);
      S.SaveWindow("quality-" + tag + "-avalanche-" + avalanche->currentText().toLower());
    }
  }
  const QPixmap group = Find<QWidget>(S.W, "grpQuality")->grab();
  S.Save(group.scaled(group.size() * 2), "quality-group-x2");
}

}  // namespace shots
