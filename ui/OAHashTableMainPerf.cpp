// Handlers of the page "Hash function performance". The tests themselves live
// in perf/; these read the controls, keep the running flags and buttons
// right, and hand the work over through the adapters of PerfAdapters.h.

#include "PerfAdapters.h"

#include "Dialogs.h"
#include "KeysFile.h"
#include "SlotwiseApplication.h"
#include "SpeedRun.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

namespace {

// Takes the text shown in the box rather than an index, so a value typed into an editable box is
// read just like one picked from its list.
std::string Text(const QComboBox *Box) { return Box->currentText().toStdString(); }

void SetAllTicks(QListWidget *List, Qt::CheckState State) {
  for (int i = 0; i < List->count(); ++i) List->item(i)->setCheckState(State);
}

}  // namespace

void TOAHashMain::btnSelectAllClick() {
  TraceHandler("btnSelectAllClick");
  SetAllTicks(lstPerfHashFunctions, Qt::Checked);
}

void TOAHashMain::btnClearAllClick() {
  TraceHandler("btnClearAllClick");
  SetAllTicks(lstPerfHashFunctions, Qt::Unchecked);
}

// One button starts and stops the test. The test runs inside this handler while the pump lets
// events through, so the click on "Stop" arrives as a second, nested call: it sets the flag and
// returns, and the outer call ends when the test next looks at that flag.
void TOAHashMain::btnStartPerformanceTestClick() {
  TraceHandler("btnStartPerformanceTestClick");
  if (PerformanceTestRunning) {  // the button reads "Stop"
    PerformanceTestStop = true;
    PerformanceTestRunning = false;
    UpdateTestButtons();
    return;
  }
  // Typed settings are checked before anything is written or changed.
  const SpeedSettings settings = ParseSpeedSettings(Text(lstKeyLength), Text(lstIterations));

  // The previous run left this flag true, as the guard below sets it on every exit; without the
  // reset a new run would be told to stop at its first check.
  PerformanceTestStop = false;
  PerformanceTestRunning = true;
  UpdateTestButtons();
  // Runs on normal return and on an exception alike. Being declared before the sink, the pump and
  // the stop flag's wrapper, it is destroyed after them, so the buttons change back once the run's
  // helpers are gone.
  const OnExit restore([this] {
    PerformanceTestStop = true;
    PerformanceTestRunning = false;
    UpdateTestButtons();
  });
  if (chkClearBetween->isChecked()) mmoResults->clear();

  ResultsSink sink(*this);
  SteadyClock time;
  WindowPump pump;
  const StopFlag stop(PerformanceTestStop);
  SpeedTestIO io{sink, time, pump, stop};
  RunPerformanceTest(PerfFunctionChoice(*this), settings, io);
}

// Works like the performance test's handler, with its own pair of flags, but it needs loaded keys
// first.
void TOAHashMain::btnStartDistributionTestClick() {
  TraceHandler("btnStartDistributionTestClick");
  if (DistributionTestRunning) {  // the button reads "Stop"
    DistributionTestStop = true;
    DistributionTestRunning = false;
    UpdateTestButtons();
    return;
  }
  // Tested before any flag changes, so this exit has nothing to restore. It also means the key
  // count given to the parser below is at least 1.
  if (LoadedKeys.empty()) {
    ResultsSink(*this).AppendLine(NoFileLine);
    return;
  }
  const DistributionSettings settings =
      ParseDistributionSettings(Text(lstMaxKeys), Text(lstPerfMaxLoadFactor), LoadedKeys.size());

  DistributionTestStop = false;
  DistributionTestRunning = true;
  UpdateTestButtons();
  const OnExit restore([this] {
    DistributionTestStop = true;
    DistributionTestRunning = false;
    UpdateTestButtons();
  });
  if (chkClearBetween->isChecked()) mmoResults->clear();

  // A box with nothing selected reports -1, which the later cast to std::size_t would turn into a
  // huge index; -1 becomes 0, while 2 stays 2.
  const int secondary = std::max(lstPerfSecondaryHashFunction->currentIndex(), 0);
  DistributionWindowHost host(*this);
  ResultsSink sink(*this);
  ProgressIndicator progress(*this, QStringLiteral("Distribution test"));
  // The pump keeps a pointer to the indicator, so the indicator is declared first and outlives it.
  WindowPump pump(&progress);
  const StopFlag stop(DistributionTestStop);
  DistributionIO io{host, sink, pump, stop};
  RunDistributionTest(LoadedKeys, settings, static_cast<std::size_t>(secondary), io);
}

void TOAHashMain::btnLoadFileClick() {
  TraceHandler("btnLoadFileClick");
  const QString name = AppDialogs().GetOpenFileName(this);
  // A cancelled dialog gives an empty name, and the keys and file name from the last load stay in
  // place.
  if (name.isEmpty()) return;
  KeysFileName = name.toLocal8Bit().toStdString();
  ledtKeysFilename->setText(name);
  // The old keys go before the new file is opened: after a failed open, a failed read or a stopped
  // load the list is empty, and the distribution test answers with NoFileLine.
  LoadedKeys.clear();

  const std::unique_ptr<KeysFileSource> source = KeysFileSource::Open(KeysFileName);
  if (!source) {
    AppDialogs().ShowError(
        this, ErrorBoxTitle(),
        QStringLiteral("Unable to open file:\n\n") + name + QStringLiteral("\n"));
    return;
  }

  // Override cursors form a stack, so this call needs exactly one restore; the guard below gives
  // it, also on the early return after a read error. Both start buttons are off so that no test
  // begins while keys are being loaded.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  btnStartPerformanceTest->setEnabled(false);
  btnStartDistributionTest->setEnabled(false);
  btnLoadFile->setEnabled(false);
  KeysLoadStop = false;
  const OnExit restore([this] {
    btnStartPerformanceTest->setEnabled(true);
    btnStartDistributionTest->setEnabled(true);
    btnLoadFile->setEnabled(true);
    QApplication::restoreOverrideCursor();
  });

  // Read into a list of our own: a read that fails or stops keeps nothing.
  std::list<std::string> keys;
  ReadKeysResult result;
  {
    // The inner block ends the pump and the indicator before the result is looked at.
    ProgressIndicator progress(*this, QStringLiteral("Loading keys:"));
    WindowPump pump(&progress);
    try {
      result = ReadKeys(*source, keys, pump, StopFlag(KeysLoadStop));
    } catch (const KeysFileError &e) {
      keys.clear();
      AppDialogs().ShowError(this, ErrorBoxTitle(),
                             QStringLiteral("Unable to read file:\n\n") + name +
                                 QStringLiteral("\n\n") + QString::fromLocal8Bit(e.what()));
      return;
    }
  }
  // Splicing moves the list's nodes without copying a string. As LoadedKeys was cleared above, it
  // then holds exactly this file's keys.
  if (result == ReadKeysResult::Completed) LoadedKeys.splice(LoadedKeys.end(), keys);
}

void TOAHashMain::ledtKeysFilenameChange() {
  TraceHandler("ledtKeysFilenameChange");
  barStatus->showMessage(ledtKeysFilename->text());
}

void TOAHashMain::chkShowDistributionsClick() {
  TraceHandler("chkShowDistributionsClick");
  // Only the two dependent boxes' availability follows; their ticks are kept for when
  // distributions are switched on again.
  const bool on = chkShowDistributions->isChecked();
  chkShowProbeNumber->setEnabled(on);
  chkIncludePercentages->setEnabled(on);
}

void TOAHashMain::btnClearResultsClick() {
  TraceHandler("btnClearResultsClick");
  mmoResults->clear();
}

// Derives the three buttons from the two running flags, so it has to be called after each change
// to them. While one test runs, its own button stays enabled as "Stop" and the other two are
// disabled; with both flags false all three are put back. A file load has no flag here and
// switches the buttons itself.
void TOAHashMain::UpdateTestButtons() {
  if (PerformanceTestRunning) {
    btnStartPerformanceTest->setText(QStringLiteral("Stop"));
    btnStartDistributionTest->setEnabled(false);
    btnLoadFile->setEnabled(false);
  } else if (DistributionTestRunning) {
    btnStartPerformanceTest->setEnabled(false);
    btnStartDistributionTest->setText(QStringLiteral("Stop"));
    btnLoadFile->setEnabled(false);
  } else {
    btnStartPerformanceTest->setText(QStringLiteral("Start"));
    btnStartPerformanceTest->setEnabled(true);
    btnStartDistributionTest->setText(QStringLiteral("Start"));
    btnStartDistributionTest->setEnabled(true);
    btnLoadFile->setEnabled(true);
  }
}

// Closing ends the program once the handler that is running returns: every
// running test and load is asked to stop so that it unwinds at its next check,
// while this window, which it uses, still exists.
void TOAHashMain::closeEvent(QCloseEvent *Event) {
  // The flags are set whether or not anything runs; when idle this does no harm, as each start
  // clears its own flag first.
  PerformanceTestStop = true;
  DistributionTestStop = true;
  KeysLoadStop = true;
  QMainWindow::closeEvent(Event);
}
