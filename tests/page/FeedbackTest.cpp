// What the page says about its operations, its slots and its settings: the
// status bar's sentence after each operation, the legend of a listing line,
// and the note that the settings wait for Create.

#include "tests/page/FakePageView.h"

#include "page/Feedback.h"
#include "page/Legend.h"
#include "page/StaleSettings.h"

#include <gtest/gtest.h>

namespace {

// Five slots under "Simple" with a, f, k on home 2 and b on home 3:
// 2: a (1), 3: f (2), 4: k (3), 0: b (3). The fifth key grows the table to 11.
struct FourKeys : PageFixture {
  explicit FourKeys(bool Pack) {
    View.MaxLoadText = "0.800";
    View.Pack = Pack;
    Create();
    for (const char *k : {"a", "f", "k", "b"}) AddKey(k);
  }
  std::string Run(void (*Operation)(PageState &, PageView &), const std::string &Key) {
    View.Key = Key;
    Operation(State, View);
    return View.Operation;
  }
};

// Catches a slot read before the operation (an add after a growth), probes
// counted from the wrong search, a failure reported as a success, and moves
// of a Pack deletion named from the wrong side.
TEST(OperationNote, SaysWhatEachKeyOperationDid) {
  struct Case {
    bool Pack;
    std::vector<std::pair<void (*)(PageState &, PageView &), std::string>> Before;
    void (*Operation)(PageState &, PageView &);
    std::string Key;
    std::string Text;
  };
  const Case cases[] = {
      {true, {}, page::FindKey, "k", "Found 'k' at slot 4 after 3 probes."},
      {true, {}, page::FindKey, "a", "Found 'a' at slot 2 after 1 probe."},
      {true, {}, page::FindKey, "z", "'z' not found after 5 probes."},
      {true,
       {},
       page::AddKey,
       "p",
       "Table grew from 5 to 11 slots. Added 'p' at slot 2 after 1 probe."},
      {true,
       {},
       page::AddKey,
       "a",
       "Table grew from 5 to 11 slots. 'a' not added: it is already at slot 9, found after 1 "
       "probe."},
      {true,
       {},
       page::DeleteKey,
       "a",
       "Deleted 'a' from slot 2; Pack moved 'f' 3 \u2192 2, 'k' 4 \u2192 3, 'b' 0 \u2192 4."},
      {true, {}, page::DeleteKey, "b", "Deleted 'b' from slot 0."},
      {false, {}, page::DeleteKey, "a", "Deleted 'a' from slot 2; the slot is marked deleted."},
      {false, {{page::DeleteKey, "a"}}, page::FindKey, "k", "Found 'k' at slot 4 after 3 probes."},
      {false, {{page::DeleteKey, "a"}}, page::AddKey, "p", "Added 'p' at slot 2 after 5 probes."},
      {false, {}, page::DeleteKey, "z", "'z' not deleted: not found after 5 probes."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Key + (c.Pack ? " Pack" : " Mark"));
    FourKeys p(c.Pack);
    for (const auto &[operation, key] : c.Before) p.Run(operation, key);
    EXPECT_EQ(p.Run(c.Operation, c.Key), c.Text);
  }
}

// The sentence comes up before the error box, which says only what the table
// threw; catches a failed find whose probes went unsaid.
TEST(OperationNote, AFailureIsNotedBeforeItsErrorBox) {
  FourKeys p(true);
  p.Run(page::FindKey, "z");
  ASSERT_EQ(p.View.Errors.size(), 1u);
  EXPECT_EQ(p.View.OperationAtError, "'z' not found after 5 probes.");

  PageFixture reflexive;  // a function that reads only numbers
  reflexive.View.Primary = 1;
  reflexive.Create();
  reflexive.AddKey("kiwi");
  EXPECT_EQ(reflexive.View.OperationAtError, "'kiwi' not added: the hash function cannot read it.");
}

// Only the first few moves of a long cluster are named; catches a status
// line that grows with the cluster.
TEST(OperationNote, ALongPackIsCut) {
  PageFixture p;
  p.View.SizeText = "11";
  p.View.Primary = 0;  // "Constant (1)": every key in one cluster
  p.Create();
  for (const char *k : {"a", "b", "c", "d", "e", "f"}) p.AddKey(k);
  p.View.Key = "a";
  page::DeleteKey(p.State, p.View);
  EXPECT_EQ(p.View.Operation,
            "Deleted 'a' from slot 1; Pack moved 'b' 2 \u2192 1, 'c' 3 \u2192 2, 'd' 4 \u2192 3 "
            "and 2 keys more.");
}

// Catches a creation note naming the functions by list position, or a
// palette count taken after the keys left the palette.
TEST(OperationNote, CreationClearingAndManyKeys) {
  PageFixture p;
  p.Create();
  EXPECT_EQ(p.View.Operation, "Table created: 5 slots, linear probing, Simple, Pack.");
  p.View.Secondary = 13;
  p.View.Pack = false;
  p.View.SizeText = "101";
  p.Create();
  EXPECT_EQ(p.View.Operation,
            "Table created: 101 slots, double hashing (FNV steps), Simple, Mark.");

  // Quadratic probing takes no secondary function, whatever the list shows.
  p.View.Quadratic = true;
  p.Create();
  EXPECT_EQ(p.View.Operation, "Table created: 101 slots, quadratic probing, Simple, Mark.");
  EXPECT_EQ(p.State.CurrentSecondary, nullptr);
  p.View.Quadratic = false;
  p.View.RobinHood = true;
  p.Create();
  EXPECT_EQ(p.View.Operation,
            "Table created: 101 slots, double hashing (FNV steps) with Robin Hood insertion, "
            "Simple, Mark.");

  PageFixture q;
  q.Create();
  q.View.SelectPaletteKeys({"101001", "102001", "103001"});
  page::AddSelectedKeys(q.State, q.View);
  EXPECT_EQ(q.View.Operation, "Added 3 keys from the palette.");
  q.View.SelectPaletteKeys({"104001", "105001"});
  page::AddSelectedKeys(q.State, q.View);
  EXPECT_EQ(q.View.Operation, "Added 2 keys from the palette. Table grew from 5 to 11 slots.");
  q.View.SelectedListing = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  page::DeleteSelectedEntries(q.State, q.View);
  EXPECT_EQ(q.View.Operation, "Deleted 5 keys of the selected lines.");
  page::ClearTable(q.State, q.View);
  EXPECT_EQ(q.View.Operation, "Table cleared: all 11 slots empty.");
}

// Catches a legend that reads another slot than the line's, a step shown
// under linear probing, or a path that is not the key's own search.
TEST(SlotLegend, NamesHomeStepProbesAndPath) {
  FourKeys p(false);
  p.Run(page::DeleteKey, "f");
  EXPECT_EQ(page::SlotLegend(p.State, 4),
            "k: home slot 2, step 1, 3 probes; path 2 \u2192 3 \u2192 4");
  EXPECT_EQ(page::SlotLegend(p.State, 2), "a: home slot 2, step 1, 1 probe; path 2");
  EXPECT_EQ(page::SlotLegend(p.State, 3),
            "Deleted slot: searches pass over it, inserts may reuse it");
  EXPECT_EQ(page::SlotLegend(p.State, 1), "Empty slot: a search that reaches it ends here");
  EXPECT_EQ(page::SlotLegend(p.State, 5), "");

  PageFixture d;  // double hashing: the step the listing shows
  d.View.SizeText = "11";
  d.View.Secondary = 3;  // "Simple" on size - 1, plus 1
  d.Create();
  d.AddKey("a");  // home 97 % 11 = 9
  d.AddKey("l");  // home 108 % 11 = 9, step 108 % 10 + 1 = 9: 9 → 7
  EXPECT_EQ(page::SlotLegend(d.State, 7), "l: home slot 9, step 9, 2 probes; path 9 \u2192 7");
  EXPECT_NE(page::ListingLine(d.State, 7).find("(  9:  9;  2)"), std::string::npos);
}

// The legend of the whole listing shows the placeholders the page really uses.
TEST(ListingLegend, ShowsEveryFormatAndPlaceholder) {
  const std::string legend = page::ListingLegend();
  for (const char *part : {"(home;probes)", "(home:step;probes)", "(home)", "(home:step)", "*****",
                           "-----DELETED-----", "blue", "red", "grey"})
    EXPECT_NE(legend.find(part), std::string::npos) << part;
  EXPECT_NE(legend.find(page::LinearDeletedText), std::string::npos);
}

// Catches numbers compared as text ("0.75" against "0.750") and texts that
// are no numbers taken as equal to anything.
TEST(StaleSettings, NumbersCompareByValue) {
  const TableSettings start{"5", "0.750", "2.00", 2, 0, true};
  struct Case {
    TableSettings Shown;
    bool Same;
  };
  const Case cases[] = {
      {start, true},
      {{"5", "0.75", "2", 2, 0, true}, true},
      {{" $5", "7.5e-1", "2.00", 2, 0, true}, true},
      {{"7", "0.750", "2.00", 2, 0, true}, false},
      {{"5", "0.800", "2.00", 2, 0, true}, false},
      {{"5", "0.750", "1.50", 2, 0, true}, false},
      {{"5", "0.750", "2.00", 3, 0, true}, false},
      {{"5", "0.750", "2.00", 2, 1, true}, false},
      {{"5", "0.750", "2.00", 2, 0, false}, false},
      {{"5x", "0.750", "2.00", 2, 0, true}, false},
      {{"5", "0.750", "2.00", 2, 0, true, true, false}, false},
      {{"5", "0.750", "2.00", 2, 0, true, false, true}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Shown.InitialSize + " " + c.Shown.MaxLoadFactor);
    EXPECT_EQ(page::SameSettings(start, c.Shown), c.Same);
  }
  EXPECT_TRUE(page::SameSettings({"abc ", "x", "y", 1, 1, false}, {"abc", "x", " y", 1, 1, false}));
}

// The note comes with a changed setting and goes when the setting is put
// back or applied; a table the page did not build has nothing to compare.
TEST(StaleSettings, NoteComesAndGoes) {
  PageFixture p;
  p.Create();
  EXPECT_EQ(p.View.SettingsNote, "");
  p.View.Pack = false;
  page::ShowSettingsState(p.State, p.View);
  EXPECT_EQ(p.View.SettingsNote, page::SettingsChangedText);
  p.AddKey("101001");  // the refresh keeps it
  EXPECT_EQ(p.View.SettingsNote, page::SettingsChangedText);
  p.View.Pack = true;
  page::ShowSettingsState(p.State, p.View);
  EXPECT_EQ(p.View.SettingsNote, "");

  for (bool *tick : {&p.View.Quadratic, &p.View.RobinHood}) {
    *tick = true;
    page::ShowSettingsState(p.State, p.View);
    EXPECT_EQ(p.View.SettingsNote, page::SettingsChangedText);
    *tick = false;
  }

  p.View.SizeText = "101";
  page::ShowSettingsState(p.State, p.View);
  EXPECT_EQ(p.View.SettingsNote, page::SettingsChangedText);
  p.View.SizeText = "abc";  // a failed creation leaves the table and the note
  EXPECT_ANY_THROW(p.Create());
  EXPECT_EQ(p.View.SettingsNote, page::SettingsChangedText);
  p.View.SizeText = "101";
  p.Create();
  EXPECT_EQ(p.View.SettingsNote, "");

  auto other = std::make_unique<PageTable>(
      OAHTSettings<char *>(7, &SimpleHash, nullptr, 0.5, 2.0, DeletionPolicy::Mark, nullptr));
  page::AdoptTable(p.State, std::move(other), &SimpleHash, nullptr);
  p.View.SizeText = "7";
  page::RefreshPage(p.State, p.View);
  EXPECT_EQ(p.View.SettingsNote, "");
}

}  // namespace
