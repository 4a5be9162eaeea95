// "Fill": how many keys it adds at each load, where it stops short of a
// growth, what its keys look like, and that equal tables get equal keys.

#include "tests/page/FakePageView.h"

#include "core/Conversions.h"
#include "page/PageOperations.h"
#include "page/RandomFill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// A table of 101 slots (Simple, linear probing) that never grows below load 1.
PageFixture TableOf101(const char *MaxLoad = "1.0") {
  PageFixture p;
  p.View.SizeText = "101";
  p.View.MaxLoadText = MaxLoad;
  p.Create();
  return p;
}

std::vector<std::string> KeysOf(const PageState &State) {
  std::vector<std::string> keys;
  const PageTable &t = *State.CurrentTable;
  for (std::uint32_t i = 0; i < t.GetStats().TableSize; ++i)
    if (t.GetTable()[i].State == OAHTSlotState::Occupied) keys.emplace_back(t.GetTable()[i].Key);
  return keys;
}

void Fill(PageFixture &P, const char *Load) {
  P.View.FillLoad = Load;
  const auto plan = page::PlanFill(P.State, P.View);
  ASSERT_TRUE(plan.has_value());
  page::FillOutcome outcome;
  EXPECT_TRUE(page::FillSome(P.State, P.View, *plan, plan->Wanted, outcome));
}

TEST(RandomFill, StopsWhereCountOverSizeReachesTheLoad) {
  const struct {
    const char *Load;
    std::uint32_t Count;  // the least count with Count / 101 >= load
    const char *Reached;
  } cases[] = {{"0.25", 26, "0.257"}, {"0.50", 51, "0.505"}, {"0.75", 76, "0.752"},
               {"0.90", 91, "0.901"}, {"0.95", 96, "0.950"}, {"1", 101, "1.000"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Load);
    PageFixture p = TableOf101();
    Fill(p, c.Load);
    EXPECT_EQ(p.Stats().Count, c.Count);
    EXPECT_EQ(p.Stats().TableSize, 101u);
    EXPECT_EQ(p.View.Operation, "Filled to load " + std::string(c.Load) + ": added " +
                                    std::to_string(c.Count) + " random keys; " +
                                    std::to_string(c.Count) + " of 101 slots in use, load " +
                                    c.Reached + ".");
  }
}

// A fill that let the table grow would end far below the load it was asked for.
TEST(RandomFill, StopsBeforeTheInsertThatWouldGrowTheTable) {
  PageFixture p = TableOf101("0.750");
  Fill(p, "0.95");
  EXPECT_EQ(p.Stats().TableSize, 101u);
  EXPECT_EQ(p.Stats().Expansions, 0u);
  EXPECT_EQ(p.Stats().Count, 75u);  // 76 / 101 would pass 0.75
  EXPECT_EQ(p.View.Operation,
            "Added 75 random keys and stopped before load 0.95; 75 of 101 slots in use, load "
            "0.743: one more key would grow the table past its maximum load factor 0.750.");
  // Asked again, it adds nothing and says why again.
  Fill(p, "0.95");
  EXPECT_EQ(p.Stats().Count, 75u);
}

TEST(RandomFill, KeysAreDistinctShortLowercaseWords) {
  PageFixture p = TableOf101();
  Fill(p, "1");
  const std::vector<std::string> keys = KeysOf(p.State);
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 101u);
  std::set<std::size_t> lengths;
  for (const std::string &k : keys) {
    SCOPED_TRACE(k);
    EXPECT_GE(k.size(), 3u);
    EXPECT_LE(k.size(), 8u);
    EXPECT_EQ(k.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
    lengths.insert(k.size());
  }
  EXPECT_EQ(lengths.size(), 6u);  // every length from 3 to 8 comes up
}

// Keys drawn from a generator that is not reseeded would differ between
// equal tables, and a fill could not be shown twice.
TEST(RandomFill, EqualTablesGetEqualKeysAndAFurtherFillNewOnes) {
  PageFixture one = TableOf101(), two = TableOf101();
  Fill(one, "0.25");
  Fill(two, "0.25");
  EXPECT_EQ(one.Lines(), two.Lines());
  const std::vector<std::string> first = KeysOf(one.State);
  Fill(one, "0.50");  // goes on with the next keys
  EXPECT_EQ(one.Stats().Count, 51u);
  one.Create();  // a new table starts the keys over
  Fill(one, "0.25");
  EXPECT_EQ(KeysOf(one.State), first);
}

TEST(RandomFill, ABadLoadIsNamedAndNothingIsAdded) {
  for (const char *typed : {"", "abc", "0", "-0.5", "1.01", "nan", "0.5x"}) {
    SCOPED_TRACE(typed);
    PageFixture p = TableOf101();
    p.View.FillLoad = typed;
    try {
      (void)page::PlanFill(p.State, p.View);
      ADD_FAILURE() << "accepted";
    } catch (const ConversionError &e) {
      EXPECT_EQ(std::string(e.what()), "Invalid fill load '" + std::string(typed) +
                                           "': it must be a number above 0 and at most 1.");
    }
    EXPECT_EQ(p.Stats().Count, 0u);
  }
}

TEST(RandomFill, ChoosesHowItRuns) {
  PageFixture p = TableOf101();
  p.View.FillLoad = "0.50";
  EXPECT_EQ(page::PlanFill(p.State, p.View)->Mode, page::FillMode::AtOnce);
  p.View.AnimateTicked = true;
  EXPECT_EQ(page::PlanFill(p.State, p.View)->Mode, page::FillMode::Play);
  p.State.FillInBackgroundFrom = 50;
  EXPECT_EQ(page::PlanFill(p.State, p.View)->Mode, page::FillMode::Background);
}

// A played fill adds a few keys a tick, keeping the map's cells and the tally
// as a full count would find them.
TEST(RandomFill, APlayedFillKeepsTheMapAndTallyCurrent) {
  PageFixture p = TableOf101();
  p.View.AnimateTicked = true;
  p.View.FillLoad = "0.50";
  const auto plan = page::PlanFill(p.State, p.View);
  page::RefreshPage(p.State, p.View);  // a map and tally to keep up to date
  page::FillOutcome soFar;
  int ticks = 0;
  while (!page::FillSome(p.State, p.View, *plan, 4, soFar)) ++ticks;
  EXPECT_EQ(ticks, 12);  // 51 keys, 4 a tick
  EXPECT_EQ(soFar.Added, 51u);
  EXPECT_FALSE(p.State.TallyStale);
  const ProbeTally kept = p.State.Tally;
  page::ForgetCounts(p.State);
  page::ShowExpectations(p.State, p.View);
  EXPECT_EQ(p.State.Tally, kept);
}

}  // namespace
