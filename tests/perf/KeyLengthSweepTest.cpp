#include "perf/KeyLengthSweep.h"

#include "tests/perf/PerfFakes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// One short repetition: the sweep's order and lines, not its figures.
const CallTimingSettings Quick{1, 1ms, 1ms};

struct SweepRig : RunRig {
  TickList Ticks;
  SweepIO IO{Run, Ticks};
};

TEST(SweepLineTest, Format) {
  CallTiming t;
  t.KeyLength = 4096;
  t.MedianNs = 100.0;
  t.Repetitions = {7, 7, false};
  EXPECT_EQ(SweepLine("XXH3", 4096, t),
            "              XXH3... keylen  4096: ns/call     100.0, bytes/ns  40.960");
  t.KeyLength = 4;
  t.MedianNs = 2.25;
  t.Repetitions = {2, 7, true};
  EXPECT_EQ(
      SweepLine("Universal (Fast)", 4, t),
      "  Universal (Fast)... keylen     4: ns/call       2.2, bytes/ns   1.778 (stopped after "
      "2 of 7 repetitions)");
}

// Functions in list order, each at every length from 4 to 32768 doubling,
// then "Done."; each point's record goes to the window in the same order.
TEST(RunKeyLengthSweepTest, OneLinePerFunctionAndLengthThenDone) {
  SweepRig rig;
  rig.Ticks.Tick("CRC32C");
  rig.Ticks.Tick("Simple");
  RunKeyLengthSweep(rig.IO, Quick);

  ASSERT_EQ(rig.Sink.Lines.size(), 2 * SweepKeyLengths.size() + 1);
  EXPECT_EQ(rig.Sink.Lines.back(), "Done.");
  const char *const names[] = {"Simple", "CRC32C"};  // catalogue order, not tick order
  ASSERT_EQ(rig.Records.Runs.size(), 1u);
  EXPECT_EQ(rig.Records.Runs[0].Kind, RunKind::KeyLengthSweep);
  const std::vector<FunctionRecord> &points = rig.Records.Runs[0].Functions;
  ASSERT_EQ(points.size(), 2 * SweepKeyLengths.size());
  for (std::size_t f = 0; f < 2; ++f) {
    for (std::size_t i = 0; i < SweepKeyLengths.size(); ++i) {
      const FunctionRecord &point = points[f * SweepKeyLengths.size() + i];
      const std::string &line = rig.Sink.Lines[f * SweepKeyLengths.size() + i];
      SCOPED_TRACE(line);
      const std::regex pattern(" *" + std::string(names[f]) + R"(\.\.\. keylen +)" +
                               std::to_string(SweepKeyLengths[i]) +
                               R"(: ns/call +\d+\.\d, bytes/ns +\d+\.\d{3})");
      EXPECT_TRUE(std::regex_match(line, pattern));
      EXPECT_EQ(line.find("..."), 18u);
      EXPECT_EQ(point.Name, names[f]);
      ASSERT_TRUE(point.PerCall);
      EXPECT_EQ(point.PerCall->KeyLength, SweepKeyLengths[i]);
      EXPECT_GT(point.PerCall->BytesPerNs(), 0.0);
      EXPECT_DOUBLE_EQ(point.PerCall->BytesPerNs(), SweepKeyLengths[i] / point.PerCall->MedianNs);
      EXPECT_FALSE(point.PerCall->Repetitions.Stopped);
      EXPECT_FALSE(point.Extent.Stopped);
    }
  }
  const WorkProgress p = rig.Progress.Read();
  EXPECT_EQ(p.Step, 2);
  EXPECT_EQ(p.Steps, 2);
  EXPECT_EQ(p.Done, SweepKeyLengths.size());
  EXPECT_EQ(p.Total, SweepKeyLengths.size());
  EXPECT_STREQ(p.Label, "CRC32C");
}

TEST(RunKeyLengthSweepTest, NothingTicked) {
  SweepRig rig;
  RunKeyLengthSweep(rig.IO, Quick);
  EXPECT_EQ(rig.Sink.Lines, std::vector<std::string>{"No hash functions selected."});
  EXPECT_TRUE(rig.Records.Runs.empty());
}

// Stop clicked during a measurement: the sweep ends after it with "Done.", the
// function under way hands over what it measured, and no later function starts.
TEST(RunKeyLengthSweepTest, AStopEndsTheSweepAfterTheMeasurementUnderWay) {
  SweepRig rig;
  rig.Ticks.Tick("DJB2");
  rig.Ticks.Tick("SipHash-2-4");
  const auto start = std::chrono::steady_clock::now();
  // Checked from another thread, as the window's Stop is set.
  std::thread clicker([&] {
    std::this_thread::sleep_for(10ms);
    rig.StopRequested = true;
  });
  RunKeyLengthSweep(rig.IO, Quick);
  clicker.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  ASSERT_FALSE(rig.Sink.Lines.empty());
  EXPECT_EQ(rig.Sink.Lines.back(), "Done.");
  EXPECT_LT(rig.Sink.Lines.size(), SweepKeyLengths.size() + 1);
  for (std::size_t i = 0; i + 1 < rig.Sink.Lines.size(); ++i)
    EXPECT_NE(rig.Sink.Lines[i].find("DJB2..."), std::string::npos) << rig.Sink.Lines[i];
  // A record for each line written, all of DJB2, none for the point the stop cut off.
  ASSERT_EQ(rig.Records.Runs.size(), 1u);
  const std::vector<FunctionRecord> &points = rig.Records.Runs[0].Functions;
  EXPECT_EQ(points.size(), rig.Sink.Lines.size() - 1);
  for (const FunctionRecord &point : points) EXPECT_EQ(point.Name, "DJB2");
}

}  // namespace
