// The pool that fills a run's tables side by side: its order, stop, failures
// and memory, and the distribution test and the sweep through it against the
// same runs on one thread.

#include "perf/RunPool.h"

#include "perf/DistributionRun.h"
#include "perf/SweepRun.h"
#include "tests/perf/PerfFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

using namespace std::chrono_literals;

// Waits up to five seconds for Ready; false if it never came.
template <typename Condition>
bool WaitFor(Condition &&Ready) {
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (!Ready()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Hands out Count pieces, piece k running Body(k, IO).
template <typename Body>
NextPiece Pieces(int Count, Body &&B, std::size_t Bytes = 0) {
  return [Count, B, Bytes, k = 0]() mutable -> std::optional<PoolPiece> {
    if (k == Count) return std::nullopt;
    const int piece = k++;
    return PoolPiece{Bytes, [piece, &B](RunIO &IO) { return B(piece, IO); }};
  };
}

// How many pieces run at once, at most.
struct Overlap {
  std::atomic<int> Now{0};
  std::atomic<int> Most{0};
  void Enter() {
    const int now = ++Now;
    int most = Most.load();
    while (now > most && !Most.compare_exchange_weak(most, now)) {
    }
  }
  void Leave() { --Now; }
};

// Catches lines put out as the pieces end rather than in the run's order, and
// a pool that runs its pieces one after another.
TEST(RunPoolTest, PiecesRunSideBySideAndComeOutInOrder) {
  RunRig rig;
  Overlap overlap;
  std::atomic<bool> secondBegun{false};
  auto body = [&](int Piece, RunIO &IO) {
    overlap.Enter();
    if (Piece == 1) secondBegun = true;
    // The first piece ends last: it waits for the second to begin.
    if (Piece == 0) {
      EXPECT_TRUE(WaitFor([&] { return secondBegun.load(); }));
    }
    IO.Output.AppendLine("piece " + std::to_string(Piece));
    FunctionRecord f;
    f.Name = std::to_string(Piece);
    IO.Results->AddFunction(std::move(f));
    overlap.Leave();
    return true;
  };
  rig.Records.BeginRun({});
  RunPooled(rig.Run, 4, Pieces(6, body));
  EXPECT_EQ(rig.Sink.Lines, (std::vector<std::string>{"piece 0", "piece 1", "piece 2", "piece 3",
                                                      "piece 4", "piece 5"}));
  ASSERT_EQ(rig.Records.Runs.at(0).Functions.size(), 6u);
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(rig.Records.Runs[0].Functions[static_cast<std::size_t>(k)].Name, std::to_string(k));
  EXPECT_GE(overlap.Most.load(), 2);
  EXPECT_LE(overlap.Most.load(), 4) << "more pieces at once than workers";
}

TEST(RunPoolTest, OneJobRunsEachPieceOnTheCallingThread) {
  RunRig rig;
  const std::thread::id caller = std::this_thread::get_id();
  auto body = [&](int Piece, RunIO &IO) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    EXPECT_EQ(&IO.Output, &rig.Sink) << "straight into the run's own sinks";
    IO.Output.AppendLine(std::to_string(Piece));
    return true;
  };
  RunPooled(rig.Run, 1, Pieces(3, body));
  EXPECT_EQ(rig.Sink.Lines, (std::vector<std::string>{"0", "1", "2"}));
}

// Piece 2 is under way when the stop comes, 0 and 1 have ended; the pieces
// after 2 must neither be put out nor go on.
TEST(RunPoolTest, AStopEndsTheRunAfterThePieceItCutShort) {
  for (const unsigned jobs : {1u, 3u}) {
    SCOPED_TRACE(jobs);
    RunRig rig;
    std::atomic<int> ended{0};
    auto body = [&](int Piece, RunIO &IO) {
      if (Piece == 2) {
        EXPECT_TRUE(WaitFor([&] { return ended.load() >= 2; }));
        rig.StopRequested = true;
        // Prompt: the piece sees the stop soon after it is asked.
        EXPECT_TRUE(WaitFor([&] { return IO.Stop.IsSet(); }));
        IO.Output.AppendLine("2 stopped");
        return false;
      }
      if (Piece > 2 && !WaitFor([&] { return IO.Stop.IsSet(); })) ADD_FAILURE();
      IO.Output.AppendLine(std::to_string(Piece) + (IO.Stop.IsSet() ? " stopped" : ""));
      ++ended;
      return !IO.Stop.IsSet();
    };
    RunPooled(rig.Run, jobs, Pieces(8, body));
    EXPECT_EQ(rig.Sink.Lines, (std::vector<std::string>{"0", "1", "2 stopped"}));
  }
}

#if defined(__linux__)
// Each worker is first put on a core of its own; one left there would stay
// on it however busy it became.
TEST(RunPoolTest, WorkersMayRunOnEveryCoreTheRunMay) {
  cpu_set_t caller;
  CPU_ZERO(&caller);
  ASSERT_EQ(sched_getaffinity(0, sizeof caller, &caller), 0);
  RunRig rig;
  std::atomic<int> narrowed{0};
  auto body = [&](int, RunIO &) {
    cpu_set_t mine;
    CPU_ZERO(&mine);
    if (sched_getaffinity(0, sizeof mine, &mine) != 0 || !CPU_EQUAL(&mine, &caller)) ++narrowed;
    return true;
  };
  RunPooled(rig.Run, 3, Pieces(6, body));
  EXPECT_EQ(narrowed.load(), 0);
}
#endif

TEST(RunPoolTest, AFailureComesAfterThePiecesBeforeIt) {
  for (const unsigned jobs : {1u, 4u}) {
    SCOPED_TRACE(jobs);
    RunRig rig;
    auto body = [&](int Piece, RunIO &IO) {
      IO.Output.AppendLine(std::to_string(Piece) + " begun");
      if (Piece == 2) throw std::runtime_error("piece 2 failed");
      if (Piece == 0) std::this_thread::sleep_for(20ms);  // the failure comes first
      return true;
    };
    try {
      RunPooled(rig.Run, jobs, Pieces(6, body));
      ADD_FAILURE() << "the failure was lost";
    } catch (const std::runtime_error &e) {
      EXPECT_STREQ(e.what(), "piece 2 failed");
    }
    EXPECT_EQ(rig.Sink.Lines, (std::vector<std::string>{"0 begun", "1 begun", "2 begun"}));
  }
}

// A pool sized to the cores alone would hold a table per worker whatever the
// memory; the first piece in line runs even when its table alone is too
// large, so the table's own limit reports the failure as on one thread.
TEST(RunPoolTest, PiecesStartAsTheirSlotMemoryFits) {
  constexpr std::size_t bytes = 1 << 20;
  struct Case {
    std::size_t Room;  // above the memory in use
    int Most;
  };
  for (const Case c : {Case{3 * bytes, 3}, Case{bytes / 2, 1}}) {
    SCOPED_TRACE(c.Room);
    SetSlotMemoryLimit(GetSlotMemoryInUse() + c.Room);
    RunRig rig;
    Overlap overlap;
    auto body = [&](int, RunIO &) {
      overlap.Enter();
      // Long enough for all that may start to be under way together.
      const auto until = std::chrono::steady_clock::now() + 200ms;
      while (overlap.Now.load() < c.Most && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(1ms);
      overlap.Leave();
      return true;
    };
    RunPooled(rig.Run, 8, Pieces(8, body, bytes));
    SetSlotMemoryLimit(0);
    EXPECT_EQ(overlap.Most.load(), c.Most);
  }
}

// A table that found no room beside the others is built again once they
// have ended, and its run ends as if it had been alone all along.
TEST(RunPoolTest, APieceOutOfSlotMemoryBesideOthersRunsAgainAlone) {
  RunRig rig;
  Overlap overlap;
  std::atomic<int> calls{0};
  std::atomic<int> aloneOnRetry{-1};
  auto body = [&](int Piece, RunIO &IO) {
    overlap.Enter();
    if (Piece == 1 && calls++ == 0) {
      overlap.Leave();
      throw OAHashTableException(OAHTErrorCode::NoMemory, "Insufficient memory to create table.");
    }
    if (Piece == 1) aloneOnRetry = overlap.Now.load();
    // Piece 1 begins while piece 0 runs.
    if (Piece == 0) {
      EXPECT_TRUE(WaitFor([&] { return calls.load() >= 1; }));
    }
    IO.Output.AppendLine(std::to_string(Piece));
    overlap.Leave();
    return true;
  };
  RunPooled(rig.Run, 4, Pieces(4, body));
  EXPECT_EQ(rig.Sink.Lines, (std::vector<std::string>{"0", "1", "2", "3"}));
  EXPECT_EQ(calls.load(), 2);
  EXPECT_EQ(aloneOnRetry.load(), 1);
}

// The window's progress follows the lines: the first piece not yet out,
// not whichever piece moved last.
TEST(RunPoolTest, ProgressIsThatOfTheFirstPieceNotYetOut) {
  RunRig rig;
  std::atomic<bool> secondEnded{false};
  auto body = [&](int Piece, RunIO &IO) {
    IO.Progress.BeginStep(10, Piece + 1, 2, Piece == 0 ? "first" : "second");
    IO.Progress.SetDone(Piece == 0 ? 4 : 10);
    if (Piece == 1) {
      secondEnded = true;
      return true;
    }
    EXPECT_TRUE(WaitFor([&] { return secondEnded.load(); }));
    EXPECT_TRUE(WaitFor([&] {
      const WorkProgress p = rig.Progress.Read();
      return p.Label != nullptr && std::string(p.Label) == "first" && p.Done == 4 && p.Step == 1;
    })) << "the second piece's progress was shown while the first was still under way";
    return true;
  };
  RunPooled(rig.Run, 2, Pieces(2, body));
  const WorkProgress p = rig.Progress.Read();
  EXPECT_STREQ(p.Label, "second");
  EXPECT_EQ(p.Done, 10u);
}

// --- the tests through the pool ---------------------------------------------------------

KeyStore PoolKeys(int N) {
  KeyStore keys;
  for (int i = 0; i < N; ++i) keys.Append("pool" + std::to_string(i * 7919));
  for (int i = 0; i < N / 10; ++i) keys.Append("pool" + std::to_string(i * 7919));  // duplicates
  return keys;
}

// Everything a run put out, as text: its lines, its records with every
// figure, the placeholders and the dumped tables' slots.
std::string Everything(const DistributionRig &Rig) {
  std::string all;
  for (const std::string &line : Rig.Sink.Lines) all += line + '\n';
  // The wall-clock time each function took differs from run to run.
  std::vector<RunRecord> runs = Rig.Records.Runs;
  for (RunRecord &run : runs)
    for (FunctionRecord &f : run.Functions) f.RunSeconds.reset();
  all += ResultsJson(runs);
  for (const std::string &p : Rig.Records.Placeholders) all += p + '\n';
  for (const TableHandover &dump : Rig.Records.Dumps) {
    const OAHTCounters c = dump.Table->GetStats();
    all += std::to_string(c.TableSize) + ' ' + std::to_string(c.Probes) + '\n';
    const OAHTSlot<char *> *slots = dump.Table->GetTable();
    for (std::uint32_t i = 0; i < c.TableSize; ++i)
      if (slots[i].State == OAHTSlotState::Occupied)
        all += std::to_string(i) + ' ' + slots[i].Key + ' ' + std::to_string(slots[i].Probes) + '\n';
  }
  return all;
}

struct RunCase {
  const char *Name;
  std::size_t Secondary;
  const char *LoadFactor;
  bool Distributions, Ideal, Dump, SkipDuplicates;
};

// The thirteen classic functions (Simple's clusters make it slow: only where
// asked for).
void Configure(DistributionRig &Rig, const RunCase &C, unsigned Jobs, bool Simple = true) {
  for (std::size_t e = FirstBenchmarkEntry; e < ClassicCatalogueSize; ++e)
    Rig.Ticks.Ticks[e - FirstBenchmarkEntry] = true;
  Rig.Ticks.Tick("Simple", Simple);
  Rig.Controls.ShowDistributions = C.Distributions;
  Rig.Controls.ShowProbeNumbers = C.Distributions;
  Rig.Controls.IncludePercentages = C.Distributions;
  Rig.Controls.CompareUniform = C.Ideal;
  Rig.Controls.DumpTable = C.Dump;
  Rig.IO.Jobs = Jobs;
}

// Catches a pool whose lines, records or tables differ in any byte from the
// run on one thread: out of order, mixed between functions, or measured on a
// table another worker touched.
TEST(PooledRunsTest, DistributionTestAsOnOneThread) {
  const KeyStore keys = PoolKeys(1500);
  const RunCase cases[] = {
      {"linear", 0, "0.5", false, false, false, true},
      {"double hashing, every figure shown", 10, "0.8", true, true, true, true},
      {"growing tables", 0, "4", false, true, false, true},
      {"duplicate keys kept", 0, "0.5", false, false, false, false},
  };
  for (const RunCase &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string serial;
    for (const unsigned jobs : {1u, 4u, 0u}) {
      SCOPED_TRACE(jobs);
      DistributionRig rig;
      Configure(rig, c, jobs);
      DistributionSettings s = ParseDistributionSettings("10000000", c.LoadFactor, keys.size());
      s.SkipDuplicates = c.SkipDuplicates;
      bool threw = false;
      try {
        RunDistributionTest(keys, s, c.Secondary, rig.IO);
      } catch (const OAHashTableException &e) {
        EXPECT_EQ(e.code(), OAHTErrorCode::DuplicateKey);
        threw = true;
      }
      EXPECT_EQ(threw, !c.SkipDuplicates);
      if (jobs == 1)
        serial = Everything(rig);
      else
        EXPECT_EQ(Everything(rig), serial);
    }
  }
}

TEST(PooledRunsTest, SweepAsOnOneThread) {
  const KeyStore keys = PoolKeys(3000);
  std::string serial;
  for (const unsigned jobs : {1u, 5u}) {
    SCOPED_TRACE(jobs);
    DistributionRig rig;
    Configure(rig, {"sweep", 10, "0.5", false, false, false, true}, jobs);
    RunLoadFactorSweep(keys, 3000, true, 10, rig.IO);
    if (jobs == 1)
      serial = Everything(rig);
    else
      EXPECT_EQ(Everything(rig), serial);
  }
  EXPECT_NE(serial.find("LF 0.95"), std::string::npos);
}

// Records as RecordLog keeps them, with a stop requested on the run's thread
// as the After-th function's record comes out: the functions after it are cut
// wherever they are.
struct StopAfterFunctions final : RecordSink {
  RecordLog &Log;
  std::atomic<bool> &Stop;
  std::size_t After;
  StopAfterFunctions(RecordLog &Into, std::atomic<bool> &Request, std::size_t Count)
      : Log(Into), Stop(Request), After(Count) {}
  void BeginRun(RunRecord Run) override { Log.BeginRun(std::move(Run)); }
  void AddFunction(FunctionRecord Figures) override {
    Log.AddFunction(std::move(Figures));
    if (!Log.Runs.empty() && Log.Runs.back().Functions.size() == After) Stop = true;
  }
  void HandOver(TableHandover &&Table) override { Log.HandOver(std::move(Table)); }
};

// Wherever the stop falls in the functions under way, a stopped run reads as
// on one thread: whole lines of the first functions, the function under way
// marked as stopped, "Done.".
TEST(PooledRunsTest, AStoppedDistributionTestAsOnOneThread) {
  const KeyStore keys = PoolKeys(200000);
  DistributionRig whole;
  Configure(whole, {"whole", 0, "0.5", false, false, false, true}, 1, false);
  DistributionSettings s = ParseDistributionSettings("10000000", "0.5", keys.size());
  s.SkipDuplicates = true;
  RunDistributionTest(keys, s, 0, whole.IO);

  // On a busy machine the worker of the second function can be held off while
  // the others finish every later function, and the stop then comes after the
  // run: that run says nothing about a stop, so it is made again.
  std::unique_ptr<DistributionRig> rig;
  std::size_t k = 0;
  for (int attempt = 0; attempt < 20; ++attempt) {
    rig = std::make_unique<DistributionRig>();
    Configure(*rig, {"stopped", 0, "0.5", false, false, false, true}, 4, false);
    StopAfterFunctions stopper(rig->Records, rig->StopRequested, 2);
    rig->IO.Results = &stopper;
    RunDistributionTest(keys, s, 0, rig->IO);
    rig->IO.Results = &rig->Records;
    const std::vector<std::string> &lines = rig->Sink.Lines;
    k = 0;
    while (k + 1 < lines.size() && k < whole.Sink.Lines.size() && lines[k] == whole.Sink.Lines[k])
      ++k;
    if (lines != whole.Sink.Lines) break;
  }
  const std::vector<std::string> &lines = rig->Sink.Lines;
  ASSERT_NE(lines, whole.Sink.Lines) << "the stop came after the run, every time";
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines.back(), "Done.");
  ASSERT_LT(k + 1, whole.Sink.Lines.size());
  EXPECT_GE(k, 5u) << "two functions end whole before the stop";
  const RunRecord &run = rig->Records.Runs.at(0);
  // The stop fell between two functions, or cut one short.
  if (lines[k] == "Done.") {
    EXPECT_EQ(run.Functions.size(), k - 3);
    return;
  }
  EXPECT_NE(lines[k].find(" (stopped after "), std::string::npos) << lines[k];
  EXPECT_EQ(k + 2, lines.size()) << "lines after the stopped function";
  ASSERT_EQ(run.Functions.size(), k - 2);
  EXPECT_TRUE(run.Functions.back().Extent.Stopped);
}

}  // namespace
