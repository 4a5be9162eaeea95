#include "ui/PerformancePage.h"

#include "core/HashFunctions.h"
#include "page/Placeholders.h"
#include "perf/KeyLengthSweep.h"
#include "perf/KeysFile.h"
#include "perf/QualityRun.h"
#include "perf/SpeedRun.h"
#include "perf/SweepRun.h"
#include "ui/Accessibility.h"
#include "ui/ChartsPanel.h"
#include "ui/ChoicePanel.h"
#include "ui/ColumnScroll.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/DistributionGroup.h"
#include "ui/Explanations.h"
#include "ui/QualityGroup.h"
#include "ui/ResultsPanel.h"
#include "ui/SlotwiseApplication.h"
#include "ui/SpeedGroup.h"
#include "ui/TablePage.h"

#include <filesystem>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

void SetAllTicks(QListWidget *List, Qt::CheckState State) {
  for (int i = 0; i < List->count(); ++i) List->item(i)->setCheckState(State);
}

// What a screen reader hears as a run ends: which run, and the lines it wrote
// from line First of the pane on.
QString RunNews(RunKind Kind, const QPlainTextEdit &Pane, int First) {
  const struct {
    RunKind Kind;
    const char *Name;
  } names[] = {{RunKind::Speed, "Speed test"},
               {RunKind::Distribution, "Distribution test"},
               {RunKind::KeyLengthSweep, "Key-length sweep"},
               {RunKind::Sweep, "Load-factor sweep"},
               {RunKind::Quality, "Quality test"}};
  QString news;
  for (const auto &n : names)
    if (n.Kind == Kind) news = QLatin1String(n.Name) + QStringLiteral(" ended.");
  const QTextDocument &lines = *Pane.document();
  for (QTextBlock line = lines.findBlockByNumber(First); line.isValid(); line = line.next())
    if (!line.text().isEmpty()) news += QLatin1Char('\n') + line.text();
  return news;
}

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
}

void PerformancePage::Build() {
  if (Built()) return;
  a11y::ToEndOfFocusChain(*this);
  auto *page = new QHBoxLayout(this);
  page->setContentsMargins(2, 2, 2, 2);
  page->setSpacing(2);
  Choice = new ChoicePanel(this);
  lstPerfHashFunctions = Choice->lstPerfHashFunctions;
  grpPerformance = Choice->grpPerformance;
  grpDistribution = Choice->grpDistribution;
  grpQuality = Choice->grpQuality;
  page->addWidget(new ColumnScroll(Choice, this));
  Results = new ResultsPanel(this);
  page->addWidget(Results, 1);
  Charted = std::make_unique<ChartedRecords>(Kept, *Results->pgeCharts, Tables);
  ProgressTimer = new QTimer(this);
  // Ten redraws a second: faster than that nobody can read it.
  ProgressTimer->setInterval(100);
  Runs = {
      {RunKind::Speed, grpPerformance->btnStartPerformanceTest, "Start",
       "btnStartPerformanceTestClick", nullptr, &PerformancePage::PrepareSpeedTest},
      {RunKind::Distribution, grpDistribution->btnStartDistributionTest, "Start",
       "btnStartDistributionTestClick", "Distribution test",
       &PerformancePage::PrepareDistributionTest},
      {RunKind::Sweep, grpDistribution->btnSweepLoadFactors, "Sweep", "btnSweepLoadFactorsClick",
       "Load-factor sweep", &PerformancePage::PrepareLoadFactorSweep},
      {RunKind::KeyLengthSweep, grpPerformance->btnSweepKeyLengths, "Sweep key lengths",
       "btnSweepKeyLengthsClick", "Sweeping key lengths", &PerformancePage::PrepareKeyLengthSweep},
      {RunKind::Quality, grpQuality->btnStartQualityTest, "Start", "btnStartQualityTestClick",
       "Quality test", &PerformancePage::PrepareQualityTest},
  };
  ConnectEvents();
}

// The window stops its work before its parts go (StopWork); the runner's own
// destructor is the last resort that keeps the thread from outliving the page.
PerformancePage::~PerformancePage() = default;

void PerformancePage::ConnectEvents() {
  const DistributionGroup &d = *grpDistribution;
  // Each handler with the name its trace gets; clicks and ticks alike.
  const struct {
    QAbstractButton *Source;
    void (QAbstractButton::*Signal)(bool);
    void (PerformancePage::*Handler)();
    const char *Name;
  } wires[] = {
      {Choice->btnSelectAll, &QAbstractButton::clicked, &PerformancePage::btnSelectAllClick,
       "btnSelectAllClick"},
      {Choice->btnClearAll, &QAbstractButton::clicked, &PerformancePage::btnClearAllClick,
       "btnClearAllClick"},
      {d.btnLoadFile, &QAbstractButton::clicked, &PerformancePage::btnLoadFileClick,
       "btnLoadFileClick"},
      {d.chkShowDistributions, &QAbstractButton::toggled,
       &PerformancePage::chkShowDistributionsClick, "chkShowDistributionsClick"},
      {Results->chkWordWrap, &QAbstractButton::toggled, &PerformancePage::chkWordWrapClick,
       "chkWordWrapClick"},
      {Results->btnFont, &QAbstractButton::clicked, &PerformancePage::btnFontClick, "btnFontClick"},
      {Results->btnClearResults, &QAbstractButton::clicked, &PerformancePage::btnClearResultsClick,
       "btnClearResultsClick"},
      {Results->btnSaveResults, &QAbstractButton::clicked, &PerformancePage::btnSaveResultsClick,
       "btnSaveResultsClick"},
      {Results->btnSaveChart, &QAbstractButton::clicked, &PerformancePage::btnSaveChartClick,
       "btnSaveChartClick"},
  };
  for (const auto &w : wires)
    connect(w.Source, w.Signal, this,
            Traced(Trace, w.Name, [this, h = w.Handler] { (this->*h)(); }));
  for (const RunEntry &run : Runs)
    connect(run.Button, &QPushButton::clicked, this,
            Traced(Trace, run.Handler, [this, kind = run.Kind] { StartOrStop(kind); }));
  connect(d.ledtKeysFilename, &QLineEdit::textChanged, this,
          Traced(Trace, "ledtKeysFilenameChange", [this] { ledtKeysFilenameChange(); }));
  connect(Results->mmoResults, &QPlainTextEdit::textChanged, this,
          &PerformancePage::UpdateSaveButtons);
  connect(Results->pgeCharts, &ChartsPanel::ContentChanged, this,
          &PerformancePage::UpdateSaveButtons);

  // What a run reads follows the controls as the user changes them.
  connect(lstPerfHashFunctions, &QListWidget::itemChanged, this, [this](QListWidgetItem *Item) {
    Ticks->SetTicked(lstPerfHashFunctions->row(Item), Item->checkState() == Qt::Checked);
  });
  grpDistribution->Bind(*Controls);
  connect(ProgressTimer, &QTimer::timeout, this, &PerformancePage::ShowProgress);

  // F5 starts and stops the distribution test; a shortcut of a hidden page is
  // off, so only while this page is in front.
  auto *startStop = new QShortcut(QKeySequence(Qt::Key_F5), this);
  connect(startStop, &QShortcut::activated, d.btnStartDistributionTest, [this] {
    if (grpDistribution->btnStartDistributionTest->isEnabled())
      grpDistribution->btnStartDistributionTest->click();
  });
}

void PerformancePage::SyncRunControls() {
  for (int i = 0; i < lstPerfHashFunctions->count(); ++i)
    Ticks->SetTicked(i, lstPerfHashFunctions->item(i)->checkState() == Qt::Checked);
  grpDistribution->CopyTicks(*Controls);
}

void PerformancePage::ClearOutput() {
  Results->mmoResults->clear();
  Kept.Runs.clear();
  Results->pgeCharts->Clear();
}

void PerformancePage::StartRun(BackgroundRun::Work Work, BackgroundRun::Finish Finish,
                               const QString &Activity) {
  SyncRunControls();
  RunOutput = std::make_unique<ResultsSink>(*Results->mmoResults);
  Tables = {};
  if (!Activity.isEmpty()) {
    Progress = std::make_unique<ProgressIndicator>(Status, Activity);
    ProgressTimer->start();
  }
  if (BeforeRunWork)
    Work = [before = BeforeRunWork, work = std::move(Work)](BackgroundRun::Context &C) {
      before();
      work(C);
    };
  Runner.Start(std::move(Work), [this, Finish = std::move(Finish)](std::exception_ptr Failure) {
    EndRun();
    Finish(Failure);
  });
}

void PerformancePage::FinishTest(std::exception_ptr Failure) {
  // The first page takes the run's last table only now that it has ended.
  if (Tables.Begun)
    Table.Page.EmptySlotText =
        Tables.Secondary != nullptr ? page::DumpEmptyDouble : page::DumpEmptyLinear;
  if (Tables.Dump.Table)
    Table.DumpTable(std::move(Tables.Dump.Table), Tables.Dump.Primary, Tables.Dump.Secondary);
  if (Failure) std::rethrow_exception(Failure);
}

void PerformancePage::EndRun() {
  ProgressTimer->stop();
  Progress.reset();
  Going.reset();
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
  Choice->FillLists(MaxLoadFactors);
  UpdateSaveButtons();
}

void PerformancePage::ShowModernHashFunctions(bool On) {
  Choice->ShowModernEntries(On);
  for (int i = lstPerfHashFunctions->count(); i < Ticks->Count(); ++i) Ticks->SetTicked(i, false);
}

void PerformancePage::FinishLayout() {
  for (QFrame *panel :
       {static_cast<QFrame *>(Choice), static_cast<QFrame *>(Results), Results->pnlResultsBottom})
    panel->setFrameShape(QFrame::NoFrame);
}

void PerformancePage::SetChartFontSize(int Points) { Results->pgeCharts->SetFontSize(Points); }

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

void PerformancePage::btnSelectAllClick() { SetAllTicks(lstPerfHashFunctions, Qt::Checked); }

void PerformancePage::btnClearAllClick() { SetAllTicks(lstPerfHashFunctions, Qt::Unchecked); }

void PerformancePage::StartOrStop(RunKind Kind) {
  if (Going == Kind) {  // its button reads "Stop"
    // Waits for the run's end and shows its closing lines before the buttons
    // come back: idle buttons with the lines still to come looked finished.
    StopWork();
    Going.reset();
    UpdateTestButtons();
    return;
  }
  const auto run = std::find_if(Runs.begin(), Runs.end(),
                                [Kind](const RunEntry &Entry) { return Entry.Kind == Kind; });
  BackgroundRun::Work work = (this->*run->Prepare)();
  if (!work) return;
  StopWork();
  Going = Kind;
  UpdateTestButtons();
  if (Results->chkClearBetween->isChecked()) ClearOutput();
  // Each line appended is a line of its own, but the first in an empty pane.
  const QTextDocument &pane = *Results->mmoResults->document();
  const int first = pane.isEmpty() ? 0 : pane.blockCount();
  StartRun(
      std::move(work),
      [this, Kind, first](std::exception_ptr Failure) {
        a11y::Announce(*Results->mmoResults, RunNews(Kind, *Results->mmoResults, first));
        FinishTest(Failure);
      },
      run->Activity != nullptr ? QString::fromLatin1(run->Activity) : QString());
}

BackgroundRun::Work PerformancePage::PrepareSpeedTest() {
  // Typed settings are checked before anything is written or changed.
  const SpeedSettings settings = grpPerformance->Settings();
  return [ticks = Ticks, settings](BackgroundRun::Context &C) {
    SteadyClock time;
    SpeedTestIO io{C, time};
    RunPerformanceTest(*ticks, settings, io);
  };
}

BackgroundRun::Work PerformancePage::PrepareDistributionTest() {
  StopWork();
  if (Keys->empty()) {
    ResultsSink(*Results->mmoResults).AppendLine(NoFileLine);
    return {};
  }
  const DistributionSettings settings = grpDistribution->Settings(Keys->size());
  const std::size_t secondary = grpDistribution->SecondaryEntry();
  return [ticks = Ticks, controls = Controls, keys = Keys, settings,
          secondary](BackgroundRun::Context &C) {
    DistributionIO io{C, *ticks, *controls};
    io.Jobs = 0;  // every core
    RunDistributionTest(*keys, settings, secondary, io);
  };
}

BackgroundRun::Work PerformancePage::PrepareLoadFactorSweep() {
  StopWork();
  if (Keys->empty()) {
    ResultsSink(*Results->mmoResults).AppendLine(NoFileLine);
    return {};
  }
  const std::uint32_t count = grpDistribution->SweepKeyCount(Keys->size());
  const bool skipDuplicates = grpDistribution->chkSkipDuplicates->isChecked();
  const std::size_t secondary = grpDistribution->SecondaryEntry();
  const bool quadratic = grpDistribution->QuadraticTicked();
  const bool robinHood = grpDistribution->RobinHoodTicked();
  return [ticks = Ticks, controls = Controls, keys = Keys, count, skipDuplicates, secondary,
          quadratic, robinHood](BackgroundRun::Context &C) {
    DistributionIO io{C, *ticks, *controls};
    io.Jobs = 0;
    RunLoadFactorSweep(*keys, count, skipDuplicates, secondary, io, quadratic, robinHood);
  };
}

BackgroundRun::Work PerformancePage::PrepareKeyLengthSweep() {
  return [ticks = Ticks, timing = KeyLengthSweepTiming](BackgroundRun::Context &C) {
    SweepIO io{C, *ticks};
    RunKeyLengthSweep(io, timing);
  };
}

BackgroundRun::Work PerformancePage::PrepareQualityTest() {
  StopWork();
  const KeySet set = grpQuality->Set();
  if (set == KeySet::File && Keys->empty()) {
    ResultsSink(*Results->mmoResults).AppendLine(NoFileLine);
    return {};
  }
  // In the order they stand: the keys, the load factor, then the samples.
  const DistributionLimits limits = grpDistribution->Limits();
  const QualitySettings settings{set, limits.MaxKeys, limits.MaxLoadFactor, grpQuality->Samples()};
  CheckQualitySettings(settings, Keys->size());
  return [ticks = Ticks, keys = Keys, settings](BackgroundRun::Context &C) {
    QualityIO io{C, *ticks};
    io.Jobs = 0;  // every core
    RunQualityTest(*keys, settings, io);
  };
}

void PerformancePage::btnLoadFileClick() {
  const QString name = AppDialogs().GetOpenFileName(window());
  if (name.isEmpty()) return;
  StopWork();  // its last lines come before the box
  KeysFileName = name.toLocal8Bit().toStdString();
  QLineEdit *field = grpDistribution->ledtKeysFilename;
  field->setText(name);
  field->setCursorPosition(0);  // the start of the path; its tooltip has all of it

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
  for (const RunEntry &run : Runs) run.Button->setEnabled(false);
  grpDistribution->btnLoadFile->setEnabled(false);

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
        if (!*completed) return;
        Keys = keys;
        std::error_code error;
        const auto bytes = std::filesystem::file_size(KeysFileName, error);
        Charted->SetKeysFile(name.toStdString(),
                             error ? std::nullopt : std::optional<std::uint64_t>(bytes));
        // Said now, in the browser edition's words: the field shows the name,
        // and only a later run would tell that nothing came of it.
        if (keys->empty())
          AppDialogs().ShowError(window(), ErrorBoxTitle(),
                                 QStringLiteral("Unable to read file:\n\n") + name +
                                     QStringLiteral("\n\nIt holds no keys."));
      },
      QStringLiteral("Loading keys:"));
}

void PerformancePage::ledtKeysFilenameChange() {
  Status.showMessage(grpDistribution->ledtKeysFilename->text());
  explain::ShowKeysFile(*grpDistribution->ledtKeysFilename);
}

void PerformancePage::chkShowDistributionsClick() {
  const DistributionGroup &d = *grpDistribution;
  const bool on = d.chkShowDistributions->isChecked();
  d.chkShowProbeNumber->setEnabled(on);
  d.chkIncludePercentages->setEnabled(on);
}

void PerformancePage::btnClearResultsClick() { ClearOutput(); }

void PerformancePage::SaveFile(const QString &FileName, const QByteArray &Bytes) {
  const QString reason = WriteWholeFile(FileName, Bytes);
  if (reason.isEmpty()) return;
  AppDialogs().ShowError(
      window(), ErrorBoxTitle(),
      QStringLiteral("Unable to write file:\n\n") + FileName + QStringLiteral("\n\n") + reason);
}

bool PerformancePage::ChooseSaveName(const QString &Filters, const QStringList &Suffixes,
                                     QString &Name, QString &Format) {
  QString filter;
  Name = AppDialogs().GetSaveFileName(window(), Filters, filter);
  if (Name.isEmpty()) return false;
  const QString typed = Name;
  Format = SaveFormat(Name, filter, Suffixes);
  // The dialog asked about the name as typed; the file with the extension
  // added is another one, perhaps there too.
  return Name == typed || !QFileInfo::exists(Name) || AppDialogs().ConfirmReplace(window(), Name);
}

void PerformancePage::btnSaveResultsClick() {
  QString name, format;
  if (!ChooseSaveName(QStringLiteral("Text (*.txt);;CSV (*.csv);;JSON (*.json)"),
                      {"txt", "csv", "json"}, name, format))
    return;
  QByteArray bytes;
  if (format == QLatin1String("csv"))
    bytes = QByteArray::fromStdString(ResultsCsv(Kept.Runs));
  else if (format == QLatin1String("json"))
    bytes = QByteArray::fromStdString(ResultsJson(Kept.Runs));
  else
    bytes = Results->mmoResults->toPlainText().toUtf8() + '\n';
  SaveFile(name, bytes);
}

void PerformancePage::btnSaveChartClick() {
  QString name, format;
  if (!ChooseSaveName(QStringLiteral("PNG image (*.png);;SVG image (*.svg)"), {"png", "svg"}, name,
                      format))
    return;
  if (format == QLatin1String("png")) {
    // The chart's on-screen size first; a slide may want more pixels.
    PictureSize size = Results->pgeCharts->CurrentSize();
    if (!AppDialogs().GetPictureSize(window(), size)) return;
    SaveFile(name, Results->pgeCharts->CurrentPng(size));
    return;
  }
  SaveFile(name, Results->pgeCharts->CurrentImage(format));
}

void PerformancePage::chkWordWrapClick() {
  Results->mmoResults->setLineWrapMode(
      Results->chkWordWrap->isChecked() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void PerformancePage::btnFontClick() {
  QFont font = Results->mmoResults->font();
  if (AppDialogs().GetFont(window(), font)) Results->mmoResults->setFont(font);
}

void PerformancePage::UpdateTestButtons() {
  // The going run's button reads "Stop"; the others are off while it goes.
  for (const RunEntry &run : Runs) {
    const bool going = Going == run.Kind;
    run.Button->setText(going ? QStringLiteral("Stop") : QString::fromLatin1(run.Caption));
    run.Button->setEnabled(going || !Going);
  }
  grpDistribution->btnLoadFile->setEnabled(!Going);
}

void PerformancePage::UpdateSaveButtons() {
  Results->btnSaveResults->setEnabled(!Results->mmoResults->document()->isEmpty());
  Results->btnSaveChart->setEnabled(Results->pgeCharts->CurrentHasData());
}
