// The page's operations through a fake window: what they change, in which
// order they touch the window, and what survives another handler running
// while they let the window process events.

#include "tests/page/FakePageView.h"

#include "tests/core/OAHashTableTestAccess.h"
#include "tests/core/TableSizeCases.h"

#include "core/Conversions.h"
#include "core/Primes.h"
#include "page/Feedback.h"

#include <gtest/gtest.h>

namespace {

const std::string ErrorIntro = "Error|Exception thrown by OAHashTable. The error message is:\n\n";
std::vector<std::string> Error(const std::string &Message) { return {ErrorIntro + Message + "\n"}; }

std::vector<std::string> FiveEmptyLines() {
  std::vector<std::string> lines;
  for (int i = 0; i < 5; ++i) lines.push_back("[  " + std::to_string(i) + "] *****************");
  return lines;
}

TEST(RefreshPage, WithoutATableOnlyTheControlsChange) {
  PageFixture p;
  p.View.Log.clear();
  page::RefreshPage(p.State, p.View);
  EXPECT_EQ(p.View.Log, (std::vector<std::string>{"Enable LeftPanel off", "Enable CreateButton on",
                                                  "Enable TableTools off", "ProcessEvents"}));
}

TEST(RefreshPage, StepsInOrderEndingWithTheEvents) {
  PageFixture p;
  p.Create();
  p.View.Log.clear();
  page::RefreshPage(p.State, p.View);
  EXPECT_EQ(p.View.Log, (std::vector<std::string>{
                            "Enable LeftPanel on", "Enable CreateButton on", "Enable TableTools on",
                            "Statistics", "Expectations", "ProbePath", "Enable Deletion on",
                            "ResetListing", "LoadBar", "KeyHash", "ProcessEvents"}));
  EXPECT_EQ(p.View.KeyHash, "Key: 101001, Hash:   1");  // the palette's current key
}

TEST(RefreshPage, DeletionIsRefusedOnlyForDoubleHashingUnderPack) {
  struct Case {
    int Secondary;
    bool PackAtRefresh;
    bool Offered;
  };
  const Case cases[] = {{0, true, true}, {0, false, true}, {3, true, false}, {3, false, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.Secondary << " " << c.PackAtRefresh);
    PageFixture p;
    p.View.Secondary = c.Secondary;
    p.Create();
    p.View.Pack = c.PackAtRefresh;  // the policy buttons count at each refresh
    page::RefreshPage(p.State, p.View);
    EXPECT_EQ(p.View.Enabled[PageControls::Deletion], c.Offered);
  }
}

// Quadratic probing lists as linear probing does and removes under Mark (so
// deletion waits while Pack is chosen); its failure reaches the error box with
// the table as it was. Robin Hood inserts move keys off the probe path: the
// search cost must be counted from the slots, not from the path.
TEST(CreateTable, QuadraticProbingAndRobinHoodOnThePage) {
  PageFixture p;
  p.View.Secondary = 3;  // ignored while quadratic probing is ticked
  p.View.Quadratic = true;
  p.View.MaxLoadText = "1.0";
  p.View.SizeText = "7";
  p.Create();
  EXPECT_EQ(p.State.CurrentSecondary, nullptr);
  EXPECT_EQ(p.State.EmptySlotText, page::LinearEmptyText);
  EXPECT_EQ(p.View.Enabled[PageControls::Deletion], false);
  p.View.Pack = false;
  page::RefreshPage(p.State, p.View);
  EXPECT_EQ(p.View.Enabled[PageControls::Deletion], true);
  // Character codes 49, 56, 63, 70, 77 share home 0 of 7; squares reach 0, 1, 4, 2.
  for (const char *k : {"1", "8", "?", "F"}) p.AddKey(k);
  EXPECT_EQ(p.Lines()[2], "[  2]       F (  0;  4)");
  const OAHTCounters before = p.Stats();
  const std::vector<std::string> lines = p.Lines();
  p.View.Errors.clear();
  p.AddKey("M");
  EXPECT_EQ(p.View.Errors,
            Error("No free slot on the key's probe sequence (quadratic probing reaches only half "
                  "the slots)."));
  EXPECT_EQ(p.Lines(), lines);
  EXPECT_EQ(p.Stats().Probes, before.Probes);

  PageFixture r;
  r.View.RobinHood = true;
  r.View.SizeText = "11";
  r.Create();
  for (const char *k : {"b", "a", "l", "w"}) r.AddKey(k);
  EXPECT_EQ(r.Lines()[1], "[  1]       b ( 10;  3)");
  EXPECT_EQ(r.View.Expectations.SearchCost, "2.25");  // (1 + 2 + 3 + 3) / 4
}

TEST(CreateTable, StartUpTable) {
  PageFixture p;
  p.View.Log.clear();
  p.Create();
  EXPECT_EQ(p.Lines(), FiveEmptyLines());
  EXPECT_EQ(p.View.Statistics, (StatisticsTexts{"0", "0.00", "0", "5", "0", "0.000"}));
  EXPECT_EQ(p.View.BarMaximum, 5u);
  EXPECT_EQ(p.State.CurrentPrimary, &SimpleHash);
  EXPECT_EQ(p.State.CurrentSecondary, nullptr);
  EXPECT_EQ(p.View.Palette.size(), 1098u);
  EXPECT_EQ(p.View.PaletteSelected, std::set<std::size_t>{0});
  EXPECT_EQ(p.View.PaletteCurrentItem, 0u);
  // The palette is full again before other handlers get to run.
  EXPECT_LT(p.View.LogIndex("SetPalette"), p.View.LogIndex("ProcessEvents"));
  EXPECT_LT(p.View.LogIndex("FocusPalette"), p.View.LogIndex("ProcessEvents"));
  EXPECT_EQ(p.View.Log.back(), "ProcessEvents");
}

TEST(CreateTable, SettingsAsTyped) {
  PageFixture p;
  p.View.SizeText = "12";  // rounded up to a prime by the table
  p.View.Secondary = 3;
  p.Create();
  EXPECT_EQ(p.View.Statistics.TableSize, "13");
  EXPECT_EQ(p.Lines()[0], "[  0] *********************");
  EXPECT_EQ(p.State.DeletedSlotText, "-------DELETED-------");
  EXPECT_EQ(p.State.CurrentSecondary, &SimpleHash);

  // Back to linear probing: the placeholders follow the new table.
  p.View.Secondary = 0;
  p.Create();
  EXPECT_EQ(p.State.EmptySlotText, "*****************");
  EXPECT_EQ(p.State.DeletedSlotText, "-----DELETED-----");
}

TEST(CreateTable, AFailedCreationKeepsTheOldTableUsable) {
  struct Case {
    const char *Name;
    std::string Size, MaxLoad, Growth;
    std::size_t MemoryLimit;
    std::string Message;
  };
  const Case cases[] = {
      {"size not a number", "abc", "0.750", "2.00", 0, "'abc' is not a valid integer value"},
      {"factor not a number", "5", "0,75", "2.00", 0, "'0,75' is not a valid floating point value"},
      {"empty growth factor", "5", "0.750", "", 0, "'' is not a valid floating point value"},
      {"size the table rejects", "1", "0.750", "2.00", 0,
       "Invalid initial table size 1: it must be from 3 to 2147483647."},
      {"load factor the table rejects", "5", "0", "2.00", 0,
       "Invalid maximum load factor: it must be above 0 and at most 1."},
      {"no memory", "100003", "0.750", "2.00", 4096, "Insufficient memory to create table."},
      // The new table would fit only in the old one's place, but the settings
      // are refused first: a typo never costs the table.
      {"refused settings of a table that needs the old one's room", "7", "0", "2.00",
       7 * sizeof(PageSlot), "Invalid maximum load factor: it must be above 0 and at most 1."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    PageFixture p;
    p.View.Secondary = 3;
    p.Create();
    p.AddKey("101001");
    const PageTable *old = p.State.CurrentTable.get();

    p.View.SizeText = c.Size;
    p.View.MaxLoadText = c.MaxLoad;
    p.View.GrowthText = c.Growth;
    p.View.Secondary = 0;
    p.View.Log.clear();
    SetSlotMemoryLimit(c.MemoryLimit);
    std::string message;
    try {
      p.Create();
    } catch (const ConversionError &e) {
      message = e.what();
    } catch (const OAHashTableException &e) {
      message = e.what();
    }
    SetSlotMemoryLimit(0);
    EXPECT_EQ(message, c.Message);
    EXPECT_TRUE(p.View.Log.empty());  // nothing was refreshed or refilled
    EXPECT_EQ(p.State.CurrentTable.get(), old);
    EXPECT_EQ(p.State.CurrentSecondary, &SimpleHash);
    EXPECT_EQ(p.State.EmptySlotText, "*********************");
    EXPECT_EQ(page::ListingLine(p.State, 1), "[  1]  101001 (  1:  4;  1)");

    // Still usable, and the corrected settings build a new table.
    p.AddKey("102001");
    EXPECT_TRUE(p.InTable("102001"));
    p.View.SizeText = "7";
    p.View.MaxLoadText = "0.750";
    p.View.GrowthText = "2.00";
    p.Create();
    EXPECT_EQ(p.Stats().TableSize, 7u);
  }
}

// The size box is read as the command line reads --size: the shared table of
// cases. A refused size names what was typed and leaves the old table.
TEST(CreateTable, SizesAsTyped) {
  for (const TableSizeCase &c : TableSizeCases) {
    SCOPED_TRACE(std::string("'") + c.Typed + "'");
    PageFixture p;
    p.Create();
    p.View.SizeText = c.Typed;
    std::string message;
    try {
      p.Create();
    } catch (const ConversionError &e) {
      message = e.what();
      EXPECT_EQ(c.Outcome, TableSizeCase::NotANumber);
    } catch (const OAHashTableException &e) {
      message = e.what();
      EXPECT_EQ(c.Outcome, TableSizeCase::OutOfRange);
      EXPECT_EQ(e.code(), OAHTErrorCode::InvalidSettings);
    }
    if (c.Outcome == TableSizeCase::Accepted) {
      EXPECT_EQ(message, "");
      EXPECT_EQ(p.Stats().TableSize, GetClosestPrime(c.Size));
    } else {
      EXPECT_EQ(message, c.Message);
      EXPECT_EQ(p.Stats().TableSize, 5u);
    }
  }
}

// Slot memory is counted over every live table. The old table stays until the
// new one is built, unless the new one fits only in its place.
TEST(CreateTable, TheOldTableMakesRoomOnlyWhenItMust) {
  const std::size_t start = GetSlotMemoryInUse();
  auto bytes = [](std::uint32_t Slots) { return PageTable::SlotBytes(Slots); };
  struct Case {
    const char *Name;
    std::uint32_t Other;  // slots of another live table (a distribution run's); 0: none
    std::size_t Limit;    // above what was in use at the start
    bool Built;
  };
  const Case cases[] = {
      {"room for both", 0, bytes(1009) + bytes(1511), true},
      {"room for the new one only in the old one's place", 0, bytes(1511), true},
      // Once allowed alone, though the other table left no room for it.
      {"no room beside another table", 1009, bytes(1009) + bytes(1511) - 1, false},
      {"no room at all", 0, bytes(1511) - 1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<PageTable> other;
    if (c.Other != 0)
      other = std::make_unique<PageTable>(OAHTSettings<char *>(static_cast<std::int32_t>(c.Other),
                                                               SimpleHash, nullptr, 1.0, 2.0,
                                                               DeletionPolicy::Pack, nullptr));
    PageFixture p;
    p.View.SizeText = "1009";
    p.Create();
    p.AddKey("101001");
    SetSlotMemoryLimit(start + c.Limit);
    p.View.SizeText = "1511";
    p.View.Errors.clear();
    std::string message;
    try {
      p.Create();
    } catch (const OAHashTableException &e) {
      message = e.what();
    }
    SetSlotMemoryLimit(0);
    if (c.Built) {
      EXPECT_EQ(message, "");
      EXPECT_EQ(p.Stats().TableSize, 1511u);
      EXPECT_EQ(p.Stats().Count, 0u);
      EXPECT_EQ(GetSlotMemoryInUse(), start + bytes(1511)) << "the old table is gone";
      EXPECT_EQ(p.View.Statistics.TableSize, "1511");
    } else {
      EXPECT_EQ(message, "Insufficient memory to create table.");
      EXPECT_EQ(p.Stats().TableSize, 1009u);
      EXPECT_TRUE(p.InTable("101001"));
      EXPECT_EQ(GetSlotMemoryInUse(), start + bytes(1009) + bytes(c.Other));
    }
  }
  EXPECT_EQ(GetSlotMemoryInUse(), start);
}

// A table of more than ten million slots takes seconds to build: the window is
// told before the work and told again when it ends, whatever the outcome. The
// threshold is lowered to a thousand so that the test builds a small table.
TEST(CreateTable, ALargeTableIsBuiltUnderABusyWindow) {
  EXPECT_EQ(PageState{}.BusyFromSlots, 10000000u);
  const struct {
    const char *Size;
    std::vector<std::string> Busy;
  } cases[] = {
      {"997", {}},  // the largest prime up to a thousand
      {"1000", {"Busy Creating a table of 1009 slots\u2026", "Idle"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Size);
    PageFixture p;
    p.State.BusyFromSlots = 1000;
    p.Create();
    p.View.SizeText = c.Size;
    p.View.Log.clear();
    SetSlotMemoryLimit(4096);  // refused at once
    EXPECT_THROW(p.Create(), OAHashTableException);
    SetSlotMemoryLimit(0);
    EXPECT_EQ(p.View.Log, c.Busy);
    EXPECT_EQ(p.Stats().TableSize, 5u);
  }
  // The busy span ends before other handlers get to run.
  PageFixture p;
  p.State.BusyFromSlots = 1000;
  p.View.SizeText = "1000";
  p.View.Log.clear();
  p.Create();
  EXPECT_LT(p.View.LogIndex("Idle"), p.View.LogIndex("ProcessEvents"));
  EXPECT_EQ(p.View.Log.front(), "Busy Creating a table of 1009 slots\u2026");
  EXPECT_EQ(p.Stats().TableSize, 1009u);
}

TEST(ClearTable, KeepsSizeAndCountersAndOffersEveryKeyAgain) {
  PageFixture p;
  p.Create();
  for (const char *k : {"101001", "102001", "103001", "104001"})
    p.AddKey(k);  // the 4th grows to 11
  p.View.SelectPaletteKeys({"105001", "106001"});
  page::AddSelectedKeys(p.State, p.View);
  const OAHTCounters before = p.Stats();
  ASSERT_EQ(before.Expansions, 1u);

  p.View.Sequential = true;
  page::ClearTable(p.State, p.View);
  const OAHTCounters after = p.Stats();
  EXPECT_EQ(after.Count, 0u);
  EXPECT_EQ(after.TableSize, before.TableSize);
  EXPECT_EQ(after.Probes, before.Probes);
  EXPECT_EQ(after.Expansions, 1u);
  EXPECT_EQ(p.View.Statistics.AveProbes, "0.00");
  EXPECT_EQ(p.View.Palette, page::PaletteKeys(true));
  EXPECT_EQ(p.View.PaletteSelected, std::set<std::size_t>{0});
  EXPECT_FALSE(p.InTable("101001"));

  PageState none;
  page::ClearTable(none, p.View);  // nothing to clear: no effect, no crash
  EXPECT_FALSE(none.CurrentTable);
}

TEST(AddKey, TwoKeysOnTheStartUpTable) {
  PageFixture p;
  p.Create();
  p.View.Highlight = false;
  p.AddKey("101001");
  p.AddKey("110001");
  EXPECT_EQ(p.Lines()[1], "[  1]  101001 (  1;  1)");
  EXPECT_EQ(p.Lines()[2], "[  2]  110001 (  1;  2)");
  EXPECT_EQ(p.View.Statistics, (StatisticsTexts{"3", "1.500", "0", "5", "2", "0.400"}));
  EXPECT_TRUE(p.View.SelectedListing.empty());
  EXPECT_TRUE(p.InPalette("101001"));  // a typed add leaves the palette alone
}

TEST(AddKey, HighlightsTheNewKeyAfterTheRefresh) {
  PageFixture p;
  p.Create();
  p.AddKey("101001");
  p.View.Log.clear();
  p.AddKey("110001");
  EXPECT_EQ(p.View.SelectedListing, std::set<std::size_t>{2});
  EXPECT_EQ(p.View.CurrentListing, 2u);
  EXPECT_EQ(p.View.Log.back(), "Highlight 2");
  EXPECT_LT(p.View.LogIndex("ProcessEvents"), p.View.LogIndex("Highlight 2"));

  // A key longer than the table keeps is found under its stored form.
  const std::string longKey(40, 'x');
  p.AddKey(longKey);
  EXPECT_EQ(p.View.SelectedListing, std::set<std::size_t>{0});
}

TEST(FindKey, TheSearchCountsAndTheFoundKeyIsHighlighted) {
  PageFixture p;
  p.Create();
  p.AddKey("101001");
  p.AddKey("110001");
  p.View.Key = "110001";
  p.View.Log.clear();
  page::FindKey(p.State, p.View);
  EXPECT_EQ(p.View.Statistics.Probes, "5");
  EXPECT_EQ(p.View.SelectedListing, std::set<std::size_t>{2});
  EXPECT_LT(p.View.LogIndex("ResetListing"), p.View.LogIndex("Highlight 2"));
}

// The page's "Probes:" and "Ave probes:" come from the table's counter; at
// 2^32 a 32-bit counter started again from 0.
TEST(FindKey, StatisticsCountPast2To32) {
  PageFixture p;
  p.Create();
  p.AddKey("101001");
  OAHashTableTestAccess::PresetProbes(*p.State.CurrentTable, UINT32_MAX);
  page::FindKey(p.State, p.View);
  EXPECT_EQ(p.View.Statistics.Probes, "4294967296");
  EXPECT_EQ(p.View.Statistics.AveProbes, "4294967296.000");
}

TEST(DeleteKey, RemovesRefreshesAndHighlightsNothing) {
  PageFixture p;
  p.Create();
  p.AddKey("101001");
  p.View.Log.clear();
  page::DeleteKey(p.State, p.View);
  EXPECT_FALSE(p.InTable("101001"));
  EXPECT_EQ(p.Lines(), FiveEmptyLines());
  EXPECT_TRUE(p.View.SelectedListing.empty());
  EXPECT_EQ(p.View.Log.back(), "ProcessEvents");
}

// Every failure of the table, and anything else, ends in the page's box, then a
// refresh that shows the table as the failure left it, and no highlight.
TEST(KeyOperations, FailuresGoToTheErrorBoxBeforeTheRefresh) {
  struct Case {
    const char *Name;
    int Primary;
    std::size_t MemoryLimit;
    std::vector<std::string> Before;
    void (*Operation)(PageState &, PageView &);
    std::string Key, Message;
  };
  const Case cases[] = {
      {"add twice", 2, 0, {"101001"}, page::AddKey, "101001", "The key already exists."},
      {"find absent", 2, 0, {"101001"}, page::FindKey, "102001", "Item not found in table."},
      {"delete absent", 2, 0, {"101001"}, page::DeleteKey, "102001", "Key not in table."},
      {"no memory to grow",
       2,
       300,
       {"101001", "102001", "103001"},
       page::AddKey,
       "104001",
       "Insufficient memory to grow table."},
      {"key the hash function cannot read", 1, 0, {"7"}, page::AddKey, "abc", "Unknown exception"},
      {"find with such a key", 1, 0, {"7"}, page::FindKey, "abc", "Unknown exception"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    PageFixture p;
    p.View.Primary = c.Primary;
    p.Create();
    for (const auto &k : c.Before) p.AddKey(k);
    const OAHTCounters before = p.Stats();
    p.View.Key = c.Key;
    p.View.Log.clear();
    SetSlotMemoryLimit(c.MemoryLimit);
    c.Operation(p.State, p.View);
    SetSlotMemoryLimit(0);
    EXPECT_EQ(p.View.Errors, Error(c.Message));
    EXPECT_LT(p.View.LogIndex("Error"), p.View.LogIndex("ResetListing"));
    EXPECT_EQ(p.View.Log.back(), "ProcessEvents");
    EXPECT_TRUE(p.View.SelectedListing.empty());
    EXPECT_EQ(p.Stats().Count, before.Count);
    EXPECT_EQ(p.Stats().TableSize, before.TableSize);
  }
}

TEST(KeyOperations, NothingHappensWithoutATable) {
  PageFixture p;
  page::AddKey(p.State, p.View);
  page::FindKey(p.State, p.View);
  page::AddSelectedKeys(p.State, p.View);
  page::DeleteSelectedEntries(p.State, p.View);
  EXPECT_TRUE(p.View.Errors.empty());
  EXPECT_EQ(p.View.Palette.size(), 1098u);
  page::DeleteKey(p.State, p.View);  // refreshes in every case
  EXPECT_EQ(p.View.Enabled[PageControls::LeftPanel], false);
}

TEST(AddSelectedKeys, SeveralKeysLeaveThePaletteAndTheNextIsSelected) {
  PageFixture p;
  p.Create();
  p.View.SelectPaletteKeys({"101001", "102001", "103001"});
  p.View.Log.clear();
  page::AddSelectedKeys(p.State, p.View);
  for (const char *k : {"101001", "102001", "103001"}) {
    EXPECT_TRUE(p.InTable(k)) << k;
    EXPECT_FALSE(p.InPalette(k)) << k;
  }
  EXPECT_EQ(p.View.Palette.size(), 1095u);
  EXPECT_EQ(p.View.PaletteSelected, std::set<std::size_t>{0});
  EXPECT_EQ(p.View.Palette[0], "104001");
  EXPECT_TRUE(p.View.SelectedListing.empty());  // more than one key: nothing highlighted
  EXPECT_FALSE(p.State.AddingKeys);
  EXPECT_EQ(p.View.Log.back(), "ProcessEvents");
}

TEST(AddSelectedKeys, OneKeyIsHighlightedAndTheLastItemFollowsTheEnd) {
  PageFixture p;
  p.Create();
  p.View.SelectPaletteKeys({"299901"});
  page::AddSelectedKeys(p.State, p.View);
  ASSERT_TRUE(p.InTable("299901"));
  EXPECT_EQ(p.View.SelectedListing, std::set<std::size_t>{*page::SlotOfKey(p.State, "299901")});
  EXPECT_EQ(p.View.PaletteSelected, std::set<std::size_t>{1096});  // the new last item
  EXPECT_EQ(p.View.Palette[1096], "299801");
  const std::string highlight = "Highlight " + std::to_string(*page::SlotOfKey(p.State, "299901"));
  EXPECT_LT(p.View.LogIndex("ResetListing"), p.View.LogIndex(highlight));
  EXPECT_EQ(p.View.Log.back(), "ProcessEvents");
}

TEST(AddSelectedKeys, AFailureStopsAtThatKeyAndLeavesThePaletteAsItWas) {
  PageFixture p;
  p.Create();
  p.AddKey("102001");
  p.View.SelectPaletteKeys({"101001", "102001", "103001"});
  const auto paletteBefore = p.View.Palette;
  const auto selectionBefore = p.View.PaletteSelected;
  page::AddSelectedKeys(p.State, p.View);
  EXPECT_EQ(p.View.Errors, Error("The key already exists."));
  EXPECT_TRUE(p.InTable("101001"));
  EXPECT_FALSE(p.InTable("103001"));
  EXPECT_EQ(p.View.Palette, paletteBefore);
  EXPECT_EQ(p.View.PaletteSelected, selectionBefore);
  EXPECT_FALSE(p.State.AddingKeys);
  EXPECT_EQ(p.View.Log.back(), "ProcessEvents");

  // Not blocked afterwards.
  p.View.SelectPaletteKeys({"104001", "105001"});
  page::AddSelectedKeys(p.State, p.View);
  EXPECT_TRUE(p.InTable("104001") && p.InTable("105001"));
  EXPECT_FALSE(p.InPalette("104001"));
}

TEST(AddSelectedKeys, NoSelectionAddsNothingAndABusyPageIsNotEnteredAgain) {
  PageFixture p;
  p.Create();
  p.View.PaletteSelected.clear();
  page::AddSelectedKeys(p.State, p.View);
  EXPECT_EQ(p.Stats().Count, 0u);
  EXPECT_EQ(p.View.Palette.size(), 1098u);

  p.View.SelectPaletteKeys({"101001"});
  p.State.AddingKeys = true;
  page::AddSelectedPaletteKeys(p.State, p.View);
  EXPECT_EQ(p.Stats().Count, 0u);
  EXPECT_TRUE(p.State.AddingKeys);  // the running add clears it, not this one
}

TEST(DeleteSelectedSlots, KeysOfEveryLineGoBackToTheirPlaceInThePalette) {
  PageFixture p;
  p.Create();  // linear probing, Pack
  p.View.SelectPaletteKeys({"101001", "110001", "299901"});
  page::AddSelectedKeys(p.State, p.View);
  ASSERT_EQ(p.Lines()[1], "[  1]  101001 (  1;  1)");
  ASSERT_EQ(p.Lines()[2], "[  2]  110001 (  1;  2)");

  // Lines 1 and 2 hold one cluster: removing the first under Pack moves the
  // second to line 1, yet the second line's key must still be deleted.
  p.View.SelectedListing = {0, 1, 2};  // the placeholder line is skipped
  page::DeleteSelectedEntries(p.State, p.View);
  EXPECT_FALSE(p.InTable("101001"));
  EXPECT_FALSE(p.InTable("110001"));
  EXPECT_TRUE(p.InTable("299901"));
  auto expected = page::PaletteKeys(false);
  expected.pop_back();
  EXPECT_EQ(p.View.Palette, expected);
  EXPECT_EQ(p.View.Log.back(), "ProcessEvents");
}

TEST(DeleteSelectedSlots, WideLinesAndKeysThePaletteAlreadyHolds) {
  PageFixture p;
  p.View.SizeText = "1009";
  p.Create();
  p.AddKey("}}}}}}}}");  // slot 1000, after every digit key in byte order
  p.AddKey(std::string(40, 'x'));
  p.AddKey("101001");  // typed: it stays in the palette too
  p.View.SelectedListing = {1000, *page::SlotOfKey(p.State, std::string(31, 'x')),
                            *page::SlotOfKey(p.State, "101001")};
  page::DeleteSelectedEntries(p.State, p.View);
  EXPECT_EQ(p.Stats().Count, 0u);
  EXPECT_EQ(p.View.Palette.size(), 1100u);
  EXPECT_EQ(p.View.Palette[1098], std::string(31, 'x'));
  EXPECT_EQ(p.View.Palette[1099], "}}}}}}}}");
  EXPECT_EQ(p.View.Palette[0], "101001");
  EXPECT_EQ(p.View.Palette[1], "102001");
}

TEST(ReturnKeyToPalette, ByteOrder) {
  FakePageView v;
  v.SetPalette({"Z", "a", "b"});
  for (const char *k : {"\xe9", "0", "B", "ab", "c", "a"}) page::ReturnKeyToPalette(v, k);
  EXPECT_EQ(v.Palette, (std::vector<std::string>{"0", "B", "Z", "a", "ab", "b", "c", "\xe9"}));
}

TEST(ListingClicks, KeyLinesFillTheKeyBoxPlaceholdersDoNot) {
  PageFixture p;
  p.Create();
  p.AddKey("110001");
  p.View.Key = "other";
  p.View.CurrentListing = 0;
  page::ClickListingLine(p.State, p.View);
  EXPECT_EQ(p.View.Key, "other");
  p.View.CurrentListing = 1;
  page::ClickListingLine(p.State, p.View);
  EXPECT_EQ(p.View.Key, "110001");
  p.View.CurrentListing.reset();
  page::ClickListingLine(p.State, p.View);
  EXPECT_EQ(p.View.Key, "110001");
}

TEST(PaletteHover, ShowsTheKeyUnderThePointerOnlyWithATable) {
  PageFixture p;
  page::HoverPalette(p.State, p.View, 0);
  EXPECT_EQ(p.View.KeyHash, "");
  p.Create();
  page::HoverPalette(p.State, p.View, p.View.PalettePositionOf("102001"));
  EXPECT_EQ(p.View.KeyHash, "Key: 102001, Hash:   2");
  page::HoverPalette(p.State, p.View, std::nullopt);  // below the last item
  page::HoverPalette(p.State, p.View, 5000);
  EXPECT_EQ(p.View.KeyHash, "Key: 102001, Hash:   2");
  EXPECT_EQ(p.View.PaletteSelected, std::set<std::size_t>{0});
}

// A key the hash function cannot read (Reflexive wants an integer) is shown
// with the reason in the label, as it is typed: no error box per keystroke.
TEST(ShowKeyHash, AKeyTheFunctionCannotReadShowsTheReasonInPlace) {
  struct Case {
    int Primary, Secondary;
    const char *Key, *Label;
  };
  const Case cases[] = {
      {1, 0, "-", "Key: -, Hash: '-' is not a valid integer value"},
      {1, 0, "-5x", "Key: -5x, Hash: '-5x' is not a valid integer value"},
      {1, 0, "10 22", "Key: 10 22, Hash: '10 22' is not a valid integer value"},
      {1, 0, "12", "Key: 12, Hash:   2"},
      {2, 2, "abc", "Key: abc, Hashes: 'abc' is not a valid integer value"},  // Simple, Reflexive
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Key);
    PageFixture p;
    p.View.Primary = c.Primary;
    p.View.Secondary = c.Secondary;
    p.Create();
    page::ShowKeyHash(p.State, p.View, c.Key);
    EXPECT_EQ(p.View.KeyHash, c.Label);
    EXPECT_TRUE(p.View.Errors.empty());
  }
}

TEST(AdoptTable, TheTestsTableBecomesThePagesOwn) {
  PageFixture p;
  p.Create();
  auto table = std::make_unique<PageTable>(
      OAHTSettings<char *>(11, &DJB2Hash, &SimpleHash, 1.0, 2.0, DeletionPolicy::Pack, nullptr));
  Put(*table, "101001");
  page::AdoptTable(p.State, std::move(table), &DJB2Hash, &SimpleHash);
  EXPECT_TRUE(p.State.ShowingDump);
  EXPECT_EQ(p.State.CurrentPrimary, &DJB2Hash);
  const std::size_t slot = *page::SlotOfKey(p.State, "101001");
  EXPECT_EQ(page::ListingLine(p.State, slot), page::DumpLine(p.State, slot));

  p.AddKey("102001");  // the page now works on the adopted table
  EXPECT_FALSE(p.State.ShowingDump);
  EXPECT_EQ(p.Stats().Count, 2u);
  EXPECT_EQ(p.View.BarMaximum, 11u);
}

// The hand-over shows the adopted table at once, in one step the window cannot
// interrupt: no events are processed, so no other handler sees it half shown.
TEST(DumpTable, ShowsTheAdoptedTableWithoutProcessingEvents) {
  PageFixture p;
  p.Create();
  p.AddKey("101001");
  ASSERT_FALSE(p.View.ProbePath.empty());
  auto table = std::make_unique<PageTable>(
      OAHTSettings<char *>(11, &DJB2Hash, nullptr, 1.0, 2.0, DeletionPolicy::Pack, nullptr));
  Put(*table, "102001");
  p.View.Log.clear();
  const int rebuilds = p.View.MapRebuildsShown;
  page::DumpTable(p.State, p.View, std::move(table), &DJB2Hash, nullptr);
  EXPECT_EQ(p.View.Log,
            (std::vector<std::string>{"ResetListing", "Statistics", "Expectations", "ProbePath"}));
  EXPECT_TRUE(p.State.ShowingDump);
  EXPECT_EQ(p.View.Statistics.TableSize, "11");
  EXPECT_EQ(p.View.Statistics.ItemCount, "1");
  EXPECT_EQ(p.View.ProbePath, "");
  EXPECT_EQ(p.View.Operation, page::AdoptedText(p.State));
  EXPECT_EQ(p.View.MapRebuildsShown, rebuilds + 1);  // the map of the new table

  // Without a table (a run that left none) only the listing is reset.
  p.View.Log.clear();
  page::DumpTable(p.State, p.View, nullptr, &DJB2Hash, nullptr);
  EXPECT_EQ(p.View.Log, std::vector<std::string>{"ResetListing"});
  EXPECT_FALSE(p.State.CurrentTable);
}

// ---------------------------------------------------------------------------
// Another handler running while an operation lets the window process events.

enum class Nested { Create, Clear, AddKeys, Adopt, DeleteEntries };

struct Outer {
  const char *Name;
  void (*Run)(PageState &, PageView &);
};

void RunNested(PageFixture &p, Nested What) {
  switch (What) {
    case Nested::Create:  // a smaller table: stale line numbers would run past it
      p.View.SizeText = "7";
      page::CreateTable(p.State, p.View);
      break;
    case Nested::Clear:
      page::ClearTable(p.State, p.View);
      break;
    case Nested::AddKeys:
      p.View.SelectPaletteKeys({p.View.Palette[0], p.View.Palette[1]});
      page::AddSelectedKeys(p.State, p.View);
      break;
    case Nested::Adopt: {
      auto t = std::make_unique<PageTable>(
          OAHTSettings<char *>(3, &FNVHash, nullptr, 1.0, 2.0, DeletionPolicy::Pack, nullptr));
      Put(*t, "zz");
      page::AdoptTable(p.State, std::move(t), &FNVHash, nullptr);
      break;
    }
    case Nested::DeleteEntries:
      for (std::size_t i = 0; i < page::ListingLineCount(p.State); ++i)
        p.View.SelectedListing.insert(i);
      page::DeleteSelectedEntries(p.State, p.View);
      break;
  }
}

TEST(Reentry, AnotherHandlerDuringTheEventsOfAnOperation) {
  const Outer outers[] = {
      {"add key", page::AddKey},
      {"find key", page::FindKey},
      {"delete key", page::DeleteKey},
      {"add keys", page::AddSelectedKeys},
      {"delete entries", page::DeleteSelectedEntries},
      {"create", page::CreateTable},
      {"clear", page::ClearTable},
  };
  for (const auto &outer : outers) {
    for (Nested inner :
         {Nested::Create, Nested::Clear, Nested::AddKeys, Nested::Adopt, Nested::DeleteEntries}) {
      for (bool failing : {false, true}) {  // a failure runs the events inside the error box too
        SCOPED_TRACE(testing::Message() << outer.Name << ", nested " << static_cast<int>(inner)
                                        << (failing ? ", failing" : ""));
        PageFixture p;
        p.View.SizeText = "101";
        p.Create();
        p.View.SelectPaletteKeys({"150001", "160001", "170001"});
        page::AddSelectedKeys(p.State, p.View);
        p.AddKey("120001");
        p.View.Key = failing ? "130001" : (outer.Run == page::AddKey ? "110001" : "120001");
        p.View.SelectedListing = {*page::SlotOfKey(p.State, "150001"),
                                  *page::SlotOfKey(p.State, "120001")};
        if (failing && outer.Run == page::AddKey) p.View.Key = "120001";
        if (failing && outer.Run == page::AddSelectedKeys) p.View.SelectPaletteKeys({"120001"});
        const bool adopting = inner == Nested::Adopt;
        p.View.OnEvents = [&] { RunNested(p, inner); };

        outer.Run(p.State, p.View);
        p.View.OnEvents = nullptr;

        // Whatever table is current now, every selected line is one of its
        // lines, and a highlighted key stands on its line.
        const std::size_t lines = page::ListingLineCount(p.State);
        for (std::size_t line : p.View.SelectedListing) {
          EXPECT_LT(line, lines);
          if (!adopting) {
            EXPECT_TRUE(page::KeyOfLine(p.State, line).has_value());
          }
        }
        EXPECT_FALSE(p.State.AddingKeys);
        // No palette key is lost: each is offered or in the table (an adopted
        // table replaces the page's keys, so this holds only without one).
        if (!adopting) {
          for (const auto &k : page::PaletteKeys(false))
            EXPECT_TRUE(p.InPalette(k) || p.InTable(k)) << k;
        }
        // The page still works on whatever table it now has.
        p.View.Key = "zzz";
        page::AddKey(p.State, p.View);
        EXPECT_TRUE(p.InTable("zzz"));
      }
    }
  }
}

}  // namespace
