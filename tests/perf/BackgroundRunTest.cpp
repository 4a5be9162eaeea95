// The runner that takes long work off the window's thread, with the window's
// side played by the test's own thread: it waits to be woken and delivers, as
// the window's event loop does. Run under ThreadSanitizer by ./test.sh.

#include "perf/BackgroundRun.h"

#include "perf/DistributionRun.h"
#include "perf/KeysFile.h"
#include "tests/perf/PerfFakes.h"
#include "perf/SpeedRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

// Counts the wake-ups and lets the test's thread wait for the next one.
class WakeSignal {
 public:
  void Wake() {
    {
      const std::lock_guard lock(Mutex);
      ++Wakes;
    }
    Changed.notify_all();
  }
  // Waits until a wake-up comes that was not yet waited for.
  void WaitNext() {
    std::unique_lock lock(Mutex);
    Changed.wait(lock, [&] { return Wakes > Seen; });
    Seen = Wakes;
  }
  int Count() {
    const std::lock_guard lock(Mutex);
    return Wakes;
  }

 private:
  std::mutex Mutex;
  std::condition_variable Changed;
  int Wakes = 0;
  int Seen = 0;
};

// The window: a runner woken through a signal, the pane its lines go to and
// the sink of its records and tables.
struct WindowSide {
  WakeSignal Signal;
  RecordingSink Pane;
  RecordLog Records;
  int Finished = 0;
  std::exception_ptr Failure;
  BackgroundRun Run{[this] { Signal.Wake(); }};  // last: stopped and joined first

  void Start(BackgroundRun::Work W, std::function<void()> AtFinish = nullptr) {
    Run.Start(std::move(W), [this, AtFinish = std::move(AtFinish)](std::exception_ptr F) {
      ++Finished;
      Failure = F;
      if (AtFinish) AtFinish();
    });
  }
  // Delivers as woken until the run's end has been delivered.
  void DeliverUntilIdle() {
    while (Run.Busy()) {
      Signal.WaitNext();
      Run.Deliver(Pane, &Records);
    }
  }
};

// A batch's lines; any other item fails the test.
std::vector<std::string> LinesOf(RunQueue::Batch &Batch) {
  RecordingSink lines;
  for (RunItem &item : Batch.Items) {
    EXPECT_TRUE(std::holds_alternative<std::string>(item));
    Replay(std::move(item), lines, nullptr);
  }
  return lines.Lines;
}

TEST(RunQueueTest, WakeUpsAreCoalescedUntilTaken) {
  // One wake-up per batch: a wake-up per line would flood the window's queue,
  // and a wake-up lost after a take would leave lines waiting for ever.
  int wakes = 0;
  RunQueue queue([&] { ++wakes; });
  queue.Push("a");
  queue.Push("b");
  queue.Push("c");
  EXPECT_EQ(wakes, 1);
  RunQueue::Batch b = queue.Take();
  EXPECT_EQ(LinesOf(b), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FALSE(b.Ended);
  queue.Push("d");
  EXPECT_EQ(wakes, 2) << "the first line after a take wakes again";
  queue.End(nullptr);
  EXPECT_EQ(wakes, 2);
  b = queue.Take();
  EXPECT_EQ(LinesOf(b), (std::vector<std::string>{"d"}));
  EXPECT_TRUE(b.Ended);
  b = queue.Take();
  EXPECT_TRUE(b.Items.empty());
  queue.End(nullptr);
  EXPECT_EQ(wakes, 3) << "the end alone wakes too";
}

TEST(RunQueueTest, ConcurrentProducersAndOneTaker) {
  // Lines of each producer arrive once each and in that producer's order,
  // whatever the interleaving with the takes.
  constexpr int Producers = 4;
  constexpr int PerProducer = 5000;
  WakeSignal signal;
  RunQueue queue([&] { signal.Wake(); });
  RecordingSink got;
  std::thread taker([&] {
    for (;;) {
      signal.WaitNext();
      RunQueue::Batch b = queue.Take();
      for (RunItem &item : b.Items) Replay(std::move(item), got, nullptr);
      if (b.Ended) return;
    }
  });
  {
    std::vector<std::jthread> producers;
    for (int p = 0; p < Producers; ++p)
      producers.emplace_back([&queue, p] {
        for (int i = 0; i < PerProducer; ++i)
          queue.Push(std::to_string(p) + ":" + std::to_string(i));
      });
  }
  queue.End(nullptr);
  taker.join();

  ASSERT_EQ(got.Lines.size(), static_cast<std::size_t>(Producers * PerProducer));
  std::map<int, int> next;
  for (const std::string &line : got.Lines) {
    const int p = std::stoi(line.substr(0, line.find(':')));
    const int i = std::stoi(line.substr(line.find(':') + 1));
    ASSERT_EQ(i, next[p]) << line;
    ++next[p];
  }
  EXPECT_LE(signal.Count(), Producers * PerProducer + 1);
}

// Everything a run put out, as the window took it, one text per item.
struct StreamLog final : LineSink, RecordSink {
  std::vector<std::string> Taken;
  void AppendLine(std::string_view Line) override { Taken.push_back("line " + std::string(Line)); }
  void BeginRun(RunRecord Run) override { Taken.push_back("run " + Run.Secondary); }
  void AddFunction(FunctionRecord Figures) override { Taken.push_back("function " + Figures.Name); }
  void HandOver(TableHandover &&Table) override {
    for (std::size_t e = 0; e < HashCatalogueSize; ++e)
      if (HashCatalogue[e].Function == Table.Primary && Table.Primary != nullptr)
        Taken.push_back("table " + std::to_string(e));
  }
};

TEST(RunStreamTest, EveryKindOfItemKeepsItsProducersOrder) {
  // Several threads of one run put lines, runs, functions and tables into
  // its stream at once: the window takes each once, each producer's in the
  // order put, a record never after the line that follows it.
  constexpr int Producers = 4;
  constexpr int PerProducer = 1000;
  WindowSide window;
  StreamLog log;
  window.Start([](BackgroundRun::Context &C) {
    std::vector<std::jthread> producers;
    for (int p = 0; p < Producers; ++p)
      producers.emplace_back([&C, p] {
        const HashCatalogueEntry &mark =
            HashCatalogue[FirstBenchmarkEntry + static_cast<std::size_t>(p)];
        for (int i = 0; i < PerProducer; ++i) {
          const std::string id = std::to_string(p) + ":" + std::to_string(i);
          RunRecord run;
          run.Secondary = id;
          C.Results->BeginRun(std::move(run));
          FunctionRecord figures;
          figures.Name = id;
          C.Results->AddFunction(std::move(figures));
          C.Output.AppendLine(id);
          C.Results->HandOver({nullptr, mark.Function, nullptr});
        }
      });
  });
  while (window.Run.Busy()) {
    window.Signal.WaitNext();
    window.Run.Deliver(log, &log);
  }
  EXPECT_EQ(window.Finished, 1);

  ASSERT_EQ(log.Taken.size(), static_cast<std::size_t>(Producers * PerProducer * 4));
  std::map<int, std::vector<std::string>> byProducer;
  for (const std::string &item : log.Taken) {
    const std::size_t space = item.find(' ');
    const std::string kind = item.substr(0, space);
    const std::string rest = item.substr(space + 1);
    const int p = kind == "table" ? std::stoi(rest) - static_cast<int>(FirstBenchmarkEntry)
                                  : std::stoi(rest.substr(0, rest.find(':')));
    byProducer[p].push_back(item);
  }
  for (int p = 0; p < Producers; ++p) {
    SCOPED_TRACE(p);
    const std::vector<std::string> &got = byProducer[p];
    ASSERT_EQ(got.size(), static_cast<std::size_t>(PerProducer * 4));
    const std::string table =
        "table " + std::to_string(FirstBenchmarkEntry + static_cast<std::size_t>(p));
    for (int i = 0; i < PerProducer; ++i) {
      const std::string id = std::to_string(p) + ":" + std::to_string(i);
      const auto at = static_cast<std::size_t>(4 * i);
      ASSERT_EQ(got[at], "run " + id);
      ASSERT_EQ(got[at + 1], "function " + id);
      ASSERT_EQ(got[at + 2], "line " + id);
      ASSERT_EQ(got[at + 3], table);
    }
  }
}

KeyStore NumberedKeys(int N) {
  KeyStore keys;
  for (int i = 0; i < N; ++i) keys.Append("key" + std::to_string(i * 7919));
  return keys;
}

// Forwards lines to the run's output; at the first line with the given start
// it holds the work until the window has done what it does meanwhile.
class GateSink final : public LineSink {
 public:
  explicit GateSink(std::string Prefix) : Start(std::move(Prefix)) {}
  LineSink *Next = nullptr;  // set by the work, on its thread
  void AppendLine(std::string_view Line) override {
    Next->AppendLine(Line);
    if (Line.substr(0, Start.size()) != Start) return;
    std::unique_lock lock(Mutex);
    Reached = true;
    Changed.notify_all();
    Changed.wait(lock, [&] { return Released; });
  }
  void WaitReached() {
    std::unique_lock lock(Mutex);
    Changed.wait(lock, [&] { return Reached; });
  }
  void Release() {
    {
      const std::lock_guard lock(Mutex);
      Released = true;
    }
    Changed.notify_all();
  }

 private:
  std::string Start;
  std::mutex Mutex;
  std::condition_variable Changed;
  bool Reached = false;
  bool Released = false;
};

TEST(BackgroundRunTest, DistributionRunSeesTheWindowsChangesAndHandsOverAtTheEnd) {
  // While the first function's line is written, the window unticks DJB2,
  // ticks K&R, ticks "Show distributions" and "Dump table": the run must read
  // them from its thread as it reaches them, and the tables come through
  // the run's stream with its lines and records.
  const auto keys = NumberedKeys(500);
  const DistributionSettings settings = ParseDistributionSettings("400", "0.5", keys.size());
  FunctionTicks ticks(13);
  ticks.SetTicked(ItemOf("Simple"), true);
  ticks.SetTicked(ItemOf("DJB2"), true);
  DistributionControls controls;
  GateSink gate("            Simple: ");
  WindowSide window;
  std::size_t dumpsAtFinish = 0;
  std::size_t linesAtFinish = 0;

  window.Start(
      [&](BackgroundRun::Context &C) {
        gate.Next = &C.Output;
        DistributionIO io{{gate, C.Stop, C.Progress, C.Results}, ticks, controls};
        RunDistributionTest(keys, settings, 0, io);
      },
      [&] {
        dumpsAtFinish = window.Records.Dumps.size();
        linesAtFinish = window.Pane.Lines.size();
      });
  gate.WaitReached();
  const WorkProgress p = window.Run.Progress();
  EXPECT_EQ(p.Done, 400u);
  EXPECT_EQ(p.Total, 400u);
  EXPECT_EQ(p.Step, 1);
  EXPECT_EQ(p.Steps, 2);
  EXPECT_STREQ(p.Label, "Simple");
  ticks.SetTicked(ItemOf("DJB2"), false);
  ticks.SetTicked(ItemOf("K&R"), true);
  controls.ShowDistributions = true;
  controls.DumpTable = true;
  gate.Release();
  window.DeliverUntilIdle();

  const std::vector<std::string> &out = window.Pane.Lines;
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[1], "Count: 400, Tablesize: 809, LF: 0.494, Resolution: None (Linear probing)");
  EXPECT_EQ(out[3].find('('), std::string::npos) << "Simple ran without distributions";
  EXPECT_EQ(out[4].substr(0, 20), "               K&R: ");
  EXPECT_NE(out[4].find('('), std::string::npos) << "K&R measured every key";
  EXPECT_EQ(out[5], "Done.");
  EXPECT_EQ(window.Finished, 1);
  EXPECT_EQ(window.Failure, nullptr);
  EXPECT_EQ(linesAtFinish, 6u) << "every line is delivered before the end";
  // "Dump table" is read after each function's lines: Simple's table, then
  // K&R's, which replaces it; both in the stream, before the end.
  ASSERT_EQ(dumpsAtFinish, 2u);
  const RecordLog &handed = window.Records;
  ASSERT_EQ(handed.Runs.size(), 1u);
  EXPECT_EQ(handed.Runs[0].Functions.size(), 2u);
  EXPECT_EQ(handed.Dumps[0].Primary, SimpleHash);
  EXPECT_EQ(handed.Dumps[1].Primary, KRHash);
  EXPECT_EQ(handed.Dumps[1].Table->GetStats().Count, 400u);
  EXPECT_EQ(handed.Placeholders, (std::vector<std::string>(2, "*************")));
}

TEST(BackgroundRunTest, StopEndsTheWorkAndDoneStillComes) {
  // Minutes of hashing unless the stop is honoured; the function under way
  // keeps its line, then "Done.". Closing the window stops and delivers in
  // one call and must give the same lines.
  for (const bool closing : {false, true}) {
    SCOPED_TRACE(closing ? "closing the window" : "Stop clicked");
    TickList ticks;
    ticks.Tick("Simple");
    ticks.Tick("DJB2");
    WindowSide window;
    window.Start([&](BackgroundRun::Context &C) {
      SteadyClock time;
      SpeedTestIO io{C, time};
      RunPerformanceTest(ticks, SpeedSettings{32768, 10000000}, io);
    });
    window.Signal.WaitNext();  // the header is out: the timing has begun
    window.Run.Deliver(window.Pane);
    if (closing) {
      window.Run.StopAndDeliver(window.Pane);
      EXPECT_FALSE(window.Run.Busy());
    } else {
      window.Run.RequestStop();
      window.DeliverUntilIdle();
    }
    const std::vector<std::string> &out = window.Pane.Lines;
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], "keylen = 32768, iterations = 10000000");
    EXPECT_EQ(out[2].substr(0, 21), "            Simple...");
    EXPECT_EQ(out[3], "Done.");
    EXPECT_EQ(window.Finished, 1);
  }
}

TEST(BackgroundRunTest, KeysLoadHandsOverItsKeysAndFailuresReachTheFinish) {
  WindowSide window;
  auto keys = std::make_shared<KeyStore>();
  KeyStore adopted;
  window.Start(
      [keys](BackgroundRun::Context &C) {
        StringSource source("alpha beta\ngamma", 3);
        ReadKeys(source, *keys, C.Progress, C.Stop);
      },
      [&] { adopted = std::move(*keys); });
  window.DeliverUntilIdle();
  EXPECT_EQ(KeysOf(adopted), (std::vector<std::string>{"alpha", "beta", "gamma"}));
  EXPECT_EQ(window.Run.Progress().Done, 16u);

  // A table error thrown on the work's thread reaches the window's thread
  // after the lines written before it, and the runner can start again.
  window.Start([](BackgroundRun::Context &C) {
    C.Output.AppendLine("before");
    throw OAHashTableException(OAHTErrorCode::DuplicateKey, "The key already exists.");
  });
  window.DeliverUntilIdle();
  EXPECT_EQ(window.Pane.Lines, std::vector<std::string>{"before"});
  ASSERT_NE(window.Failure, nullptr);
  try {
    std::rethrow_exception(window.Failure);
  } catch (const OAHashTableException &e) {
    EXPECT_EQ(e.code(), OAHTErrorCode::DuplicateKey);
  }

  // A finish that throws (the window's error report) leaves the runner idle.
  window.Run.Start([](BackgroundRun::Context &) {},
                   [](std::exception_ptr) { throw std::runtime_error("shown in a box"); });
  window.Signal.WaitNext();
  EXPECT_THROW(window.Run.Deliver(window.Pane), std::runtime_error);
  EXPECT_FALSE(window.Run.Busy());
}

TEST(BackgroundRunTest, DestroyingTheRunnerStopsAndWaits) {
  // A window destroyed in the middle of a run: the work must stop and its
  // thread be joined before the runner's members go, or the process hangs or
  // the thread writes to freed memory.
  std::atomic<bool> left{false};
  bool finished = false;
  {
    BackgroundRun run([] {});
    run.Start(
        [&](BackgroundRun::Context &C) {
          while (!C.Stop.IsSet()) std::this_thread::yield();
          left = true;
        },
        [&](std::exception_ptr) { finished = true; });
  }
  EXPECT_TRUE(left);
  EXPECT_FALSE(finished) << "the window is gone: nothing to finish on";
}

// A file on a network file system that has stopped answering: a read waits
// until released, then gives a block of keys at every call, for ever.
class StuckSource final : public ByteSource {
 public:
  std::size_t Read(char *Buffer, std::size_t Size) override {
    std::unique_lock lock(Mutex);
    Entered = true;
    Changed.notify_all();
    Changed.wait(lock, [&] { return Released; });
    for (std::size_t i = 0; i < Size; ++i) Buffer[i] = i % 4 == 3 ? ' ' : 'k';
    return Size;
  }
  void WaitEntered() {
    std::unique_lock lock(Mutex);
    Changed.wait(lock, [&] { return Entered; });
  }
  void Release() {
    {
      const std::lock_guard lock(Mutex);
      Released = true;
    }
    Changed.notify_all();
  }

 private:
  std::mutex Mutex;
  std::condition_variable Changed;
  bool Entered = false;
  bool Released = false;
};

TEST(BackgroundRunTest, AReadThatNeverReturnsIsLeftBehind) {
  // No stop reaches a thread waiting inside a read. A close that joined it
  // would hang the window; the run must be left behind after the patience,
  // and its thread, when the read finally returns, must touch only what the
  // run owns, wake nobody and end on the stop.
  for (const bool destroyed : {false, true}) {
    SCOPED_TRACE(destroyed ? "runner destroyed" : "stopped and delivered");
    auto source = std::make_shared<StuckSource>();
    auto keys = std::make_shared<KeyStore>();
    auto result = std::make_shared<std::atomic<int>>(-1);  // 1: stopped, 0: completed
    WakeSignal signal;
    RecordingSink pane;
    int finished = 0;
    int wakesWhenLeft = 0;
    const auto before = std::chrono::steady_clock::now();
    {
      BackgroundRun run([&] { signal.Wake(); }, std::chrono::milliseconds(100));
      run.Start(
          [source, keys, result](BackgroundRun::Context &C) {
            C.Output.AppendLine("reading");
            *result = ReadKeys(*source, *keys, C.Progress, C.Stop) == ReadKeysResult::Stopped;
            C.Output.AppendLine("never shown");
          },
          [&](std::exception_ptr) { ++finished; });
      source->WaitEntered();
      run.RequestStop();  // a Stop click returns at once
      EXPECT_TRUE(run.Busy());
      if (!destroyed) {
        EXPECT_FALSE(run.StopAndDeliver(pane));
        EXPECT_FALSE(run.Busy());
        EXPECT_EQ(pane.Lines, std::vector<std::string>{"reading"});
      }
      wakesWhenLeft = signal.Count();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10))
        << "control came back";
    EXPECT_EQ(*result, -1) << "the read is still waiting";

    source->Release();
    const auto released = std::chrono::steady_clock::now();
    // The thread lets go of the run's things as it ends.
    while (source.use_count() > 1 &&
           std::chrono::steady_clock::now() - released < std::chrono::seconds(30))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(source.use_count(), 1) << "the thread did not end";
    EXPECT_EQ(*result, 1) << "the read ends on the stop";
    EXPECT_EQ(signal.Count(), wakesWhenLeft) << "a run left behind wakes nobody";
    EXPECT_EQ(finished, 0);
  }
}

}  // namespace
