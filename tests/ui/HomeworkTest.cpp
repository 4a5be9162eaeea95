// A textbook exercise through the window: formulas for the hash functions,
// typed in the formula editor behind "Formula...".

#include "tests/ui/UiTestSupport.h"

#include "page/PageText.h"
#include "perf/RunResults.h"
#include "ui/TablePage.h"

#include <QApplication>
#include <QDialog>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>

#include <map>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

const std::vector<std::string> Homework = {"10", "22", "31", "4", "15", "28", "17", "88", "59"};

class HomeworkWindow : public WithFakeDialogs {
 protected:
  void SetUp() override {
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    QApplication::processEvents();  // the first activation's table
    Ui.lstInitialTableSize->setCurrentText("11");
    Ui.lstMaxLoadFactor->setCurrentText("1.0");
    Ui.radMark->setChecked(true);
  }

  void TickFormulas() {
    if (!FormulaBox->isChecked()) QTest::mouseClick(FormulaBox, Qt::LeftButton);
    ASSERT_TRUE(FormulaBox->isChecked());
  }

  // Chooses "Formula..." in Box as a user does, and types Text in the editor.
  void ChooseFormula(QComboBox *Box, const QString &Text, bool Accept = true) {
    const int last = Box->count() - 1;
    ASSERT_EQ(Box->itemText(last), "Formula...");
    Box->setCurrentIndex(last);
    emit Box->activated(last);
    auto *editor = W.findChild<QDialog *>("dlgFormula");
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    auto *field = Find<QLineEdit>(*editor, "edtFormula");
    field->setText(Text);
    LastCheck = Find<QLabel>(*editor, "lblFormulaCheck")->text();
    if (Accept)
      editor->accept();
    else
      editor->reject();
    QApplication::processEvents();
  }

  void AddKeys(const std::vector<std::string> &Keys) {
    for (const std::string &key : Keys) {
      Ui.edtAddDeleteKey->setText(QString::fromStdString(key));
      QTest::mouseClick(Ui.btnAddKey, Qt::LeftButton);
    }
  }

  // The keys of slots 0 to 10 as the listing shows them, "" for a placeholder.
  std::vector<std::string> SlotKeys() {
    std::vector<std::string> keys;
    const PageState &page = W.Table().Page;
    for (std::size_t i = 0; i < page::ListingLineCount(page); ++i)
      keys.push_back(page::KeyOfLine(page, i).value_or(""));
    return keys;
  }

  // 300 keys in Dir loaded on the performance page, FNV ticked and "Keep
  // earlier runs" ticked (Keep), as a lecture's overlaid runs begin.
  void KeepRunsOfFnv(const QTemporaryDir &Dir, QCheckBox *&Keep) {
    const QString file = Dir.filePath("keys.txt");
    {
      QFile out(file);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      for (int i = 0; i < 300; ++i) out.write(QByteArray::number(i * 7919) + ' ');
    }
    Ui.pgeMain->setCurrentWidget(Ui.shtPerformance);
    Fake.FileAnswer = file;
    QTest::mouseClick(Ui.btnLoadFile, Qt::LeftButton);
    WaitUntilIdle(W);
    Ui.lstPerfHashFunctions->findItems("FNV", Qt::MatchExactly).at(0)->setCheckState(Qt::Checked);
    Keep = Find<QCheckBox>(W, "chkKeepRuns");
    EXPECT_FALSE(Keep->isChecked());
    QTest::mouseClick(Keep, Qt::LeftButton);
    ASSERT_TRUE(Keep->isChecked());
  }

  // The line style of each line of Chart by name, but the ideal yardsticks.
  std::map<QString, Qt::PenStyle> LineStyles(const char *Chart) {
    std::map<QString, Qt::PenStyle> named;
    for (QAbstractSeries *s : Find<QChartView>(W, Chart)->chart()->series())
      if (auto *line = qobject_cast<QLineSeries *>(s);
          line != nullptr && !line->name().startsWith("ideal"))
        named[line->name()] = line->pen().style();
    return named;
  }

  // Two kept runs' lines, named First and Second, in line styles of their own.
  static void ExpectTwoRunsApart(const std::map<QString, Qt::PenStyle> &Lines,
                                 const QString &First, const QString &Second) {
    ASSERT_EQ(Lines.size(), 2u);
    ASSERT_TRUE(Lines.count(First)) << First.toStdString();
    ASSERT_TRUE(Lines.count(Second)) << Second.toStdString();
    EXPECT_NE(Lines.at(First), Lines.at(Second));
  }

  // The names down the side of the bar chart Chart, one per bar, from the top.
  QStringList BarNames(const char *Chart) {
    QChart *chart = Find<QChartView>(W, Chart)->chart();
    QStringList names;
    for (QAbstractAxis *axis : chart->axes(Qt::Vertical))
      if (auto *categories = qobject_cast<QBarCategoryAxis *>(axis))
        names = categories->categories();
    auto *series = qobject_cast<QAbstractBarSeries *>(chart->series().value(0));
    EXPECT_EQ(series->barSets().value(0)->count(), names.size());
    return names;
  }

  std::string Status() const {
    return Find<QLabel>(W, "lblOperation")->text().toStdString();
  }

  TOAHashMain W;
  WindowControls Ui{W};
  QCheckBox *FormulaBox = Find<QCheckBox>(W, "chkFormulaFunctions");
  QString LastCheck;
};

TEST_F(HomeworkWindow, FormulaEntriesComeAndGoAtTheEndOfBothLists) {
  const int primary = Ui.lstPrimaryHashFunction->count();
  const int secondary = Ui.lstSecondaryHashFunction->count();
  EXPECT_FALSE(FormulaBox->isChecked());
  TickFormulas();
  EXPECT_EQ(Ui.lstPrimaryHashFunction->count(), primary + 1);
  EXPECT_EQ(Ui.lstSecondaryHashFunction->count(), secondary + 1);
  // The modern functions come before it, and go without taking it along.
  QTest::mouseClick(Ui.chkModernHashFunctions, Qt::LeftButton);
  EXPECT_EQ(Ui.lstPrimaryHashFunction->itemText(Ui.lstPrimaryHashFunction->count() - 1),
            "Formula...");
  EXPECT_EQ(Ui.lstPrimaryHashFunction->itemText(Ui.lstPrimaryHashFunction->count() - 2),
            "SipHash-2-4");
  Ui.lstSecondaryHashFunction->setCurrentIndex(Ui.lstSecondaryHashFunction->count() - 1);
  QTest::mouseClick(Ui.chkModernHashFunctions, Qt::LeftButton);
  EXPECT_EQ(Ui.lstSecondaryHashFunction->count(), secondary + 1);
  EXPECT_EQ(Ui.lstSecondaryHashFunction->currentText(), "Formula...");
  // Unticked while chosen: the start value comes back.
  QTest::mouseClick(FormulaBox, Qt::LeftButton);
  EXPECT_EQ(Ui.lstPrimaryHashFunction->count(), primary);
  EXPECT_EQ(Ui.lstSecondaryHashFunction->currentText(), "None (Linear probing)");
  // Every entry explains itself.
  for (QComboBox *box : {Ui.lstPrimaryHashFunction, Ui.lstSecondaryHashFunction})
    for (int i = 0; i < box->count(); ++i) {
      SCOPED_TRACE(box->itemText(i).toStdString());
      EXPECT_FALSE(box->itemData(i, Qt::ToolTipRole).toString().isEmpty());
    }
  EXPECT_EQ(Ui.lstPrimaryHashFunction->itemData(1, Qt::ToolTipRole).toString(),
            "k mod m, for integer keys");
}

// The exercise: h(k) = k mod 11 with linear probing, then with double
// hashing by h2(k) = 7 - (k mod 7), the step itself.
TEST_F(HomeworkWindow, TheTextbookExerciseGivesTheTextbookSlots) {
  TickFormulas();
  Ui.edtAddDeleteKey->setText("31");  // the editor's example key
  ChooseFormula(Ui.lstPrimaryHashFunction, "k mod m");
  EXPECT_EQ(LastCheck.toStdString(), "Example: k = 31, m = 11: home slot 9");
  QTest::mouseClick(Ui.btnCreateHashTable, Qt::LeftButton);
  ASSERT_TRUE(Fake.Errors.empty());
  EXPECT_EQ(Status(), "Table created: 11 slots, linear probing, formula k mod m, Mark.");
  AddKeys(Homework);
  EXPECT_EQ(SlotKeys(), (std::vector<std::string>{"22", "88", "", "", "4", "15", "28", "17", "59",
                                                  "31", "10"}));

  ChooseFormula(Ui.lstSecondaryHashFunction, "7 - (k mod 7)");
  EXPECT_EQ(LastCheck.toStdString(), "Example: k = 59, m = 11: step 4");
  QTest::mouseClick(Ui.btnCreateHashTable, Qt::LeftButton);
  ASSERT_TRUE(Fake.Errors.empty());
  EXPECT_EQ(Status(),
            "Table created: 11 slots, double hashing (formula 7 - (k mod 7) steps), formula k "
            "mod m, Mark.");
  AddKeys(Homework);
  ASSERT_TRUE(Fake.Errors.empty());
  EXPECT_EQ(SlotKeys(), (std::vector<std::string>{"22", "88", "", "17", "4", "15", "28", "", "59",
                                                  "31", "10"}));
  // The listing shows the step itself: 59 has home 4 and step 7 - 3 = 4.
  EXPECT_EQ(page::SlotLine(W.Table().Page, 8), "[  8]      59 (  4:  4;  2)");
  const QString legend = W.Table().ListingToolTip(QPoint(1, 100000));
  EXPECT_TRUE(legend.contains("Step: 7 - (k mod 7)")) << legend.toStdString();
  EXPECT_TRUE(Find<QLabel>(W, "lblProbePath")->toolTip().contains("Home: k mod m"));
}

TEST_F(HomeworkWindow, AFormulaThatDoesNotParseIsRefusedOnCreateAtItsCharacter) {
  TickFormulas();
  const PageTable *before = W.Table().Page.CurrentTable.get();
  ChooseFormula(Ui.lstPrimaryHashFunction, "(3*k + 5 mod m");
  EXPECT_TRUE(LastCheck.contains("')' expected at character 15")) << LastCheck.toStdString();
  QTest::mouseClick(Ui.btnCreateHashTable, Qt::LeftButton);
  ASSERT_EQ(Fake.Errors.size(), 1u);
  EXPECT_EQ(Fake.Errors[0].Text.toStdString(),
            "Formula '(3*k + 5 mod m': ')' expected at character 15 (its end).");
  EXPECT_EQ(W.Table().Page.CurrentTable.get(), before);
}

TEST_F(HomeworkWindow, AStepOutsideOneToMLessOneFailsTheAddWithTheFormulaAndTheValue) {
  TickFormulas();
  ChooseFormula(Ui.lstPrimaryHashFunction, "k mod m");
  ChooseFormula(Ui.lstSecondaryHashFunction, "k mod 7");
  QTest::mouseClick(Ui.btnCreateHashTable, Qt::LeftButton);
  AddKeys({"14"});
  ASSERT_EQ(Fake.Errors.size(), 1u);
  EXPECT_EQ(Fake.Errors[0].Text.toStdString(),
            "Secondary formula 'k mod 7' gives the step 0 for key 14: a step must be from 1 to 10 "
            "(m - 1).");
  EXPECT_EQ(W.Table().Page.CurrentTable->GetStats().Count, 0u);
}

TEST_F(HomeworkWindow, ACancelledEditorKeepsTheFormula) {
  TickFormulas();
  ChooseFormula(Ui.lstPrimaryHashFunction, "k + 1");
  ChooseFormula(Ui.lstPrimaryHashFunction, "k + 2", false);
  QTest::mouseClick(Ui.btnCreateHashTable, Qt::LeftButton);
  EXPECT_EQ(Status(), "Table created: 11 slots, linear probing, formula k + 1, Mark.");
}

// The exercise as a student does it: the keys typed once into "Add list",
// then each probing in one click with "Keep keys on Create".
TEST_F(HomeworkWindow, AListOfKeysOnceThenEachProbingInOneClick) {
  TickFormulas();
  ChooseFormula(Ui.lstPrimaryHashFunction, "k mod m");
  QTest::mouseClick(Ui.btnCreateHashTable, Qt::LeftButton);
  auto *list = Find<QLineEdit>(W, "edtKeyList");
  list->setText("10 22 31 4 15 28 17 88 59");
  QTest::mouseClick(Find<QPushButton>(W, "btnAddKeyList"), Qt::LeftButton);
  ASSERT_TRUE(Fake.Errors.empty());
  EXPECT_EQ(Status(), "Added 9 of 9 keys from the list.");
  EXPECT_EQ(SlotKeys(), (std::vector<std::string>{"22", "88", "", "", "4", "15", "28", "17", "59",
                                                  "31", "10"}));

  auto *keep = Find<QCheckBox>(W, "chkKeepKeys");
  EXPECT_FALSE(keep->isChecked());
  QTest::mouseClick(keep, Qt::LeftButton);
  ChooseFormula(Ui.lstSecondaryHashFunction, "7 - (k mod 7)");
  QTest::mouseClick(Ui.btnCreateHashTable, Qt::LeftButton);
  ASSERT_TRUE(Fake.Errors.empty());
  EXPECT_EQ(Status(),
            "Table created: 11 slots, double hashing (formula 7 - (k mod 7) steps), formula k "
            "mod m, Mark. 9 keys carried over.");
  EXPECT_EQ(SlotKeys(), (std::vector<std::string>{"22", "88", "", "17", "4", "15", "28", "", "59",
                                                  "31", "10"}));

  // A failing key is named; the keys before it stay.
  list->setText("5 pear 6");
  QTest::keyClick(list, Qt::Key_Return);
  ASSERT_EQ(Fake.Errors.size(), 1u);
  EXPECT_TRUE(Fake.Errors[0].Text.contains("Key 'pear'")) << Fake.Errors[0].Text.toStdString();
  EXPECT_EQ(W.Table().Page.CurrentTable->GetStats().Count, 10u);
}

// A saved file says where its figures came from: the keys file the window
// loaded, its size, and each function's time.
TEST_F(HomeworkWindow, ARunRecordsItsKeysFileAndEachFunctionsTime) {
  QTemporaryDir dir;
  const QString file = dir.filePath("keys.txt");
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("ant bee cat dog eel fox");
  }
  Ui.pgeMain->setCurrentWidget(Ui.shtPerformance);
  Fake.FileAnswer = file;
  QTest::mouseClick(Ui.btnLoadFile, Qt::LeftButton);
  WaitUntilIdle(W);
  Ui.lstPerfHashFunctions->findItems("FNV", Qt::MatchExactly).at(0)->setCheckState(Qt::Checked);
  QTest::mouseClick(Ui.btnStartDistributionTest, Qt::LeftButton);
  WaitUntilIdle(W);
  ASSERT_TRUE(Fake.Errors.empty());
  const std::vector<RunRecord> &runs = W.Performance().KeptResults();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].KeysFile, file.toStdString());
  EXPECT_EQ(runs[0].KeysFileBytes, std::optional<std::uint64_t>(23));
  ASSERT_FALSE(runs[0].Functions.empty());
  for (const FunctionRecord &f : runs[0].Functions) EXPECT_TRUE(f.RunSeconds.has_value()) << f.Name;
  EXPECT_NE(ResultsJson(runs).find("\"keys_file_bytes\": 23"), std::string::npos);
}

// A lecture's chart: linear probing and double hashing on one Load factors
// chart, each named by its settings and drawn in its own line style; unticked,
// a run replaces the lines again.
TEST_F(HomeworkWindow, KeptRunsAreOverlaidOnTheLoadFactorsChart) {
  QTemporaryDir dir;
  QCheckBox *keep = nullptr;
  ASSERT_NO_FATAL_FAILURE(KeepRunsOfFnv(dir, keep));
  const auto sweep = [&](const char *Secondary) {
    Ui.lstPerfSecondaryHashFunction->setCurrentText(Secondary);
    QTest::mouseClick(Ui.btnSweepLoadFactors, Qt::LeftButton);
    WaitUntilIdle(W);
  };
  const auto lines = [&] { return LineStyles("chtLoadSweep"); };
  sweep("None (Linear probing)");
  sweep("DJB2");
  ASSERT_TRUE(Fake.Errors.empty());
  ExpectTwoRunsApart(lines(), "FNV, linear", "FNV, double DJB2");
  // The title states each kept run's settings, a line each.
  const QString title = Find<QChartView>(W, "chtLoadSweep")->chart()->title();
  EXPECT_EQ(title.toStdString(),
            "keys.txt, 300 keys, linear probing<br>keys.txt, 300 keys, double hashing (DJB2)");

  QTest::mouseClick(keep, Qt::LeftButton);
  sweep("None (Linear probing)");
  EXPECT_EQ(lines().size(), 1u);
  EXPECT_TRUE(lines().count("FNV"));
  EXPECT_EQ(Find<QChartView>(W, "chtLoadSweep")->chart()->title().toStdString(),
            "keys.txt, 300 keys, linear probing");
}

// Two distribution tests of other settings kept on Probe counts and Average
// probes: each run's line and bar named by function and settings, the lines
// in styles of their own; the same settings again replace their own line
// only; unticked, a run replaces them all.
TEST_F(HomeworkWindow, KeptRunsAreOverlaidOnTheDistributionCharts) {
  QTemporaryDir dir;
  QCheckBox *keep = nullptr;
  ASSERT_NO_FATAL_FAILURE(KeepRunsOfFnv(dir, keep));
  const auto test = [&](const char *Secondary, const char *Load) {
    Ui.lstPerfSecondaryHashFunction->setCurrentText(Secondary);
    Ui.lstPerfMaxLoadFactor->setCurrentText(Load);
    QTest::mouseClick(Ui.btnStartDistributionTest, Qt::LeftButton);
    WaitUntilIdle(W);
  };
  const auto lines = [&] { return LineStyles("chtProbeCounts"); };
  const auto bars = [&] { return BarNames("chtAverageProbes"); };
  test("None (Linear probing)", "0.500");
  test("DJB2", "0.900");
  ASSERT_TRUE(Fake.Errors.empty());
  ExpectTwoRunsApart(lines(), "FNV, linear, LF 0.50", "FNV, double DJB2, LF 0.89");
  // Read from the top in the runs' order.
  EXPECT_EQ(bars(), QStringList({"FNV, double DJB2, LF 0.89", "FNV, linear, LF 0.50"}));

  test("DJB2", "0.900");
  EXPECT_EQ(lines().size(), 2u);
  EXPECT_EQ(bars().size(), 2);

  QTest::mouseClick(keep, Qt::LeftButton);
  test("None (Linear probing)", "0.500");
  EXPECT_EQ(lines().size(), 1u);
  EXPECT_TRUE(lines().count("FNV"));
  EXPECT_EQ(bars(), QStringList({"FNV"}));
}

// Speed runs of two key lengths kept on the Speed chart, each bar named by
// the run's settings.
TEST_F(HomeworkWindow, KeptRunsAreOverlaidOnTheSpeedChart) {
  QTemporaryDir dir;
  QCheckBox *keep = nullptr;
  ASSERT_NO_FATAL_FAILURE(KeepRunsOfFnv(dir, keep));
  Ui.lstIterations->setEditText("1000");
  for (const char *length : {"8", "16"}) {
    Ui.lstKeyLength->setEditText(length);
    QTest::mouseClick(Ui.btnStartPerformanceTest, Qt::LeftButton);
    WaitUntilIdle(W);
  }
  ASSERT_TRUE(Fake.Errors.empty());
  EXPECT_EQ(BarNames("chtSpeed"), QStringList({"FNV, key length 16, 1000 iterations",
                                               "FNV, key length 8, 1000 iterations"}));
}

// "Save chart..." asks for the picture's size, the chart's on-screen size
// first, and writes a PNG of that many pixels at that resolution.
class SizedDialogs final : public FakeDialogs {
 public:
  std::optional<PictureSize> Offered;
  std::optional<PictureSize> Answer;  // none: the user cancels
  bool GetPictureSize(QWidget *, PictureSize &Size) override {
    Offered = Size;
    if (!Answer) return false;
    Size = *Answer;
    return true;
  }
};

TEST_F(HomeworkWindow, SaveChartAsksForThePicturesSize) {
  SizedDialogs dialogs;
  SetAppDialogs(&dialogs);
  QTemporaryDir dir;
  const QString keys = dir.filePath("keys.txt");
  {
    QFile out(keys);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("ant bee cat dog eel fox gnu hen owl pig");
  }
  Ui.pgeMain->setCurrentWidget(Ui.shtPerformance);
  dialogs.FileAnswer = keys;
  QTest::mouseClick(Ui.btnLoadFile, Qt::LeftButton);
  WaitUntilIdle(W);
  Ui.lstPerfHashFunctions->findItems("FNV", Qt::MatchExactly).at(0)->setCheckState(Qt::Checked);
  QTest::mouseClick(Ui.btnSweepLoadFactors, Qt::LeftButton);
  WaitUntilIdle(W);
  auto *view = Find<QChartView>(W, "chtLoadSweep");
  Ui.pgeCharts->setCurrentWidget(view);

  const QString cancelled = dir.filePath("cancelled.png");
  dialogs.SaveAnswer = cancelled;
  QTest::mouseClick(Ui.btnSaveChart, Qt::LeftButton);
  ASSERT_TRUE(dialogs.Offered.has_value());
  EXPECT_EQ(dialogs.Offered->Width, view->width());
  EXPECT_EQ(dialogs.Offered->Height, view->height());
  EXPECT_EQ(dialogs.Offered->Dpi, view->logicalDpiX());
  EXPECT_FALSE(QFile::exists(cancelled));

  const QString slide = dir.filePath("slide.png");
  dialogs.SaveAnswer = slide;
  dialogs.Answer = PictureSize{1600, 1000, 192};
  QTest::mouseClick(Ui.btnSaveChart, Qt::LeftButton);
  ASSERT_TRUE(dialogs.Errors.empty());
  const QImage saved(slide);
  EXPECT_EQ(saved.size(), QSize(1600, 1000));
  EXPECT_NEAR(saved.dotsPerMeterX() * 0.0254, 192.0, 1.0);
  SetAppDialogs(&Fake);
}

}  // namespace
