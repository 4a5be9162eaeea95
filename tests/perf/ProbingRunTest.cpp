// The distribution test and the sweep with quadratic probing, Robin Hood
// insertion and the separate-chaining yardstick. SimpleHash on one-letter keys
// puts a key's home at its character code mod the table size.

#include "perf/DistributionRun.h"
#include "perf/SweepRun.h"

#include "tests/perf/PerfFakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

KeyStore Keys(std::initializer_list<const char *> Texts) {
  KeyStore keys;
  for (const char *t : Texts) keys.Append(t);
  return keys;
}

// 11 slots (4 or 5 keys at a load factor of 0.36 or 0.45).
DistributionSettings Eleven(std::size_t Keys, bool Quadratic = false, bool RobinHood = false) {
  DistributionSettings s =
      ParseDistributionSettings(std::to_string(Keys), Keys == 4 ? "0.36" : "0.45", Keys);
  EXPECT_EQ(s.TableSize, 11u);
  s.Quadratic = Quadratic;
  s.RobinHood = RobinHood;
  return s;
}

// a, l and w share home 9, b has 10 and c 0: lists of 3, 1 and 1 keys cost
// 1 + 2 + 3 + 1 + 1 = 8 probes for 5 keys, 1 + (3 + 0 + 0) / 5 = 1.6. Linear
// probing puts them in 9, 10, 0, 1, 2 with 1, 2, 3, 3, 3 probes (2.4).
TEST(ChainingCost, OfAHandCountedTable) {
  const KeyStore keys = Keys({"a", "l", "w", "b", "c"});
  DistributionRig rig;
  auto table = NewDistributionTable(SimpleHash, nullptr, Eleven(5));
  for (std::size_t k = 0; k < keys.size(); ++k) table->Insert(keys.CStr(k), nullptr);
  EXPECT_DOUBLE_EQ(ChainingCost(*table), 1.6);
  EXPECT_EQ(ChainingComparison(1.6), "; chaining 1.600");
  EXPECT_DOUBLE_EQ(ChainingCost(*NewDistributionTable(SimpleHash, nullptr, Eleven(5))), 0.0);

  // After the ideal comparison, before a stop's note; and in the record.
  rig.Controls.CompareUniform = true;
  rig.Controls.CompareChaining = true;
  rig.Records.BeginRun({});
  RunDistribution(SimpleHash, "Simple", nullptr, keys, Eleven(5), rig.IO);
  ASSERT_EQ(rig.Sink.Lines.size(), 1u);
  EXPECT_EQ(rig.Sink.Lines[0], "            Simple: 2.400; ideal 1.417, ratio 1.69; chaining 1.600");
  ASSERT_EQ(rig.Records.Runs[0].Functions.size(), 1u);
  EXPECT_EQ(rig.Records.Runs[0].Functions[0].Chaining, 1.6);

  DistributionRig unticked;
  unticked.Records.BeginRun({});
  RunDistribution(SimpleHash, "Simple", nullptr, keys, Eleven(5), unticked.IO);
  EXPECT_EQ(unticked.Sink.Lines[0], "            Simple: 2.400");
  EXPECT_FALSE(unticked.Records.Runs[0].Functions[0].Chaining.has_value());
}

// Robin Hood's figures are where the keys ended: b, a, l, w leave counts
// 1, 2, 3, 3 against plain probing's 1, 1, 3, 4: the same sum under linear
// probing, a narrower spread.
TEST(RobinHoodRun, FiguresAreTheKeysFinalProbeCounts) {
  const KeyStore keys = Keys({"b", "a", "l", "w"});
  struct Case {
    bool Robin;
    const char *Line;
    std::vector<std::uint64_t> Counts;
  };
  const Case cases[] = {{false, "            Simple: 2.250 (2 0 1 1)", {2, 0, 1, 1}},
                        {true, "            Simple: 2.250 (1 1 2)", {1, 1, 2}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Robin ? "Robin Hood" : "plain");
    DistributionRig rig;
    rig.Controls.ShowDistributions = true;
    rig.Records.BeginRun({});
    RunDistribution(SimpleHash, "Simple", nullptr, keys, Eleven(4, false, c.Robin), rig.IO);
    EXPECT_EQ(rig.Sink.Lines[0], c.Line);
    EXPECT_EQ(rig.Records.Runs[0].Functions[0].ProbeCounts, c.Counts);
  }
}

// Quadratic probing: the header names it, the secondary function is not used,
// and keys past the half of the table that a sequence reaches are left out
// and counted, not an error that ends the run.
TEST(QuadraticRun, KeysWithNoFreeSlotAreLeftOutAndCounted) {
  const KeyStore keys = Keys({"a", "b", "c", "d", "e", "f", "g", "h"});
  DistributionSettings s = ParseDistributionSettings("8", "0.9", keys.size());
  ASSERT_EQ(s.TableSize, 11u);  // six slots on a sequence
  s.Quadratic = true;
  DistributionRig rig;
  rig.Records.BeginRun({});
  RunDistribution(ConstantHash, "Constant", nullptr, keys, s, rig.IO);
  ASSERT_EQ(rig.Sink.Lines.size(), 2u);
  EXPECT_EQ(rig.Sink.Lines[0], "          Constant: 3.500");  // 1 + 2 + ... + 6 over 6 keys
  EXPECT_EQ(rig.Sink.Lines[1],
            "2 keys found no free slot on their probe sequence and were left out.");
  EXPECT_EQ(rig.Records.Runs[0].Functions[0].Extent.Done, 8u);

  for (const bool robin : {false, true}) {
    DistributionSettings r = s;
    r.RobinHood = robin;
    DistributionRig run;
    run.Ticks.Tick("Simple");
    RunDistributionTest(keys, r, 3, run.IO);  // the secondary list's choice is ignored
    ASSERT_GE(run.Sink.Lines.size(), 2u);
    EXPECT_EQ(run.Sink.Lines[1],
              std::string("Count: 8, Tablesize: 11, LF: 0.727, Resolution: Quadratic probing") +
                  (robin ? ", Robin Hood insertion" : ""));
    ASSERT_EQ(run.Records.Runs.size(), 1u);
    EXPECT_TRUE(run.Records.Runs[0].Quadratic);
    EXPECT_EQ(run.Records.Runs[0].RobinHood, robin);
    EXPECT_EQ(run.Records.Runs[0].Secondary, HashCatalogue[0].Name);
  }
}

// The sweep ends each line with the chaining figure, records it, and the
// exports carry it with the run's probing.
TEST(ChainingCost, InTheSweepAndTheExports) {
  const KeyStore keys = Keys({"a", "l", "w", "b", "c"});
  DistributionRig rig;
  rig.Ticks.Tick("Simple");
  rig.Controls.CompareChaining = true;
  RunLoadFactorSweep(keys, 5, false, 0, rig.IO, false, true);
  ASSERT_EQ(rig.Sink.Lines.size(), static_cast<std::size_t>(SweepPoints) + 1);
  for (int p = 0; p < SweepPoints; ++p)
    EXPECT_NE(rig.Sink.Lines[static_cast<std::size_t>(p)].find("; chaining "), std::string::npos)
        << rig.Sink.Lines[static_cast<std::size_t>(p)];
  const RunRecord &run = rig.Records.Runs.at(0);
  EXPECT_TRUE(run.RobinHood);
  ASSERT_EQ(run.Functions.size(), static_cast<std::size_t>(SweepPoints));
  for (const FunctionRecord &f : run.Functions) EXPECT_TRUE(f.Chaining.has_value());

  RunRecord one = run;
  one.Functions.resize(1);
  one.Functions[0].Chaining = 1.6;
  const std::string csv = ResultsCsv({one});
  EXPECT_NE(csv.find(",probing,robin hood insertion,chaining,"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",linear,true,1.6,"), std::string::npos) << csv;
  const std::string json = ResultsJson({one});
  EXPECT_NE(json.find("\"probing\": \"linear\", \"robin_hood\": true"), std::string::npos) << json;
  EXPECT_NE(json.find("\"chaining\": 1.6"), std::string::npos) << json;
  // A run without any of it exports as before.
  RunRecord plain = one;
  plain.RobinHood = false;
  plain.Functions[0].Chaining.reset();
  EXPECT_EQ(ResultsCsv({plain}).find("chaining"), std::string::npos);
}

}  // namespace
