// The page "Hash function performance" driven through the real window,
// offscreen: its buttons are clicked as a person would click them.

#include "tests/ui/UiTestSupport.h"
#include "ui/ChartsPanel.h"

#include "perf/KeysFile.h"
#include "core/OAHashTable.h"
#include "page/PageText.h"
#include "ui/PerfAdapters.h"
#include "ui/PerformancePage.h"
#include "perf/RunResults.h"
#include "ui/TablePage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class PerfWindow : public WithFakeDialogs {
 protected:
  void SetUp() override {
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    QApplication::processEvents();
    Ui.pgeMain->setCurrentWidget(Ui.shtPerformance);
    ASSERT_TRUE(Dir.isValid());
  }

  static void Click(QAbstractButton *Button) { QTest::mouseClick(Button, Qt::LeftButton); }
  // A click on Start, then the window's events until the work's end is shown.
  void ClickAndWait(QAbstractButton *Button) {
    Click(Button);
    WaitUntilIdle(W);
  }

  void Tick(const char *Name, bool On = true) {
    const auto items = Ui.lstPerfHashFunctions->findItems(QLatin1String(Name), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << Name;
    items[0]->setCheckState(On ? Qt::Checked : Qt::Unchecked);
  }
  int TickCount() const {
    int n = 0;
    for (int i = 0; i < Ui.lstPerfHashFunctions->count(); ++i)
      n += Ui.lstPerfHashFunctions->item(i)->checkState() == Qt::Checked ? 1 : 0;
    return n;
  }

  QStringList Output() const {
    const QString text = Ui.mmoResults->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
  }

  QString WriteFile(const QString &Name, const QByteArray &Bytes) {
    const QString path = Dir.filePath(Name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
    return path;
  }

  void Load(const QString &Path) {
    Fake.FileAnswer = Path;
    ClickAndWait(Ui.btnLoadFile);
  }

  // Every test must leave the buttons idle, however it ended.
  void ExpectIdle() const {
    EXPECT_FALSE(W.Performance().WorkRunning());
    EXPECT_FALSE(W.Performance().RunningKind());
    EXPECT_EQ(Ui.btnStartPerformanceTest->text(), "Start");
    EXPECT_EQ(Ui.btnStartDistributionTest->text(), "Start");
    EXPECT_TRUE(Ui.btnStartPerformanceTest->isEnabled());
    EXPECT_TRUE(Ui.btnStartDistributionTest->isEnabled());
    EXPECT_TRUE(Ui.btnLoadFile->isEnabled());
    const auto *bar = Ui.barStatus->findChild<QProgressBar *>("barWorkProgress");
    EXPECT_TRUE(bar == nullptr || bar->isHidden()) << "the progress indicator goes with the work";
  }

  TOAHashMain W;
  WindowControls Ui{W};
  QTemporaryDir Dir;
};

const QRegularExpression TimingLine(R"(^ {12}Simple\.\.\. \d+\.\d{3} s$)");

TEST_F(PerfWindow, SpeedRunWithOneFunctionWritesFourLines) {
  Tick("Simple");
  ClickAndWait(Ui.btnStartPerformanceTest);
  const QStringList out = Output();
  ASSERT_EQ(out.size(), 4) << out.join('\n').toStdString();
  EXPECT_EQ(out[0], "keylen = 256, iterations = 100000");
  EXPECT_EQ(out[1], QString(36, '='));
  EXPECT_TRUE(TimingLine.match(out[2]).hasMatch()) << out[2].toStdString();
  EXPECT_EQ(out[3], "Done.");
  ExpectIdle();
}

TEST_F(PerfWindow, StopClickedWhileTheRunGoes) {
  Tick("Simple");
  Tick("DJB2");
  Ui.lstIterations->setEditText("10000000");
  Ui.lstKeyLength->setEditText("32768");  // minutes of work unless the stop is honoured
  bool sawRunning = false;
  Click(Ui.btnStartPerformanceTest);
  QTimer::singleShot(0, &W, [&] {
    sawRunning = Ui.btnStartPerformanceTest->text() == "Stop" &&
                 !Ui.btnStartDistributionTest->isEnabled() && !Ui.btnLoadFile->isEnabled();
    Click(Ui.btnStartPerformanceTest);
    // Idle at once, the interrupted run ended and its lines shown.
    EXPECT_EQ(Ui.btnStartPerformanceTest->text(), "Start");
  });
  WaitUntilIdle(W);
  EXPECT_TRUE(sawRunning);
  const QStringList out = Output();
  ASSERT_EQ(out.size(), 4) << out.join('\n').toStdString();
  EXPECT_EQ(out[0], "keylen = 32768, iterations = 10000000");
  // The function being timed keeps its line, marked: the time of some calls
  // must not pass for the time of ten million.
  const QRegularExpression stopped(
      R"(^ {12}Simple\.\.\. \d+\.\d{3} s \(stopped after (\d+) of 10000000 iterations\)$)");
  const QRegularExpressionMatch m = stopped.match(out[2]);
  EXPECT_TRUE(m.hasMatch()) << out[2].toStdString();
  EXPECT_GE(m.captured(1).toLongLong(), 1);
  EXPECT_LT(m.captured(1).toLongLong(), 10000000);
  EXPECT_EQ(out[3], "Done.");
  ExpectIdle();
}

// Every kind of run through the one start/stop path: while it goes its
// button reads "Stop", the other run buttons and the load are off and say
// which run holds them; a click on Stop makes them idle at once, and a start
// again while the stopped run is still ending waits for that end, whose
// lines come first.
TEST_F(PerfWindow, EveryRunStartsStopsAndStartsAgainWhileStopping) {
  QByteArray keys;
  for (int i = 0; i < 200000; ++i) keys += "k" + QByteArray::number(i) + "\n";
  Load(WriteFile("many.txt", keys));
  Click(Ui.btnSelectAll);
  Ui.lstIterations->setEditText("10000000");
  Ui.lstKeyLength->setEditText("32768");  // minutes of work unless the stop is honoured
  struct Case {
    RunKind Kind;
    QPushButton *Button;
    const char *Caption;
    const char *Running;
  };
  const Case cases[] = {
      {RunKind::Speed, Ui.btnStartPerformanceTest, "Start", "the speed test runs"},
      {RunKind::Distribution, Ui.btnStartDistributionTest, "Start", "the distribution test runs"},
      {RunKind::Sweep, Ui.btnSweepLoadFactors, "Sweep", "the load-factor sweep runs"},
      {RunKind::KeyLengthSweep, Ui.btnSweepKeyLengths, "Sweep key lengths",
       "the key-length sweep runs"},
      {RunKind::Quality, Ui.btnStartQualityTest, "Start", "the quality test runs"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(RunKindName(c.Kind));
    Click(Ui.btnClearResults);
    for (const char *start : {"start", "start again while stopping"}) {
      SCOPED_TRACE(start);
      Click(c.Button);
      EXPECT_EQ(W.Performance().RunningKind(), c.Kind);
      EXPECT_TRUE(W.Performance().WorkRunning());
      for (const Case &other : cases) {
        const bool going = other.Button == c.Button;
        EXPECT_EQ(other.Button->text(), going ? "Stop" : other.Caption);
        EXPECT_EQ(other.Button->isEnabled(), going);
        if (!going) {
          EXPECT_TRUE(other.Button->toolTip().startsWith(QString("Not while ") + c.Running))
              << other.Button->toolTip().toStdString();
        }
      }
      EXPECT_FALSE(Ui.btnLoadFile->isEnabled());

      Click(c.Button);  // Stop
      EXPECT_FALSE(W.Performance().RunningKind());
      for (const Case &other : cases) {
        EXPECT_EQ(other.Button->text(), other.Caption);
        EXPECT_TRUE(other.Button->isEnabled());
      }
      EXPECT_TRUE(Ui.btnLoadFile->isEnabled());
    }
    WaitUntilIdle(W);
    ExpectIdle();
    const QStringList out = Output();
    EXPECT_EQ(out.count("Done."), 2) << out.join('\n').toStdString();
    EXPECT_EQ(out.last(), "Done.");
  }
}

// The closing lines of a stopped run are in the pane by the time its button
// reads its caption again: the button came back first, and under load the
// lines followed visibly later. Checked straight after the click, before
// any queued delivery could run.
TEST_F(PerfWindow, AStoppedRunsClosingLinesComeBeforeItsButtonReadsStartAgain) {
  QByteArray keys;
  for (int i = 0; i < 200000; ++i) keys += "k" + QByteArray::number(i) + "\n";
  Load(WriteFile("many.txt", keys));
  Click(Ui.btnSelectAll);
  Ui.lstIterations->setEditText("10000000");
  Ui.lstKeyLength->setEditText("32768");  // minutes of work unless the stop is honoured
  const std::pair<QPushButton *, const char *> runs[] = {
      {Ui.btnStartPerformanceTest, "Start"},
      {Ui.btnStartDistributionTest, "Start"},
      {Ui.btnSweepLoadFactors, "Sweep"},
      {Ui.btnSweepKeyLengths, "Sweep key lengths"},
      {Ui.btnStartQualityTest, "Start"},
  };
  for (const auto &[button, caption] : runs) {
    SCOPED_TRACE(caption);
    Click(Ui.btnClearResults);
    Click(button);
    QTest::qWait(20);  // the run is under way
    Click(button);     // Stop
    EXPECT_EQ(button->text(), caption);
    EXPECT_FALSE(W.Performance().WorkRunning());
    const QStringList out = Output();
    ASSERT_FALSE(out.isEmpty());
    EXPECT_EQ(out.last(), "Done.") << out.join('\n').toStdString();
    ExpectIdle();
  }
}

TEST_F(PerfWindow, TicksClearingAndTheEmptyRun) {
  Click(Ui.btnSelectAll);
  EXPECT_EQ(TickCount(), 13);
  Click(Ui.btnClearAll);
  EXPECT_EQ(TickCount(), 0);

  Ui.mmoResults->appendPlainText("earlier output");
  ClickAndWait(Ui.btnStartPerformanceTest);
  EXPECT_EQ(Output(), QStringList({"earlier output", "No hash functions selected."}));
  Ui.chkClearBetween->setChecked(true);
  ClickAndWait(Ui.btnStartPerformanceTest);
  EXPECT_EQ(Output(), QStringList({"No hash functions selected."}));
  Click(Ui.btnClearResults);
  EXPECT_EQ(Ui.mmoResults->toPlainText(), "");
  ExpectIdle();
}

TEST_F(PerfWindow, TypedSpeedSettings) {
  Tick("FNV");
  struct Case {
    const char *KeyLength, *Iterations, *Error;  // Error null: the run goes ahead
  };
  const Case cases[] = {
      {"1", "1000", "Invalid key length 1: it must be from 2 to"},
      {"-8", "1000", "Invalid key length -8: it must be from 2 to"},
      {"abc", "1000", "'abc' is not a valid integer value"},
      {"256", "1e3", "'1e3' is not a valid integer value"},
      {"2", "0", nullptr},
      {"16", "-5", "Invalid iterations -5: it must be from 0 to 2147483647."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.KeyLength) + " / " + c.Iterations);
    Ui.mmoResults->clear();
    Fake.Errors.clear();
    Ui.lstKeyLength->setEditText(c.KeyLength);
    Ui.lstIterations->setEditText(c.Iterations);
    ClickAndWait(Ui.btnStartPerformanceTest);
    if (c.Error != nullptr) {
      ASSERT_EQ(Fake.Errors.size(), 1u);
      EXPECT_TRUE(Fake.Errors[0].Text.startsWith(c.Error)) << Fake.Errors[0].Text.toStdString();
      EXPECT_EQ(Output(), QStringList()) << "nothing is written before the settings are checked";
    } else {
      EXPECT_TRUE(Fake.Errors.empty());
      const QStringList out = Output();
      ASSERT_EQ(out.size(), 4);
      EXPECT_EQ(out[2], "               FNV... 0.000 s");
    }
    ExpectIdle();
  }
}

TEST_F(PerfWindow, KeysFileChoosing) {
  const QString good = WriteFile("keys.txt", "alpha\r\nbeta gamma\n\n  delta");
  Fake.FileAnswer.clear();  // cancelled: nothing changes
  Click(Ui.btnLoadFile);
  EXPECT_EQ(Ui.ledtKeysFilename->text(), "");
  EXPECT_EQ(Ui.barStatus->currentMessage(), "");

  Load(good);
  const KeyStore &keys = W.Performance().LoadedKeys();
  const std::vector<std::string_view> want = {"alpha", "beta", "gamma", "delta"};
  ASSERT_EQ(keys.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(keys.Key(k), want[k]);
  EXPECT_EQ(W.Performance().KeysFileName, good.toStdString());
  EXPECT_EQ(Ui.ledtKeysFilename->text(), good);
  EXPECT_EQ(Ui.barStatus->currentMessage(), good);
  EXPECT_TRUE(Fake.Errors.empty());
  ExpectIdle();

  // Typing a name shows it in the status bar but loads nothing.
  Ui.ledtKeysFilename->setText("typed.txt");
  EXPECT_EQ(Ui.barStatus->currentMessage(), "typed.txt");
  EXPECT_EQ(W.Performance().KeysFileName, good.toStdString());
  EXPECT_EQ(W.Performance().LoadedKeys().size(), 4u);

  // A file that cannot be opened after a good load leaves no keys at all; so
  // does a folder.
  for (const QString &bad : {Dir.filePath("missing.txt"), Dir.path()}) {
    Fake.Errors.clear();
    Load(bad);
    ASSERT_EQ(Fake.Errors.size(), 1u);
    EXPECT_EQ(Fake.Errors[0].Text, "Unable to open file:\n\n" + bad + "\n");
    EXPECT_TRUE(W.Performance().LoadedKeys().empty());
    EXPECT_EQ(Ui.barStatus->currentMessage(), bad);
    ExpectIdle();
  }
}

TEST_F(PerfWindow, ANamedPipeIsRefusedWithoutWaitingForAWriter) {
  // Opening a pipe for reading waits until some other process writes to it:
  // the window froze. A watchdog plays that writer after five seconds so
  // that the fault fails the test instead of hanging it.
  const QString pipe = Dir.filePath("pipe");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  std::mutex mutex;
  std::condition_variable changed;
  bool loaded = false;
  bool hadToWrite = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (changed.wait_for(lock, std::chrono::seconds(5), [&] { return loaded; })) return;
    const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
    hadToWrite = writer >= 0;
    if (writer >= 0) ::close(writer);
  });
  Load(pipe);
  {
    const std::lock_guard lock(mutex);
    loaded = true;
  }
  changed.notify_all();
  watchdog.join();
  EXPECT_FALSE(hadToWrite) << "the open waited for a writer";
  ASSERT_EQ(Fake.Errors.size(), 1u);
  EXPECT_EQ(Fake.Errors[0].Text, "Unable to open file:\n\n" + pipe + "\n");
  EXPECT_TRUE(W.Performance().LoadedKeys().empty());
  ExpectIdle();
}

// A file on a network file system that stopped answering: every read waits
// until the gate opens. The gate is shared with the test, which opens it
// after the window is gone and then waits for the source to go.
struct ReadGate {
  std::mutex Mutex;
  std::condition_variable Changed;
  bool Entered = false;
  bool Open = false;
  bool SourceGone = false;
  template <typename P>
  bool WaitFor(P Until) {
    std::unique_lock lock(Mutex);
    return Changed.wait_for(lock, std::chrono::seconds(30), Until);
  }
  void Set(bool ReadGate::*Flag) {
    {
      const std::lock_guard lock(Mutex);
      this->*Flag = true;
    }
    Changed.notify_all();
  }
};

class GatedSource final : public ByteSource {
 public:
  explicit GatedSource(std::shared_ptr<ReadGate> gate) : Gate(std::move(gate)) {}
  ~GatedSource() override { Gate->Set(&ReadGate::SourceGone); }
  std::size_t Read(char *Buffer, std::size_t Size) override {
    Gate->Set(&ReadGate::Entered);
    Gate->WaitFor([&] { return Gate->Open; });
    std::memset(Buffer, 'k', std::min<std::size_t>(Size, 4));
    return std::min<std::size_t>(Size, 4);
  }

 private:
  std::shared_ptr<ReadGate> Gate;
};

TEST_F(PerfWindow, ClosingWhileAReadWaitsLeavesTheReadBehind) {
  // No stop reaches a thread waiting in a read, so a close that waited for
  // it hung the window. The close must come back after its short wait with
  // the page idle, and the read, when it returns at last, must find nothing
  // of the window's.
  auto gate = std::make_shared<ReadGate>();
  W.Performance().OpenKeysFile = [gate](const std::string &) -> std::unique_ptr<ByteSource> {
    return std::make_unique<GatedSource>(gate);
  };
  Fake.FileAnswer = Dir.filePath("on-a-dead-server.txt");
  Click(Ui.btnLoadFile);
  ASSERT_TRUE(gate->WaitFor([&] { return gate->Entered; }));
  ASSERT_TRUE(W.Performance().WorkRunning());

  const auto before = std::chrono::steady_clock::now();
  W.close();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
  EXPECT_FALSE(W.isVisible());
  EXPECT_TRUE(W.Performance().LoadedKeys().empty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor goes with the load";
  ExpectIdle();

  gate->Set(&ReadGate::Open);
  EXPECT_TRUE(gate->WaitFor([&] { return gate->SourceGone; })) << "the read never ended";
  EXPECT_TRUE(W.Performance().LoadedKeys().empty()) << "a load left behind keeps nothing";
}

// The quality test writes the logic's lines for the page's settings, keeps
// its records for the exports and draws both of its charts, the heat map in
// the saved picture too; without a file its file set only says so, and a bad
// number of samples names itself.
TEST_F(PerfWindow, QualityTestLinesChartsAndMistakes) {
  Click(Ui.btnClearAll);
  for (const char *name : {"Simple", "FNV"})
    Ui.lstPerfHashFunctions->findItems(QLatin1String(name), Qt::MatchExactly)
        .at(0)
        ->setCheckState(Qt::Checked);
  EXPECT_EQ(Ui.lstKeySet->currentText(), "Numbers");
  EXPECT_EQ(Ui.lstSamples->currentText(), "10000");
  Ui.lstMaxKeys->setEditText("20000");
  Ui.lstSamples->setEditText("200");
  ClickAndWait(Ui.btnStartQualityTest);
  const QStringList out = Output();
  ASSERT_EQ(out.size(), 5) << out.join('\n').toStdString();
  EXPECT_EQ(out[0], "Key set: Numbers, Count: 20000, Tablesize: 40009, Samples: 200");
  EXPECT_EQ(out[3],
            "               FNV: collisions 0 (expected 0.0); chi-square 0.948 (p 1.000); "
            "avalanche worst 100.0%, mean 29.84%");
  ASSERT_EQ(W.Performance().KeptResults().size(), 1u);
  EXPECT_EQ(W.Performance().KeptResults()[0].Kind, RunKind::Quality);
  for (const char *chart : {"chtCollisions", "chtAvalanche"}) {
    SCOPED_TRACE(chart);
    Ui.pgeCharts->setCurrentWidget(Find<QWidget>(W, chart));
    EXPECT_TRUE(Ui.btnSaveChart->isEnabled());
  }
  auto *function = Find<QComboBox>(W, "lstAvalancheFunction");
  EXPECT_EQ(function->count(), 2);
  EXPECT_EQ(function->currentText(), "Simple");
  function->setCurrentIndex(1);
  EXPECT_TRUE(Find<QWidget>(W, "chtAvalanche")->toolTip().startsWith("Worst: input bit"));
  const QByteArray svg = static_cast<ChartsPanel *>(Ui.pgeCharts)->CurrentImage("svg");
  EXPECT_GT(svg.count("<rect") + svg.count("<path"), 128 * 32) << svg.size();

  Click(Ui.btnClearResults);
  Ui.lstKeySet->setCurrentIndex(0);  // "Keys file", none loaded
  ClickAndWait(Ui.btnStartQualityTest);
  EXPECT_EQ(Output(), QStringList{"No file loaded."});

  Ui.lstKeySet->setCurrentIndex(1);
  Ui.lstSamples->setEditText("0");
  Fake.Errors.clear();
  Click(Ui.btnStartQualityTest);
  ASSERT_EQ(Fake.Errors.size(), 1u);
  EXPECT_TRUE(Fake.Errors[0].Text.startsWith("Invalid number of avalanche samples 0"))
      << Fake.Errors[0].Text.toStdString();
  ExpectIdle();
}

TEST_F(PerfWindow, DistributionWithoutKeys) {
  Ui.chkClearBetween->setChecked(true);
  Ui.mmoResults->appendPlainText("kept");
  ClickAndWait(Ui.btnStartDistributionTest);
  EXPECT_EQ(Output(), QStringList({"kept", "No file loaded."}));
  // A file of no keys is said so as it loads, and the run still finds none.
  for (const char *name : {"blank.txt", "empty.txt"}) {
    SCOPED_TRACE(name);
    const QString file = WriteFile(name, name[0] == 'b' ? " \r\n\t \n" : "");
    Fake.Errors.clear();
    Load(file);
    ASSERT_EQ(Fake.Errors.size(), 1u);
    EXPECT_EQ(Fake.Errors[0].Text, "Unable to read file:\n\n" + file + "\n\nIt holds no keys.");
    EXPECT_EQ(Ui.ledtKeysFilename->text(), file);
  }
  ClickAndWait(Ui.btnStartDistributionTest);
  EXPECT_EQ(Output(), QStringList({"kept", "No file loaded.", "No file loaded."}));
  ExpectIdle();
}

TEST_F(PerfWindow, ShowDistributionsEnablesItsTwoOptions) {
  EXPECT_FALSE(Ui.chkShowProbeNumber->isEnabled());
  Ui.chkShowDistributions->setChecked(true);
  EXPECT_TRUE(Ui.chkShowProbeNumber->isEnabled());
  EXPECT_TRUE(Ui.chkIncludePercentages->isEnabled());
  Ui.chkIncludePercentages->setChecked(true);
  Ui.chkShowDistributions->setChecked(false);
  EXPECT_FALSE(Ui.chkIncludePercentages->isEnabled());
  EXPECT_TRUE(Ui.chkIncludePercentages->isChecked()) << "a disabled box keeps its tick";
}

TEST_F(PerfWindow, DistributionRunDumpsTheLastTableOnTheFirstPage) {
  QByteArray keys;
  for (int i = 0; i < 20; ++i) keys += "key" + QByteArray::number(i * 37) + "\n";
  Load(WriteFile("twenty.txt", keys));
  ASSERT_EQ(W.Performance().LoadedKeys().size(), 20u);
  Tick("RS");
  Tick("PJW");
  Tick("Knuth");
  Ui.chkDumpTable->setChecked(true);
  Ui.chkShowDistributions->setChecked(true);
  Ui.chkIncludePercentages->setChecked(true);
  Ui.lstMaxKeys->setEditText("1000");
  ClickAndWait(Ui.btnStartDistributionTest);

  const QStringList out = Output();
  ASSERT_EQ(out.size(), 7) << out.join('\n').toStdString();
  EXPECT_EQ(out[0], "");
  EXPECT_EQ(out[1], "Count: 20, Tablesize: 41, LF: 0.488, Resolution: None (Linear probing)");
  EXPECT_EQ(out[2], QString(53, '='));
  EXPECT_TRUE(out[5].startsWith("             Knuth: ")) << out[5].toStdString();
  EXPECT_TRUE(out[5].endsWith("/100%])")) << out[5].toStdString();
  EXPECT_EQ(out[6], "Done.");
  ExpectIdle();

  // The third function's table is now the first page's, listed in the dump's
  // formats with the test's placeholder.
  ASSERT_TRUE(W.Table().Page.CurrentTable);
  EXPECT_EQ(W.Table().Page.CurrentPrimary, DEKHash);
  EXPECT_EQ(W.Table().Page.CurrentSecondary, nullptr);
  EXPECT_EQ(W.Table().Page.EmptySlotText, "*************");
  const PageTable &table = *W.Table().Page.CurrentTable;
  EXPECT_EQ(table.GetStats().Count, 20u);
  ASSERT_EQ(Ui.lstHashTable->LineCount(), 41);
  const OAHTSlot<char *> *cells = table.GetTable();
  for (int i = 0; i < 41; ++i) {
    const QString line = Ui.lstHashTable->model()->index(i, 0).data().toString();
    char want[96];
    if (cells[i].State == OAHTSlotState::Occupied)
      std::snprintf(want, sizeof want, "[%3d] %7s (%3u)", i, cells[i].Key,
                    DEKHash(cells[i].Key, 41));
    else
      std::snprintf(want, sizeof want, "[%3d] *************", i);
    ASSERT_EQ(line.toStdString(), want);
  }
  EXPECT_EQ(Ui.lblItemCount->text(), "20");
  EXPECT_EQ(Ui.lblTableSize->text(), "41");
}

TEST_F(PerfWindow, ChangesDuringARunReachItsThread) {
  // The run reads the ticks as it reaches each function, "Show distributions"
  // after every key and "Dump table" as each function ends, all from its own
  // thread: changes made after the run has started must reach it, and the
  // dump must reach the first page only when the run ends. The run is held
  // before its work so that it cannot reach the functions first, as on many
  // cores it does for all of them at once.
  QByteArray keys;  // byte sums of a narrow range: "Simple" packs them into one long cluster
  for (int i = 0; i < 10000; ++i) keys += "k" + QByteArray::number(i) + "\n";
  Load(WriteFile("clustered.txt", keys));
  Tick("Simple");
  Tick("DJB2");
  auto gate = std::make_shared<ReadGate>();
  W.Performance().BeforeRunWork = [gate] {
    gate->Set(&ReadGate::Entered);
    gate->WaitFor([&] { return gate->Open; });
  };
  const PageTable *before = W.Table().Page.CurrentTable.get();
  Click(Ui.btnStartDistributionTest);
  ASSERT_TRUE(W.Performance().WorkRunning());
  ASSERT_TRUE(gate->WaitFor([&] { return gate->Entered; }));
  Tick("DJB2", false);
  Tick("K&R");
  Ui.chkShowDistributions->setChecked(true);
  Ui.chkDumpTable->setChecked(true);
  EXPECT_EQ(W.Table().Page.CurrentTable.get(), before) << "no dump before the run ends";
  gate->Set(&ReadGate::Open);
  WaitUntilIdle(W);

  const QStringList out = Output();
  ASSERT_EQ(out.size(), 6) << out.join('\n').toStdString();
  EXPECT_TRUE(out[3].startsWith("            Simple: ") && out[3].contains('('))
      << out[3].toStdString();
  EXPECT_TRUE(out[4].startsWith("               K&R: ") && out[4].contains('('))
      << out[4].toStdString();
  EXPECT_EQ(out[5], "Done.");
  EXPECT_EQ(W.Table().Page.CurrentPrimary, KRHash);
  EXPECT_EQ(W.Table().Page.EmptySlotText, "*************");
  ExpectIdle();
}

TEST_F(PerfWindow, DuplicateKeyEndsTheRunWithTheTablesError) {
  Load(WriteFile("dup.txt", "one\ntwo\nthree\ntwo\nfour\n"));
  Tick("Simple");
  Tick("FNV");
  EXPECT_FALSE(Ui.chkSkipDuplicates->isChecked()) << "duplicates end the run unless asked";
  ClickAndWait(Ui.btnStartDistributionTest);
  ASSERT_EQ(Fake.Errors.size(), 1u);
  EXPECT_EQ(Fake.Errors[0].Text, "The key already exists.");
  const QStringList out = Output();
  EXPECT_EQ(out.size(), 3) << "the header stays; no result line, no Done.";
  ExpectIdle();

  // Skipping them, the four distinct keys are tested.
  Ui.mmoResults->clear();
  Ui.chkSkipDuplicates->setChecked(true);
  ClickAndWait(Ui.btnStartDistributionTest);
  EXPECT_EQ(Fake.Errors.size(), 1u);
  const QStringList skipped = Output();
  ASSERT_EQ(skipped.size(), 6) << skipped.join('\n').toStdString();
  EXPECT_EQ(skipped[1],
            "Count: 4, Tablesize: 11, LF: 0.364, Resolution: None (Linear probing), duplicates "
            "skipped: 1");
  EXPECT_TRUE(skipped[3].startsWith("            Simple: ")) << skipped[3].toStdString();
  EXPECT_TRUE(skipped[4].startsWith("               FNV: ")) << skipped[4].toStdString();
  EXPECT_EQ(skipped[5], "Done.");
  ExpectIdle();
}

TEST_F(PerfWindow, TypedDistributionSettingsAreCheckedFirst) {
  Load(WriteFile("few.txt", "a b c"));
  Tick("DJB1");
  for (const auto &[maxKeys, factor] : std::vector<std::pair<const char *, const char *>>{
           {"0", "0.5"}, {"100", "0"}, {"100", "-1"}, {"100", "nan"}, {"lots", "0.5"}}) {
    SCOPED_TRACE(std::string(maxKeys) + " " + factor);
    Fake.Errors.clear();
    Ui.lstMaxKeys->setEditText(maxKeys);
    Ui.lstPerfMaxLoadFactor->setEditText(factor);
    ClickAndWait(Ui.btnStartDistributionTest);
    EXPECT_EQ(Fake.Errors.size(), 1u);
    EXPECT_EQ(Output(), QStringList());
    ExpectIdle();
  }
}

// Closing the window in the middle of each long piece of work: the work stops
// at its next check, the close waits for its thread and shows its end, and
// the event loop ends with 0.
TEST_F(PerfWindow, ClosingWhileWorkRuns) {
  QByteArray many;  // long enough to be read for a while on its own thread
  for (int i = 0; i < 1000000; ++i) many += "k" + QByteArray::number(i) + "\n";
  const QString file = WriteFile("many.txt", many);
  struct Case {
    const char *Name;
    std::function<void()> Start;
    std::function<void()> Check;
  };
  const Case cases[] = {
      {"speed test",
       [&] {
         Tick("Super Fast");
         Ui.lstKeyLength->setEditText("32768");
         Ui.lstIterations->setEditText("10000000");
         Click(Ui.btnStartPerformanceTest);
       },
       [&] { EXPECT_EQ(Output().size(), 4); }},
      {"distribution test",
       [&] {
         Tick("Simple");  // linear probing of a byte sum: long enough to be closed
         Click(Ui.btnStartDistributionTest);
       },
       [&] { EXPECT_EQ(Output().last(), "Done."); }},
      {"keys load",
       [&] {
         Fake.FileAnswer = file;
         Click(Ui.btnLoadFile);
       },
       [&] { EXPECT_TRUE(W.Performance().LoadedKeys().empty()); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    if (std::string(c.Name) == "distribution test") {
      Load(file);
      ASSERT_EQ(W.Performance().LoadedKeys().size(), 1000000u);
    }
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    Ui.mmoResults->clear();
    // The start runs from the event loop and returns with the work under
    // way; the close waits in the queue behind it.
    bool runningAtClose = false;
    bool endedByClose = false;
    QTimer::singleShot(0, &W, c.Start);
    QTimer::singleShot(0, &W, [&] {
      runningAtClose = W.Performance().WorkRunning();
      W.close();
      endedByClose = !W.Performance().WorkRunning();
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(runningAtClose);
    EXPECT_TRUE(endedByClose) << "the close waits for the work's thread";
    c.Check();
    EXPECT_FALSE(W.isVisible());
    ExpectIdle();
  }
}

}  // namespace

namespace {

QChart *ChartOf(const QWidget &Window, const char *Name) {
  auto *view = Find<QChartView>(Window, Name);
  return view != nullptr ? view->chart() : nullptr;
}

QLineSeries *SeriesNamed(QChart *Chart, const QString &Name) {
  for (QAbstractSeries *s : Chart->series())
    if (s->name() == Name) return qobject_cast<QLineSeries *>(s);
  return nullptr;
}

QByteArray NumberedKeys(int N) {
  QByteArray keys;
  for (int i = 0; i < N; ++i) keys += "key" + QByteArray::number(i * 7919) + "\n";
  return keys;
}

// The probe-count chart is drawn from the run's records, never from the
// pane; the shares must still be exactly those of the distribution the pane
// shows (read here from the lines "(1:c1 2:c2 ...)"). Catches a series
// drawn from "Show distributions"' partial counts, a share of the wrong
// total, a point per probe count left out or shifted by one, and an average
// chart out of step with the lines.
TEST_F(PerfWindow, ProbeCountsChartHoldsTheSharesOfTheRun) {
  Load(WriteFile("keys.txt", NumberedKeys(400)));
  Tick("Simple");
  Tick("FNV");
  Ui.chkShowDistributions->setChecked(true);
  Ui.chkShowProbeNumber->setChecked(true);
  Ui.chkCompareUniform->setChecked(true);
  Ui.lstPerfMaxLoadFactor->setCurrentText("0.750");
  ClickAndWait(Ui.btnStartDistributionTest);
  const QStringList out = Output();
  ASSERT_EQ(out.size(), 6) << out.join('\n').toStdString();

  QChart *chart = ChartOf(W, "chtProbeCounts");
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->series().size(), 2);
  for (const int line : {3, 4}) {
    const QString name = out[line].section(':', 0, 0).trimmed();
    SCOPED_TRACE(name.toStdString());
    // "<name>: <average> (1:c 2:c 0 4:c); ideal <u>, ratio <r>"
    const QRegularExpression shape(
        R"(^ *[\w ]+: \d+\.\d{3} \(([^)]*)\); ideal (\d+\.\d{3}), ratio (\d+\.\d{2})$)");
    const QRegularExpressionMatch m = shape.match(out[line]);
    ASSERT_TRUE(m.hasMatch()) << out[line].toStdString();
    QList<QPointF> want;
    for (const QString &group : m.captured(1).split(' ')) {
      if (!group.contains(':')) continue;  // a bare 0: no key needed that many
      want.append(
          QPointF(group.section(':', 0, 0).toInt(), 100.0 * group.section(':', 1).toInt() / 400.0));
    }
    QLineSeries *series = SeriesNamed(chart, name);
    ASSERT_NE(series, nullptr);
    const QList<QPointF> got = series->points();
    ASSERT_EQ(got.size(), want.size());
    for (int i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].x(), want[i].x()) << i;
      EXPECT_DOUBLE_EQ(got[i].y(), want[i].y()) << i;
    }
  }

  // The averages beside the expectation the lines end with.
  const std::vector<RunRecord> &kept = W.Performance().KeptResults();
  ASSERT_EQ(kept.size(), 1u);
  QChart *averages = ChartOf(W, "chtAverageProbes");
  auto *bars = qobject_cast<QAbstractBarSeries *>(averages->series().value(0));
  ASSERT_NE(bars, nullptr);
  ASSERT_EQ(bars->barSets().size(), 2);
  const QBarSet *measured = bars->barSets()[0];
  const QBarSet *uniform = bars->barSets()[1];
  ASSERT_EQ(measured->count(), 2);
  // Drawn from the top: the first function is the last bar.
  EXPECT_DOUBLE_EQ(measured->at(1), kept[0].Functions[0].Average);
  EXPECT_EQ(QString::number(uniform->at(1), 'f', 3), out[3].section("ideal ", 1).left(5));
}

// Catches a sweep that misses load factors or functions, puts two functions
// on one line, or leaves the buttons as they were while it runs.
TEST_F(PerfWindow, SweepFillsTheLoadFactorChart) {
  ClickAndWait(Ui.btnSweepLoadFactors);
  EXPECT_EQ(Output(), QStringList({"No file loaded."}));
  Load(WriteFile("keys.txt", NumberedKeys(300)));
  ClickAndWait(Ui.btnSweepLoadFactors);
  EXPECT_EQ(Output().last(), "No hash functions selected.");
  Ui.mmoResults->clear();

  Tick("RS");
  Tick("K&R");
  Click(Ui.btnSweepLoadFactors);
  EXPECT_EQ(Ui.btnSweepLoadFactors->text(), "Stop");
  EXPECT_FALSE(Ui.btnStartDistributionTest->isEnabled());
  EXPECT_FALSE(Ui.btnStartPerformanceTest->isEnabled());
  EXPECT_FALSE(Ui.btnLoadFile->isEnabled());
  WaitUntilIdle(W);
  EXPECT_EQ(Ui.btnSweepLoadFactors->text(), "Sweep");
  EXPECT_TRUE(Ui.btnSweepLoadFactors->isEnabled());
  ExpectIdle();

  const QStringList out = Output();
  ASSERT_EQ(out.size(), 2 * 19 + 1);
  EXPECT_TRUE(out[0].startsWith("LF 0.05             RS: ")) << out[0].toStdString();
  EXPECT_TRUE(out[37].startsWith("LF 0.95            K&R: ")) << out[37].toStdString();
  EXPECT_EQ(out.last(), "Done.");

  QChart *chart = ChartOf(W, "chtLoadSweep");
  for (const char *name : {"RS", "K&R"}) {
    SCOPED_TRACE(name);
    QLineSeries *series = SeriesNamed(chart, QLatin1String(name));
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->count(), 19);
    for (int k = 0; k < 19; ++k) {
      EXPECT_NEAR(series->at(k).x(), (k + 1) / 20.0, 0.03) << k;
      EXPECT_GE(series->at(k).y(), 1.0) << k;
    }
  }
  EXPECT_EQ(chart->series().size(), 4) << "two functions and the two uniform curves";
  // The dashed yardsticks are named in the legend, not only in the axis title.
  Ui.pgeCharts->setCurrentIndex(2);  // "Load factors": its legend in view
  QApplication::processEvents();
  for (const char *ideal : {"ideal, linear probing", "ideal, double hashing"}) {
    SCOPED_TRACE(ideal);
    QLineSeries *curve = SeriesNamed(chart, QLatin1String(ideal));
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->pen().style(), Qt::DashLine);
    ASSERT_EQ(chart->legend()->markers(curve).size(), 1);
    EXPECT_TRUE(chart->legend()->markers(curve).front()->isVisible());
  }
}

// Saving: each format from the data kept, and a place that cannot be
// written gets the box with its name and reason and keeps no file. Catches a
// partial file left behind, a silent failure, or a save button enabled with
// nothing to save.
TEST_F(PerfWindow, SavingResultsAndCharts) {
  EXPECT_FALSE(Ui.btnSaveResults->isEnabled());
  EXPECT_FALSE(Ui.btnSaveChart->isEnabled());
  Load(WriteFile("keys.txt", NumberedKeys(50)));
  Tick("DJB2");
  ClickAndWait(Ui.btnStartDistributionTest);
  Ui.pgeCharts->setCurrentIndex(0);
  EXPECT_TRUE(Ui.btnSaveResults->isEnabled());
  EXPECT_TRUE(Ui.btnSaveChart->isEnabled());
  Ui.pgeCharts->setCurrentIndex(3);  // no speed run yet
  EXPECT_FALSE(Ui.btnSaveChart->isEnabled());
  Ui.pgeCharts->setCurrentIndex(1);

  const std::vector<RunRecord> &kept = W.Performance().KeptResults();
  struct Saved {
    const char *Name, *Filter;
    QByteArray Want;
  };
  const Saved files[] = {
      {"out.csv", "", QByteArray::fromStdString(ResultsCsv(kept))},
      {"out.json", "", QByteArray::fromStdString(ResultsJson(kept))},
      {"out", "CSV (*.csv)", QByteArray::fromStdString(ResultsCsv(kept))},  // the filter's suffix
      {"pane.txt", "", Ui.mmoResults->toPlainText().toUtf8() + '\n'},
  };
  for (const Saved &f : files) {
    SCOPED_TRACE(f.Name);
    Fake.SaveAnswer = Dir.filePath(QLatin1String(f.Name));
    Fake.SaveFilter = QLatin1String(f.Filter);
    Click(Ui.btnSaveResults);
    const QString path = Fake.SaveAnswer + (QString(f.Name) == "out" ? ".csv" : "");
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), f.Want);
  }
  EXPECT_TRUE(Fake.Errors.empty());

  Fake.SaveFilter.clear();
  for (const char *image : {"chart.png", "chart.svg"}) {
    SCOPED_TRACE(image);
    Fake.SaveAnswer = Dir.filePath(QLatin1String(image));
    Click(Ui.btnSaveChart);
    QFile saved(Fake.SaveAnswer);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray head = saved.read(64);
    EXPECT_TRUE(QString(image).endsWith("png") ? head.startsWith("\x89PNG")
                                               : head.contains("<?xml"))
        << head.toStdString();
  }

  // Places that cannot be written: a folder that is not there, a "folder"
  // that is a file, and (unless run as root) a folder without write access.
  QTemporaryDir locked;
  ASSERT_TRUE(locked.isValid());
  std::vector<QString> places = {locked.filePath("missing/out.csv"),
                                 WriteFile("plain", "x") + "/out.csv"};
  if (geteuid() != 0) {
    QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    places.push_back(locked.filePath("out.csv"));
  }
  for (const QString &place : places) {
    SCOPED_TRACE(place.toStdString());
    Fake.Errors.clear();
    Fake.SaveAnswer = place;
    Click(Ui.btnSaveResults);
    ASSERT_EQ(Fake.Errors.size(), 1u);
    EXPECT_TRUE(Fake.Errors[0].Text.startsWith("Unable to write file:\n\n" + place + "\n\n"))
        << Fake.Errors[0].Text.toStdString();
    EXPECT_GT(Fake.Errors[0].Text.size(),
              QString("Unable to write file:\n\n" + place + "\n\n").size())
        << "the reason follows the name";
    EXPECT_EQ(QDir(locked.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList())
        << "no file, whole or partial";
  }
  QFile::setPermissions(locked.path(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  // Clearing the output empties the results and the charts with the pane.
  Click(Ui.btnClearResults);
  EXPECT_TRUE(W.Performance().KeptResults().empty());
  EXPECT_TRUE(ChartOf(W, "chtProbeCounts")->series().isEmpty());
  EXPECT_FALSE(Ui.btnSaveResults->isEnabled());
  EXPECT_FALSE(Ui.btnSaveChart->isEnabled());
}

// The charts' texts follow the tool bar's font size.
// A name typed without an extension gets it after the dialog's own check for
// an existing file: the file so named is not replaced without asking. Catches
// a silent overwrite, a question where the dialog already asked, and a
// refusal that writes anyway.
TEST_F(PerfWindow, AnAddedExtensionAsksBeforeReplacingAFile) {
  Load(WriteFile("keys.txt", NumberedKeys(50)));
  Tick("DJB2");
  ClickAndWait(Ui.btnStartDistributionTest);
  Ui.pgeCharts->setCurrentIndex(1);
  struct Case {
    QPushButton *Button;
    const char *Typed, *Filter, *Existing;
  };
  const Case cases[] = {
      {Ui.btnSaveResults, "noext", "CSV (*.csv)", "noext.csv"},
      {Ui.btnSaveChart, "picture", "PNG image (*.png)", "picture.png"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Typed);
    const QString existing = WriteFile(QLatin1String(c.Existing), "old");
    Fake.SaveAnswer = Dir.filePath(QLatin1String(c.Typed));
    Fake.SaveFilter = QLatin1String(c.Filter);
    for (const bool replace : {false, true}) {
      Fake.ReplaceAsked.clear();
      Fake.ReplaceConfirmed = replace;
      Click(c.Button);
      EXPECT_EQ(Fake.ReplaceAsked, QStringList{existing});
      QFile saved(existing);
      ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
      EXPECT_EQ(saved.readAll() == "old", !replace);
    }
    // Named in full, the dialog has asked already; a new name needs no question.
    for (const QString &name : {existing, Dir.filePath(QLatin1String(c.Typed) + QString("2"))}) {
      Fake.ReplaceAsked.clear();
      Fake.SaveAnswer = name;
      Click(c.Button);
      EXPECT_TRUE(Fake.ReplaceAsked.isEmpty());
    }
    EXPECT_TRUE(QFileInfo::exists(Dir.filePath(QLatin1String(c.Typed) + QStringLiteral("2.") +
                                               QFileInfo(QLatin1String(c.Existing)).suffix())));
  }
  EXPECT_TRUE(Fake.Errors.empty());
}

// The toolkit's own save dialog adds the chosen filter's extension to a bare
// name itself, so its question about an existing file is about the file written.
TEST(RealSaveDialog, AddsTheFiltersExtensionToABareName) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QtDialogs real;
  QString suffix;
  QTimer::singleShot(0, [&] {
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    suffix = dialog->defaultSuffix();
    dialog->selectFile(dir.filePath("noext"));
    static_cast<QDialog *>(dialog)->accept();  // as its Save button does
  });
  QString filter;
  const QString name =
      real.GetSaveFileName(nullptr, QStringLiteral("CSV (*.csv);;JSON (*.json)"), filter);
  EXPECT_EQ(suffix, "csv");
  EXPECT_EQ(name, dir.filePath("noext.csv"));
  EXPECT_EQ(filter, "CSV (*.csv)");
}

// New lines scroll into view: those of a second run, also after a click in
// the pane or with the first page in front while it ran (the run leaves its
// table there); unless the user has scrolled up to read, where the pane stays.
TEST_F(PerfWindow, NewOutputScrollsIntoViewUnlessTheUserScrolledUp) {
  Load(WriteFile("keys.txt", NumberedKeys(50)));
  Click(Ui.btnSelectAll);
  Ui.chkShowDistributions->setChecked(true);
  QScrollBar *bar = Ui.mmoResults->verticalScrollBar();
  for (const bool elsewhere : {false, true, false}) {
    SCOPED_TRACE(elsewhere ? "the first page in front" : "this page in front");
    Click(Ui.btnStartDistributionTest);
    if (elsewhere) Ui.pgeMain->setCurrentIndex(0);
    WaitUntilIdle(W);
    Ui.pgeMain->setCurrentWidget(Ui.shtPerformance);
    ASSERT_GT(bar->maximum(), 0) << "more lines than the pane shows";
    EXPECT_EQ(bar->value(), bar->maximum());
    // A click in the lines shown puts the text cursor there, not at the end.
    QTest::mouseClick(Ui.mmoResults->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  }
  bar->setValue(bar->maximum() / 2);  // reading
  const int reading = bar->value();
  ClickAndWait(Ui.btnStartDistributionTest);
  EXPECT_EQ(bar->value(), reading);
}

TEST_F(PerfWindow, ChartsFollowTheFontSize) {
  Ui.spnFontSize->setValue(14);
  for (const char *name :
       {"chtProbeCounts", "chtAverageProbes", "chtLoadSweep", "chtSpeed", "chtSpeedSweep"}) {
    SCOPED_TRACE(name);
    QChart *chart = ChartOf(W, name);
    for (QAbstractAxis *axis : chart->axes()) EXPECT_EQ(axis->labelsFont().pointSize(), 14);
    EXPECT_EQ(chart->legend()->font().pointSize(), 14);
  }
}

// A write the file system refuses part-way names its cause: a full disk read
// "Unknown error". A limit on file sizes refuses writes the same way (EFBIG),
// with no disk to fill; the file that was there stays as it was.
TEST(WriteWholeFileTest, ARefusedWriteNamesItsCause) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString name = dir.filePath("out.csv");
  ASSERT_EQ(WriteWholeFile(name, "old"), QString());
  struct sigaction ignore {};
  struct sigaction before {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &before), 0);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const rlimit small{4096, saved.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // Smaller than Qt's buffer (refused on commit), and larger (refused on write).
  std::vector<QString> reasons;
  for (const qsizetype size : {6000, 200000})
    reasons.push_back(WriteWholeFile(name, QByteArray(size, 'x')));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &before, nullptr);
  for (const QString &reason : reasons)
    EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(EFBIG)));
  QFile kept(name);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "old");
}

}  // namespace

namespace {

// The distribution group's probing ticks reach the run: catches a box that is
// shown but read nowhere, or a quadratic run that still uses the secondary list.
TEST_F(PerfWindow, ProbingTicksAndTheChainingYardstickReachTheRun) {
  auto *quadratic = W.findChild<QCheckBox *>(QStringLiteral("chkPerfQuadraticProbing"));
  auto *robin = W.findChild<QCheckBox *>(QStringLiteral("chkPerfRobinHood"));
  auto *chaining = W.findChild<QCheckBox *>(QStringLiteral("chkCompareChaining"));
  ASSERT_TRUE(quadratic && robin && chaining);
  for (QCheckBox *box : {quadratic, robin, chaining}) EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(chaining->text(), "Compare with separate chaining");
  Load(WriteFile("keys.txt", "apple pear plum fig kiwi lime"));
  Tick("FNV");
  Ui.lstPerfSecondaryHashFunction->setCurrentIndex(3);
  quadratic->setChecked(true);
  EXPECT_FALSE(Ui.lstPerfSecondaryHashFunction->isEnabled());
  robin->setChecked(true);
  chaining->setChecked(true);
  ClickAndWait(Ui.btnStartDistributionTest);
  const QStringList lines = Output();
  ASSERT_TRUE(lines.join('\n').contains("Resolution: Quadratic probing, Robin Hood insertion"))
      << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.join('\n').contains("; chaining ")) << lines.join('\n').toStdString();
  quadratic->setChecked(false);
  EXPECT_TRUE(Ui.lstPerfSecondaryHashFunction->isEnabled());
}

}  // namespace
