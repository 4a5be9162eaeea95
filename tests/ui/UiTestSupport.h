#pragma once
// Shared set-up of the window tests: one application object for the whole test
// program (created before the first test, offscreen under ctest), the window's
// controls found by name, and a fake of the window's dialogs that records
// instead of blocking.

#include "ui/OAHashTableMain.h"

#include "ui/Dialogs.h"
#include "ui/PerformancePage.h"
#include "ui/SlotListView.h"
#include "ui/SlotwiseApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

class SlotwiseAppEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    RegisterFontSubstitutions();
    static int argc = 1;
    static char name[] = "slotwise_ui_test";
    static char *argv[] = {name, nullptr};
    App = std::make_unique<SlotwiseApplication>(argc, argv);
  }
  void TearDown() override { App.reset(); }

 private:
  std::unique_ptr<SlotwiseApplication> App;
};

inline testing::Environment *const SlotwiseAppEnvironmentInstance =
    testing::AddGlobalTestEnvironment(new SlotwiseAppEnvironment);

// The window's control of that objectName and kind; a missing one fails the test.
template <typename W = QWidget>
W *Find(const QObject &window, const char *name) {
  auto *widget = window.findChild<W *>(QLatin1String(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

// The window with every page built, also those whose tab has not been in
// front yet.
inline const QObject &WithAllPages(TOAHashMain &Window) {
  Window.BuildAllPages();
  return Window;
}

// The window's controls that tests use, each found by its objectName: tests
// depend on the names and kinds of the controls, not on which part of the
// window owns them, nor on when that part is built.
struct WindowControls {
  explicit WindowControls(TOAHashMain &Of) : Window(WithAllPages(Of)) {}
  const QObject &Window;

  // Tool bar
  QToolBar *barToolBar = Find<QToolBar>(Window, "barToolBar");
  QToolButton *btnAddSelectedKeys = Find<QToolButton>(Window, "btnAddSelectedKeys");
  QToolButton *btnDeleteSelectedEntries = Find<QToolButton>(Window, "btnDeleteSelectedEntries");
  QLineEdit *edtDisplayColumns = Find<QLineEdit>(Window, "edtDisplayColumns");
  QSpinBox *spnDisplayColumns = Find<QSpinBox>(Window, "spnDisplayColumns");
  QCheckBox *chkHighlightKey = Find<QCheckBox>(Window, "chkHighlightKey");
  QCheckBox *chkOwnerDraw = Find<QCheckBox>(Window, "chkOwnerDraw");
  QCheckBox *chkUseSequentialKeys = Find<QCheckBox>(Window, "chkUseSequentialKeys");
  QLineEdit *edtFontSize = Find<QLineEdit>(Window, "edtFontSize");
  QSpinBox *spnFontSize = Find<QSpinBox>(Window, "spnFontSize");
  QCheckBox *chkBold = Find<QCheckBox>(Window, "chkBold");
  QCheckBox *chkModernHashFunctions = Find<QCheckBox>(Window, "chkModernHashFunctions");
  // Pages
  QTabWidget *pgeMain = Find<QTabWidget>(Window, "pgeMain");
  QWidget *shtHashTable = Find<QWidget>(Window, "shtHashTable");
  QWidget *shtPerformance = Find<QWidget>(Window, "shtPerformance");
  // Table page
  QLabel *lblKeyHash = Find<QLabel>(Window, "lblKeyHash");
  QComboBox *lstInitialTableSize = Find<QComboBox>(Window, "lstInitialTableSize");
  QComboBox *lstMaxLoadFactor = Find<QComboBox>(Window, "lstMaxLoadFactor");
  QComboBox *lstGrowthFactor = Find<QComboBox>(Window, "lstGrowthFactor");
  QRadioButton *radMark = Find<QRadioButton>(Window, "radMark");
  QRadioButton *radPack = Find<QRadioButton>(Window, "radPack");
  QComboBox *lstPrimaryHashFunction = Find<QComboBox>(Window, "lstPrimaryHashFunction");
  QComboBox *lstSecondaryHashFunction = Find<QComboBox>(Window, "lstSecondaryHashFunction");
  QPushButton *btnCreateHashTable = Find<QPushButton>(Window, "btnCreateHashTable");
  QPushButton *btnClearTable = Find<QPushButton>(Window, "btnClearTable");
  QLineEdit *edtAddDeleteKey = Find<QLineEdit>(Window, "edtAddDeleteKey");
  QPushButton *btnAddKey = Find<QPushButton>(Window, "btnAddKey");
  QPushButton *btnDeleteKey = Find<QPushButton>(Window, "btnDeleteKey");
  QPushButton *btnFindKey = Find<QPushButton>(Window, "btnFindKey");
  QFrame *pnlStatistics = Find<QFrame>(Window, "pnlStatistics");
  QLabel *lblAveProbes = Find<QLabel>(Window, "lblAveProbes");
  QLabel *lblTableSize = Find<QLabel>(Window, "lblTableSize");
  QLabel *lblItemCount = Find<QLabel>(Window, "lblItemCount");
  QLabel *lblLoadFactor = Find<QLabel>(Window, "lblLoadFactor");
  QListWidget *lstKeys = Find<QListWidget>(Window, "lstKeys");
  SlotListView *lstHashTable = Find<SlotListView>(Window, "lstHashTable");
  // Performance page
  QListWidget *lstPerfHashFunctions = Find<QListWidget>(Window, "lstPerfHashFunctions");
  QPushButton *btnSelectAll = Find<QPushButton>(Window, "btnSelectAll");
  QPushButton *btnClearAll = Find<QPushButton>(Window, "btnClearAll");
  QComboBox *lstKeyLength = Find<QComboBox>(Window, "lstKeyLength");
  QComboBox *lstIterations = Find<QComboBox>(Window, "lstIterations");
  QPushButton *btnStartPerformanceTest = Find<QPushButton>(Window, "btnStartPerformanceTest");
  QCheckBox *chkDetailedTiming = Find<QCheckBox>(Window, "chkDetailedTiming");
  QPushButton *btnSweepKeyLengths = Find<QPushButton>(Window, "btnSweepKeyLengths");
  QComboBox *lstPerfMaxLoadFactor = Find<QComboBox>(Window, "lstPerfMaxLoadFactor");
  QPushButton *btnStartDistributionTest = Find<QPushButton>(Window, "btnStartDistributionTest");
  QComboBox *lstPerfSecondaryHashFunction = Find<QComboBox>(Window, "lstPerfSecondaryHashFunction");
  QLineEdit *ledtKeysFilename = Find<QLineEdit>(Window, "ledtKeysFilename");
  QPushButton *btnLoadFile = Find<QPushButton>(Window, "btnLoadFile");
  QComboBox *lstMaxKeys = Find<QComboBox>(Window, "lstMaxKeys");
  QCheckBox *chkSkipDuplicates = Find<QCheckBox>(Window, "chkSkipDuplicates");
  QCheckBox *chkDumpTable = Find<QCheckBox>(Window, "chkDumpTable");
  QCheckBox *chkShowDistributions = Find<QCheckBox>(Window, "chkShowDistributions");
  QCheckBox *chkIncludePercentages = Find<QCheckBox>(Window, "chkIncludePercentages");
  QCheckBox *chkShowProbeNumber = Find<QCheckBox>(Window, "chkShowProbeNumber");
  QCheckBox *chkCompareUniform = Find<QCheckBox>(Window, "chkCompareUniform");
  QPushButton *btnSweepLoadFactors = Find<QPushButton>(Window, "btnSweepLoadFactors");
  QComboBox *lstKeySet = Find<QComboBox>(Window, "lstKeySet");
  QComboBox *lstSamples = Find<QComboBox>(Window, "lstSamples");
  QPushButton *btnStartQualityTest = Find<QPushButton>(Window, "btnStartQualityTest");
  QPlainTextEdit *mmoResults = Find<QPlainTextEdit>(Window, "mmoResults");
  QPushButton *btnClearResults = Find<QPushButton>(Window, "btnClearResults");
  QPushButton *btnSaveResults = Find<QPushButton>(Window, "btnSaveResults");
  QPushButton *btnSaveChart = Find<QPushButton>(Window, "btnSaveChart");
  QTabWidget *pgeCharts = Find<QTabWidget>(Window, "pgeCharts");
  QPushButton *btnFont = Find<QPushButton>(Window, "btnFont");
  QCheckBox *chkWordWrap = Find<QCheckBox>(Window, "chkWordWrap");
  QCheckBox *chkClearBetween = Find<QCheckBox>(Window, "chkClearBetween");
  // Reference pages
  QPlainTextEdit *mmoHashFunctions = Find<QPlainTextEdit>(Window, "mmoHashFunctions");
  QPlainTextEdit *mmoInformation = Find<QPlainTextEdit>(Window, "mmoInformation");
  QPlainTextEdit *mmoToDo = Find<QPlainTextEdit>(Window, "mmoToDo");
  QPlainTextEdit *mmoProbeCounts = Find<QPlainTextEdit>(Window, "mmoProbeCounts");
  // Status bar
  QStatusBar *barStatus = Find<QStatusBar>(Window, "barStatus");
};

// The performance page's tests and keys loads run on a thread of their own:
// a click on Start returns at once. Processes the window's events, as its
// event loop would, until the work has ended and its end has been shown.
inline bool WaitUntilIdle(TOAHashMain &Window, int TimeoutMs = 120000) {
  const bool idle = QTest::qWaitFor([&] { return !Window.Performance().WorkRunning(); }, TimeoutMs);
  EXPECT_TRUE(idle) << "the work did not end";
  return idle;
}

// Records every box; answers the file and font dialogs as told.
class FakeDialogs : public Dialogs {
 public:
  struct Error {
    QString Title;
    QString Text;
  };
  std::vector<Error> Errors;
  QString FileAnswer;          // empty: the user cancels
  bool FontConfirmed = false;  // false: the user cancels
  QFont FontAnswer;            // chosen when confirmed
  int FileRequests = 0;
  int FontRequests = 0;
  QString SaveAnswer;        // empty: the user cancels
  QString SaveFilter;        // the filter the user picks; empty: the first offered
  QString SaveFiltersAsked;  // what the last save dialog offered
  int SaveRequests = 0;
  QStringList ReplaceAsked;       // the existing files the user was asked to replace
  bool ReplaceConfirmed = false;  // false: the user keeps the file

  void ShowError(QWidget *, const QString &title, const QString &text) override {
    Errors.push_back({title, text});
  }
  QString GetOpenFileName(QWidget *) override {
    ++FileRequests;
    return FileAnswer;
  }
  bool GetFont(QWidget *, QFont &font) override {
    ++FontRequests;
    if (!FontConfirmed) {
      font = FontAnswer;  // a cancelled dialog may have changed its choices
      return false;
    }
    font = FontAnswer;
    return true;
  }
  bool ConfirmReplace(QWidget *, const QString &fileName) override {
    ReplaceAsked << fileName;
    return ReplaceConfirmed;
  }
  QString GetSaveFileName(QWidget *, const QString &filters, QString &selectedFilter) override {
    ++SaveRequests;
    SaveFiltersAsked = filters;
    selectedFilter =
        SaveFilter.isEmpty() ? filters.section(QStringLiteral(";;"), 0, 0) : SaveFilter;
    return SaveAnswer;
  }
};

// Installs a FakeDialogs for the lifetime of the fixture.
class WithFakeDialogs : public testing::Test {
 protected:
  WithFakeDialogs() { SetAppDialogs(&Fake); }
  ~WithFakeDialogs() override { SetAppDialogs(nullptr); }
  FakeDialogs Fake;
};
