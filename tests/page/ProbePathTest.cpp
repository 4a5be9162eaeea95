// The probe path of the last key operation: its text and the slots it names.

#include "tests/page/FakePageView.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

std::vector<std::uint32_t> Numbered(std::uint32_t Count) {
  std::vector<std::uint32_t> slots(Count);
  std::iota(slots.begin(), slots.end(), 0u);
  return slots;
}

// Catches a wrong separator, an ellipsis one slot too early or too late, or a
// count of the shown slots instead of all of them.
TEST(ProbePathText, ShortAndLongPaths) {
  EXPECT_EQ(page::ProbePathText({}), "");
  EXPECT_EQ(page::ProbePathText({7, 12, 17}), "Probe path: 7 \u2192 12 \u2192 17");
  EXPECT_EQ(page::ProbePathText(Numbered(12)),
            "Probe path: 0 \u2192 1 \u2192 2 \u2192 3 \u2192 4 \u2192 5 \u2192 6 \u2192 7 \u2192 "
            "8 \u2192 9 \u2192 10 \u2192 11");
  EXPECT_EQ(page::ProbePathText(Numbered(40)),
            "Probe path: 0 \u2192 1 \u2192 2 \u2192 3 \u2192 4 \u2192 5 \u2192 6 \u2192 7 \u2192 "
            "8 \u2192 9 \u2192 10 \u2192 11 \u2192 \u2026 (40 slots)");
}

// A linear table of 53 slots with a few clusters, the start-up palette keys.
struct ClusteredPage : PageFixture {
  std::vector<std::string> Keys;
  explicit ClusteredPage(bool Pack = true) {
    View.SizeText = "53";
    View.Pack = Pack;
    Create();
    for (int i = 1; i <= 30; ++i) Keys.push_back(View.Palette.at(static_cast<std::size_t>(i * 31)));
    for (const auto &k : Keys) AddKey(k);
  }
  std::uint32_t Probes() const { return static_cast<std::uint32_t>(Stats().Probes); }
};

// The path is as long as the operation's share of "Probes:", ends where the
// search ended, and stays shown after a failure together with its error box.
TEST(ProbePath, CountsWhatTheOperationAddedToProbes) {
  enum class Op { Add, Find, Delete };
  struct Case {
    Op Kind;
    bool Present;  // the key is in the table beforehand
    bool Fails;
  };
  const Case cases[] = {
      {Op::Add, false, false},   {Op::Add, true, true},      // duplicate
      {Op::Find, true, false},   {Op::Find, false, true},    // not found
      {Op::Delete, true, false}, {Op::Delete, false, true},  // not found
  };
  for (const Case &c : cases) {
    ClusteredPage p(false);  // Mark: a removal re-inserts nothing
    const std::string key = c.Present ? p.Keys[17] : "999999";
    const OAHTProbePath expected = p.State.CurrentTable->ProbePath(key.c_str());
    const std::uint32_t before = p.Probes();
    p.View.Key = key;
    switch (c.Kind) {
      case Op::Add:
        page::AddKey(p.State, p.View);
        break;
      case Op::Find:
        page::FindKey(p.State, p.View);
        break;
      case Op::Delete:
        page::DeleteKey(p.State, p.View);
        break;
    }
    SCOPED_TRACE(static_cast<int>(c.Kind) * 2 + c.Present);
    EXPECT_EQ(p.State.LastProbePath.size(), p.Probes() - before);
    EXPECT_EQ(p.State.LastProbePath, expected.Slots);
    EXPECT_EQ(p.View.FramedSlots, expected.Slots);
    EXPECT_EQ(p.View.ProbePath, page::ProbePathText(expected.Slots));
    EXPECT_FALSE(p.View.ProbePath.empty());
    EXPECT_EQ(p.View.Errors.size(), c.Fails ? 1u : 0u);
  }
}

// An Add that grows the table searched the grown table; the path before the
// growth would name slots of an array that is gone.
TEST(ProbePath, AfterAGrowthIsTheGrownTablesPath) {
  PageFixture p;
  p.Create();  // 5 slots, grows at the fourth key
  for (const char *k : {"101001", "102001", "103001"}) p.AddKey(k);
  p.AddKey("104001");
  ASSERT_EQ(p.Stats().Expansions, 1u);
  const OAHTProbePath grown = p.State.CurrentTable->ProbePath("104001");
  EXPECT_EQ(p.State.LastProbePath, grown.Slots);
  EXPECT_EQ(p.View.ProbePath, page::ProbePathText(grown.Slots));
}

// Under Pack the removal re-inserts the rest of the cluster, adding probes of
// its own; the path stays the deleted key's search.
TEST(ProbePath, PackDeletionShowsTheDeletedKeysSearchAlone) {
  ClusteredPage p;
  std::string key;  // a key with another one right behind it
  for (std::size_t slot = 0; slot + 1 < 53 && key.empty(); ++slot)
    if (page::KeyOfLine(p.State, slot) && page::KeyOfLine(p.State, slot + 1))
      key = *page::KeyOfLine(p.State, slot);
  ASSERT_FALSE(key.empty());
  const OAHTProbePath expected = p.State.CurrentTable->ProbePath(key.c_str());
  p.View.Key = key;
  page::DeleteKey(p.State, p.View);
  EXPECT_EQ(p.State.LastProbePath, expected.Slots);
}

// The palette adds many keys; the last one's search is the one shown.
TEST(ProbePath, PaletteAddShowsTheLastKey) {
  ClusteredPage p;
  const std::vector<std::string> keys = {p.View.Palette.at(1), p.View.Palette.at(2)};
  p.View.SelectPaletteKeys(keys);
  page::AddSelectedKeys(p.State, p.View);
  EXPECT_EQ(p.State.LastProbePath, p.State.CurrentTable->ProbePath(keys.back().c_str()).Slots);
}

// Create, clear and adoption leave nothing to show: a stale path would frame
// slots of a table that no longer holds those keys.
TEST(ProbePath, EmptyAfterCreateClearAndAdoption) {
  ClusteredPage p;
  ASSERT_FALSE(p.View.ProbePath.empty());
  page::ClearTable(p.State, p.View);
  EXPECT_EQ(p.View.ProbePath, "");
  EXPECT_TRUE(p.View.FramedSlots.empty());
  p.AddKey("101001");
  p.Create();
  EXPECT_EQ(p.View.ProbePath, "");
  p.AddKey("101001");
  auto table = std::make_unique<PageTable>(
      OAHTSettings<char *>(11, SimpleHash, nullptr, 0.75, 2.0, DeletionPolicy::Pack, nullptr));
  page::AdoptTable(p.State, std::move(table), SimpleHash, nullptr);
  page::RefreshPage(p.State, p.View);
  EXPECT_EQ(p.View.ProbePath, "");
}

}  // namespace
