#pragma once
// The page "Hash function performance": the check list of functions, the speed
// test, the distribution test with its keys file, and the output pane. The
// tests themselves live in perf/ and run on a thread of their own; the
// handlers read the controls, keep the running flags and buttons right, start
// the work and take its lines and its end on the window's thread.

#include "ui/Handlers.h"

#include "perf/BackgroundRun.h"
#include "perf/DistributionRun.h"
#include "perf/KeyLengthSweep.h"
#include "perf/KeyStore.h"
#include "perf/PerfIO.h"
#include "perf/RunResults.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ByteSource;
class ChartedRecords;
class ChartsPanel;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTimer;
class ProgressIndicator;
class ResultsSink;
class TablePage;

// What a distribution run hands to the first page, kept until the run ends:
// the first page is the window's alone and takes only the last table.
struct FirstPageTables {
  bool Begun = false;                // a function's test began
  HashFunction Secondary = nullptr;  // of the last function begun
  TableHandover Dump;                // the last table dumped; Table null: none

  void Keep(TableHandover &&Handed) {
    Begun = true;
    Secondary = Handed.Secondary;
    if (Handed.Table) Dump = std::move(Handed);
  }
};

class PerformancePage : public QWidget {
  Q_OBJECT

 public:
  // Puts itself on Pages as the next tab. StatusBar is the window's (it shows
  // the keys file name and the progress of long work); FirstPage is the page
  // a distribution test hands its tables to; TraceHook is the window's.
  PerformancePage(QTabWidget &Pages, QStatusBar &StatusBar, TablePage &FirstPage,
                  const HandlerTraceHook &TraceHook);
  ~PerformancePage() override;

  // --- State -------------------------------------------------------------------
  // The button reads "Stop"; cleared at once by a click on it.
  bool PerformanceTestRunning = false;
  bool DistributionTestRunning = false;
  bool LoadFactorSweepRunning = false;
  bool KeyLengthSweepRunning = false;  // the key-length sweep's button reads "Stop"
  // How the key-length sweep times each point (shorter in tests).
  CallTimingSettings KeyLengthSweepTiming;
  std::string KeysFileName;
  // The keys of the last file loaded.
  [[nodiscard]] const KeyStore &LoadedKeys() const noexcept { return *Keys; }
  // Keys as if loaded from a file (benchmarks); only while no work runs.
  void SetLoadedKeys(KeyStore Loaded);
  // Opens the keys file the user chose; null: "Unable to open file:". Tests
  // put a source of their own here.
  std::function<std::unique_ptr<ByteSource>(const std::string &FileName)> OpenKeysFile;

  // Every run since the output was last cleared, as data.
  [[nodiscard]] const std::vector<RunRecord> &KeptResults() const noexcept { return Kept.Runs; }

  // A test or keys load is under way on its thread, or its end has not yet
  // been shown (also after a Stop click, until the work has noticed it).
  [[nodiscard]] bool WorkRunning() const noexcept { return Runner.Busy(); }

  // --- Start-up ------------------------------------------------------------------
  // The function lists from the catalogue; the load factors as the table page's.
  void FillSettingsLists(const QStringList &MaxLoadFactors);
  // The modern functions at the end of the check list and the secondary list,
  // or not. Taken off, they are no longer ticked, also for a run under way.
  void ShowModernHashFunctions(bool On);
  // Frameless panels.
  void FinishLayout();
  // The charts' texts follow the tool bar's font size.
  void SetChartFontSize(int Points);

  // Asks the running test or load to stop, waits for its thread and shows
  // what it left: its last lines, the buttons idle, its keys or its table.
  void StopWork();

  // --- Handlers --------------------------------------------------------------------
  void btnSelectAllClick();
  void btnClearAllClick();
  void btnStartPerformanceTestClick();
  void btnStartDistributionTestClick();
  void btnSweepLoadFactorsClick();
  void btnSweepKeyLengthsClick();
  void btnLoadFileClick();
  void ledtKeysFilenameChange();
  void chkShowDistributionsClick();
  void btnClearResultsClick();
  void btnSaveResultsClick();
  void btnSaveChartClick();
  void chkWordWrapClick();
  void btnFontClick();
  void UpdateTestButtons();
  // Disabled with nothing to save: an empty pane, an empty chart on display.
  void UpdateSaveButtons();

 private:
  friend class ResultsSink;

  void BuildChoicePanel();
  void BuildResultsPanel();
  void ConnectEvents();
  // Copies the ticks and check boxes a run reads into the atomics it reads them from.
  void SyncRunControls();
  // The pane, the kept results and the charts emptied together.
  void ClearOutput();
  // Writes Bytes to the file the user named; an error box if it cannot.
  void SaveFile(const QString &FileName, const QByteArray &Bytes);
  // Starts Work on the runner. Activity non-empty: a progress indicator with
  // that text, redrawn from the work's progress ten times a second. Work may
  // outlive the page (BackgroundRun.h): it holds what it uses itself and
  // never captures the page.
  void StartRun(BackgroundRun::Work Work, BackgroundRun::Finish Finish, const QString &Activity);
  // The page's side of the end of a run, also of one left behind: no
  // progress, no running flags, the buttons idle, the cursor back.
  void EndRun();
  // The runner's wake-up, on the window's thread: the lines waiting and, at
  // the end, the run's Finish.
  void DeliverRun();
  void ShowProgress();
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
  QCheckBox *chkDetailedTiming;
  QPushButton *btnSweepKeyLengths;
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
  QCheckBox *chkSkipDuplicates;
  QCheckBox *chkDumpTable;
  QCheckBox *chkShowDistributions;
  QCheckBox *chkIncludePercentages;
  QCheckBox *chkShowProbeNumber;
  QCheckBox *chkCompareUniform;
  QPushButton *btnSweepLoadFactors;
  QFrame *pnlResults;
  QSplitter *splResults;  // the pane above, the charts below
  QPlainTextEdit *mmoResults;
  ChartsPanel *pgeCharts;
  QFrame *pnlResultsBottom;
  QPushButton *btnClearResults;
  QPushButton *btnSaveResults;
  QPushButton *btnSaveChart;
  QPushButton *btnFont;
  QCheckBox *chkWordWrap;
  QCheckBox *chkClearBetween;

  // What a run reads of the controls, kept current as the user changes them,
  // and the keys it tests: shared with the runs, which may outlive the page.
  std::shared_ptr<FunctionTicks> Ticks;
  std::shared_ptr<DistributionControls> Controls;
  std::shared_ptr<const KeyStore> Keys;    // never null
  bool WaitCursor = false;                 // a keys load set the busy cursor
  std::unique_ptr<ResultsSink> RunOutput;  // one per run: it may hold an empty first line
  RunList Kept;
  FirstPageTables Tables;                   // of the current run, for its end
  std::unique_ptr<ChartedRecords> Charted;  // into Kept, pgeCharts and Tables
  std::unique_ptr<ProgressIndicator> Progress;
  QTimer *ProgressTimer;
  // Last: stopped and joined before anything the work uses goes.
  BackgroundRun Runner;
};
