// Listing lines, key/hash label, statistics and palette texts, written out in full.

#include "tests/page/FakePageView.h"
#include "page/PageText.h"

#include "core/Conversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <unordered_set>

namespace {

// Compares the texts, keys, colours and slot numbers that the page functions derive from a
// PageState with values written out by hand. Where a table is needed, a test fills in the View of
// a PageFixture, calls Create, changes the table through State.CurrentTable and then passes State
// to the function under test. The View must be set before Create, because the table is built from
// it. The expected slots rest on "Simple" summing character codes modulo the table size, so a
// different default hash function or size moves them. The statistics and palette tests need no
// table.
struct Settings {
  const char *Size = "5";
  int Secondary = 0;  // list position = catalogue entry; 3 is "Simple"
  bool Pack = true;
};

// A page whose table was built from Settings, with Keys added and Deleted removed.
PageFixture Page(Settings S, const std::vector<std::string> &Keys,
                 const std::vector<std::string> &Deleted = {}) {
  // Keys go straight into the table instead of through the page's add operation, and in list
  // order, which decides who gets the home slot: of two keys hashing to 1, the first takes slot 1
  // and the second slot 2. Removals come last, so a key named in both lists leaves the slot it had
  // occupied.
  PageFixture p;
  p.View.SizeText = S.Size;
  p.View.Secondary = S.Secondary;
  p.View.Pack = S.Pack;
  p.Create();
  for (const auto &k : Keys) Put(*p.State.CurrentTable, k);
  for (const auto &k : Deleted) p.State.CurrentTable->Remove(k.c_str());
  return p;
}

const std::string Long40(40, 'x');
const std::string Stored31(31, 'x');

struct LineCase {
  const char *Name;
  Settings S;
  std::vector<std::string> Keys, Deleted;
  std::size_t Line;
  std::string Expected;
};

TEST(SlotLine, FormatsOfEveryKindOfSlot) {
  // Placeholders are as wide as the line of a short key: 7 columns of key, a space and 9 of "(  1;
  // 1)" make 17 for linear probing, and the 13 of "(  1:  4;  1)" make 21 for double hashing. The
  // last number is the count of probes that reach the slot. Under double hashing a removal leaves
  // a deleted slot even with Pack on, while the linear deleted case has to turn Pack off.
  const LineCase cases[] = {
      // "101001" and "110001" both hash to 1 under "Simple" in 5 slots.
      {"first key at home", {}, {"101001", "110001"}, {}, 1, "[  1]  101001 (  1;  1)"},
      {"second key one step on", {}, {"101001", "110001"}, {}, 2, "[  2]  110001 (  1;  2)"},
      {"empty slot, linear", {}, {"101001"}, {}, 0, "[  0] *****************"},
      {"deleted slot, linear, Mark",
       {.Pack = false},
       {"101001"},
       {"101001"},
       1,
       "[  1] -----DELETED-----"},
      {"double hashing", {.Secondary = 3}, {"101001"}, {}, 1, "[  1]  101001 (  1:  4;  1)"},
      {"empty slot, double", {.Secondary = 3}, {}, {}, 0, "[  0] *********************"},
      {"deleted slot, double under Pack",
       {.Secondary = 3},
       {"101001"},
       {"101001"},
       1,
       "[  1] -------DELETED-------"},
      {"key over 7 characters widens its line",
       {},
       {"abcdefghij"},
       {},
       0,
       "[  0] abcdefghij (  0;  1)"},
      {"key over 31 characters as stored", {}, {Long40}, {}, 0, "[  0] " + Stored31 + " (  0;  1)"},
      {"four-digit slot number",
       {.Size = "1009"},
       {"}}}}}}}}"},
       {},
       1000,
       "[1000] }}}}}}}} (1000;  1)"},
      {"four-digit placeholder", {.Size = "1009"}, {}, {}, 1008, "[1008] *****************"},
      {"past the end of the table", {}, {}, {}, 5, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const PageFixture p = Page(c.S, c.Keys, c.Deleted);
    EXPECT_EQ(page::SlotLine(p.State, c.Line), c.Expected);
    // ShowingDump is false here, so the listing must give the same text as SlotLine, including the
    // empty string for a line past the last slot.
    EXPECT_EQ(page::ListingLine(p.State, c.Line), c.Expected);
  }
}

TEST(DumpLine, FormatsAndWhenTheListingShowsThem) {
  PageFixture linear = Page({}, {"101001"});
  // The dump takes its placeholder from the state. These 13 stars fit its shorter lines, which end
  // in "(  1)" without a probe count: 7 + 1 + 5 columns.
  linear.State.EmptySlotText = "*************";  // the test's own width
  EXPECT_EQ(page::DumpLine(linear.State, 1), "[  1]  101001 (  1)");
  EXPECT_EQ(page::DumpLine(linear.State, 0), "[  0] *************");
  EXPECT_EQ(page::DumpLine(linear.State, 5), "");

  PageFixture dbl = Page({.Secondary = 3}, {"101001"});
  EXPECT_EQ(page::DumpLine(dbl.State, 1), "[  1]  101001 (  1:  4)");

  // The dump shows until a refresh; then the page's own formats return.
  dbl.State.ShowingDump = true;
  EXPECT_EQ(page::ListingLine(dbl.State, 1), "[  1]  101001 (  1:  4)");
  page::RefreshPage(dbl.State, dbl.View);
  EXPECT_FALSE(dbl.State.ShowingDump);
  EXPECT_EQ(page::ListingLine(dbl.State, 1), "[  1]  101001 (  1:  4;  1)");
}

TEST(DumpLine, HashesWithTheTablesOwnFunctionsWhateverThePageHolds) {
  PageFixture p = Page({}, {"101001"});
  p.State.CurrentPrimary =
      &ConstantHash;  // never the case after an adoption, but the dump must not care
  EXPECT_EQ(page::DumpLine(p.State, 1), "[  1]  101001 (  1)");
  // A second key with another hash value is needed: "101001" sums to 291, which is 1 modulo 5, and
  // "abcdefghij" to 1015, which is 0. No function that returns one fixed value could produce both
  // lines.
  Put(*p.State.CurrentTable, "abcdefghij");
  EXPECT_EQ(page::DumpLine(p.State, 0), "[  0] abcdefghij (  0)");
}

TEST(KeyOfLine, ReadsTheKeyFromTheSlotTheLineShows) {
  struct Case {
    const char *Name;
    Settings S;
    std::vector<std::string> Keys, Deleted;
    std::size_t Line;
    std::optional<std::string> Expected;
  };
  // The answer has to come from the slot's state and stored key, not from parsing the line. A key
  // of seven stars sums to 294, lands in slot 4 and is a real key although its text resembles an
  // empty slot. A key of 40 characters comes back as the 31 the table kept.
  const Case cases[] = {
      {"key line", {}, {"101001"}, {}, 1, "101001"},
      {"empty placeholder", {}, {"101001"}, {}, 0, std::nullopt},
      {"deleted placeholder", {.Pack = false}, {"101001"}, {"101001"}, 1, std::nullopt},
      {"key of 10 characters", {}, {"abcdefghij"}, {}, 0, "abcdefghij"},
      {"key as the table stores it", {}, {Long40}, {}, 0, Stored31},
      {"four-digit slot number", {.Size = "1009"}, {"}}}}}}}}"}, {}, 1000, "}}}}}}}}"},
      {"key that looks like a placeholder", {}, {"*******"}, {}, 4, "*******"},
      {"past the end", {}, {"101001"}, {}, 5, std::nullopt},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const PageFixture p = Page(c.S, c.Keys, c.Deleted);
    EXPECT_EQ(page::KeyOfLine(p.State, c.Line), c.Expected);
  }
  EXPECT_EQ(page::KeyOfLine(PageState{}, 0), std::nullopt);
}

TEST(InkOfLine, ColourFollowsTheProbesOfTheSlot) {
  // "Constant (1)" puts every key on the sequence 1, 2, 3, ...: probes 1 to 5.
  PageFixture p;
  p.View.Primary = 0;
  p.View.SizeText = "11";
  p.View.Pack = false;
  p.Create();
  for (const char *k : {"a", "b", "c", "d", "e", "f"}) Put(*p.State.CurrentTable, k);
  p.State.CurrentTable->Remove("f");
  struct Case {
    std::size_t Line;
    bool Selected;
    page::LineInk Expected;
  };
  // Slots 1, 2 and 3 get a colour each, and from four probes on it stays grey. Empty slot 0 and
  // deleted slot 6 are black because they hold no key, although "f" had needed six probes.
  // Selection overrides all of this, even on slots without a key.
  const Case cases[] = {
      {1, false, page::LineInk::Black},   {2, false, page::LineInk::Blue},
      {3, false, page::LineInk::Red},     {4, false, page::LineInk::Grey},
      {5, false, page::LineInk::Grey},    {6, false, page::LineInk::Black},
      {0, false, page::LineInk::Black},   {2, true, page::LineInk::Selected},
      {0, true, page::LineInk::Selected}, {6, true, page::LineInk::Selected},
  };
  // Confirms the setup first: if slot 6 were merely empty, the black case would pass without
  // testing a deleted slot.
  ASSERT_EQ(page::SlotLine(p.State, 6), "[  6] -----DELETED-----");
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.Line << (c.Selected ? " selected" : ""));
    EXPECT_EQ(page::InkOfLine(p.State, c.Line, c.Selected), c.Expected);
  }
}

TEST(KeyHashText, LinearDoubleAndNoTable) {
  // Both tables stay empty, since the text is computed from the key passed in and the table's hash
  // functions, not from a slot. "102001" sums to 292, so it shows 2 in 5 slots.
  const PageFixture linear = Page({}, {});
  const PageFixture dbl = Page({.Secondary = 3}, {});
  EXPECT_EQ(page::KeyHashText(linear.State, "110001"), "Key: 110001, Hash:   1");
  EXPECT_EQ(page::KeyHashText(linear.State, "102001"), "Key: 102001, Hash:   2");
  EXPECT_EQ(page::KeyHashText(dbl.State, "101001"), "Key: 101001, Hashes:   1,  4");
  // Shown and hashed whole: 40 x hash to 4800 mod 5, the stored 31 to 3720 mod 5.
  EXPECT_EQ(page::KeyHashText(linear.State, Long40), "Key: " + Long40 + ", Hash:   0");
  EXPECT_EQ(page::KeyHashText(linear.State, ""), "Key: , Hash:   0");
  EXPECT_EQ(page::KeyHashText(PageState{}, "101001"), "");
}

TEST(KeyHashText, AKeyTheHashFunctionCannotReadThrows) {
  PageFixture p;
  p.View.Primary = 1;  // "Reflexive"
  p.Create();
  // "Reflexive" takes the key as a number, 7 modulo 5 being 2. A key that is no number has no hash
  // value, and the ConversionError reaches the caller, who must be ready for it.
  EXPECT_EQ(page::KeyHashText(p.State, "7"), "Key: 7, Hash:   2");
  EXPECT_THROW((void)page::KeyHashText(p.State, "abc"), ConversionError);
}

TEST(Statistics, TextsOfTheCounters) {
  struct Case {
    OAHTCounters C;
    StatisticsTexts Expected;
  };
  // The texts run: probes, average probes per key, expansions, size, count, load. In the first
  // case 3 / 2 gives 1.500 and 2 / 5 gives 0.400. With a count of 0 the average is the fixed
  // "0.00", whatever the probes, so nothing is divided by zero.
  const Case cases[] = {
      {{.Count = 2, .TableSize = 5, .Probes = 3}, {"3", "1.500", "0", "5", "2", "0.400"}},
      // An empty table: two decimals for the average, three for the load.
      {{.Count = 0, .TableSize = 13, .Probes = 7, .Expansions = 2},
       {"7", "0.00", "2", "13", "0", "0.000"}},
      {{.Count = 3, .TableSize = 7, .Probes = 2, .Expansions = 1},
       {"2", "0.667", "1", "7", "3", "0.429"}},
      // Counters are unsigned: no negative texts near the top of 32 bits.
      {{.Count = 1, .TableSize = 4294967291u, .Probes = 4294967295u},
       {"4294967295", "4294967295.000", "0", "4294967291", "1", "0.000"}},
      // 6,011 keys on one hash value: a 32-bit counter showed 11807013 and 1964.234.
      {{.Count = 6011, .TableSize = 6011, .Probes = 4306774309u},
       {"4306774309", "716482.168", "0", "6011", "6011", "1.000"}},
  };
  for (const auto &c : cases) EXPECT_EQ(page::StatisticsOf(c.C), c.Expected);
  // Before any table exists the load reads "0.00", unlike the "0.000" of a table that is merely
  // empty.
  EXPECT_EQ(page::InitialStatistics(), (StatisticsTexts{"0", "0.00", "0", "0", "0", "0.00"}));
}

TEST(PaletteKeys, BothSetsInAscendingOrder) {
  struct Case {
    bool Sequential;
    std::size_t Count;
    const char *First, *Hundredth, *Last;
  };
  const Case cases[] = {{false, 1098, "101001", "200101", "299901"},
                        {true, 2000, "000000", "000099", "001999"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Sequential);
    const auto keys = page::PaletteKeys(c.Sequential);
    // Has to be an ASSERT: with a shorter list, keys[99] or back() below would read out of range.
    ASSERT_EQ(keys.size(), c.Count);
    EXPECT_EQ(keys.front(), c.First);
    EXPECT_EQ(keys[99], c.Hundredth);
    EXPECT_EQ(keys.back(), c.Last);
    // The search looks for a neighbour pair whose left key is greater or equal, so finding none
    // proves strict order and rules out duplicates too. Comparing as text is enough because the
    // keys have six digits each.
    EXPECT_TRUE(std::adjacent_find(keys.begin(), keys.end(), std::greater_equal<>()) == keys.end());
  }
  EXPECT_EQ(page::PaletteKeys(false)[98], "199001");  // last of the first stretch
}

// The read-only walk must agree with the table on every key, across deletions
// under both policies, growths and adversarial collisions, and count nothing.
TEST(SlotOfKey, FindsEveryKeyWhereTheTableKeepsIt) {
  struct Config {
    const char *Name;
    int Primary;  // list position; 0 is "Constant (1)"
    int Secondary;
    bool Pack;
  };
  const Config configs[] = {
      {"linear, Pack", 2, 0, true},     {"linear, Mark", 2, 0, false},     {"double", 9, 3, false},
      {"all keys collide", 0, 0, true}, {"collide, double", 0, 10, false},
  };
  for (const auto &cfg : configs) {
    SCOPED_TRACE(cfg.Name);
    PageFixture p;
    p.View.Primary = cfg.Primary;
    p.View.Secondary = cfg.Secondary;
    p.View.Pack = cfg.Pack;
    p.Create();
    // A fixed seed makes each configuration run through the same sequence of keys, so a failure
    // can be repeated.
    std::mt19937 rng(7);
    std::unordered_set<std::string> in;
    for (int step = 0; step < 600; ++step) {
      std::string key = "k";
      key.append(std::to_string(rng() % 200)).append(rng() % 5 == 0 ? Long40 : std::string());
      // The set mirrors the table by stored form. "k12" with 40 x is 43 characters long, but the
      // table keeps "k12" and 28 x; tracking the full key would let the two drift apart.
      const std::string stored = key.substr(0, 31);
      // A key already present is removed about half the time and otherwise left alone, so Insert
      // never meets a duplicate and Remove never a missing key.
      if (in.count(stored) != 0 && rng() % 2 == 0) {
        p.State.CurrentTable->Remove(key.c_str());
        in.erase(stored);
      } else if (in.count(stored) == 0) {
        p.State.CurrentTable->Insert(key.c_str(), nullptr);
        in.insert(stored);
      }
    }
    const OAHTCounters before = p.Stats();
    // The slot array is fetched only after the last insert, because a growth replaces it.
    const PageSlot *slots = p.State.CurrentTable->GetTable();
    for (std::size_t i = 0; i < before.TableSize; ++i) {
      if (slots[i].State != OAHTSlotState::Occupied) continue;
      EXPECT_EQ(page::SlotOfKey(p.State, slots[i].Key), i);
      std::string longer(slots[i].Key);
      // A stored key has either 2 to 4 characters or exactly 31. A tail on a full one is cut off
      // again, so the same slot must be found; a tail on a short one makes a different key, which
      // is not in the table.
      const bool full = longer.size() == 31;
      longer.append("tail beyond the stored 31 characters");
      EXPECT_EQ(page::SlotOfKey(p.State, longer),
                full ? std::optional<std::size_t>(i) : std::nullopt);
    }
    for (int k = 0; k < 200; ++k) {
      std::string key = "k";
      key.append(std::to_string(k));
      // Also asks for short keys that are absent, which the walk over occupied slots cannot cover.
      EXPECT_EQ(page::SlotOfKey(p.State, key).has_value(), in.count(key) != 0) << key;
    }
    EXPECT_EQ(p.Stats().Probes, before.Probes);
  }
}

}  // namespace

namespace {

// The palette's keys, every one, as printf writes them.
TEST(PaletteKeys, BothListsKeyForKey) {
  std::vector<std::string> plain, sequential;
  char key[16];
  for (int i = 1; i <= 99; ++i) {
    // The precision pads with zeros: 7 gives "107001" here, "200701" in the next loop and "000007"
    // in the sequential one. The loops add 99 + 999 = 1098 and 2000 keys, in the order the lists
    // must have.
    std::snprintf(key, sizeof key, "1%.2d001", i);
    plain.emplace_back(key);
  }
  for (int i = 1; i <= 999; ++i) {
    std::snprintf(key, sizeof key, "2%.3d01", i);
    plain.emplace_back(key);
  }
  for (int i = 0; i <= 1999; ++i) {
    std::snprintf(key, sizeof key, "%.06d", i);
    sequential.emplace_back(key);
  }
  EXPECT_EQ(page::PaletteKeys(false), plain);
  EXPECT_EQ(page::PaletteKeys(true), sequential);
  EXPECT_EQ(page::PaletteKeys(false).front(), "101001");
  EXPECT_EQ(page::PaletteKeys(false).back(), "299901");
  EXPECT_EQ(page::PaletteKeys(true).front(), "000000");
  EXPECT_EQ(page::PaletteKeys(true).back(), "001999");
}

}  // namespace
