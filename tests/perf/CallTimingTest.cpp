#include "perf/CallTiming.h"

#include "tests/perf/PerfFakes.h"
#include "perf/SpeedRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(CallTimingSummary, MedianMinimumAndMaximum) {
  struct Case {
    std::vector<TimedRepetition> Timed;
    double Median, Min, Max;
  };
  const Case cases[] = {
      // ns per call 3, 1, 2: the median is the middle one, not the middle position.
      {{{300, 100}, {100, 100}, {200, 100}}, 2.0, 1.0, 3.0},
      // An even count (a run stopped early): the mean of the middle two.
      {{{4000, 1000}, {1000, 1000}, {3000, 1000}, {2000, 1000}}, 2.5, 1.0, 4.0},
      // Calls differ between repetitions: per call, not per repetition.
      {{{10'000'000, 1000}, {10'000'000, 2000}, {12'000'000, 1000}}, 10000.0, 5000.0, 12000.0},
      {{}, 0.0, 0.0, 0.0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Timed.size());
    CallTiming t;
    t.Timed = c.Timed;
    Summarise(t);
    EXPECT_DOUBLE_EQ(t.MedianNs, c.Median);
    EXPECT_DOUBLE_EQ(t.MinNs, c.Min);
    EXPECT_DOUBLE_EQ(t.MaxNs, c.Max);
  }
}

TEST(CallTimingSummary, DetailLineAsWritten) {
  CallTiming t;
  t.KeyLength = 256;
  t.Timed.assign(7, TimedRepetition{12345, 10});
  t.Repetitions = {7, 7, false};
  t.MedianNs = 1234.5;
  t.MinNs = 1201.0;
  t.MaxNs = 1290.3;
  EXPECT_EQ(DetailLine(t),
            "                    ns/call 1234.5, bytes/ns 0.207 (median of 7; min 1201.0, max "
            "1290.3)");
  t.Timed.resize(3);
  t.Repetitions = {3, 7, true};
  EXPECT_EQ(DetailLine(t),
            "                    ns/call 1234.5, bytes/ns 0.207 (median of 3; min 1201.0, max "
            "1290.3) (stopped after 3 of 7 repetitions)");
}

// A hash function that keeps the first byte of each key it is given and
// returns the number of its call: results alternate in their lowest bit.
struct ChainRecorder {
  static inline std::uint32_t Calls = 0;
  static inline std::vector<unsigned char> FirstBytes;
  static inline std::string Rest;
  static inline std::uint32_t Size = 0;
  static inline std::function<void()> OnCall;
  static std::uint32_t Hash(const char *Key, std::uint32_t TableSize) {
    if (FirstBytes.size() < 1000) FirstBytes.push_back(static_cast<unsigned char>(Key[0]));
    if (Calls == 0) Rest = Key + 1;
    Size = TableSize;
    if (OnCall) OnCall();
    return ++Calls;
  }
  static void Reset() {
    Calls = 0;
    FirstBytes.clear();
    Rest.clear();
    Size = 0;
    OnCall = nullptr;
  }
};

// Seven repetitions of at least 10 ms each on the steady clock, every call's
// key following the result of the call before. A loop whose key did not
// depend on the result could have its calls overlapped by the processor (or
// merged by the compiler), and the figure would not be the time of one call.
TEST(MeasureCallsTest, SevenRepetitionsOfTenMillisecondsOfSerialisedCalls) {
  ChainRecorder::Reset();
  std::atomic<bool> stop{false};
  const std::string key = MakeTestKey(16);
  const auto start = std::chrono::steady_clock::now();
  const CallTiming t = MeasureCalls(ChainRecorder::Hash, key, 16, StopFlag(stop));
  const auto took = std::chrono::steady_clock::now() - start;

  ASSERT_EQ(t.Timed.size(), 7u);
  EXPECT_EQ(t.Repetitions.Done, 7u);
  EXPECT_EQ(t.Repetitions.Total, 7u);
  EXPECT_FALSE(t.Repetitions.Stopped);
  std::uint64_t timedCalls = 0;
  for (const TimedRepetition &r : t.Timed) {
    EXPECT_GE(r.Nanoseconds, 10'000'000);
    EXPECT_GT(r.Calls, 0u);
    timedCalls += r.Calls;
  }
  // The warm-up comes on top of the timed calls, and takes about as long as one repetition.
  EXPECT_GT(ChainRecorder::Calls, timedCalls);
  EXPECT_GE(took, std::chrono::milliseconds(80));
  EXPECT_EQ(t.KeyLength, 16);
  EXPECT_GT(t.MedianNs, 0.0);
  EXPECT_LE(t.MinNs, t.MedianNs);
  EXPECT_GE(t.MaxNs, t.MedianNs);
  EXPECT_DOUBLE_EQ(t.BytesPerNs(), 16 / t.MedianNs);

  // The first byte of call k + 1's key is the key's own with bit 0 from call k's result.
  EXPECT_EQ(ChainRecorder::Size, 16u) << "the key length is the table size";
  EXPECT_EQ(ChainRecorder::Rest, key.substr(1));
  const auto first = static_cast<unsigned char>(key[0]);
  ASSERT_EQ(ChainRecorder::FirstBytes.size(), 1000u);
  EXPECT_EQ(ChainRecorder::FirstBytes[0], first);
  for (std::uint32_t k = 1; k < 1000; ++k)
    ASSERT_EQ(ChainRecorder::FirstBytes[k], first ^ (k & 1u)) << "call " << k + 1;
  ChainRecorder::Reset();
}

// Time the thread spends waiting (here asleep; on a busy machine, for a
// processor) is not the call's: every batch here has a break, so the
// repetitions count their processor time. On the wall clock every call would
// take at least its sleep.
TEST(MeasureCallsTest, TimeSpentWaitingDoesNotCount) {
  std::atomic<bool> stop{false};
  const CallTimingSettings quick{3, std::chrono::milliseconds(1), std::chrono::milliseconds(1)};
  const HashFunction sleepy = [](const char *, std::uint32_t) -> std::uint32_t {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    return 1;
  };
  const CallTiming t = MeasureCalls(sleepy, "abcd", 4, StopFlag(stop), quick);
  ASSERT_EQ(t.Timed.size(), 3u);
  EXPECT_LT(t.MedianNs, 100'000.0);
  EXPECT_LE(t.MinNs, t.MedianNs);
}

// A repetition's figure is its fastest batch without a break. Here the
// function takes 2 us a call, as if a neighbour on its core slowed it down,
// except for runs of 1280 calls in every 5120, which return at once. Its first
// 5000 calls are all slow, so that the warm-up sizes the batches for slow calls
// (256 at the most): every fast run then holds a whole batch, and a
// repetition of 25 ms holds several fast runs. A figure that averaged the
// repetition would be about 1.5 us a call. The pattern follows the calls, not
// the clock, so a busy machine changes no batch's kind.
std::uint64_t MostlySlowCalls = 0;

std::uint32_t MostlySlow(const char *, std::uint32_t) {
  const std::uint64_t call = MostlySlowCalls++;
  if (call >= 5000 && call % 5120 < 1280) return 1;
  using Clock = std::chrono::steady_clock;
  const auto now = Clock::now();
  while (Clock::now() - now < std::chrono::microseconds(2)) {
  }
  return 1;
}

TEST(MeasureCallsTest, ARepetitionCountsItsFastestUnbrokenBatch) {
  std::atomic<bool> stop{false};
  MostlySlowCalls = 0;
  const CallTimingSettings settings{3, std::chrono::milliseconds(25), std::chrono::milliseconds(5)};
  const CallTiming t = MeasureCalls(MostlySlow, "abcd", 4, StopFlag(stop), settings);
  ASSERT_EQ(t.Timed.size(), 3u);
  for (const TimedRepetition &r : t.Timed) {
    EXPECT_GT(r.FastestBatchNs, 0.0);
    EXPECT_LT(r.FastestBatchNs, static_cast<double>(r.Nanoseconds) / static_cast<double>(r.Calls));
  }
  EXPECT_LT(t.MedianNs, 1000.0) << "a slow call takes 2000 ns, a fast one next to nothing";
}

// A key whose first byte is 1 takes its dependence from bit 1: bit 0 would
// turn it into the NUL and hash an empty key.
TEST(MeasureCallsTest, TheFirstByteNeverBecomesTheNul) {
  ChainRecorder::Reset();
  std::atomic<bool> stop{false};
  const CallTimingSettings quick{1, std::chrono::milliseconds(1), std::chrono::milliseconds(1)};
  static_cast<void>(MeasureCalls(ChainRecorder::Hash, "\x01xyz", 4, StopFlag(stop), quick));
  for (unsigned char b : ChainRecorder::FirstBytes) EXPECT_NE(b, 0);
  EXPECT_EQ(ChainRecorder::FirstBytes.at(3), 1 ^ (3 & 2));
  ChainRecorder::Reset();
}

// A stop ends the measurement at the next batch: the repetitions already whole
// are kept and marked as a part; one cut short is not counted, since its
// time would be of fewer calls than a repetition's minimum.
TEST(MeasureCallsTest, AStopKeepsTheWholeRepetitionsOnly) {
  struct Case {
    std::chrono::milliseconds StopAfter;
  };
  for (const Case c : {Case{std::chrono::milliseconds(0)}, Case{std::chrono::milliseconds(35)}}) {
    SCOPED_TRACE(c.StopAfter.count());
    ChainRecorder::Reset();
    std::atomic<bool> stop{false};
    const auto start = std::chrono::steady_clock::now();
    ChainRecorder::OnCall = [&] {
      if (std::chrono::steady_clock::now() - start >= c.StopAfter) stop = true;
    };
    const CallTiming t = MeasureCalls(ChainRecorder::Hash, MakeTestKey(8), 8, StopFlag(stop));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(t.Repetitions.Stopped);
    EXPECT_LT(t.Repetitions.Done, 7u);
    EXPECT_EQ(t.Timed.size(), t.Repetitions.Done);
    for (const TimedRepetition &r : t.Timed) EXPECT_GE(r.Nanoseconds, 10'000'000);
    EXPECT_LT(took, std::chrono::milliseconds(35) + std::chrono::seconds(2));
    if (c.StopAfter.count() == 0) {
      EXPECT_EQ(t.Repetitions.Done, 0u);
      EXPECT_EQ(ChainRecorder::Calls, 1u) << "the first batch is one call";
    }
  }
  ChainRecorder::Reset();
}

// The specified line keeps its own clock and format; the detail line follows
// it, and nothing else changes in the run.
TEST(RunPerformanceTestTest, DetailedTimingAddsADetailLineAfterEachTimingLine) {
  SpeedRig rig;
  const std::vector<std::string> &lines = rig.Sink.Lines;
  const RecordLog &records = rig.Records;
  TickList ticks;
  ticks.Tick("Simple");
  ticks.Tick("XXH3");
  SpeedSettings settings{64, 1000};
  settings.DetailedTiming = true;
  RunPerformanceTest(ticks, settings, rig.IO);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "keylen = 64, iterations = 1000");
  EXPECT_EQ(lines[2], "            Simple... 1.500 s");
  EXPECT_EQ(lines[4], "              XXH3... 0.000 s");
  EXPECT_EQ(lines[6], "Done.");
  const std::regex detail(
      R"( {20}ns/call \d+\.\d, bytes/ns \d+\.\d{3} \(median of 7; min \d+\.\d, max \d+\.\d\))");
  EXPECT_TRUE(std::regex_match(lines[3], detail)) << lines[3];
  EXPECT_TRUE(std::regex_match(lines[5], detail)) << lines[5];
  EXPECT_EQ(rig.Time.Next, 4u) << "the detail does not read the run's clock";
  // One record per function, holding the timing and its detail.
  ASSERT_EQ(records.Runs.size(), 1u);
  const std::vector<FunctionRecord> &f = records.Runs[0].Functions;
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].Name, "Simple");
  EXPECT_EQ(f[0].Seconds, 1.5);
  EXPECT_EQ(f[1].Name, "XXH3");
  for (const FunctionRecord &r : f) {
    ASSERT_TRUE(r.PerCall) << r.Name;
    EXPECT_EQ(r.PerCall->KeyLength, 64);
    EXPECT_EQ(r.PerCall->Repetitions.Done, 7u);
    EXPECT_GT(r.PerCall->MedianNs, 0.0);
    EXPECT_LE(r.PerCall->MinNs, r.PerCall->MedianNs);
  }
}

}  // namespace
