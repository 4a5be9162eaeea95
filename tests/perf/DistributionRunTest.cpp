#include "perf/DistributionRun.h"

#include "core/Conversions.h"
#include "tests/perf/PerfFakes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <numeric>
#include <set>

namespace {

KeyStore NumberedKeys(int N, unsigned SpanBits = 32) {
  KeyStore keys(SpanBits);
  for (int i = 0; i < N; ++i) keys.Append("key" + std::to_string(i * 7919));
  return keys;
}

TEST(DistributionSettingsTest, CountSizeAndLoad) {
  struct Case {
    const char *MaxKeys, *Factor;
    std::size_t Loaded;
    std::uint32_t N, T;
    const char *Header;
  };
  const Case cases[] = {
      {"1000", "0.500", 5000, 1000, 2003,
       "Count: 1000, Tablesize: 2003, LF: 0.499, Resolution: None (Linear probing)"},
      {"10000000", "0.500", 400, 400, 809,
       "Count: 400, Tablesize: 809, LF: 0.494, Resolution: None (Linear probing)"},
      // The quotient is truncated before sizing: 100 / 0.333 = 300.3 -> 300 -> 307.
      {"100", "0.333", 100, 100, 307,
       "Count: 100, Tablesize: 307, LF: 0.326, Resolution: None (Linear probing)"},
      // Above 1 the table is smaller than the keys and grows.
      {"100", "2", 100, 100, 53,
       "Count: 100, Tablesize: 53, LF: 1.887, Resolution: None (Linear probing)"},
      // One key still gets the smallest table there is.
      {"100", "0.5", 1, 1, 3,
       "Count: 1, Tablesize: 3, LF: 0.333, Resolution: None (Linear probing)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Header);
    const DistributionSettings s = ParseDistributionSettings(c.MaxKeys, c.Factor, c.Loaded);
    EXPECT_EQ(s.KeyCount, c.N);
    EXPECT_EQ(s.TableSize, c.T);
    EXPECT_EQ(DistributionHeaderLine(s, HashCatalogue[0].Name), c.Header);
  }
  EXPECT_EQ(std::string(DistributionSeparatorLine), std::string(53, '='));
}

TEST(DistributionSettingsTest, RejectsSettingsThatGiveNoTable) {
  for (const auto &[maxKeys, factor] : std::initializer_list<std::pair<const char *, const char *>>{
           {"0", "0.5"}, {"-3", "0.5"}, {"100", "0"}, {"100", "-0.5"}, {"10000000", "1e-300"}}) {
    SCOPED_TRACE(std::string(maxKeys) + " " + factor);
    EXPECT_THROW(static_cast<void>(ParseDistributionSettings(maxKeys, factor, 10000000)),
                 RunSettingsError);
  }
  for (const auto &[maxKeys, factor] : std::initializer_list<std::pair<const char *, const char *>>{
           {"many", "0.5"}, {"100", "half"}, {"100", "nan"}, {"100", "0,5"}}) {
    SCOPED_TRACE(std::string(maxKeys) + " " + factor);
    EXPECT_THROW(static_cast<void>(ParseDistributionSettings(maxKeys, factor, 100)),
                 ConversionError);
  }
  // A table that fits in the address space but not in the memory given to tables.
  SetSlotMemoryLimit(1 << 20);
  EXPECT_THROW(static_cast<void>(ParseDistributionSettings("1000000", "0.5", 1000000)),
               RunSettingsError);
  SetSlotMemoryLimit(0);
}

// SimpleHash that first runs OnCall with the number of its call (1-based).
// With linear probing and no growth, call n is the insertion of key n: a
// control changed, or a stop requested, while that key goes in.
struct HookedHash {
  static inline int Calls = 0;
  static inline std::function<void(int)> OnCall;
  static std::uint32_t Hash(const char *Key, std::uint32_t Size) {
    ++Calls;
    if (OnCall) OnCall(Calls);
    return SimpleHash(Key, Size);
  }
  static void Reset(std::function<void(int)> Hook = nullptr) {
    Calls = 0;
    OnCall = std::move(Hook);
  }
};

TEST(InsertKeysTest, DistributionAddsUpToTheProbeCounter) {
  // A weak function on a crowded table gives long clusters; every insertion
  // counts at least one probe, and probes times keys is the table's counter.
  const auto keys = NumberedKeys(3000);
  DistributionRig rig;
  rig.Controls.ShowDistributions = true;
  DistributionTable table(
      OAHTSettings<char *>(3203, SimpleHash, nullptr, 1.0, 2.0, DeletionPolicy::Pack, nullptr));
  const DistributionResult r = InsertKeys(table, keys, 2900, rig.IO, "Simple", 2, 5);
  EXPECT_EQ(r.Counters.Count, 2900u);
  long long keysSeen = 0, probes = 0;
  for (const auto &[j, c] : r.Distribution) {
    EXPECT_GE(j, 1);
    keysSeen += c;
    probes += static_cast<long long>(j) * c;
  }
  EXPECT_EQ(keysSeen, 2900);
  EXPECT_EQ(probes, r.Counters.Probes);
  EXPECT_GT(r.Distribution.size(), 5u);
  EXPECT_DOUBLE_EQ(r.Average, static_cast<double>(r.Counters.Probes) / 2900.0);
  const WorkProgress p = rig.Progress.Read();
  EXPECT_EQ(p.Done, 2900u) << "the progress counts every key";
  EXPECT_EQ(p.Total, 2900u);
  EXPECT_EQ(p.Step, 2);
  EXPECT_EQ(p.Steps, 5);
  EXPECT_STREQ(p.Label, "Simple");

  // Each key's data is the text of the key in the store itself, not a copy
  // that would die with the run.
  std::set<const char *> texts;
  for (std::size_t k = 0; k < keys.size(); ++k) texts.insert(keys.CStr(k));
  const OAHTSlot<char *> *slots = table.GetTable();
  for (std::uint32_t i = 0; i < r.Counters.TableSize; ++i)
    if (slots[i].State == OAHTSlotState::Occupied) {
      ASSERT_STREQ(slots[i].Data, slots[i].Key);
      ASSERT_EQ(texts.count(slots[i].Data), 1u);
    }
}

TEST(InsertKeysTest, UnmeasuredKeysFallToTheNextMeasuredOne) {
  const auto keys = NumberedKeys(200);
  DistributionRig rig;
  // "Show distributions" unticked while key 51 goes in, ticked again at key 151.
  HookedHash::Reset([&](int key) { rig.Controls.ShowDistributions = key <= 50 || key > 150; });
  DistributionTable table(OAHTSettings<char *>(211, HookedHash::Hash, nullptr, 1.0, 2.0,
                                               DeletionPolicy::Pack, nullptr));
  const DistributionResult r = InsertKeys(table, keys, 200, rig.IO);
  HookedHash::Reset();
  long long measured = 0, probes = 0;
  for (const auto &[j, c] : r.Distribution) {
    measured += c;
    probes += static_cast<long long>(j) * c;
  }
  EXPECT_EQ(measured, 100);  // keys 1-50 and 151-200
  EXPECT_EQ(probes, r.Counters.Probes) << "the first key measured again counts the gap's probes";
}

// A table larger than the caches takes its keys prepared ahead; a stale home
// after a growth, or a key prepared into the wrong place of the ring, would
// change the figures against plain inserts. With 8-bit offsets the keys'
// starts rise past them, as past 4 GiB, and the keys are read the other way.
TEST(InsertKeysTest, KeysPreparedAheadGiveThePlainInsertsFigures) {
  struct Case {
    unsigned SpanBits;
    double MaxLoad;  // 0.5: the walk grows the table
  };
  for (const Case c : {Case{32, 1.0}, Case{32, 0.5}, Case{8, 1.0}}) {
    SCOPED_TRACE(std::to_string(c.SpanBits) + " bits, load " + std::to_string(c.MaxLoad));
    const auto keys = NumberedKeys(40000, c.SpanBits);
    const OAHTSettings<char *> settings(30011, FNVHash, DJB2Hash, c.MaxLoad, 2.0,
                                        DeletionPolicy::Mark, nullptr);
    DistributionTable walked(settings), plain(settings);
    ASSERT_GT(DistributionTable::SlotBytes(walked.GetStats().TableSize),
              DistributionLookaheadBytes);
    DistributionRig rig;
    const DistributionResult r = InsertKeys(walked, keys, 40000, rig.IO);
    std::vector<std::uint64_t> counts;
    for (std::size_t k = 0; k < keys.size(); ++k) {
      const std::uint64_t before = plain.GetStats().Probes;
      plain.Insert(keys.CStr(k), nullptr);
      const std::uint64_t p = plain.GetStats().Probes - before;
      if (p > counts.size()) counts.resize(p);
      ++counts[p - 1];
    }
    EXPECT_EQ(r.ProbeCounts, counts);
    EXPECT_EQ(r.Counters.Probes, plain.GetStats().Probes);
    EXPECT_EQ(r.Counters.Expansions, plain.GetStats().Expansions);
    EXPECT_EQ(r.Counters.TableSize, plain.GetStats().TableSize);
    for (std::uint32_t i = 0; i < plain.GetStats().TableSize; ++i) {
      const OAHTSlot<char *> &a = walked.GetTable()[i], &b = plain.GetTable()[i];
      ASSERT_EQ(a.State, b.State) << i;
      if (a.State == OAHTSlotState::Occupied) {
        ASSERT_STREQ(a.Key, b.Key) << i;
        ASSERT_EQ(a.Probes, b.Probes) << i;
      }
    }
  }
}

TEST(RunDistributionTestTest, LinesOfARun) {
  const auto keys = NumberedKeys(5000);
  DistributionRig rig;
  rig.Ticks.Tick("Simple");
  rig.Ticks.Tick("DJB2");
  const DistributionSettings s = ParseDistributionSettings("1000", "0.500", keys.size());
  RunDistributionTest(keys, s, 0, rig.IO);
  ASSERT_EQ(rig.Sink.Lines.size(), 6u);
  EXPECT_EQ(rig.Sink.Lines[0], "");
  EXPECT_EQ(rig.Sink.Lines[1],
            "Count: 1000, Tablesize: 2003, LF: 0.499, Resolution: None (Linear probing)");
  EXPECT_EQ(rig.Sink.Lines[2], std::string(53, '='));
  EXPECT_EQ(rig.Sink.Lines[3].substr(0, 20), "            Simple: ");
  EXPECT_EQ(rig.Sink.Lines[4].substr(0, 20), "              DJB2: ");
  EXPECT_EQ(rig.Sink.Lines[5], "Done.");
  EXPECT_EQ(rig.Records.Placeholders, (std::vector<std::string>(2, "*************")))
      << "each tested function sets the placeholder";
  EXPECT_TRUE(rig.Records.Dumps.empty()) << "no dump unless asked";
  const WorkProgress p = rig.Progress.Read();
  EXPECT_EQ(p.Done, 1000u) << "only the first 1000 keys";
  EXPECT_EQ(p.Total, 1000u);
  EXPECT_EQ(p.Step, 2);
  EXPECT_EQ(p.Steps, 2);
  EXPECT_STREQ(p.Label, "DJB2");
}

TEST(RunDistributionTestTest, NothingTickedWritesOneLine) {
  const auto keys = NumberedKeys(10);
  DistributionRig rig;
  RunDistributionTest(keys, ParseDistributionSettings("100", "0.5", keys.size()), 0, rig.IO);
  EXPECT_EQ(rig.Sink.Lines, std::vector<std::string>{"No hash functions selected."});
  EXPECT_TRUE(rig.Records.Placeholders.empty()) << "the page keeps its placeholder";
}

TEST(RunDistributionOneFunction, StopReportsTheKeysSoFar) {
  // A stop while key 10 goes in: the walk ends after it, and the function
  // still gets its line, from those 10 keys, marked as such: an average over
  // 10 keys must not pass for one over 1000. A stop while the last key goes
  // in cut nothing short.
  struct Case {
    int StopAt;
    const char *Note;
  };
  for (const Case c : {Case{10, " (stopped after 10 of 1000 keys)"}, Case{1000, ""}}) {
    SCOPED_TRACE(c.StopAt);
    const auto keys = NumberedKeys(1000);
    DistributionRig rig;
    HookedHash::Reset([&](int key) { rig.StopRequested = key == c.StopAt; });
    const DistributionResult r =
        RunDistribution(HookedHash::Hash, "Hooked", nullptr, keys,
                        ParseDistributionSettings("1000", "0.5", keys.size()), rig.IO);
    HookedHash::Reset();
    ASSERT_EQ(rig.Sink.Lines.size(), 1u);
    EXPECT_EQ(rig.Sink.Lines[0],
              ReportLine("Hooked", r.Average, r.Distribution, r.Counters.Count, {}) + c.Note);
    EXPECT_EQ(rig.Sink.Lines[0].substr(0, 20), "            Hooked: ");
    EXPECT_EQ(rig.Progress.Read().Done, static_cast<std::uint64_t>(c.StopAt));
    EXPECT_EQ(r.Counters.Count, static_cast<std::uint32_t>(c.StopAt));
    EXPECT_EQ(r.Keys.Done, static_cast<std::uint64_t>(c.StopAt));
    EXPECT_EQ(r.Keys.Total, 1000u);
    EXPECT_EQ(r.Keys.Stopped, c.StopAt < 1000);
  }
}

// Says a stop was clicked when the line with the given start is written.
struct StopAtLine final : LineSink {
  std::vector<std::string> Lines;
  std::string Start;
  std::atomic<bool> &Stop;
  StopAtLine(std::string S, std::atomic<bool> &Flag) : Start(std::move(S)), Stop(Flag) {}
  void AppendLine(std::string_view Line) override {
    Lines.emplace_back(Line);
    if (Line.substr(0, Start.size()) == Start) Stop = true;
  }
};

TEST(RunDistributionTestTest, StopBetweenFunctionsEndsTheRun) {
  const auto keys = NumberedKeys(1000);
  DistributionRig rig;
  rig.Ticks.Tick("FNV");
  rig.Ticks.Tick("STLPort");
  StopAtLine sink("               FNV: ", rig.StopRequested);
  DistributionIO io{{sink, rig.Stop, rig.Progress, &rig.Records}, rig.Ticks, rig.Controls};
  RunDistributionTest(keys, ParseDistributionSettings("1000", "0.5", keys.size()), 0, io);
  ASSERT_EQ(sink.Lines.size(), 5u) << "no STLPort line";
  EXPECT_EQ(sink.Lines[3].substr(0, 20), "               FNV: ");
  EXPECT_EQ(sink.Lines[3].find("stopped"), std::string::npos) << "FNV had all its keys";
  EXPECT_EQ(sink.Lines[4], "Done.");
  EXPECT_EQ(rig.Records.Placeholders.size(), 1u);
}

TEST(RunDistributionTestTest, DumpHandsOverEveryTableWithItsFunctions) {
  const auto keys = NumberedKeys(300);
  DistributionRig rig;
  rig.Controls.DumpTable = true;
  for (const char *name : {"RS", "PJW", "Knuth"}) rig.Ticks.Tick(name);
  const std::size_t secondaryEntry = 10;  // DJB2
  RunDistributionTest(keys, ParseDistributionSettings("300", "0.75", keys.size()), secondaryEntry,
                      rig.IO);
  ASSERT_EQ(rig.Records.Dumps.size(), 3u);
  const TableHandover &last = rig.Records.Dumps.back();
  EXPECT_EQ(last.Primary, DEKHash);
  EXPECT_EQ(last.Secondary, DJB2Hash);
  EXPECT_EQ(last.Table->GetStats().Count, 300u);
  EXPECT_EQ(last.Table->GetStats().SecondaryHashFunc, DJB2Hash);
  EXPECT_EQ(rig.Records.Placeholders, (std::vector<std::string>(3, "*****************")));
  EXPECT_EQ(rig.Sink.Lines[1].substr(rig.Sink.Lines[1].size() - 16), "Resolution: DJB2");
}

TEST(RunDistributionTestTest, GrowthAddsTheExpansionsLine) {
  const auto keys = NumberedKeys(100);
  DistributionRig rig;
  rig.Ticks.Tick("Super Fast");
  RunDistributionTest(keys, ParseDistributionSettings("100", "4", keys.size()), 0, rig.IO);
  // 100 keys in a table of 29 slots at most full: 29 -> 59 -> 127.
  ASSERT_EQ(rig.Sink.Lines.size(), 6u);
  EXPECT_EQ(rig.Sink.Lines[4], "Expansions: 2");
}

TEST(RunDistributionTestTest, DuplicateKeyEndsTheRunWithTheTableError) {
  // Keys are C strings to the table: a NUL byte ends the key there, so "dup\0a"
  // and "dup\0b" are both "dup".
  KeyStore keys;
  for (std::string_view key : std::initializer_list<std::string_view>{
           "one", "two", {"dup\0a", 5}, "three", {"dup\0b", 5}, "four"})
    keys.Append(key);
  DistributionRig rig;
  rig.Ticks.Tick("Simple");
  rig.Ticks.Tick("FNV");
  rig.Controls.DumpTable = true;
  try {
    RunDistributionTest(keys, ParseDistributionSettings("100", "0.5", keys.size()), 0, rig.IO);
    FAIL() << "the duplicate must end the run";
  } catch (const OAHashTableException &e) {
    EXPECT_EQ(e.code(), OAHTErrorCode::DuplicateKey);
    EXPECT_STREQ(e.what(), "The key already exists.");
  }
  EXPECT_EQ(rig.Sink.Lines.size(), 3u) << "no result line and no Done.";
  EXPECT_TRUE(rig.Records.Dumps.empty());
  EXPECT_EQ(rig.Records.Placeholders.size(), 1u) << "the failed function had set the placeholder";
}

// A word file with duplicates, some of them only to the table: equal up to
// byte 31, or up to a NUL.
KeyStore KeysWithDuplicates() {
  const std::string a31(31, 'a');
  KeyStore keys;
  for (std::string_view key : std::initializer_list<std::string_view>{
           "one", "two", "one", {"dup\0a", 5}, "three", {"dup\0b", 5}, "dup"})
    keys.Append(key);
  keys.Append(a31 + "x");
  keys.Append(a31 + "y");
  keys.Append("four");
  keys.Append("two");
  keys.Append("five");
  return keys;
}

TEST(RunDistributionTestTest, SkippingDuplicatesTestsTheFirstDistinctKeys) {
  // Off, the first duplicate ends the run as before; on, the run takes the
  // first n distinct keys, sizes the table for them and says how many it
  // passed over. n counts distinct keys, not keys read.
  const KeyStore keys = KeysWithDuplicates();  // 12 keys, 7 distinct
  struct Case {
    const char *MaxKeys;
    bool Skip;
    const char *Header;  // null: the table's duplicate error
    std::vector<std::string> Tested;
  };
  const Case cases[] = {
      {"100", false, nullptr, {}},
      {"100",
       true,
       "Count: 7, Tablesize: 17, LF: 0.412, Resolution: None (Linear probing), duplicates "
       "skipped: 5",
       {"one", "two", "dup", "three", std::string(31, 'a'), "four", "five"}},
      // The first four distinct keys lie within the first five keys.
      {"4",
       true,
       "Count: 4, Tablesize: 11, LF: 0.364, Resolution: None (Linear probing), duplicates "
       "skipped: 1",
       {"one", "two", "dup", "three"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.MaxKeys) + (c.Skip ? " skipping" : ""));
    DistributionRig rig;
    rig.Ticks.Tick("Simple");
    rig.Ticks.Tick("FNV");
    rig.Controls.DumpTable = true;
    DistributionSettings s = ParseDistributionSettings(c.MaxKeys, "0.5", keys.size());
    s.SkipDuplicates = c.Skip;
    if (c.Header == nullptr) {
      EXPECT_THROW(RunDistributionTest(keys, s, 0, rig.IO), OAHashTableException);
      continue;
    }
    RunDistributionTest(keys, s, 0, rig.IO);
    ASSERT_EQ(rig.Sink.Lines.size(), 6u);
    EXPECT_EQ(rig.Sink.Lines[1], c.Header);
    EXPECT_EQ(rig.Sink.Lines[3].substr(0, 20), "            Simple: ");
    EXPECT_EQ(rig.Sink.Lines[5], "Done.");
    ASSERT_EQ(rig.Records.Dumps.size(), 2u);
    const DistributionTable &table = *rig.Records.Dumps.back().Table;
    std::set<std::string> stored;
    for (std::uint32_t i = 0; i < table.GetStats().TableSize; ++i)
      if (table.GetTable()[i].State == OAHTSlotState::Occupied)
        stored.insert(table.GetTable()[i].Key);
    EXPECT_EQ(stored, std::set<std::string>(c.Tested.begin(), c.Tested.end()));
    EXPECT_EQ(rig.Progress.Read().Done, c.Tested.size());
  }
}

TEST(RunDistributionTestTest, AStopWhileDistinctKeysAreSoughtLeavesOnlyDone) {
  // No count is known yet: a header would state a wrong one.
  const KeyStore keys = KeysWithDuplicates();
  DistributionRig rig;
  rig.Ticks.Tick("Simple");
  rig.StopRequested = true;
  DistributionSettings s = ParseDistributionSettings("100", "0.5", keys.size());
  s.SkipDuplicates = true;
  RunDistributionTest(keys, s, 0, rig.IO);
  EXPECT_EQ(rig.Sink.Lines, std::vector<std::string>{"Done."});
  EXPECT_TRUE(rig.Records.Placeholders.empty()) << "no function was tested";
}

}  // namespace

namespace {

// Key "kD" goes to slot D: every key in its home slot, one probe each. Call n
// is the insertion of key n; OnCall runs first with its number.
struct DigitHash {
  static inline int Calls = 0;
  static inline std::function<void(int)> OnCall;
  static std::uint32_t Hash(const char *Key, std::uint32_t Size) {
    ++Calls;
    if (OnCall) OnCall(Calls);
    return static_cast<std::uint32_t>(Key[1] - '0') % Size;
  }
  static void Reset(std::function<void(int)> Hook = nullptr) {
    Calls = 0;
    OnCall = std::move(Hook);
  }
};

KeyStore DigitKeys(int N) {
  KeyStore keys;
  for (int i = 0; i < N; ++i) {
    const char key[] = {'k', static_cast<char>('0' + i), '\0'};
    keys.Append(key);
  }
  return keys;
}

}  // namespace

// "Compare with an ideal hash function": catches the expectation of the wrong kind
// of probing, at the typed rather than the reached load factor, the addition
// put before the distribution, a ratio the wrong way up, or a ratio at a load
// with no expectation. 4 keys in 11 slots: linear (1 + 11/7) / 2 = 1.286,
// double ln(11/7) * 11/4 = 1.243.
TEST(RunDistributionOneFunction, UniformComparisonEndsTheLine) {
  struct Case {
    const char *What;
    bool Double, ShowDistributions;
    const char *LoadFactor;
    int StopAt;  // 0: no stop
    const char *Line;
  };
  const Case cases[] = {
      {"linear", false, false, "0.5", 0, "             Digit: 1.000; ideal 1.286, ratio 0.78"},
      {"double, with distributions", true, true, "0.5", 0,
       "             Digit: 1.000 (4); ideal 1.243, ratio 0.80"},
      // 2 of 4 keys in 11 slots: (1 + 11/9) / 2.
      {"stopped: the load the inserted keys reached", false, false, "0.5", 2,
       "             Digit: 1.000; ideal 1.111, ratio 0.90 (stopped after 2 of 4 keys)"},
      // 4 keys sized at 2 a slot: 3 slots, LF 1.333.
      {"an overfull table has no expectation", false, true, "2", 0, nullptr},
  };
  const KeyStore keys = DigitKeys(4);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    DistributionRig rig;
    rig.Controls.CompareUniform = true;
    rig.Controls.ShowDistributions = c.ShowDistributions;
    const DistributionSettings s = ParseDistributionSettings("4", c.LoadFactor, keys.size());
    DigitHash::Reset([&](int Call) { rig.StopRequested = Call == c.StopAt; });
    RunDistribution(DigitHash::Hash, "Digit", c.Double ? SimpleHash : nullptr, keys, s, rig.IO);
    DigitHash::Reset();
    ASSERT_FALSE(rig.Sink.Lines.empty());
    if (c.Line != nullptr) {
      EXPECT_EQ(s.TableSize, 11u);
      EXPECT_EQ(rig.Sink.Lines[0], c.Line);
    } else {
      EXPECT_GE(s.LoadFactor, 1.0);
      // After the distribution, and no ratio.
      EXPECT_TRUE(rig.Sink.Lines[0].ends_with("); ideal \u2013")) << rig.Sink.Lines[0];
    }
  }
}

// The run as data: catches a record missing or out of order, settings that
// are not those of the header line (distinct keys above all), or a probe
// distribution that depends on "Show distributions" or loses a key.
TEST(RunDistributionTestTest, RecordsTheRunAndEachFunction) {
  const KeyStore keys = KeysWithDuplicates();  // 12 keys, 7 distinct
  for (const bool show : {false, true}) {
    SCOPED_TRACE(show ? "distributions shown" : "distributions not shown");
    DistributionRig rig;
    const std::vector<RunRecord> &runs = rig.Records.Runs;
    rig.Controls.ShowDistributions = show;
    rig.Ticks.Tick("Simple");
    rig.Ticks.Tick("K&R");
    DistributionSettings s = ParseDistributionSettings("100", "0.9", keys.size());
    s.SkipDuplicates = true;
    RunDistributionTest(keys, s, 10, rig.IO);  // DJB2 as the secondary function

    ASSERT_EQ(runs.size(), 1u);
    const RunRecord &run = runs[0];
    EXPECT_EQ(run.Kind, RunKind::Distribution);
    EXPECT_EQ(run.KeyCount, 7u);
    EXPECT_EQ(run.TableSize, DistributionSizedFor(7, 0.9).TableSize);
    EXPECT_DOUBLE_EQ(run.LoadFactor, 7.0 / run.TableSize);
    EXPECT_EQ(run.Secondary, "DJB2");
    EXPECT_FALSE(run.Linear);
    EXPECT_EQ(run.DuplicatesSkipped, 5u);
    ASSERT_EQ(run.Functions.size(), 2u);
    EXPECT_EQ(run.Functions[0].Name, "Simple");
    EXPECT_EQ(run.Functions[1].Name, "K&R");
    for (const FunctionRecord &f : run.Functions) {
      SCOPED_TRACE(f.Name);
      EXPECT_EQ(f.TableSize, run.TableSize);
      EXPECT_EQ(f.Keys(), 7u);
      EXPECT_FALSE(f.Extent.Stopped);
      std::uint64_t counted = 0, probes = 0;
      for (std::size_t p = 0; p < f.ProbeCounts.size(); ++p) {
        counted += f.ProbeCounts[p];
        probes += (p + 1) * f.ProbeCounts[p];
      }
      EXPECT_EQ(counted, 7u);
      EXPECT_DOUBLE_EQ(f.Average, static_cast<double>(probes) / 7.0);
      ASSERT_FALSE(f.ProbeCounts.empty());
      EXPECT_NE(f.ProbeCounts.back(), 0u) << "the most probes is the last count";
    }
    // The pane's average is the record's.
    EXPECT_EQ(rig.Sink.Lines[3].substr(0, 25),
              ReportLine("Simple", run.Functions[0].Average, {}, 7, {}).substr(0, 25));
  }
}

// While a function's table is being made, the progress is already that
// function's, at 0 of its keys: it showed the step before at 100% (or the
// keys file's bytes), and a failed creation was reported under no name.
TEST(RunDistributionOneFunction, ProgressNamesTheFunctionWhileItsTableIsMade) {
  const auto keys = NumberedKeys(1000);
  const DistributionSettings settings = ParseDistributionSettings("1000", "0.5", keys.size());
  DistributionRig rig;
  static_cast<void>(RunDistribution(SimpleHash, "Simple", nullptr, keys, settings, rig.IO, 1, 2));
  ASSERT_EQ(rig.Progress.Read().Done, 1000u);
  const SlotMemoryHeld held;
  EXPECT_THROW(
      static_cast<void>(RunDistribution(FNVHash, "FNV", nullptr, keys, settings, rig.IO, 2, 2)),
      OAHashTableException);
  const WorkProgress p = rig.Progress.Read();
  EXPECT_EQ(p.Done, 0u);
  EXPECT_EQ(p.Total, 1000u);
  EXPECT_EQ(p.Step, 2);
  EXPECT_EQ(p.Steps, 2);
  EXPECT_STREQ(p.Label, "FNV");
}
