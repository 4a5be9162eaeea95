#include "ui/PerformancePage.h"

#include "ui/ChartsPanel.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Explanations.h"
#include "ui/FunctionLists.h"
#include "core/HashFunctions.h"
#include "perf/KeysFile.h"
#include "ui/PerfAdapters.h"
#include "ui/SlotwiseApplication.h"
#include "perf/SpeedRun.h"
#include "perf/SweepRun.h"
#include "ui/TablePage.h"
#include "page/Placeholders.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <utility>

using namespace controls;

namespace {

std::string Text(const QComboBox *Box) { return Box->currentText().toStdString(); }

void SetAllTicks(QListWidget *List, Qt::CheckState State) {
  for (int i = 0; i < List->count(); ++i) List->item(i)->setCheckState(State);
}

// Widens its widget, each time the layout narrows it, to its preferred width
// or up to the parent's frame, whichever is less.
class IntoRightMargin final : public QObject {
 public:
  explicit IntoRightMargin(QWidget *Widget) : QObject(Widget) {}

  bool eventFilter(QObject *Watched, QEvent *Event) override {
    if (Event->type() == QEvent::Resize) {
      auto *widget = static_cast<QWidget *>(Watched);
      constexpr int Frame = 3;
      const int room = widget->parentWidget()->width() - widget->x() - Frame;
      const int wanted = std::min(widget->sizeHint().width(), room);
      if (widget->width() < wanted) widget->resize(wanted, widget->height());
    }
    return false;
  }
};

}  // namespace

PerformancePage::PerformancePage(QTabWidget &Pages, QStatusBar &StatusBar, TablePage &FirstPage,
                                 const HandlerTraceHook &TraceHook)
    : QWidget(&Pages),
      OpenKeysFile([](const std::string &FileName) -> std::unique_ptr<ByteSource> {
        return KeysFileSource::Open(FileName);
      }),
      Status(StatusBar),
      Table(FirstPage),
      Trace(TraceHook),
      Ticks(std::make_shared<FunctionTicks>(
          static_cast<int>(HashCatalogueSize - FirstBenchmarkEntry))),
      Controls(std::make_shared<DistributionControls>()),
      Keys(std::make_shared<KeyStore>()),
      // Called on the work's thread: the delivery itself is queued to this one.
      Runner([this] {
        QMetaObject::invokeMethod(this, &PerformancePage::DeliverRun, Qt::QueuedConnection);
      }) {
  setObjectName(QStringLiteral("shtPerformance"));
  Pages.addTab(this, controls::Text("Hash function performance"));
  auto *page = new QHBoxLayout(this);
  page->setContentsMargins(2, 2, 2, 2);
  page->setSpacing(2);
  BuildChoicePanel();
  page->addWidget(pnlPerfLeft);
  BuildResultsPanel();
  page->addWidget(pnlResults, 1);
  Charted = std::make_unique<ChartedRecords>(Kept, *pgeCharts, Tables);
  ProgressTimer = new QTimer(this);
  // Ten redraws a second: faster than that nobody can read it.
  ProgressTimer->setInterval(100);
  ConnectEvents();
}

// The window stops its work before its parts go (StopWork); the runner's own
// destructor is the last resort that keeps the thread from outliving the page.
PerformancePage::~PerformancePage() = default;

// The functions to test and the settings of both tests.
void PerformancePage::BuildChoicePanel() {
  pnlPerfLeft = Panel(this, "pnlPerfLeft", false);
  pnlPerfLeft->setFixedWidth(205);
  auto *left = new QVBoxLayout(pnlPerfLeft);
  // Tight: the column's content is as tall as the page at the window's size.
  left->setContentsMargins(10, 3, 12, 2);
  left->setSpacing(2);

  Label1 = Label(pnlPerfLeft, "Label1", "&Hash functions");
  lstPerfHashFunctions = Named(new QListWidget(pnlPerfLeft), "lstPerfHashFunctions");
  lstPerfHashFunctions->setFixedSize(183, 173);
  Label1->setBuddy(lstPerfHashFunctions);
  left->addWidget(Label1);
  left->addWidget(lstPerfHashFunctions);
  auto *selection = new QHBoxLayout;
  selection->setSpacing(4);
  btnSelectAll = Button(pnlPerfLeft, "btnSelectAll", "Select all", 75, 25);
  btnClearAll = Button(pnlPerfLeft, "btnClearAll", "Clear all", 75, 25);
  selection->addWidget(btnSelectAll);
  selection->addWidget(btnClearAll);
  selection->addStretch();
  left->addLayout(selection);

  grpPerformance =
      Named(new QGroupBox(controls::Text("Hash function performance test"), pnlPerfLeft),
            "grpPerformance");
  // This group and the next gave the function list above the eleven pixels it
  // needs to show every function without scrolling.
  grpPerformance->setFixedSize(183, 108);
  auto *speed = new QGridLayout(grpPerformance);
  // Narrow side margins: the detail's tick and its caption fit beside Start.
  speed->setContentsMargins(4, 2, 4, 3);
  speed->setHorizontalSpacing(8);
  speed->setVerticalSpacing(1);
  lstKeyLength = ComboBox(grpPerformance, "lstKeyLength", true);
  AddItems(lstKeyLength,
           {"8", "16", "32", "64", "128", "256", "512", "1024", "2048", "4096", "8192", "16384",
            "32768"},
           5);
  lstIterations = ComboBox(grpPerformance, "lstIterations", true);
  AddItems(lstIterations, {"1000", "10000", "100000", "1000000", "10000000"}, 2);
  Label2 = Label(grpPerformance, "Label2", "&Key length");
  Label2->setBuddy(lstKeyLength);
  Label3 = Label(grpPerformance, "Label3", "&Iterations");
  Label3->setBuddy(lstIterations);
  btnStartPerformanceTest = Button(grpPerformance, "btnStartPerformanceTest", "Start", 75, 25);
  speed->addWidget(Label2, 0, 0);
  speed->addWidget(Label3, 0, 1);
  speed->addWidget(lstKeyLength, 1, 0);
  speed->addWidget(lstIterations, 1, 1);
  // The detail's tick shares the row of Start, the sweep's button has one of
  // its own: the page's left column has little height to spare.
  chkDetailedTiming = CheckBox(grpPerformance, "chkDetailedTiming", "Detailed timing");
  chkDetailedTiming->setStyleSheet(QStringLiteral("QCheckBox { spacing: 2px; }"));
  btnSweepKeyLengths = Button(grpPerformance, "btnSweepKeyLengths", "Sweep key lengths", 110, 25);
  auto *startRow = new QHBoxLayout;
  startRow->setSpacing(0);
  startRow->addWidget(chkDetailedTiming);
  startRow->addStretch();
  startRow->addWidget(btnStartPerformanceTest);
  speed->addLayout(startRow, 2, 0, 1, 2);
  speed->addWidget(btnSweepKeyLengths, 3, 0, 1, 2, Qt::AlignRight);
  left->addWidget(grpPerformance);

  grpDistribution =
      Named(new QGroupBox(controls::Text("Hash function distribution test"), pnlPerfLeft),
            "grpDistribution");
  grpDistribution->setFixedSize(183, 320);
  auto *dist = new QVBoxLayout(grpDistribution);
  dist->setContentsMargins(8, 4, 8, 6);
  dist->setSpacing(2);
  lstPerfMaxLoadFactor = ComboBox(grpDistribution, "lstPerfMaxLoadFactor", true);
  lstPerfMaxLoadFactor->setFixedWidth(71);
  Label4 = Label(grpDistribution, "Label4", "&Max load factor:");
  Label4->setBuddy(lstPerfMaxLoadFactor);
  btnStartDistributionTest = Button(grpDistribution, "btnStartDistributionTest", "Start", 75, 25);
  dist->addWidget(Label4);
  auto *loadRow = new QHBoxLayout;
  loadRow->addWidget(lstPerfMaxLoadFactor);
  loadRow->addStretch();
  loadRow->addWidget(btnStartDistributionTest);
  dist->addLayout(loadRow);

  lstPerfSecondaryHashFunction = ComboBox(grpDistribution, "lstPerfSecondaryHashFunction", false);
  Label5 = Label(grpDistribution, "Label5", "&Secondary hash function");
  Label5->setBuddy(lstPerfSecondaryHashFunction);
  dist->addSpacing(2);
  dist->addWidget(Label5);
  dist->addWidget(lstPerfSecondaryHashFunction);

  ledtKeysFilename = Named(new QLineEdit(grpDistribution), "ledtKeysFilename");
  ledtKeysFilenameLabel =
      Label(grpDistribution, "ledtKeysFilenameLabel", "&File (containing keys)");
  ledtKeysFilenameLabel->setBuddy(ledtKeysFilename);
  btnLoadFile = Button(grpDistribution, "btnLoadFile", "...", 27, 25);
  btnLoadFile->setFont(SansFont(12));
  dist->addSpacing(2);
  dist->addWidget(ledtKeysFilenameLabel);
  auto *fileRow = new QHBoxLayout;
  fileRow->setSpacing(2);
  fileRow->addWidget(ledtKeysFilename, 1);
  fileRow->addWidget(btnLoadFile);
  dist->addLayout(fileRow);

  lstMaxKeys = ComboBox(grpDistribution, "lstMaxKeys", true);
  AddItems(lstMaxKeys, {"100", "1000", "10000", "100000", "1000000", "10000000"}, 5);
  Label6 = Label(grpDistribution, "Label6", "Max keys to &use");
  Label6->setBuddy(lstMaxKeys);
  // The sweep tests these keys at every load factor, so it sits by their count.
  btnSweepLoadFactors = Button(grpDistribution, "btnSweepLoadFactors", "Sweep", 75, 25);
  dist->addSpacing(2);
  auto *keysRow = new QHBoxLayout;
  keysRow->addWidget(Label6, 0, Qt::AlignBottom);
  keysRow->addStretch();
  keysRow->addWidget(btnSweepLoadFactors);
  dist->addLayout(keysRow);
  dist->addWidget(lstMaxKeys);
  chkSkipDuplicates = CheckBox(grpDistribution, "chkSkipDuplicates", "Skip duplicate keys");
  dist->addWidget(chkSkipDuplicates);

  dist->addSpacing(6);
  chkDumpTable = CheckBox(grpDistribution, "chkDumpTable", "Dump table (debugging)");
  chkShowDistributions = CheckBox(grpDistribution, "chkShowDistributions", "Show distributions");
  chkIncludePercentages = CheckBox(grpDistribution, "chkIncludePercentages", "Include percentages");
  chkShowProbeNumber = CheckBox(grpDistribution, "chkShowProbeNumber", "Show probe number");
  chkIncludePercentages->setEnabled(false);
  chkShowProbeNumber->setEnabled(false);
  dist->addWidget(chkDumpTable);
  dist->addWidget(chkShowDistributions);
  for (QCheckBox *box : {chkIncludePercentages, chkShowProbeNumber}) {
    auto *indented = new QHBoxLayout;
    indented->setContentsMargins(16, 0, 0, 0);
    indented->addWidget(box);
    dist->addLayout(indented);
  }
  chkCompareUniform =
      CheckBox(grpDistribution, "chkCompareUniform", "Compare with uniform hashing");
  dist->addWidget(chkCompareUniform);
  // The group's longest caption is wider than its column: it may use the
  // group's right margin, whatever width the layout gives it.
  chkCompareUniform->installEventFilter(new IntoRightMargin(chkCompareUniform));
  dist->addStretch();
  left->addWidget(grpDistribution);
  left->addStretch();
}

// The output pane and its own settings below it.
void PerformancePage::BuildResultsPanel() {
  pnlResults = Panel(this, "pnlResults", false);
  auto *results = new QVBoxLayout(pnlResults);
  results->setContentsMargins(0, 0, 0, 0);
  results->setSpacing(0);
  splResults = Named(new QSplitter(Qt::Vertical, pnlResults), "splResults");
  splResults->setChildrenCollapsible(false);
  mmoResults = Memo(splResults, "mmoResults", FixedFont(10), false, Qt::ScrollBarAlwaysOn,
                    Qt::ScrollBarAlwaysOn);
  // Results can run to many thousands of lines; undo would keep a second copy.
  mmoResults->setUndoRedoEnabled(false);
  pgeCharts = new ChartsPanel(splResults);
  pgeCharts->setMinimumHeight(120);
  splResults->addWidget(mmoResults);
  splResults->addWidget(pgeCharts);
  // The charts get the larger share: thirteen legend entries need the height.
  splResults->setStretchFactor(0, 1);
  splResults->setStretchFactor(1, 2);
  results->addWidget(splResults, 1);
  pnlResultsBottom = Panel(pnlResults, "pnlResultsBottom", false);
  pnlResultsBottom->setFixedHeight(41);
  auto *bottom = new QHBoxLayout(pnlResultsBottom);
  bottom->setContentsMargins(8, 0, 8, 0);
  bottom->setSpacing(8);
  btnClearResults = Button(pnlResultsBottom, "btnClearResults", "C&lear output", 75, 25);
  btnSaveResults = Button(pnlResultsBottom, "btnSaveResults", "Save results...", 90, 25);
  btnSaveChart = Button(pnlResultsBottom, "btnSaveChart", "Save chart...", 90, 25);
  btnFont = Button(pnlResultsBottom, "btnFont", "Font...", 75, 25);
  chkWordWrap = CheckBox(pnlResultsBottom, "chkWordWrap", "Wrap text");
  chkClearBetween = CheckBox(pnlResultsBottom, "chkClearBetween", "Clear before each run");
  bottom->addWidget(btnClearResults);
  bottom->addWidget(btnSaveResults);
  bottom->addWidget(btnFont);
  bottom->addSpacing(8);
  bottom->addWidget(chkWordWrap);
  bottom->addWidget(chkClearBetween);
  bottom->addStretch();
  bottom->addWidget(btnSaveChart);
  results->addWidget(pnlResultsBottom);
}

void PerformancePage::ConnectEvents() {
  connect(btnSelectAll, &QPushButton::clicked, this,
          Guarded(this, &PerformancePage::btnSelectAllClick));
  connect(btnClearAll, &QPushButton::clicked, this,
          Guarded(this, &PerformancePage::btnClearAllClick));
  connect(btnStartPerformanceTest, &QPushButton::clicked, this,
          Guarded(this, &PerformancePage::btnStartPerformanceTestClick));
  connect(btnStartDistributionTest, &QPushButton::clicked, this,
          Guarded(this, &PerformancePage::btnStartDistributionTestClick));
  connect(btnSweepLoadFactors, &QPushButton::clicked, this,
          Guarded(this, &PerformancePage::btnSweepLoadFactorsClick));
  connect(btnLoadFile, &QPushButton::clicked, this,
          Guarded(this, &PerformancePage::btnLoadFileClick));
  connect(btnSweepKeyLengths, &QPushButton::clicked, this,
          Guarded(this, &PerformancePage::btnSweepKeyLengthsClick));
  connect(ledtKeysFilename, &QLineEdit::textChanged, this,
          Guarded(this, &PerformancePage::ledtKeysFilenameChange));
  connect(chkShowDistributions, &QCheckBox::toggled, this,
          Guarded(this, &PerformancePage::chkShowDistributionsClick));
  connect(chkWordWrap, &QCheckBox::toggled, this,
          Guarded(this, &PerformancePage::chkWordWrapClick));
  connect(btnFont, &QPushButton::clicked, this, Guarded(this, &PerformancePage::btnFontClick));
  connect(btnClearResults, &QPushButton::clicked, this,
          Guarded(this, &PerformancePage::btnClearResultsClick));
  connect(btnSaveResults, &QPushButton::clicked, this,
          Guarded(this, &PerformancePage::btnSaveResultsClick));
  connect(btnSaveChart, &QPushButton::clicked, this,
          Guarded(this, &PerformancePage::btnSaveChartClick));
  connect(mmoResults, &QPlainTextEdit::textChanged, this, &PerformancePage::UpdateSaveButtons);
  connect(pgeCharts, &ChartsPanel::ContentChanged, this, &PerformancePage::UpdateSaveButtons);

  // What a run reads follows the controls as the user changes them.
  connect(lstPerfHashFunctions, &QListWidget::itemChanged, this, [this](QListWidgetItem *Item) {
    Ticks->SetTicked(lstPerfHashFunctions->row(Item), Item->checkState() == Qt::Checked);
  });
  const std::pair<QCheckBox *, std::atomic<bool> *> boxes[] = {
      {chkShowDistributions, &Controls->ShowDistributions},
      {chkShowProbeNumber, &Controls->ShowProbeNumbers},
      {chkIncludePercentages, &Controls->IncludePercentages},
      {chkDumpTable, &Controls->DumpTable},
      {chkCompareUniform, &Controls->CompareUniform}};
  for (const auto &[box, flag] : boxes)
    connect(box, &QCheckBox::toggled, this, [flag = flag](bool On) { *flag = On; });
  connect(ProgressTimer, &QTimer::timeout, this, &PerformancePage::ShowProgress);

  // F5 starts and stops the distribution test; a shortcut of a hidden page is
  // off, so only while this page is in front.
  auto *startStop = new QShortcut(QKeySequence(Qt::Key_F5), this);
  connect(startStop, &QShortcut::activated, btnStartDistributionTest, [this] {
    if (btnStartDistributionTest->isEnabled()) btnStartDistributionTest->click();
  });
}

void PerformancePage::SyncRunControls() {
  for (int i = 0; i < lstPerfHashFunctions->count(); ++i)
    Ticks->SetTicked(i, lstPerfHashFunctions->item(i)->checkState() == Qt::Checked);
  Controls->ShowDistributions = chkShowDistributions->isChecked();
  Controls->ShowProbeNumbers = chkShowProbeNumber->isChecked();
  Controls->IncludePercentages = chkIncludePercentages->isChecked();
  Controls->DumpTable = chkDumpTable->isChecked();
  Controls->CompareUniform = chkCompareUniform->isChecked();
}

void PerformancePage::ClearOutput() {
  mmoResults->clear();
  Kept.Runs.clear();
  pgeCharts->Clear();
}

void PerformancePage::StartRun(BackgroundRun::Work Work, BackgroundRun::Finish Finish,
                               const QString &Activity) {
  SyncRunControls();
  RunOutput = std::make_unique<ResultsSink>(*this);
  Tables = {};
  if (!Activity.isEmpty()) {
    Progress = std::make_unique<ProgressIndicator>(Status, Activity);
    ProgressTimer->start();
  }
  Runner.Start(std::move(Work), [this, Finish = std::move(Finish)](std::exception_ptr Failure) {
    EndRun();
    Finish(Failure);
  });
}

void PerformancePage::EndRun() {
  ProgressTimer->stop();
  Progress.reset();
  PerformanceTestRunning = false;
  DistributionTestRunning = false;
  LoadFactorSweepRunning = false;
  KeyLengthSweepRunning = false;
  UpdateTestButtons();
  if (std::exchange(WaitCursor, false)) QApplication::restoreOverrideCursor();
}

void PerformancePage::SetLoadedKeys(KeyStore Loaded) {
  Keys = std::make_shared<KeyStore>(std::move(Loaded));
}

void PerformancePage::DeliverRun() {
  try {
    if (RunOutput) Runner.Deliver(*RunOutput, Charted.get());
  } catch (...) {
    SlotwiseApplication::ReportCurrentException();
  }
}

void PerformancePage::ShowProgress() {
  if (Progress) Progress->Show(Runner.Progress());
}

// --- Start-up --------------------------------------------------------------------

void PerformancePage::FillSettingsLists(const QStringList &MaxLoadFactors) {
  for (std::size_t i = 0; i < ClassicCatalogueSize; ++i) {
    const QString name = controls::Text(HashCatalogue[i].Name);
    lstPerfSecondaryHashFunction->addItem(name);
    if (i >= FirstBenchmarkEntry) {
      auto *item = new QListWidgetItem(name, lstPerfHashFunctions);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
  }
  // Every function in view without scrolling.
  lstPerfHashFunctions->setFixedHeight(lstPerfHashFunctions->sizeHintForRow(0) *
                                           lstPerfHashFunctions->count() +
                                       2 * lstPerfHashFunctions->frameWidth());
  lstPerfSecondaryHashFunction->setCurrentIndex(0);
  lstPerfMaxLoadFactor->addItems(MaxLoadFactors);
  lstPerfMaxLoadFactor->setCurrentIndex(5);
  UpdateSaveButtons();
}

void PerformancePage::ShowModernHashFunctions(bool On) {
  functionlists::ShowModernEntries(*lstPerfHashFunctions, FirstBenchmarkEntry, On);
  for (int i = lstPerfHashFunctions->count(); i < Ticks->Count(); ++i) Ticks->SetTicked(i, false);
  functionlists::ShowModernEntries(*lstPerfSecondaryHashFunction, 0, On, 0);
}

void PerformancePage::FinishLayout() {
  for (QFrame *panel : {pnlPerfLeft, pnlResults, pnlResultsBottom})
    panel->setFrameShape(QFrame::NoFrame);
}

void PerformancePage::SetChartFontSize(int Points) { pgeCharts->SetFontSize(Points); }

// Also before a run starts, for a stopped run whose end has not come yet: its
// last lines belong before the new ones. A run stuck in a read is left behind
// after a short wait, and its end is then the page's alone.
void PerformancePage::StopWork() {
  if (!Runner.Busy()) return;
  try {
    if (!Runner.StopAndDeliver(*RunOutput, Charted.get())) EndRun();
  } catch (...) {
    SlotwiseApplication::ReportCurrentException();
  }
}

// --- Handlers ------------------------------------------------------------------------

void PerformancePage::btnSelectAllClick() {
  TraceHandler("btnSelectAllClick");
  SetAllTicks(lstPerfHashFunctions, Qt::Checked);
}

void PerformancePage::btnClearAllClick() {
  TraceHandler("btnClearAllClick");
  SetAllTicks(lstPerfHashFunctions, Qt::Unchecked);
}

void PerformancePage::btnStartPerformanceTestClick() {
  TraceHandler("btnStartPerformanceTestClick");
  if (PerformanceTestRunning) {  // the button reads "Stop"
    Runner.RequestStop();
    PerformanceTestRunning = false;
    UpdateTestButtons();
    return;
  }
  // Typed settings are checked before anything is written or changed.
  SpeedSettings settings = ParseSpeedSettings(Text(lstKeyLength), Text(lstIterations));
  settings.DetailedTiming = chkDetailedTiming->isChecked();
  StopWork();

  PerformanceTestRunning = true;
  UpdateTestButtons();
  if (chkClearBetween->isChecked()) ClearOutput();
  StartRun(
      [ticks = Ticks, settings](BackgroundRun::Context &C) {
        SteadyClock time;
        SpeedTestIO io{C, time};
        RunPerformanceTest(*ticks, settings, io);
      },
      [](std::exception_ptr Failure) {
        if (Failure) std::rethrow_exception(Failure);
      },
      QString());
}

void PerformancePage::btnStartDistributionTestClick() {
  TraceHandler("btnStartDistributionTestClick");
  if (DistributionTestRunning) {  // the button reads "Stop"
    Runner.RequestStop();
    DistributionTestRunning = false;
    UpdateTestButtons();
    return;
  }
  StopWork();
  if (Keys->empty()) {
    ResultsSink(*this).AppendLine(NoFileLine);
    return;
  }
  // With duplicates skipped the run sizes its table for the distinct keys it
  // finds; there are no more of them than keys, so these checks hold for it.
  DistributionSettings settings =
      ParseDistributionSettings(Text(lstMaxKeys), Text(lstPerfMaxLoadFactor), Keys->size());
  settings.SkipDuplicates = chkSkipDuplicates->isChecked();

  DistributionTestRunning = true;
  UpdateTestButtons();
  if (chkClearBetween->isChecked()) ClearOutput();

  const auto secondary =
      static_cast<std::size_t>(std::max(lstPerfSecondaryHashFunction->currentIndex(), 0));
  StartRun(
      [ticks = Ticks, controls = Controls, keys = Keys, settings,
       secondary](BackgroundRun::Context &C) {
        DistributionIO io{C, *ticks, *controls};
        RunDistributionTest(*keys, settings, secondary, io);
      },
      [this](std::exception_ptr Failure) {
        // The first page takes the run's last table only now that it has ended.
        if (Tables.Begun)
          Table.Page.EmptySlotText =
              Tables.Secondary != nullptr ? page::DumpEmptyDouble : page::DumpEmptyLinear;
        if (Tables.Dump.Table)
          Table.DumpTable(std::move(Tables.Dump.Table), Tables.Dump.Primary, Tables.Dump.Secondary);
        if (Failure) std::rethrow_exception(Failure);
      },
      QStringLiteral("Distribution test"));
}

void PerformancePage::btnSweepLoadFactorsClick() {
  TraceHandler("btnSweepLoadFactorsClick");
  if (LoadFactorSweepRunning) {  // the button reads "Stop"
    Runner.RequestStop();
    LoadFactorSweepRunning = false;
    UpdateTestButtons();
    return;
  }
  StopWork();
  if (Keys->empty()) {
    ResultsSink(*this).AppendLine(NoFileLine);
    return;
  }
  const std::uint32_t count = ParseSweepKeyCount(Text(lstMaxKeys), Keys->size());
  const bool skipDuplicates = chkSkipDuplicates->isChecked();

  LoadFactorSweepRunning = true;
  UpdateTestButtons();
  if (chkClearBetween->isChecked()) ClearOutput();

  const auto secondary =
      static_cast<std::size_t>(std::max(lstPerfSecondaryHashFunction->currentIndex(), 0));
  StartRun(
      [ticks = Ticks, controls = Controls, keys = Keys, count, skipDuplicates,
       secondary](BackgroundRun::Context &C) {
        DistributionIO io{C, *ticks, *controls};
        RunLoadFactorSweep(*keys, count, skipDuplicates, secondary, io);
      },
      [](std::exception_ptr Failure) {
        if (Failure) std::rethrow_exception(Failure);
      },
      QStringLiteral("Load-factor sweep"));
}

void PerformancePage::btnSweepKeyLengthsClick() {
  TraceHandler("btnSweepKeyLengthsClick");
  if (KeyLengthSweepRunning) {  // the button reads "Stop"
    Runner.RequestStop();
    KeyLengthSweepRunning = false;
    UpdateTestButtons();
    return;
  }
  StopWork();
  KeyLengthSweepRunning = true;
  UpdateTestButtons();
  if (chkClearBetween->isChecked()) ClearOutput();
  StartRun(
      [ticks = Ticks, timing = KeyLengthSweepTiming](BackgroundRun::Context &C) {
        SweepIO io{C, *ticks};
        RunKeyLengthSweep(io, timing);
      },
      [](std::exception_ptr Failure) {
        if (Failure) std::rethrow_exception(Failure);
      },
      QStringLiteral("Sweeping key lengths"));
}

void PerformancePage::btnLoadFileClick() {
  TraceHandler("btnLoadFileClick");
  const QString name = AppDialogs().GetOpenFileName(window());
  if (name.isEmpty()) return;
  StopWork();  // its last lines come before the box
  KeysFileName = name.toLocal8Bit().toStdString();
  ledtKeysFilename->setText(name);
  ledtKeysFilename->setCursorPosition(0);  // the start of the path; its tooltip has all of it

  const std::shared_ptr<ByteSource> source = OpenKeysFile(KeysFileName);
  if (!source) {
    Keys = std::make_shared<KeyStore>();
    AppDialogs().ShowError(
        window(), ErrorBoxTitle(),
        QStringLiteral("Unable to open file:\n\n") + name + QStringLiteral("\n"));
    return;
  }

  QApplication::setOverrideCursor(Qt::WaitCursor);
  WaitCursor = true;
  btnStartPerformanceTest->setEnabled(false);
  btnStartDistributionTest->setEnabled(false);
  btnSweepLoadFactors->setEnabled(false);
  btnLoadFile->setEnabled(false);
  btnSweepKeyLengths->setEnabled(false);

  // The keys of the last file are freed on the work's thread: millions of
  // them take a while (unless a run left behind still holds them). Read into
  // a store of our own: a read that fails or stops keeps nothing.
  std::shared_ptr<const KeyStore> old = std::exchange(Keys, std::make_shared<KeyStore>());
  auto keys = std::make_shared<KeyStore>();
  auto completed = std::make_shared<bool>(false);
  StartRun(
      [source, old = std::move(old), keys, completed](BackgroundRun::Context &C) mutable {
        old.reset();
        try {
          *completed = ReadKeys(*source, *keys, C.Progress, C.Stop) == ReadKeysResult::Completed;
        } catch (...) {
          keys->clear();
          throw;
        }
        if (!*completed) keys->clear();
      },
      [this, name, keys, completed](std::exception_ptr Failure) {
        if (Failure) {
          try {
            std::rethrow_exception(Failure);
          } catch (const KeysFileError &e) {
            AppDialogs().ShowError(window(), ErrorBoxTitle(),
                                   QStringLiteral("Unable to read file:\n\n") + name +
                                       QStringLiteral("\n\n") + QString::fromLocal8Bit(e.what()));
            return;
          }
        }
        if (*completed) Keys = keys;
      },
      QStringLiteral("Loading keys:"));
}

void PerformancePage::ledtKeysFilenameChange() {
  TraceHandler("ledtKeysFilenameChange");
  Status.showMessage(ledtKeysFilename->text());
  explain::ShowKeysFile(*ledtKeysFilename);
}

void PerformancePage::chkShowDistributionsClick() {
  TraceHandler("chkShowDistributionsClick");
  const bool on = chkShowDistributions->isChecked();
  chkShowProbeNumber->setEnabled(on);
  chkIncludePercentages->setEnabled(on);
}

void PerformancePage::btnClearResultsClick() {
  TraceHandler("btnClearResultsClick");
  ClearOutput();
}

void PerformancePage::SaveFile(const QString &FileName, const QByteArray &Bytes) {
  const QString reason = WriteWholeFile(FileName, Bytes);
  if (reason.isEmpty()) return;
  AppDialogs().ShowError(
      window(), ErrorBoxTitle(),
      QStringLiteral("Unable to write file:\n\n") + FileName + QStringLiteral("\n\n") + reason);
}

void PerformancePage::btnSaveResultsClick() {
  TraceHandler("btnSaveResultsClick");
  QString filter;
  QString name = AppDialogs().GetSaveFileName(
      window(), QStringLiteral("Text (*.txt);;CSV (*.csv);;JSON (*.json)"), filter);
  if (name.isEmpty()) return;
  const QString format = SaveFormat(name, filter, {"txt", "csv", "json"});
  QByteArray bytes;
  if (format == QLatin1String("csv"))
    bytes = QByteArray::fromStdString(ResultsCsv(Kept.Runs));
  else if (format == QLatin1String("json"))
    bytes = QByteArray::fromStdString(ResultsJson(Kept.Runs));
  else
    bytes = mmoResults->toPlainText().toUtf8() + '\n';
  SaveFile(name, bytes);
}

void PerformancePage::btnSaveChartClick() {
  TraceHandler("btnSaveChartClick");
  QString filter;
  QString name = AppDialogs().GetSaveFileName(
      window(), QStringLiteral("PNG image (*.png);;SVG image (*.svg)"), filter);
  if (name.isEmpty()) return;
  const QString format = SaveFormat(name, filter, {"png", "svg"});
  SaveFile(name, pgeCharts->CurrentImage(format));
}

void PerformancePage::chkWordWrapClick() {
  TraceHandler("chkWordWrapClick");
  mmoResults->setLineWrapMode(chkWordWrap->isChecked() ? QPlainTextEdit::WidgetWidth
                                                       : QPlainTextEdit::NoWrap);
}

void PerformancePage::btnFontClick() {
  TraceHandler("btnFontClick");
  QFont font = mmoResults->font();
  if (AppDialogs().GetFont(window(), font)) mmoResults->setFont(font);
}

void PerformancePage::UpdateTestButtons() {
  if (PerformanceTestRunning) {
    btnStartPerformanceTest->setText(QStringLiteral("Stop"));
    btnStartDistributionTest->setEnabled(false);
    btnSweepLoadFactors->setEnabled(false);
    btnLoadFile->setEnabled(false);
  } else if (DistributionTestRunning) {
    btnStartPerformanceTest->setEnabled(false);
    btnStartDistributionTest->setText(QStringLiteral("Stop"));
    btnSweepLoadFactors->setEnabled(false);
    btnLoadFile->setEnabled(false);
  } else if (LoadFactorSweepRunning) {
    btnStartPerformanceTest->setEnabled(false);
    btnStartDistributionTest->setEnabled(false);
    btnSweepLoadFactors->setText(QStringLiteral("Stop"));
    btnLoadFile->setEnabled(false);
  } else if (KeyLengthSweepRunning) {
    btnStartPerformanceTest->setEnabled(false);
    btnStartDistributionTest->setEnabled(false);
    btnSweepLoadFactors->setEnabled(false);
    btnLoadFile->setEnabled(false);
  } else {
    btnStartPerformanceTest->setText(QStringLiteral("Start"));
    btnStartPerformanceTest->setEnabled(true);
    btnStartDistributionTest->setText(QStringLiteral("Start"));
    btnStartDistributionTest->setEnabled(true);
    btnSweepLoadFactors->setText(QStringLiteral("Sweep"));
    btnSweepLoadFactors->setEnabled(true);
    btnLoadFile->setEnabled(true);
  }
  // The sweep's button follows the same rule: "Stop" while it runs, off
  // while another run goes.
  btnSweepKeyLengths->setText(KeyLengthSweepRunning ? QStringLiteral("Stop")
                                                    : QStringLiteral("Sweep key lengths"));
  btnSweepKeyLengths->setEnabled(
      KeyLengthSweepRunning ||
      (!PerformanceTestRunning && !DistributionTestRunning && !LoadFactorSweepRunning));
}

void PerformancePage::UpdateSaveButtons() {
  btnSaveResults->setEnabled(!mmoResults->document()->isEmpty());
  btnSaveChart->setEnabled(pgeCharts->CurrentHasData());
}
