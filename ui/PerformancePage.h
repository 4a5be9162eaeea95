#pragma once
// The page "Hash function performance": the check list of functions, the speed
// test, the distribution test with its keys file, and the output pane. The
// tests themselves live in perf/; the handlers read the controls, keep the
// running flags and buttons right, and hand the work over through the
// adapters of PerfAdapters.h.

#include "Handlers.h"
#include "KeyStore.h"

#include <QStringList>
#include <QWidget>

#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class TablePage;

class PerformancePage : public QWidget {
  Q_OBJECT

 public:
  // Puts itself on Pages as the next tab. StatusBar is the window's (it shows
  // the keys file name and the progress of long work); FirstPage is the page
  // a distribution test hands its tables to; TraceHook is the window's.
  PerformancePage(QTabWidget &Pages, QStatusBar &StatusBar, TablePage &FirstPage,
                  const HandlerTraceHook &TraceHook);

  // --- State -------------------------------------------------------------------
  bool PerformanceTestRunning = false;
  bool DistributionTestRunning = false;
  bool PerformanceTestStop = false;
  bool DistributionTestStop = false;
  std::string KeysFileName;
  KeyStore LoadedKeys;
  bool KeysLoadStop = false;  // closing the window asks a running keys load to stop

  // --- Start-up ------------------------------------------------------------------
  // The function lists from the catalogue; the load factors as the table page's.
  void FillSettingsLists(const QStringList &MaxLoadFactors);
  // Frameless panels.
  void FinishLayout();

  // Asks every running test and load to stop at its next check.
  void StopWork();

  // --- Handlers --------------------------------------------------------------------
  void btnSelectAllClick();
  void btnClearAllClick();
  void btnStartPerformanceTestClick();
  void btnStartDistributionTestClick();
  void btnLoadFileClick();
  void ledtKeysFilenameChange();
  void chkShowDistributionsClick();
  void btnClearResultsClick();
  void chkWordWrapClick();
  void btnFontClick();
  void UpdateTestButtons();

 private:
  friend class ResultsSink;
  friend class PerfFunctionChoice;
  friend class DistributionWindowHost;

  void BuildChoicePanel();
  void BuildResultsPanel();
  void ConnectEvents();
  void TraceHandler(const char *Name) const { ::TraceHandler(Trace, Name); }

  QStatusBar &Status;
  TablePage &Table;
  const HandlerTraceHook &Trace;

  QFrame *pnlPerfLeft;
  QLabel *Label1;
  QListWidget *lstPerfHashFunctions;  // checkable items
  QPushButton *btnSelectAll;
  QPushButton *btnClearAll;
  QGroupBox *grpPerformance;
  QLabel *Label2;
  QComboBox *lstKeyLength;
  QLabel *Label3;
  QComboBox *lstIterations;
  QPushButton *btnStartPerformanceTest;
  QGroupBox *grpDistribution;
  QLabel *Label4;
  QComboBox *lstPerfMaxLoadFactor;
  QPushButton *btnStartDistributionTest;
  QLabel *Label5;
  QComboBox *lstPerfSecondaryHashFunction;
  QLabel *ledtKeysFilenameLabel;  // the labelled edit's label, above it
  QLineEdit *ledtKeysFilename;
  QPushButton *btnLoadFile;
  QLabel *Label6;
  QComboBox *lstMaxKeys;
  QCheckBox *chkDumpTable;
  QCheckBox *chkShowDistributions;
  QCheckBox *chkIncludePercentages;
  QCheckBox *chkShowProbeNumber;
  QFrame *pnlResults;
  QPlainTextEdit *mmoResults;
  QFrame *pnlResultsBottom;
  QPushButton *btnClearResults;
  QPushButton *btnFont;
  QCheckBox *chkWordWrap;
  QCheckBox *chkClearBetween;
};
