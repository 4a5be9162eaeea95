// The homework's scene: the formula editor over the table page, the textbook
// table made with it, and linear probing against double hashing on one Load
// factors chart, and two distribution tests on Probe counts and Average probes.

#include "tools/shots/ShotSupport.h"

#include "ui/ChartsPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <utility>

namespace shots {

// Drives the main window through its own widgets, as a user would, and saves a picture at each
// stage. The first half enters a formula as the secondary hash function and builds a small table
// with it; the second loads a word file and runs two sweeps, then two distribution tests, with
// linear probing and then with DJB2. Order matters throughout: settings go in before the button
// that uses them, and each run must be idle before the next begins.
void HomeworkScene(Shot &S) {
  TOAHashMain &W = S.W;
  Find<QComboBox>(W, "lstInitialTableSize")->setCurrentText("11");
  Find<QComboBox>(W, "lstMaxLoadFactor")->setCurrentText("1.0");
  Find<QComboBox>(W, "lstPrimaryHashFunction")->setCurrentText("Reflexive");
  Find<QRadioButton>(W, "radMark")->setChecked(true);
  Click(Find<QCheckBox>(W, "chkFormulaFunctions"));
  auto *secondary = Find<QComboBox>(W, "lstSecondaryHashFunction");
  const int last = secondary->count() - 1;
  secondary->setCurrentIndex(last);
  // setCurrentIndex() does not emit activated(), which Qt reserves for a user's choice, so it is
  // emitted by hand; the editor is looked up right after.
  emit secondary->activated(last);
  QApplication::processEvents();
  auto *editor = Find<QDialog>(W, "dlgFormula");
  Find<QLineEdit>(*editor, "edtFormula")->setText("7 - (k mod 7)");
  QApplication::processEvents();
  S.Save(editor->grab(), "homework-formula-editor");
  // The missing closing parenthesis is deliberate, to picture the editor's error; the good formula
  // goes back in before accept().
  Find<QLineEdit>(*editor, "edtFormula")->setText("(3*k + 5 mod m");
  QApplication::processEvents();
  S.Save(editor->grab(), "homework-formula-error");
  Find<QLineEdit>(*editor, "edtFormula")->setText("7 - (k mod 7)");
  editor->accept();
  QApplication::processEvents();
  Click(Find<QPushButton>(W, "btnCreateHashTable"));
  // 4, 15 and 59 all leave 4 when divided by 11, but the formula gives them 3, 6 and 4. Its values
  // run from 1 to 7, never 0.
  Find<QLineEdit>(W, "edtKeyList")->setText("10 22 31 4 15 28 17 88 59");
  Click(Find<QPushButton>(W, "btnAddKeyList"));
  S.SaveWindow("homework-table");

  QTemporaryDir dir;
  S.Answers.FileAnswer = WriteWordsFile(dir, 20000);
  Find<QTabWidget>(W, "pgeMain")->setCurrentWidget(Find<QWidget>(W, "shtPerformance"));
  Click(Find<QPushButton>(W, "btnLoadFile"));
  WaitUntilIdle(W);
  auto *functions = Find<QListWidget>(W, "lstPerfHashFunctions");
  for (const char *name : {"FNV", "Simple"})
    functions->findItems(name, Qt::MatchExactly).at(0)->setCheckState(Qt::Checked);
  // Ticked before the first sweep, and left ticked, so that later runs join the earlier ones on
  // the charts. A click toggles the box, so it must start out clear.
  Click(Find<QCheckBox>(W, "chkKeepRuns"));
  auto *perfSecondary = Find<QComboBox>(W, "lstPerfSecondaryHashFunction");
  for (const char *probing : {"None (Linear probing)", "DJB2"}) {
    perfSecondary->setCurrentText(probing);
    Click(Find<QPushButton>(W, "btnSweepLoadFactors"));
    WaitUntilIdle(W);
  }
  auto *charts = Find<QTabWidget>(W, "pgeCharts");
  charts->setCurrentWidget(Find<QWidget>(W, "chtLoadSweep"));
  QApplication::processEvents();
  S.SaveWindow("homework-overlaid-load-factors");
  // What "Save chart..." writes for a slide: 1600 x 1000 pixels at 192 DPI.
  QFile slide(S.Dir + "/homework-slide.png");
  // write() returns -1 on failure and 0 for empty data; both end the scene.
  if (!slide.open(QIODevice::WriteOnly) ||
      slide.write(Find<ChartsPanel>(W, "pgeCharts")->CurrentPng({1600, 1000, 192})) <= 0)
    throw std::runtime_error("cannot write the slide");

  // Two distribution tests of other settings kept on Probe counts and Average probes.
  auto *load = Find<QComboBox>(W, "lstPerfMaxLoadFactor");
  for (const auto &[probing, factor] : {std::pair{"None (Linear probing)", "0.500"},
                                        std::pair{"DJB2", "0.900"}}) {
    perfSecondary->setCurrentText(probing);
    load->setCurrentText(factor);
    Click(Find<QPushButton>(W, "btnStartDistributionTest"));
    WaitUntilIdle(W);
  }
  for (const char *chart : {"chtProbeCounts", "chtAverageProbes"}) {
    charts->setCurrentWidget(Find<QWidget>(W, chart));
    QApplication::processEvents();
    S.SaveWindow(QStringLiteral("homework-overlaid-") + QLatin1String(chart));
  }
}

}  // namespace shots
