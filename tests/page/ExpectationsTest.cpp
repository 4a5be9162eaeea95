// The uniform-hashing expectations and the search cost of the table as it is.

#include "tests/page/FakePageView.h"
#include "page/ProbeTally.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

const std::string Dash = "\u2013";

// Catches a wrong formula, a swapped pair, or probing kinds mixed up: the
// values are the reference page's rows at 50 and 90 percent.
TEST(UniformHashing, ExpectedProbesMatchTheReferenceTable) {
  struct Case {
    double Alpha;
    bool Linear;
    const char *Hit, *Miss;
  };
  const Case cases[] = {
      {0.0, true, "1.00", "1.00"},
      {0.0, false, "1.00", "1.00"},  // no 0/0 at an empty table
      {0.5, true, "1.50", "2.50"},
      {0.5, false, "1.39", "2.00"},
      {0.9, true, "5.50", "50.50"},
      {0.9, false, "2.56", "10.00"},
      {1.0, true, Dash.c_str(), Dash.c_str()},
      {1.0, false, Dash.c_str(), Dash.c_str()},
      {1.5, false, Dash.c_str(), Dash.c_str()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.Alpha) + (c.Linear ? " linear" : " double"));
    EXPECT_EQ(page::UniformHitText(c.Alpha, c.Linear), c.Hit);
    EXPECT_EQ(page::UniformMissText(c.Alpha, c.Linear), c.Miss);
  }
}

// printf rounds an exact half to even (1.125 -> "1.12"); the reference page
// rounds halves away from zero, but only real halves of the exact double.
TEST(UniformHashing, TwoDecimalsRoundLikeTheReferencePage) {
  EXPECT_EQ(page::TwoDecimals(1.125), "1.13");
  EXPECT_EQ(page::TwoDecimals(std::nextafter(3.625, 0.0)), "3.62");
  EXPECT_EQ(page::TwoDecimals(0.995), "0.99");  // the double lies below the half
  EXPECT_EQ(page::TwoDecimals(200.5), "200.50");
}

// The page takes alpha from the item count and the size, and the kind of
// probing from the table's secondary function.
TEST(UniformHashing, PageShowsTheTablesLoadAndKind) {
  PageFixture p;
  p.View.SizeText = "11";
  p.Create();
  EXPECT_EQ(p.View.Expectations, (ExpectationTexts{"1.00", "1.00", Dash}));
  for (const char *k : {"101001", "102001", "103001", "104001", "105001"}) p.AddKey(k);
  // alpha = 5/11: linear hit (1 + 11/6)/2 = 1.4166..., miss (1 + 121/36)/2 = 2.1805...
  EXPECT_EQ(p.View.Expectations.UniformHit, "1.42");
  EXPECT_EQ(p.View.Expectations.UniformMiss, "2.18");
  p.View.Secondary = 4;
  p.Create();
  p.AddKey("101001");
  EXPECT_EQ(p.View.Expectations.UniformMiss, page::UniformMissText(1.0 / 11.0, false));
}

// The page's "Ideal hit:" and "Ideal miss:" at an empty, a half full and a
// full table, and on either side of 0.99, past which the formulas are far from
// a finite table's cost. Catches a limit at 1 only, or one that cuts 0.99.
TEST(IdealYardsticks, RowsFromEmptyToFull) {
  struct Case {
    double Alpha;
    bool Linear;
    const char *Hit, *Miss;
  };
  const Case cases[] = {
      {0.0, true, "1.00", "1.00"},        {0.0, false, "1.00", "1.00"},
      {0.5, true, "1.50", "2.50"},        {0.5, false, "1.39", "2.00"},
      {0.99, true, "50.50", "5000.50"},   {0.99, false, "4.65", "100.00"},
      {0.995, true, Dash.c_str(), Dash.c_str()}, {0.995, false, Dash.c_str(), Dash.c_str()},
      {1.0, true, Dash.c_str(), Dash.c_str()},   {1.0, false, Dash.c_str(), Dash.c_str()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.Alpha) + (c.Linear ? " linear" : " double"));
    EXPECT_EQ(page::UniformHitText(c.Alpha, c.Linear), c.Hit);
    EXPECT_EQ(page::UniformMissText(c.Alpha, c.Linear), c.Miss);
  }
}

// The rows' tooltip names the formulas of the table's probing and says why a
// nearly full table shows "–": catches a tip that keeps the first table's
// probing, or one that names the other pair.
TEST(IdealYardsticks, TipFollowsTheTablesProbing) {
  const std::string knuth =
      "\u00bd(1 + 1/(1 \u2212 \u03b1)) and \u00bd(1 + 1/(1 \u2212 \u03b1)\u00b2) (Knuth)";
  const std::string uniform =
      "(1/\u03b1) ln(1/(1 \u2212 \u03b1)) and 1/(1 \u2212 \u03b1) (uniform hashing)";
  const auto has = [](const std::string &Tip, const std::string &Part) {
    return Tip.find(Part) != std::string::npos;
  };
  PageFixture p;
  p.View.SizeText = "11";
  for (const int secondary : {0, 4, 0}) {
    SCOPED_TRACE(secondary);
    p.View.Secondary = secondary;
    p.Create();
    const std::string &tip = p.View.IdealTip;
    EXPECT_TRUE(has(tip, "what a perfectly random hash function gives with this probing")) << tip;
    EXPECT_EQ(has(tip, knuth), secondary == 0) << tip;
    EXPECT_EQ(has(tip, uniform), secondary != 0) << tip;
    EXPECT_TRUE(has(tip, "0.99")) << tip;
  }
}

ProbeTally CountedFromSlots(const PageState &State) {
  ProbeTally t;
  const PageTable &table = *State.CurrentTable;
  for (std::uint32_t i = 0; i < table.GetStats().TableSize; ++i) {
    const PageSlot &s = table.GetTable()[i];
    if (s.State != OAHTSlotState::Occupied) continue;
    ++t.Occupied;
    t.ProbeSum += static_cast<std::uint64_t>(s.Probes);
  }
  return t;
}

// The search cost is kept from the slots each operation reaches. Catches a
// slot the update misses: a find that rewrites a count, a failed search, a
// duplicate add, a Pack deletion that moves a cluster, a Mark deletion, a
// growth, and a palette add of many keys.
TEST(SearchCost, FollowsTheSlotsOwnCountsThroughEveryOperation) {
  for (const int secondary : {0, 4}) {
    for (const bool pack : {true, false}) {
      SCOPED_TRACE(std::to_string(secondary) + (pack ? " pack" : " mark"));
      PageFixture p;
      p.View.SizeText = "53";
      p.View.Secondary = secondary;
      p.View.Pack = pack;
      p.Create();
      const auto check = [&](const std::string &step) {
        SCOPED_TRACE(step);
        page::RefreshPage(p.State, p.View);
        const ProbeTally counted = CountedFromSlots(p.State);
        EXPECT_EQ(p.State.Tally, counted);
        EXPECT_EQ(p.View.Expectations.SearchCost, page::SearchCostText(counted));
      };
      std::vector<std::string> keys;
      for (int i = 1; i <= 36; ++i)
        keys.push_back(p.View.Palette.at(static_cast<std::size_t>(i * 7)));
      for (const auto &k : keys) p.AddKey(k);
      check("adds");
      for (std::size_t i = 0; i < keys.size(); i += 3) {
        p.View.Key = keys[i];
        page::FindKey(p.State, p.View);
      }
      check("finds");
      p.View.Key = "999999";
      page::FindKey(p.State, p.View);
      check("failed find");
      p.AddKey(keys[5]);
      check("duplicate add");
      for (std::size_t i = 0; i < keys.size(); i += 2) {
        p.View.Key = keys[i];
        page::DeleteKey(p.State, p.View);
        check("delete " + keys[i]);
      }
      for (int i = 0; i < 40; ++i) p.AddKey(p.View.Palette.at(static_cast<std::size_t>(900 + i)));
      EXPECT_GT(p.Stats().Expansions, 0u);
      check("growth");
      p.View.SelectPaletteKeys({p.View.Palette.at(3), p.View.Palette.at(4), p.View.Palette.at(5)});
      page::AddSelectedKeys(p.State, p.View);
      check("palette add");
      EXPECT_GT(CountedFromSlots(p.State).ProbeSum, CountedFromSlots(p.State).Occupied);
    }
  }
}

// An empty table has no search cost; a cleared one drops the old tally.
TEST(SearchCost, DashWithoutKeysAndAfterClearing) {
  PageFixture p;
  p.Create();
  p.AddKey("101001");
  EXPECT_EQ(p.View.Expectations.SearchCost, "1.00");
  page::ClearTable(p.State, p.View);
  EXPECT_EQ(p.View.Expectations.SearchCost, Dash);
  EXPECT_EQ(p.View.Expectations.UniformHit, "1.00");
}

}  // namespace
