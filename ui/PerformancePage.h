#pragma once
// The page "Hash function performance": the check list of functions, the speed
// test, the distribution test with its keys file, and the output pane. The
// tests themselves live in perf/ and run on a thread of their own; the page
// reads the controls, keeps which run is going and the buttons right, starts
// the work and takes what it puts out, in order, on the window's thread.

#include "ui/Handlers.h"
#include "ui/PerfAdapters.h"

#include "perf/BackgroundRun.h"
#include "perf/CallTiming.h"
#include "perf/DistributionRun.h"
#include "perf/KeyStore.h"
#include "perf/PerfIO.h"
#include "perf/RunResults.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ByteSource;
class ChoicePanel;
class DistributionGroup;
class QualityGroup;
class QFrame;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTimer;
class ResultsPanel;
class SpeedGroup;
class TablePage;

class PerformancePage : public QWidget {
  Q_OBJECT

 public:
  // Puts itself on Pages as the next tab, still empty (see Build). StatusBar
  // is the window's (it shows the keys file name and the progress of long
  // work); FirstPage is the page a distribution test hands its tables to;
  // TraceHook is the window's.
  PerformancePage(QTabWidget &Pages, QStatusBar &StatusBar, TablePage &FirstPage,
                  const HandlerTraceHook &TraceHook);
  ~PerformancePage() override;

  // --- State -------------------------------------------------------------------
  // The run whose button reads "Stop"; none once a click on it has stopped the
  // run and shown its last lines, and during a keys load.
  [[nodiscard]] std::optional<RunKind> RunningKind() const noexcept { return Going; }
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
  // Called on a run's thread before its work begins, if set. Tests hold a run
  // there to change the controls before the run first reads them, which on
  // many cores it does for every function at once.
  std::function<void()> BeforeRunWork;

  // Every run since the output was last cleared, as data.
  [[nodiscard]] const std::vector<RunRecord> &KeptResults() const noexcept { return Kept.Runs; }

  // A test or keys load is under way on its thread, or its end has not yet
  // been shown.
  [[nodiscard]] bool WorkRunning() const noexcept { return Runner.Busy(); }

  // --- Start-up ------------------------------------------------------------------
  // The page's controls. Until they are built the tab holds an empty page, and
  // nothing but the state above may be used.
  [[nodiscard]] bool Built() const noexcept { return Choice != nullptr; }
  void Build();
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

  // The run buttons' captions and states for the run going (RunningKind).
  void UpdateTestButtons();
  // Disabled with nothing to save: an empty pane, an empty chart on display.
  void UpdateSaveButtons();

 private:
  friend struct PerformancePageProbe;  // tests/ui/PerfPageProbe.h

  // One kind of run as the page starts it: its button, the caption the
  // button reads while nothing runs ("Stop" while its run goes), the name
  // its clicks are traced with, the progress indicator's text (none for
  // null), and what reads the settings and makes the work.
  struct RunEntry {
    RunKind Kind;
    QPushButton *Button;
    const char *Caption;
    const char *Handler;
    const char *Activity;
    // Reads and checks the settings (it may throw before anything changed),
    // and may stop a run still ending first; the work, or none when there is
    // nothing to run.
    BackgroundRun::Work (PerformancePage::*Prepare)();
  };

  // --- Handlers --------------------------------------------------------------------
  void btnSelectAllClick();
  void btnClearAllClick();
  void btnLoadFileClick();
  void ledtKeysFilenameChange();
  void chkShowDistributionsClick();
  void btnClearResultsClick();
  void btnSaveResultsClick();
  void btnSaveChartClick();
  void chkWordWrapClick();
  void btnFontClick();
  // The click on a run's button: starts that run, or stops it while it goes.
  void StartOrStop(RunKind Kind);

  // --- The runs' settings and work ----------------------------------------------------
  BackgroundRun::Work PrepareSpeedTest();
  BackgroundRun::Work PrepareDistributionTest();
  BackgroundRun::Work PrepareLoadFactorSweep();
  BackgroundRun::Work PrepareKeyLengthSweep();
  BackgroundRun::Work PrepareQualityTest();

  void ConnectEvents();
  // Copies the ticks and check boxes a run reads into the atomics it reads them from.
  void SyncRunControls();
  // The pane, the kept results and the charts emptied together.
  void ClearOutput();
  // Asks for a name to save under in one of Suffixes' formats: false when the
  // user cancels, or keeps the existing file that the extension added names.
  bool ChooseSaveName(const QString &Filters, const QStringList &Suffixes, QString &Name,
                      QString &Format);
  // Writes Bytes to the file the user named; an error box if it cannot.
  void SaveFile(const QString &FileName, const QByteArray &Bytes);
  // Starts Work on the runner. Activity non-empty: a progress indicator with
  // that text, redrawn from the work's progress ten times a second. Work may
  // outlive the page (BackgroundRun.h): it holds what it uses itself and
  // never captures the page.
  void StartRun(BackgroundRun::Work Work, BackgroundRun::Finish Finish, const QString &Activity);
  // A test's end: the first page takes the run's last table, then a failure
  // goes to the error report.
  void FinishTest(std::exception_ptr Failure);
  // The page's side of the end of a run, also of one left behind: no
  // progress, no run going, the buttons idle, the cursor back.
  void EndRun();
  // The runner's wake-up, on the window's thread: the items waiting and, at
  // the end, the run's Finish.
  void DeliverRun();
  void ShowProgress();

  QStatusBar &Status;
  TablePage &Table;
  const HandlerTraceHook &Trace;

  ChoicePanel *Choice = nullptr;                // pnlPerfLeft: the functions and both tests' groups
  QListWidget *lstPerfHashFunctions = nullptr;  // Choice's, as are the two groups
  SpeedGroup *grpPerformance = nullptr;
  DistributionGroup *grpDistribution = nullptr;
  QualityGroup *grpQuality = nullptr;
  ResultsPanel *Results = nullptr;  // pnlResults: the pane, the charts and their buttons

  std::vector<RunEntry> Runs;  // every kind of run, in the order of their buttons
  std::optional<RunKind> Going;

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
  QTimer *ProgressTimer = nullptr;
  // Last: stopped and joined before anything the work uses goes.
  BackgroundRun Runner;
};
