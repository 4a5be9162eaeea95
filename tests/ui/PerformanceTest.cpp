// The page "Hash function performance" driven through the real window,
// offscreen: its buttons are clicked as a person would click them.

#include "UiTestSupport.h"

#include "KeysFile.h"
#include "OAHashTable.h"
#include "PageText.h"
#include "PerformancePage.h"
#include "TablePage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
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
    EXPECT_FALSE(W.Performance().PerformanceTestRunning);
    EXPECT_FALSE(W.Performance().DistributionTestRunning);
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
    // Idle at once, before the interrupted run has ended.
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
  explicit GatedSource(std::shared_ptr<ReadGate> Gate) : Gate(std::move(Gate)) {}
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

TEST_F(PerfWindow, DistributionWithoutKeys) {
  Ui.chkClearBetween->setChecked(true);
  Ui.mmoResults->appendPlainText("kept");
  ClickAndWait(Ui.btnStartDistributionTest);
  EXPECT_EQ(Output(), QStringList({"kept", "No file loaded."}));
  Load(WriteFile("blank.txt", " \r\n\t \n"));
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
  // thread: changes made while the first function runs must reach it, and
  // the dump must reach the first page only when the run ends.
  QByteArray keys;  // byte sums of a narrow range: "Simple" packs them into one long cluster
  for (int i = 0; i < 10000; ++i) keys += "k" + QByteArray::number(i) + "\n";
  Load(WriteFile("clustered.txt", keys));
  Tick("Simple");
  Tick("DJB2");
  const PageTable *before = W.Table().Page.CurrentTable.get();
  Click(Ui.btnStartDistributionTest);
  ASSERT_TRUE(W.Performance().WorkRunning());
  Tick("DJB2", false);
  Tick("K&R");
  Ui.chkShowDistributions->setChecked(true);
  Ui.chkDumpTable->setChecked(true);
  EXPECT_EQ(W.Table().Page.CurrentTable.get(), before) << "no dump before the run ends";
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

// Not a test: renders the page after a distribution run for a look, and the
// status bar while the run goes (run with --gtest_also_run_disabled_tests;
// SLOTWISE_SHOT_DIR names the folder).
TEST_F(PerfWindow, DISABLED_RenderPage) {
  const QString dir = qEnvironmentVariable("SLOTWISE_SHOT_DIR", "/tmp/slotwise-shots");
  QDir().mkpath(dir);
  QByteArray keys;
  for (int i = 0; i < 10000; ++i) keys += "word" + QByteArray::number(i * 7919 % 100003) + "\n";
  Load(WriteFile("words.txt", keys));
  Click(Ui.btnSelectAll);
  Ui.chkShowDistributions->setChecked(true);
  Ui.chkIncludePercentages->setChecked(true);
  Ui.chkDumpTable->setChecked(true);
  Ui.lstPerfMaxLoadFactor->setCurrentText("0.750");
  bool shot = false;
  QTimer grabber;
  QObject::connect(&grabber, &QTimer::timeout, &W, [&] {
    if (shot || !W.Performance().DistributionTestRunning) return;
    shot = true;
    W.grab().save(dir + "/performance-running.png");
  });
  grabber.start(30);
  ClickAndWait(Ui.btnStartDistributionTest);
  Ui.lstPerfSecondaryHashFunction->setCurrentIndex(14);
  Ui.chkShowProbeNumber->setChecked(true);
  Ui.chkDumpTable->setChecked(false);
  ClickAndWait(Ui.btnStartDistributionTest);
  Tick("Simple");
  Ui.lstIterations->setCurrentText("1000000");
  Ui.lstKeyLength->setCurrentText("64");
  Click(Ui.btnSelectAll);
  ClickAndWait(Ui.btnStartPerformanceTest);
  QApplication::processEvents();
  W.grab().save(dir + "/performance-after-runs.png");
  Ui.pgeMain->setCurrentWidget(Ui.shtHashTable);
  QApplication::processEvents();
  W.grab().save(dir + "/first-page-dump.png");
}

}  // namespace

namespace {

// Not a test: the four charts after runs on a real word list (Debian's
// wamerican), one picture per tab (run with --gtest_also_run_disabled_tests;
// SLOTWISE_SHOT_DIR names the folder).
TEST_F(PerfWindow, DISABLED_RenderCharts) {
  const QString words = QStringLiteral("/usr/share/dict/words");
  if (!QFile::exists(words)) GTEST_SKIP() << "no " << words.toStdString();
  const QString dir = qEnvironmentVariable("SLOTWISE_SHOT_DIR", "/tmp/slotwise-shots");
  QDir().mkpath(dir);
  Load(words);
  Click(Ui.btnSelectAll);
  // Few enough keys that the byte-sum functions' clusters stay quick.
  Ui.lstMaxKeys->setEditText("5000");
  ClickAndWait(Ui.btnSweepLoadFactors);
  Ui.chkCompareUniform->setChecked(true);
  Ui.lstMaxKeys->setEditText("20000");
  Ui.lstPerfMaxLoadFactor->setCurrentText("0.750");
  ClickAndWait(Ui.btnStartDistributionTest);
  Ui.lstIterations->setCurrentText("1000000");
  Ui.lstKeyLength->setCurrentText("64");
  ClickAndWait(Ui.btnStartPerformanceTest);
  auto *charts = Find<QTabWidget>(W, "pgeCharts");
  for (int i = 0; i < charts->count(); ++i) {
    charts->setCurrentIndex(i);
    QTest::qWait(200);  // charts lay out on timers of their own
    W.grab().save(dir + QStringLiteral("/chart-%1.png").arg(i + 1));
  }
}

}  // namespace
