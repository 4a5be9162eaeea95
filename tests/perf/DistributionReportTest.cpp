/*
 * Pins the exact text of the distribution report, from the full result line down to the rounding
 * of one percentage. The tables of cases run the same data through different flags, so a failure
 * shows which part of the format changed. Expected strings are compared whole, so column padding
 * and separators count as much as the figures.
 */
#include "perf/DistributionReport.h"

#include <gtest/gtest.h>

namespace {

// Super Fast on 10000 keys.
const ProbeDistribution SuperFast = {{1, 6447}, {2, 2450}, {3, 717}, {4, 237}, {5, 77},
                                     {6, 46},   {7, 16},   {8, 6},   {9, 4}};

// The second percentage is cumulative: for two probes, 2450 of 10000 gives 24, and 6447 + 2450 =
// 8897 gives 89.
TEST(ReportLineTest, SuperFastExample) {
  struct Case {
    // The first flag switches the distribution on; without it the probe numbers and percentages
    // have no effect, as the first case shows.
    ReportOptions Options;
    std::string Want;
  };
  const Case cases[] = {
      {{false, true, true}, "        Super Fast: 1.530"},
      {{true, false, false}, "        Super Fast: 1.530 (6447 2450 717 237 77 46 16 6 4)"},
      {{true, false, true},
       "        Super Fast: 1.530 (6447[64/64%] 2450[24/89%] 717[7/96%] 237[2/99%] 77[1/99%] "
       "46[0/100%] 16[0/100%] 6[0/100%] 4[0/100%])"},
      {{true, true, true},
       "        Super Fast: 1.530 (1:6447[64/64%] 2:2450[24/89%] 3:717[7/96%] 4:237[2/99%] "
       "5:77[1/99%] 6:46[0/100%] 7:16[0/100%] 8:6[0/100%] 9:4[0/100%])"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ReportLine("Super Fast", 1.5303, SuperFast, 10000, c.Options), c.Want);
}

// Names are right-aligned in 18 columns, and a count of zero with an empty distribution must still
// give a line.
TEST(ReportLineTest, AverageAndNameColumns) {
  EXPECT_EQ(ReportLine("K&R", 0.0, {}, 0, {}), "               K&R: 0.000");
  EXPECT_EQ(ReportLine("Universal (Fast)", 123.4567, {}, 0, {}), "  Universal (Fast): 123.457");
}

TEST(DistributionTextTest, GapsNumbersAndPercentages) {
  const ProbeDistribution gap = {{1, 5}, {3, 2}};
  struct Case {
    ProbeDistribution D;
    std::uint32_t Count;
    bool Numbers, Percent;
    std::string Want;
  };
  // A gap prints as a bare 0, without probe number or percentages, whatever the flags.
  const Case cases[] = {
      {gap, 7, false, false, "5 0 2"},
      {gap, 7, true, false, "1:5 0 3:2"},
      {gap, 7, true, true, "1:5[71/71%] 0 3:2[29/100%]"},
      {gap, 7, false, true, "5[71/71%] 0 2[29/100%]"},
      {{{1, 40}}, 40, true, true, "1:40[100/100%]"},
      {{}, 0, true, true, ""},
      // A gap before the first entry still has its place.
      {{{2, 3}}, 3, false, false, "0 3"},
      // Keys measured for part of the run: percentages of the full count.
      {{{1, 30}, {2, 10}}, 80, false, true, "30[38/38%] 10[13/50%]"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Want);
    EXPECT_EQ(DistributionText(c.D, c.Count, c.Numbers, c.Percent), c.Want);
  }
}

TEST(RoundedPercentageTest, ExtendedPrecisionDecidesTheHalves) {
  // The double nearest to 0.245 lies just below it; double arithmetic rounds
  // 0.245 * 100 to exactly 24.5 and would give 25.
  const double f = 2450.0 / 10000.0;
  // Stops here if plain double arithmetic does not round up, since the next check would then prove
  // nothing.
  ASSERT_EQ(static_cast<long long>(f * 100.0 + 0.5), 25) << "premise of this test";
  EXPECT_EQ(RoundedPercentage(f), 24);
  EXPECT_EQ(RoundedPercentage(0.125), 13);  // exactly representable half rounds up
  EXPECT_EQ(RoundedPercentage(1.0), 100);
  EXPECT_EQ(RoundedPercentage(0.0), 0);
}

TEST(ReportLineTest, ExpansionsLine) { EXPECT_EQ(ExpansionsLine(2), "Expansions: 2"); }

}  // namespace
