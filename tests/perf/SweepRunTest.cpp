// The load-factor sweep: the distribution test at 0.05, 0.10, ... 0.95.

#include "perf/SweepRun.h"

#include "core/Conversions.h"
#include "tests/perf/PerfFakes.h"
#include "core/UniformHashing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

namespace {

KeyStore ManyKeys(int N) {
  KeyStore keys;
  for (int i = 0; i < N; ++i) keys.Append("sweep" + std::to_string(i * 7919));
  return keys;
}

using SweepRig = DistributionRig;

// The line of the example, and the dash at a load with no expectation.
TEST(SweepLines, Format) {
  EXPECT_EQ(SweepLine(0.5, "FNV", 1.503, 1.5), "LF 0.50            FNV: 1.503 (ideal 1.500)");
  EXPECT_EQ(SweepLine(0.95, "Universal (Fast)", 12345.6789, std::nullopt),
            "LF 0.95 Universal (Fast): 12345.679 (ideal \u2013)");
  std::vector<std::string> factors;
  for (int k = 0; k < SweepPoints; ++k) factors.push_back(SweepLine(SweepLoadFactor(k), "", 0, 0));
  EXPECT_EQ(factors.front().substr(0, 7), "LF 0.05");
  EXPECT_EQ(factors[9].substr(0, 7), "LF 0.50");
  EXPECT_EQ(factors.back().substr(0, 7), "LF 0.95");
}

// Catches a sweep over the wrong loads or in the wrong order, a table sized
// otherwise than the distribution test would size it, lines and records that
// disagree, or the expectation of the other kind of probing.
TEST(RunLoadFactorSweepTest, EveryFunctionAtEveryLoad) {
  const KeyStore keys = ManyKeys(600);
  for (const std::size_t secondary : {std::size_t{0}, std::size_t{10}}) {
    SCOPED_TRACE(HashCatalogue[secondary].Name);
    SweepRig rig;
    rig.Ticks.Tick("FNV");
    rig.Ticks.Tick("Simple");
    RunLoadFactorSweep(keys, 500, false, secondary, rig.IO);

    ASSERT_EQ(rig.Sink.Lines.size(), 2u * SweepPoints + 1);
    EXPECT_EQ(rig.Sink.Lines.back(), "Done.");
    ASSERT_EQ(rig.Records.Runs.size(), 1u);
    const RunRecord &run = rig.Records.Runs[0];
    EXPECT_EQ(run.Kind, RunKind::Sweep);
    EXPECT_EQ(run.KeyCount, 500u);
    EXPECT_EQ(run.Linear, secondary == 0);
    ASSERT_EQ(run.Functions.size(), 2u * SweepPoints);
    for (int i = 0; i < 2 * SweepPoints; ++i) {
      const FunctionRecord &f = run.Functions[static_cast<std::size_t>(i)];
      const double factor = SweepLoadFactor(i % SweepPoints);
      const char *name = i < SweepPoints ? "Simple" : "FNV";  // catalogue order
      SCOPED_TRACE(std::string(name) + " " + std::to_string(factor));
      EXPECT_EQ(f.Name, name);
      EXPECT_EQ(f.Keys(), 500u);
      EXPECT_EQ(f.TableSize, DistributionSizedFor(500, factor).TableSize);
      EXPECT_NEAR(f.LoadFactor(), factor, 0.03);  // tables have prime sizes
      EXPECT_EQ(
          rig.Sink.Lines[static_cast<std::size_t>(i)],
          SweepLine(factor, name, f.Average, UniformHitProbes(f.LoadFactor(), secondary == 0)));
    }
  }
}

// Catches a progress that restarts its steps per function, which would make
// the status bar's "(n of m)" meaningless.
TEST(RunLoadFactorSweepTest, ProgressCountsEveryPoint) {
  const KeyStore keys = ManyKeys(50);
  SweepRig rig;
  rig.Ticks.Tick("RS");
  rig.Ticks.Tick("PJW");
  RunLoadFactorSweep(keys, 50, false, 0, rig.IO);
  const WorkProgress p = rig.Progress.Read();
  EXPECT_EQ(p.Step, 2 * SweepPoints);
  EXPECT_EQ(p.Steps, 2 * SweepPoints);
  EXPECT_EQ(p.Done, 50u);
  EXPECT_STREQ(p.Label, "PJW");
}

// Says a stop was clicked when the line with the given start is written.
struct StopOnLine final : LineSink {
  std::vector<std::string> Lines;
  std::string Start;
  std::atomic<bool> &Stop;
  StopOnLine(std::string S, std::atomic<bool> &Flag) : Start(std::move(S)), Stop(Flag) {}
  void AppendLine(std::string_view Line) override {
    Lines.emplace_back(Line);
    if (Line.substr(0, Start.size()) == Start) Stop = true;
  }
};

TEST(RunLoadFactorSweepTest, EmptyChoiceStopAndDistinctKeys) {
  const KeyStore keys = ManyKeys(100);
  {
    SCOPED_TRACE("nothing ticked");
    SweepRig rig;
    RunLoadFactorSweep(keys, 100, false, 0, rig.IO);
    EXPECT_EQ(rig.Sink.Lines, std::vector<std::string>{"No hash functions selected."});
    EXPECT_TRUE(rig.Records.Runs.empty());
  }
  {
    SCOPED_TRACE("a stop after the line of 0.15 ends the run with it");
    SweepRig rig;
    rig.Ticks.Tick("DJB1");
    rig.Ticks.Tick("DJB2");
    StopOnLine sink("LF 0.15", rig.StopRequested);
    DistributionIO io{{sink, rig.Stop, rig.Progress, &rig.Records}, rig.Ticks, rig.Controls};
    RunLoadFactorSweep(keys, 100, false, 0, io);
    ASSERT_EQ(sink.Lines.size(), 4u);
    EXPECT_EQ(sink.Lines[3], "Done.");
    EXPECT_EQ(rig.Records.Runs.at(0).Functions.size(), 3u);
  }
  {
    SCOPED_TRACE("duplicates skipped: the distinct keys at every load");
    KeyStore doubled = ManyKeys(40);
    for (int i = 0; i < 40; ++i) doubled.Append("sweep" + std::to_string(i * 7919));
    SweepRig rig;
    rig.Ticks.Tick("K&R");
    RunLoadFactorSweep(doubled, 1000, true, 0, rig.IO);
    ASSERT_EQ(rig.Sink.Lines.size(), SweepPoints + 1u);
    const RunRecord &run = rig.Records.Runs.at(0);
    EXPECT_EQ(run.KeyCount, 40u);
    EXPECT_EQ(run.DuplicatesSkipped, 40u);
    for (const FunctionRecord &f : run.Functions) EXPECT_EQ(f.Keys(), 40u);
  }
}

// The table for 0.05 is the largest: the typed maximum is refused before
// anything runs when it cannot be built.
TEST(RunLoadFactorSweepTest, KeyCountIsCheckedAtTheLowestLoad) {
  EXPECT_EQ(ParseSweepKeyCount("1000", 300), 300u);
  EXPECT_EQ(ParseSweepKeyCount("100", 300), 100u);
  EXPECT_THROW(static_cast<void>(ParseSweepKeyCount("0", 300)), RunSettingsError);
  EXPECT_THROW(static_cast<void>(ParseSweepKeyCount("many", 300)), ConversionError);
  // 200,000,000 keys need 4e9 slots at 0.05: more than a table may have.
  EXPECT_THROW(static_cast<void>(ParseSweepKeyCount("200000000", 200000000)), RunSettingsError);
}

// A point's table is made under that point's progress: the keys file's
// bytes at 100% stood there while the first table was made.
TEST(RunLoadFactorSweepTest, ProgressNamesThePointWhileItsTableIsMade) {
  const KeyStore keys = ManyKeys(50);
  SweepRig rig;
  rig.Ticks.Tick("RS");
  rig.Progress.BeginStep(4096);  // as the keys file's reading leaves it
  rig.Progress.SetDone(4096);
  const SlotMemoryHeld held;
  EXPECT_THROW(RunLoadFactorSweep(keys, 50, false, 0, rig.IO), OAHashTableException);
  const WorkProgress p = rig.Progress.Read();
  EXPECT_EQ(p.Done, 0u);
  EXPECT_EQ(p.Total, 50u);
  EXPECT_EQ(p.Step, 1);
  EXPECT_EQ(p.Steps, SweepPoints);
  EXPECT_STREQ(p.Label, "RS");
}

}  // namespace
