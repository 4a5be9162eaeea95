#include "perf/SpeedRun.h"

#include "core/Conversions.h"
#include "tests/perf/PerfFakes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>

namespace {

TEST(TestKey, FixedBytesAndPrefixProperty) {
  const std::vector<unsigned char> first8 = {124, 255, 248, 140, 137, 63, 123, 153};
  const std::string key8 = MakeTestKey(8);
  EXPECT_EQ(std::vector<unsigned char>(key8.begin(), key8.end()), first8);

  // A longer key begins with the shorter one (the generator is seeded anew),
  // has every byte from 32 to 255 and no zero inside.
  const std::string key4096 = MakeTestKey(4096);
  ASSERT_EQ(key4096.size(), 4096u);
  EXPECT_EQ(key4096.substr(0, 8), key8);
  EXPECT_EQ(MakeTestKey(16).substr(0, 8), key8);
  bool above127 = false;
  for (char c : key4096) {
    const auto b = static_cast<unsigned char>(c);
    EXPECT_GE(b, 32);
    above127 = above127 || b > 127;
  }
  EXPECT_TRUE(above127);
  EXPECT_EQ(std::strlen(key4096.c_str()), 4096u);
}

TEST(TestKey, RandomInRangeFollowsTheGenerator) {
  // State after seeding 123: 123 * 22695477 + 1; the next step gives the output.
  TestKeyGenerator g(123);
  std::uint32_t state = 123u * 22695477u + 1u;
  for (int i = 0; i < 5; ++i) {
    state = state * 22695477u + 1u;
    EXPECT_EQ(g.RandomInRange(10, 19), 10 + static_cast<int>(((state >> 16) & 0x7FFF) % 10));
  }
}

TEST(SpeedLines, Formats) {
  struct Case {
    std::string Got, Want;
  };
  const Case cases[] = {
      {TimingLine("Simple", 0.25), "            Simple... 0.250 s"},
      // Twelve and a half seconds widen the time field to six columns.
      {TimingLine("Super Fast", 12.5), "        Super Fast... 12.500 s"},
      {TimingLine("Universal (Fast)", 0.0), "  Universal (Fast)... 0.000 s"},
      {SpeedHeaderLine(256, 100000), "keylen = 256, iterations = 100000"},
      {SpeedHeaderLine(8, -3), "keylen = 8, iterations = -3"},
      {std::string(SpeedSeparatorLine), std::string(36, '=')},
  };
  for (const Case &c : cases) EXPECT_EQ(c.Got, c.Want);
}

TEST(SpeedSettingsTest, TypedValues) {
  const SpeedSettings s = ParseSpeedSettings("256", "100000");
  EXPECT_EQ(s.KeyLength, 256);
  EXPECT_EQ(s.Iterations, 100000);
  // No iterations is not an error: the lines show 0.000 s.
  EXPECT_EQ(ParseSpeedSettings("2", "0").Iterations, 0);

  for (const char *bad : {"1", "0", "-5", "2147483647"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(static_cast<void>(ParseSpeedSettings(bad, "1000")), RunSettingsError);
  }
  EXPECT_THROW(static_cast<void>(ParseSpeedSettings("abc", "1000")), ConversionError);
  EXPECT_THROW(static_cast<void>(ParseSpeedSettings("256", "1e5")), ConversionError);
  EXPECT_THROW(static_cast<void>(ParseSpeedSettings("256", "99999999999")), ConversionError);
}

// A negative count once ran and printed 0.000 s lines as if measured; and a
// message naming only the value read hid a hexadecimal text's sign.
TEST(SpeedSettingsTest, RefusalsNameWhatWasTyped) {
  const std::string longest = std::to_string(MaxTestKeyLength());
  const struct {
    const char *KeyLength, *Iterations;
    std::string Message;
  } cases[] = {
      {"16", "-5", "Invalid iterations -5: it must be from 0 to 2147483647."},
      {"16", "-2147483648", "Invalid iterations -2147483648: it must be from 0 to 2147483647."},
      {"16", "$FFFFFFFF",
       "Invalid iterations '$FFFFFFFF' (read as -1): it must be from 0 to 2147483647."},
      {"16", "-0x1", "Invalid iterations '-0x1' (read as -1): it must be from 0 to 2147483647."},
      {"1", "1000", "Invalid key length 1: it must be from 2 to " + longest + "."},
      {"$FFFFFFFE", "1000",
       "Invalid key length '$FFFFFFFE' (read as -2): it must be from 2 to " + longest + "."},
      {" 1", "-5", "Invalid key length ' 1' (read as 1): it must be from 2 to " + longest + "."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.KeyLength) + " / " + c.Iterations);
    std::string message;
    try {
      static_cast<void>(ParseSpeedSettings(c.KeyLength, c.Iterations));
    } catch (const RunSettingsError &e) {
      message = e.what();
    }
    EXPECT_EQ(message, c.Message);
  }
}

// A hash function that records how it is called; OnCall runs during call n
// (1-based), as a click handled while that call is under way.
struct Recorder {
  static inline int Calls = 0;
  static inline std::uint32_t LastSize = 0;
  static inline std::string LastKey;
  static inline std::function<void(int)> OnCall;
  static std::uint32_t Hash(const char *Key, std::uint32_t Size) {
    if (Calls++ == 0) LastKey = Key;
    LastSize = Size;
    if (OnCall) OnCall(Calls);
    return 0;
  }
  static void Reset() {
    Calls = 0;
    LastSize = 0;
    LastKey.clear();
    OnCall = nullptr;
  }
};

TEST(TimeHashFunctionTest, CallsAndLine) {
  struct Case {
    int Iterations;
    int Calls;
  };
  for (const Case c :
       {Case{2500, 2500}, Case{1000, 1000}, Case{1001, 1001}, Case{0, 0}, Case{-4, 0}}) {
    SCOPED_TRACE(c.Iterations);
    Recorder::Reset();
    SpeedRig rig;
    TimeHashFunction(Recorder::Hash, "Simple", 64, c.Iterations, rig.IO);
    EXPECT_EQ(Recorder::Calls, c.Calls);
    EXPECT_EQ(rig.Time.Next, 2u) << "the clock is read once before and once after the loop";
    ASSERT_EQ(rig.Sink.Lines.size(), 1u);
    EXPECT_EQ(rig.Sink.Lines[0], "            Simple... 1.500 s");
    if (c.Calls > 0) {
      EXPECT_EQ(Recorder::LastSize, 64u) << "the key length is the table size";
      EXPECT_EQ(Recorder::LastKey, MakeTestKey(64));
    }
  }
}

TEST(TimeHashFunctionTest, StopIsCheckedAfterEveryCall) {
  // The stop arrives during call 2; the loop must leave right after it, not
  // some calls on (with a long key each call can take seconds). The time of
  // two calls must not pass for the time of all of them: the line and the
  // result say how far the timing got.
  Recorder::Reset();
  SpeedRig rig;
  Recorder::OnCall = [&](int call) {
    if (call == 2) rig.StopRequested = true;
  };
  const SpeedResult r = TimeHashFunction(Recorder::Hash, "PJW", 256, 100000, rig.IO);
  const int calls = Recorder::Calls;
  Recorder::Reset();
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(rig.Sink.Lines.size(), 1u);
  EXPECT_EQ(rig.Sink.Lines[0],
            "               PJW... 1.500 s (stopped after 2 of 100000 iterations)");
  EXPECT_EQ(r.Seconds, 1.5);
  EXPECT_TRUE(r.Calls.Stopped);
  EXPECT_EQ(r.Calls.Done, 2u);
  EXPECT_EQ(r.Calls.Total, 100000u);
}

TEST(TimeHashFunctionTest, AStopDuringTheLastCallLeavesTheTimingWhole) {
  // Every call was made: marking it stopped would call a whole result partial.
  Recorder::Reset();
  SpeedRig rig;
  Recorder::OnCall = [&](int call) {
    if (call == 5) rig.StopRequested = true;
  };
  const SpeedResult r = TimeHashFunction(Recorder::Hash, "PJW", 256, 5, rig.IO);
  Recorder::Reset();
  EXPECT_EQ(rig.Sink.Lines, std::vector<std::string>{"               PJW... 1.500 s"});
  EXPECT_FALSE(r.Calls.Stopped);
  EXPECT_EQ(r.Calls.Done, 5u);
}

TEST(RunPerformanceTestTest, OneFunctionWritesFourLines) {
  SpeedRig rig;
  TickList ticks;
  ticks.Tick("Simple");
  RunPerformanceTest(ticks, SpeedSettings{256, 100000}, rig.IO);
  const std::vector<std::string> want = {"keylen = 256, iterations = 100000", std::string(36, '='),
                                         "            Simple... 1.500 s", "Done."};
  EXPECT_EQ(rig.Sink.Lines, want);
}

TEST(RunPerformanceTestTest, NothingTicked) {
  SpeedRig rig;
  TickList ticks;
  RunPerformanceTest(ticks, SpeedSettings{256, 100000}, rig.IO);
  EXPECT_EQ(rig.Sink.Lines, std::vector<std::string>{"No hash functions selected."});
  EXPECT_EQ(rig.Time.Next, 0u);
}

TEST(RunPerformanceTestTest, StopEndsTheRunAfterTheCurrentFunction) {
  SpeedRig rig;
  TickList ticks;
  ticks.Tick("RS");
  ticks.Tick("FNV");
  ticks.Tick("STLPort");
  // Clicked as the first function's timing starts.
  rig.Time.OnRead = [&](std::size_t Reading) {
    if (Reading == 0) rig.StopRequested = true;
  };
  RunPerformanceTest(ticks, SpeedSettings{32, 1000000}, rig.IO);
  const std::vector<std::string> want = {
      "keylen = 32, iterations = 1000000", std::string(36, '='),
      "                RS... 1.500 s (stopped after 1 of 1000000 iterations)", "Done."};
  EXPECT_EQ(rig.Sink.Lines, want);
}

TEST(RunPerformanceTestTest, TicksAreReadAsTheRunReachesThem) {
  // "Clear all" clicked while the first function runs: the others are skipped;
  // a function ticked meanwhile further down is timed.
  SpeedRig rig;
  rig.Time = ScriptedClock({0});
  TickList ticks;
  ticks.Tick("Simple");
  ticks.Tick("DJB2");
  rig.Time.OnRead = [&](std::size_t Reading) {
    if (Reading != 0) return;
    ticks.Tick("DJB2", false);
    ticks.Tick("K&R");
  };
  RunPerformanceTest(ticks, SpeedSettings{16, 10}, rig.IO);
  const std::vector<std::string> want = {"keylen = 16, iterations = 10", std::string(36, '='),
                                         "            Simple... 0.000 s",
                                         "               K&R... 0.000 s", "Done."};
  EXPECT_EQ(rig.Sink.Lines, want);
}

}  // namespace

namespace {

// Short keys take well under a millisecond. The line still shows the time to
// the millisecond; the record, and so the exports and the Speed chart, keeps
// it to the nanosecond. A millisecond clock gave 0.000 s, an exported time of
// 0 and no bar for a function whose detail line read 2 ns per call.
TEST(RunPerformanceTestTest, TheTimeIsReadToTheNanosecond) {
  SpeedRig rig;
  NanosecondClock clock({5'000'000, 5'123'457});
  SpeedTestIO io{rig.Run, clock};
  TickList ticks;
  ticks.Tick("FNV");
  RunPerformanceTest(ticks, SpeedSettings{8, 100000}, io);
  ASSERT_EQ(rig.Sink.Lines.size(), 4u);
  EXPECT_EQ(rig.Sink.Lines[2], "               FNV... 0.000 s");
  ASSERT_EQ(rig.Records.Runs.size(), 1u);
  const RunRecord &run = rig.Records.Runs[0];
  ASSERT_EQ(run.Functions.size(), 1u);
  EXPECT_DOUBLE_EQ(run.Functions[0].Seconds, 123457e-9);
  EXPECT_NE(ResultsJson(rig.Records.Runs).find("\"seconds\": 0.000123457"), std::string::npos);
  EXPECT_DOUBLE_EQ(*BytesPerNanosecond(run, run.Functions[0]), 8.0 * 100000 / 123457);
}

// The run as data: catches a record missing for a stopped function, the
// planned calls recorded as made, or settings that are not the run's.
TEST(RunPerformanceTestTest, RecordsTheRunAndEachTiming) {
  SpeedRig rig;
  const RecordLog &list = rig.Records;
  rig.Time = ScriptedClock({0, 250, 1000, 1500});
  TickList ticks;
  ticks.Tick("RS");
  ticks.Tick("FNV");
  rig.Time.OnRead = [&](std::size_t Reading) { rig.StopRequested = Reading == 2; };
  RunPerformanceTest(ticks, SpeedSettings{32, 1000}, rig.IO);
  ASSERT_EQ(list.Runs.size(), 1u);
  const RunRecord &run = list.Runs[0];
  EXPECT_EQ(run.Kind, RunKind::Speed);
  EXPECT_EQ(run.KeyLength, 32);
  EXPECT_EQ(run.Iterations, 1000);
  ASSERT_EQ(run.Functions.size(), 2u);
  EXPECT_EQ(run.Functions[0].Name, "RS");
  EXPECT_EQ(run.Functions[0].Seconds, 0.25);
  EXPECT_EQ(run.Functions[0].Extent.Done, 1000u);
  EXPECT_FALSE(run.Functions[0].Extent.Stopped);
  EXPECT_EQ(run.Functions[1].Name, "FNV");
  EXPECT_EQ(run.Functions[1].Seconds, 0.5);
  EXPECT_EQ(run.Functions[1].Extent.Done, 1u);
  EXPECT_TRUE(run.Functions[1].Extent.Stopped);
}

}  // namespace
