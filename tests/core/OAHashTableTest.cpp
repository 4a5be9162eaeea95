// Scenarios of the table written out slot by slot. A table is shown as text:
// "2: a (1)" is an occupied slot 2 holding a with probe count 1, "2: ~a (1)" the
// same slot after removal under Mark (the key text stays); empty slots are left
// out. Unless a test says otherwise the table uses SimpleHash on one-letter
// keys, so a key's home slot is its character code mod the table size.

#include "core/Conversions.h"
#include "core/OAHashTable.h"
#include "tests/core/OAHashTableTestAccess.h"
#include "tests/core/TableTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Table = OAHashTable<char *>;
using Settings = OAHTSettings<char *>;
using FreeProcType = Settings::FreeProcType;
constexpr std::size_t SlotSize = sizeof(OAHTSlot<char *>);

Settings MakeSettings(std::int32_t Size, HashFunction Primary = SimpleHash,
                      HashFunction Secondary = nullptr, double MaxLoad = 0.8, double Growth = 2.0,
                      DeletionPolicy Policy = DeletionPolicy::Mark,
                      FreeProcType FreeProc = nullptr) {
  return Settings(Size, Primary, Secondary, MaxLoad, Growth, Policy, FreeProc);
}

const char *CodeName(OAHTErrorCode Code) {
  switch (Code) {
    case OAHTErrorCode::KeyNotFound:
      return "KeyNotFound";
    case OAHTErrorCode::DuplicateKey:
      return "DuplicateKey";
    case OAHTErrorCode::NoMemory:
      return "NoMemory";
    case OAHTErrorCode::InvalidSettings:
      return "InvalidSettings";
    case OAHTErrorCode::NoFreeSlot:
      return "NoFreeSlot";
  }
  return "?";
}

// "Code: message" of the table exception the call throws, or "no error".
std::string ErrorOf(const std::function<void()> &Call) {
  try {
    Call();
  } catch (const OAHashTableException &e) {
    return std::string(CodeName(e.code())) + ": " + e.what();
  }
  return "no error";
}

void InsertAll(Table &T, std::initializer_list<const char *> Keys) {
  for (const char *k : Keys) T.Insert(k, nullptr);
}

// Lowers the slot memory limit for one test and always restores the default.
struct SlotMemoryLimit {
  explicit SlotMemoryLimit(std::size_t Bytes) { SetSlotMemoryLimit(Bytes); }
  ~SlotMemoryLimit() { SetSlotMemoryLimit(0); }
};

TEST(OAHashTable, FreshTable) {
  const OAHTCounters none;
  EXPECT_EQ(none.Count, 0u);
  EXPECT_EQ(none.TableSize, 0u);
  EXPECT_EQ(none.Probes, 0u);
  EXPECT_EQ(none.Expansions, 0u);
  EXPECT_EQ(none.PrimaryHashFunc, nullptr);
  EXPECT_EQ(none.SecondaryHashFunc, nullptr);

  Table t(MakeSettings(10, SimpleHash, DJB1Hash));
  EXPECT_EQ(Stats(t), "size 11, count 0, probes 0, expansions 0");
  EXPECT_EQ(t.GetStats().PrimaryHashFunc, SimpleHash);
  EXPECT_EQ(t.GetStats().SecondaryHashFunc, DJB1Hash);
  for (std::uint32_t i = 0; i < 11; ++i)
    EXPECT_EQ(t.GetTable()[i].State, OAHTSlotState::Unoccupied);
}

// The numeric values are shown and compared outside the table (error codes,
// slot states in listings), so they are fixed.
TEST(OAHashTable, EnumerationValues) {
  EXPECT_EQ(static_cast<int>(OAHTErrorCode::KeyNotFound), 0);
  EXPECT_EQ(static_cast<int>(OAHTErrorCode::DuplicateKey), 1);
  EXPECT_EQ(static_cast<int>(OAHTErrorCode::NoMemory), 2);
  EXPECT_EQ(static_cast<int>(OAHTSlotState::Occupied), 0);
  EXPECT_EQ(static_cast<int>(OAHTSlotState::Unoccupied), 1);
  EXPECT_EQ(static_cast<int>(OAHTSlotState::Deleted), 2);
  EXPECT_EQ(static_cast<int>(DeletionPolicy::Mark), 0);
  EXPECT_EQ(static_cast<int>(DeletionPolicy::Pack), 1);
}

TEST(OAHashTable, LinearProbingFillsTheClusterAndWrapsAround) {
  Table t(MakeSettings(5));
  InsertAll(t, {"a", "f", "k", "b"});
  // The fourth key brings the load to exactly 0.8, which does not grow.
  EXPECT_EQ(Slots(t), "0: b (3), 2: a (1), 3: f (2), 4: k (3)");
  EXPECT_EQ(Stats(t), "size 5, count 4, probes 9, expansions 0");
}

TEST(OAHashTable, GrowthComesFirstAndReinsertsInOldIndexOrder) {
  Table t(MakeSettings(5));
  InsertAll(t, {"a", "f", "k", "b"});
  t.Insert("p", nullptr);
  // 5 x 2.0 = 10, prime-sized to 11; b, a, f, k re-inserted with one probe each.
  EXPECT_EQ(Slots(t), "2: p (1), 3: f (1), 8: k (1), 9: a (1), 10: b (1)");
  EXPECT_EQ(Stats(t), "size 11, count 5, probes 14, expansions 1");
}

TEST(OAHashTable, DuplicateIsRejectedAfterTheGrowthItTriggered) {
  Table t(MakeSettings(5));
  InsertAll(t, {"a", "f", "k", "b"});
  EXPECT_EQ(ErrorOf([&] { t.Insert("a", nullptr); }), "DuplicateKey: The key already exists.");
  EXPECT_EQ(Slots(t), "3: f (1), 8: k (1), 9: a (1), 10: b (1)");
  EXPECT_EQ(Stats(t), "size 11, count 4, probes 14, expansions 1");
}

TEST(OAHashTable, MarkLeavesATombstoneThatSearchesPassAndInsertsReuse) {
  Table t(MakeSettings(5));
  InsertAll(t, {"a", "f", "k", "b"});
  t.Remove("a");
  EXPECT_EQ(Slots(t), "0: b (3), 2: ~a (1), 3: f (2), 4: k (3)");
  EXPECT_EQ(Stats(t), "size 5, count 3, probes 10, expansions 0");

  t.Find("k");  // passes the tombstone at 2
  EXPECT_EQ(Stats(t), "size 5, count 3, probes 13, expansions 0");

  // Load 4/5 = 0.8 does not grow; the search ends at 1 but p goes to the
  // first tombstone met, which records the whole search.
  t.Insert("p", nullptr);
  EXPECT_EQ(Slots(t), "0: b (3), 2: p (5), 3: f (2), 4: k (3)");
  EXPECT_EQ(Stats(t), "size 5, count 4, probes 18, expansions 0");

  EXPECT_EQ(ErrorOf([&] { t.Find("z"); }), "KeyNotFound: Item not found in table.");
  EXPECT_EQ(Stats(t), "size 5, count 4, probes 23, expansions 0");
}

// A search for an absent key records its count where the key would go: the
// first tombstone, not the empty slot that ended the search.
TEST(OAHashTable, AbsentKeyRecordsItsProbeCountInTheFirstTombstone) {
  Table t(MakeSettings(5));
  InsertAll(t, {"a", "f", "k", "b"});
  t.Remove("f");
  EXPECT_EQ(Slots(t), "0: b (3), 2: a (1), 3: ~f (2), 4: k (3)");
  EXPECT_EQ(ErrorOf([&] { t.Remove("p"); }), "KeyNotFound: Key not in table.");
  EXPECT_EQ(Slots(t), "0: b (3), 2: a (1), 3: ~f (5), 4: k (3)");
}

// Every search that finds a key rewrites the key's count, a failed duplicate
// insert included.
TEST(OAHashTable, EverySearchRewritesTheKeysProbeCount) {
  Table t(MakeSettings(5));
  InsertAll(t, {"a", "f"});
  t.Remove("a");
  t.Insert("k", nullptr);  // into the tombstone, after a search of three slots
  EXPECT_EQ(Slots(t), "2: k (3), 3: f (2)");
  EXPECT_EQ(ErrorOf([&] { t.Insert("k", nullptr); }), "DuplicateKey: The key already exists.");
  EXPECT_EQ(Slots(t), "2: k (1), 3: f (2)");
}

// Stopping at the first tombstone would store a second copy of k.
TEST(OAHashTable, DuplicateBehindATombstoneIsFound) {
  Table t(MakeSettings(5));
  InsertAll(t, {"a", "f", "k"});
  t.Remove("a");
  EXPECT_EQ(ErrorOf([&] { t.Insert("k", nullptr); }), "DuplicateKey: The key already exists.");
  EXPECT_EQ(Slots(t), "2: ~a (1), 3: f (2), 4: k (3)");
}

TEST(OAHashTable, PackReinsertsTheClusterBehindTheGap) {
  Table t(MakeSettings(5, SimpleHash, nullptr, 0.8, 2.0, DeletionPolicy::Pack));
  InsertAll(t, {"a", "f", "k", "b"});
  t.Remove("a");
  // The cluster f, k, b (wrapping to 0) moves up; b's home 3 is now taken by k.
  EXPECT_EQ(Slots(t), "2: f (1), 3: k (2), 4: b (2)");
  EXPECT_EQ(Stats(t), "size 5, count 3, probes 15, expansions 0");
  for (const char *k : {"f", "k", "b"}) EXPECT_NO_THROW(t.Find(k)) << k;
}

// Without an Unoccupied slot a search walks the whole sequence once; nothing
// records a probe count, and an insert takes the first tombstone it met.
TEST(OAHashTable, SequenceWithoutAnEmptySlotEndsAtHome) {
  Table t(MakeSettings(5));
  InsertAll(t, {"a", "f", "k", "b"});
  for (const char *k : {"a", "f", "k", "b"}) t.Remove(k);
  t.Insert("e", nullptr);
  EXPECT_EQ(Slots(t), "0: ~b (3), 1: e (1), 2: ~a (1), 3: ~f (2), 4: ~k (3)");
  EXPECT_EQ(Stats(t), "size 5, count 1, probes 19, expansions 0");

  EXPECT_EQ(ErrorOf([&] { t.Find("z"); }), "KeyNotFound: Item not found in table.");
  EXPECT_EQ(Stats(t), "size 5, count 1, probes 24, expansions 0");

  t.Insert("p", nullptr);  // load 0.4
  EXPECT_EQ(Slots(t), "0: ~b (3), 1: e (1), 2: p (1), 3: ~f (2), 4: ~k (3)");
  EXPECT_EQ(Stats(t), "size 5, count 2, probes 29, expansions 0");
}

// a, h, o and v share home 6; DJB1 of the size minus one gives the steps 2..5.
// Pack would re-insert h, o and v on removal; double hashing must mark instead.
TEST(OAHashTable, DoubleHashingRemovesAsMarkEvenWhenPackIsAsked) {
  Table t(MakeSettings(7, SimpleHash, DJB1Hash, 0.8, 2.0, DeletionPolicy::Pack));
  InsertAll(t, {"a", "h", "o", "v"});
  EXPECT_EQ(Slots(t), "2: h (2), 3: o (2), 4: v (2), 6: a (1)");
  t.Remove("a");
  EXPECT_EQ(Slots(t), "2: h (2), 3: o (2), 4: v (2), 6: ~a (1)");
  t.Find("v");
  EXPECT_EQ(Slots(t), "2: h (2), 3: o (2), 4: v (2), 6: ~a (1)");
  EXPECT_EQ(Stats(t), "size 7, count 3, probes 10, expansions 0");
}

TEST(OAHashTable, GrowthNestsWhileReinsertingAndClearKeepsTheCounters) {
  Table t(MakeSettings(5, SimpleHash, nullptr, 0.1, 1.1));
  InsertAll(t, {"a", "b", "c", "d", "e"});
  EXPECT_EQ(Slots(t), "15: a (1), 16: b (1), 17: c (1), 18: d (1), 19: e (1)");
  EXPECT_EQ(Stats(t), "size 41, count 5, probes 22, expansions 9");
  EXPECT_GT(5.0 / 41.0, 0.1);  // one insert grows at most once before its search

  t.Clear();
  EXPECT_EQ(Slots(t), "");
  EXPECT_EQ(Stats(t), "size 41, count 0, probes 22, expansions 9");
  t.Insert("a", nullptr);  // 1/41 is below the maximum: no growth
  EXPECT_EQ(Stats(t), "size 41, count 1, probes 23, expansions 9");
}

// A few thousand keys on one hash value pass 2^32 probes; a 32-bit counter fell
// from 4,288,699,231 to 11,807,013 there. The per-search count written into a
// slot is the difference of two counter values and must stay small too.
TEST(OAHashTable, ProbeCounterCountsPast2To32) {
  Table t(MakeSettings(5));
  OAHashTableTestAccess::PresetProbes(t, std::uint64_t{UINT32_MAX} - 1);
  InsertAll(t, {"a", "f", "k"});  // 1, 2 and 3 probes
  EXPECT_EQ(Stats(t), "size 5, count 3, probes 4294967300, expansions 0");
  EXPECT_EQ(Slots(t), "2: a (1), 3: f (2), 4: k (3)");
  t.Clear();  // keeps the counter, as it keeps the expansions
  EXPECT_EQ(t.GetStats().Probes, 4294967300u);
}

// The smallest factor above 1 still enlarges the table (5 -> 6, prime-sized to
// 7); a growth in place would leave the table over its load for good.
TEST(OAHashTable, GrowthFactorBarelyAboveOneStillEnlarges) {
  Table t(MakeSettings(5, SimpleHash, nullptr, 0.2, std::nextafter(1.0, 2.0)));
  InsertAll(t, {"a", "b"});
  EXPECT_EQ(Stats(t), "size 7, count 2, probes 3, expansions 1");
}

// The growth at the start of Insert releases the slot array; a key or data
// value read from that array must still be the one compared and stored.
TEST(OAHashTable, InsertOfAKeyReadFromTheTableItselfSurvivesGrowth) {
  char data = 'd';
  Table t(MakeSettings(5));
  t.Insert("a", &data);
  InsertAll(t, {"f", "k", "b"});
  EXPECT_EQ(ErrorOf([&] { t.Insert(t.GetTable()[2].Key, nullptr); }),
            "DuplicateKey: The key already exists.");
  ASSERT_EQ(t.GetStats().TableSize, 11u);

  Table u(MakeSettings(5));
  InsertAll(u, {"a", "f", "k", "b"});
  u.Find("a") = &data;
  const OAHTSlot<char *> &a = u.GetTable()[2];
  EXPECT_EQ(ErrorOf([&] { u.Insert("p", a.Data); }), "no error");
  EXPECT_EQ(u.Find("p"), &data);
}

TEST(OAHashTable, FindGivesTheStoredDataForChange) {
  char first = 'x', second = 'y';
  Table t(MakeSettings(5));
  t.Insert("a", &first);
  EXPECT_EQ(t.Find("a"), &first);
  t.Find("a") = &second;
  EXPECT_EQ(t.Find("a"), &second);
}

TEST(OAHashTable, KeysOfAtMost31CharactersAreStoredWhole) {
  const std::string key31 = "abcdefghijklmnopqrstuvwxyz01234";
  Table t(MakeSettings(11, FNVHash));
  t.Insert(key31.c_str(), nullptr);
  const OAHTSlot<char *> &slot = t.GetTable()[FNVHash(key31.c_str(), 11)];
  EXPECT_EQ(std::string(slot.Key), key31);
  EXPECT_NO_THROW(t.Find(key31.c_str()));
  // Its 30-character prefix is a different key.
  EXPECT_NO_THROW(t.Insert(key31.substr(0, 30).c_str(), nullptr));
  EXPECT_EQ(t.GetStats().Count, 2u);
}

// Longer keys are cut to 31 characters before hashing and comparing, so the
// stored key is found again and never stored twice.
TEST(OAHashTable, LongerKeysAreCutTo31Characters) {
  const std::string key40 = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
  const std::string prefix = key40.substr(0, 31);
  for (HashFunction secondary : {static_cast<HashFunction>(nullptr), KRHash}) {
    SCOPED_TRACE(secondary ? "double hashing" : "linear probing");
    Table t(MakeSettings(11, DEKHash, secondary));
    t.Insert(key40.c_str(), nullptr);
    EXPECT_EQ(Slots(t), std::to_string(DEKHash(prefix.c_str(), 11)) + ": " + prefix + " (1)");
    EXPECT_EQ(ErrorOf([&] { t.Insert(prefix.c_str(), nullptr); }),
              "DuplicateKey: The key already exists.");
    EXPECT_EQ(ErrorOf([&] { t.Insert((prefix + "other tail").c_str(), nullptr); }),
              "DuplicateKey: The key already exists.");
    EXPECT_EQ(ErrorOf([&] { t.Insert(key40.substr(0, 32).c_str(), nullptr); }),
              "DuplicateKey: The key already exists.");
    EXPECT_EQ(ErrorOf([&] { t.Find(key40.c_str()); }), "no error");
    EXPECT_EQ(ErrorOf([&] { t.Remove(key40.c_str()); }), "no error");
    EXPECT_EQ(ErrorOf([&] { t.Find(prefix.c_str()); }), "KeyNotFound: Item not found in table.");
    EXPECT_EQ(t.GetStats().Count, 0u);
  }
}

// A short key stored over a tombstone that held a long one: the rest of the
// buffer must be zeros, not the old key's tail.
TEST(OAHashTable, StoredKeyBufferIsZeroFilled) {
  Table t(MakeSettings(5, ConstantHash));
  t.Insert("abcdefghijklmnopqrstuvwxyz01234", nullptr);
  t.Remove("abcdefghijklmnopqrstuvwxyz01234");
  t.Insert("ab", nullptr);
  const char expected[MAX_KEYLEN] = "ab";
  EXPECT_EQ(std::memcmp(t.GetTable()[1].Key, expected, MAX_KEYLEN), 0);
}

TEST(OAHashTable, SettingsOutsideTheLimitsAreRejected) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const char *const size = "InvalidSettings: Invalid initial table size ";
  const std::string load =
      "InvalidSettings: Invalid maximum load factor: it must be above 0 and at most 1.";
  const std::string growth =
      "InvalidSettings: Invalid growth factor: it must be a finite number above 1.";
  const struct {
    const char *Name;
    Settings S;
    std::string Expected;
  } cases[] = {
      {"size 2", MakeSettings(2), size + std::string("2: it must be from 3 to 2147483647.")},
      {"size 0", MakeSettings(0), size + std::string("0: it must be from 3 to 2147483647.")},
      {"size -1", MakeSettings(-1), size + std::string("-1: it must be from 3 to 2147483647.")},
      {"size INT_MIN", MakeSettings(INT_MIN),
       size + std::string("-2147483648: it must be from 3 to 2147483647.")},
      {"load 0", MakeSettings(5, SimpleHash, nullptr, 0.0), load},
      {"load -0.5", MakeSettings(5, SimpleHash, nullptr, -0.5), load},
      {"load above 1", MakeSettings(5, SimpleHash, nullptr, std::nextafter(1.0, 2.0)), load},
      {"load NaN", MakeSettings(5, SimpleHash, nullptr, nan), load},
      {"load inf", MakeSettings(5, SimpleHash, nullptr, inf), load},
      {"growth 1", MakeSettings(5, SimpleHash, nullptr, 0.8, 1.0), growth},
      {"growth 0.5", MakeSettings(5, SimpleHash, nullptr, 0.8, 0.5), growth},
      {"growth NaN", MakeSettings(5, SimpleHash, nullptr, 0.8, nan), growth},
      {"growth inf", MakeSettings(5, SimpleHash, nullptr, 0.8, inf), growth},
      {"growth -inf", MakeSettings(5, SimpleHash, nullptr, 0.8, -inf), growth},
      {"no primary", MakeSettings(5, nullptr),
       "InvalidSettings: Invalid settings: a primary hash function is required."},
      // The limits themselves are accepted.
      {"size 3", MakeSettings(3), "no error"},
      {"load 1", MakeSettings(3, SimpleHash, nullptr, 1.0), "no error"},
      {"tiny load", MakeSettings(3, SimpleHash, nullptr, 1e-300), "no error"},
      {"growth just above 1", MakeSettings(3, SimpleHash, nullptr, 0.8, std::nextafter(1.0, 2.0)),
       "no error"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ErrorOf([&] { Table t(c.S); }), c.Expected);
  }
}

// A failing hash function (a key that is not a number) reaches the caller as
// its own error type; the growth that came before the search remains.
TEST(OAHashTable, HashFunctionFailurePassesThrough) {
  Table t(MakeSettings(5, ReflexiveHash));
  InsertAll(t, {"1", "2", "3", "4"});
  EXPECT_THROW(t.Insert("x", nullptr), ConversionError);
  EXPECT_EQ(Slots(t), "1: 1 (1), 2: 2 (1), 3: 3 (1), 4: 4 (1)");
  EXPECT_EQ(Stats(t), "size 11, count 4, probes 8, expansions 1");
  EXPECT_THROW(t.Find("x"), ConversionError);
  EXPECT_THROW(t.Remove("x"), ConversionError);
  EXPECT_EQ(t.GetStats().Count, 4u);
}

// --- FreeProc -------------------------------------------------------------

std::vector<char *> Freed;
void RecordFree(char *Data) { Freed.push_back(Data); }

// Growth and the Pack re-insertions move data without releasing it; a Deleted
// slot's data was released by its Remove and must not be released again.
TEST(OAHashTable, FreeProcRunsOnRemoveClearAndDestructionOnly) {
  for (DeletionPolicy policy : {DeletionPolicy::Mark, DeletionPolicy::Pack}) {
    SCOPED_TRACE(policy == DeletionPolicy::Mark ? "Mark" : "Pack");
    char data[8];
    Freed.clear();
    std::vector<char *> expected{&data[0]};
    {
      Table t(MakeSettings(5, SimpleHash, nullptr, 0.8, 2.0, policy, RecordFree));
      t.Insert("a", &data[0]);
      t.Insert("f", &data[1]);
      t.Insert("k", &data[2]);
      t.Insert("b", &data[3]);
      t.Remove("a");  // Pack re-inserts f, k and b here
      EXPECT_EQ(Freed, expected);
      t.Insert("p", &data[4]);
      t.Insert("e", &data[5]);  // grows
      ASSERT_EQ(t.GetStats().Expansions, 1u);
      EXPECT_EQ(Freed, expected);

      for (std::uint32_t i = 0; i < t.GetStats().TableSize; ++i)
        if (t.GetTable()[i].State == OAHTSlotState::Occupied)
          expected.push_back(t.GetTable()[i].Data);
      ASSERT_EQ(expected.size(), 6u);
      t.Clear();
      EXPECT_EQ(Freed, expected);  // every stored value once, in index order

      t.Insert("g", &data[6]);
      t.Insert("h", &data[7]);
      t.Remove("g");
      expected.push_back(&data[6]);
      EXPECT_EQ(Freed, expected);
    }
    expected.push_back(&data[7]);  // destruction releases what is left
    EXPECT_EQ(Freed, expected);
  }
}

TEST(OAHashTable, WithoutFreeProcNothingIsReleased) {
  Freed.clear();
  Table t(MakeSettings(5));
  t.Insert("a", nullptr);
  t.Remove("a");
  t.Insert("b", nullptr);
  t.Clear();
  EXPECT_TRUE(Freed.empty());
}

// --- Memory refusals ------------------------------------------------------

TEST(OAHashTable, ConstructionRefusesAnArrayAboveTheLimit) {
  {
    SlotMemoryLimit limit(11 * SlotSize - 1);
    EXPECT_EQ(ErrorOf([] { Table t(MakeSettings(10)); }),
              "NoMemory: Insufficient memory to create table.");
  }
  {
    SlotMemoryLimit limit(11 * SlotSize);
    EXPECT_EQ(ErrorOf([] { Table t(MakeSettings(10)); }), "no error");
  }
  {
    // Largest request: an untested size of 2^31 - 1 slots; the byte count
    // must not overflow into something small.
    SlotMemoryLimit limit(std::size_t{1} << 30);
    EXPECT_EQ(ErrorOf([] { Table t(MakeSettings(INT_MAX)); }),
              "NoMemory: Insufficient memory to create table.");
  }
}

// The old array is held while the new one fills, so a growth from 5 to 11
// slots needs room for 16.
TEST(OAHashTable, GrowthCountsTheOldArrayAgainstTheLimit) {
  for (std::size_t bytes : {16 * SlotSize - 1, 16 * SlotSize}) {
    SCOPED_TRACE(bytes);
    Table t(MakeSettings(5));
    InsertAll(t, {"a", "f", "k", "b"});
    const std::string before = Slots(t);
    SlotMemoryLimit limit(bytes);
    const std::string error = ErrorOf([&] { t.Insert("p", nullptr); });
    if (bytes < 16 * SlotSize) {
      EXPECT_EQ(error, "NoMemory: Insufficient memory to grow table.");
      EXPECT_EQ(Slots(t), before);
      EXPECT_EQ(Stats(t), "size 5, count 4, probes 9, expansions 0");
      EXPECT_EQ(ErrorOf([&] { t.Find("p"); }), "KeyNotFound: Item not found in table.");
    } else {
      EXPECT_EQ(error, "no error");
      EXPECT_EQ(Stats(t), "size 11, count 5, probes 14, expansions 1");
    }
  }
}

// The limit is for every table together: two creations of 180,000,000 slots
// once each passed on their own and held 16.5 GB between them.
TEST(OAHashTable, TablesTogetherStayWithinTheLimit) {
  const std::size_t start = GetSlotMemoryInUse();
  SlotMemoryLimit limit(start + 16 * SlotSize);
  {
    auto first = std::make_unique<Table>(MakeSettings(11));
    EXPECT_EQ(GetSlotMemoryInUse(), start + 11 * SlotSize);
    EXPECT_EQ(ErrorOf([] { Table second(MakeSettings(7)); }),
              "NoMemory: Insufficient memory to create table.");
    Table small(MakeSettings(5));  // what is left still serves a table that fits in it

    // A growth counts the other tables as well as the array it still holds:
    // 5 -> 11 slots needs 16 besides the 11 of the first table.
    InsertAll(small, {"a", "f", "k", "b"});
    EXPECT_EQ(ErrorOf([&] { small.Insert("p", nullptr); }),
              "NoMemory: Insufficient memory to grow table.");
    first.reset();
    EXPECT_EQ(GetSlotMemoryInUse(), start + 5 * SlotSize);
    EXPECT_EQ(ErrorOf([&] { small.Insert("p", nullptr); }), "no error");
    EXPECT_EQ(GetSlotMemoryInUse(), start + 11 * SlotSize) << "the old array is given back";
    EXPECT_EQ(ErrorOf([] { Table second(MakeSettings(5)); }), "no error");
  }
  EXPECT_EQ(GetSlotMemoryInUse(), start);
}

// The distribution test builds its tables on a worker thread while the page may
// build one. A check of each table on its own lets both in at once every run; a
// reservation that reads the account and adds to it in two steps lets them in
// now and then (about one run in three here), and unguarded updates lose bytes.
TEST(OAHashTable, TablesBuiltOnSeveralThreadsShareTheLimit) {
  const std::size_t start = GetSlotMemoryInUse();
  SlotMemoryLimit limit(start + 16 * SlotSize);  // room for one table of 11 slots at a time
  std::atomic<int> live{0}, mostLive{0}, built{0};
  std::atomic<bool> go{false};
  auto run = [&] {
    while (!go.load()) {
    }
    for (int i = 0; i < 200000; ++i) {
      try {
        Table t(MakeSettings(10));
        const int now = ++live;
        int most = mostLive.load();
        while (now > most && !mostLive.compare_exchange_weak(most, now)) {
        }
        ++built;
        --live;
      } catch (const OAHashTableException &) {
      }
    }
  };
  std::thread a(run), b(run);
  go = true;
  a.join();
  b.join();
  EXPECT_EQ(mostLive.load(), 1);
  EXPECT_GT(built.load(), 0);
  EXPECT_EQ(GetSlotMemoryInUse(), start);
}

TEST(OAHashTable, GrowthBeyondTheLargestSizeIsRefused) {
  Table t(MakeSettings(5, SimpleHash, nullptr, 0.2, 1e10));
  t.Insert("a", nullptr);
  EXPECT_EQ(ErrorOf([&] { t.Insert("b", nullptr); }),
            "NoMemory: Insufficient memory to grow table.");
  EXPECT_EQ(Slots(t), "2: a (1)");
  EXPECT_EQ(Stats(t), "size 5, count 1, probes 1, expansions 0");
}

// With maximum load 0.1 and growth 1.1, inserting c into the 11-slot table
// {a, b} grows to 13, and re-inserting b grows again, to 17, while 11 and 13
// are held. A failure at either depth must hand back the table as it was.
TEST(OAHashTable, FailedNestedGrowthLeavesTheTableAsItWas) {
  const struct {
    const char *Name;
    std::size_t Limit;
  } cases[] = {
      {"outer growth fails", (11 + 13) * SlotSize - 1},
      {"nested growth fails", (11 + 13 + 17) * SlotSize - 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Table t(MakeSettings(5, SimpleHash, nullptr, 0.1, 1.1));
    InsertAll(t, {"a", "b"});
    ASSERT_EQ(Stats(t), "size 11, count 2, probes 3, expansions 2");
    const std::string before = Slots(t);
    {
      SlotMemoryLimit limit(c.Limit);
      EXPECT_EQ(ErrorOf([&] { t.Insert("c", nullptr); }),
                "NoMemory: Insufficient memory to grow table.");
    }
    EXPECT_EQ(Slots(t), before);
    const OAHTCounters s = t.GetStats();
    EXPECT_EQ(s.TableSize, 11u);
    EXPECT_EQ(s.Count, 2u);
    EXPECT_EQ(s.Expansions, 2u);
    EXPECT_EQ(ErrorOf([&] {
                t.Find("a");
                t.Find("b");
              }),
              "no error");
    EXPECT_EQ(ErrorOf([&] { t.Find("c"); }), "KeyNotFound: Item not found in table.");

    // With the limit back the same insert works as in an untouched table.
    t.Insert("c", nullptr);
    EXPECT_EQ(Slots(t), "12: a (1), 13: b (1), 14: c (1)");
    EXPECT_EQ(t.GetStats().TableSize, 17u);
    EXPECT_EQ(t.GetStats().Expansions, 4u);
  }
}

// Below a maximum load of about 1 / the largest size no array ever holds the
// keys: each re-insertion grows again, nested, and five keys filled memory to
// its limit before the growth failed. A barely larger factor makes as many
// growths of small arrays, for minutes. The insert that cannot end must fail
// before its first growth, the table as it was.
TEST(OAHashTable, GrowthThatCannotEndFailsBeforeGrowing) {
  struct Growths final : OAHTObserver {
    int Started = 0;
    void GrowthStarted(std::uint32_t, std::uint32_t) noexcept override { ++Started; }
  };
  const struct {
    const char *Name;
    double Growth;
  } cases[] = {{"growth 2", 2.0}, {"growth barely above 1", std::nextafter(1.0, 2.0)}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    SlotMemoryLimit limit(std::size_t{1} << 20);
    Table t(MakeSettings(5, SimpleHash, nullptr, 1e-300, c.Growth));
    Growths growths;
    t.SetObserver(&growths);
    std::string refused;
    std::string before;
    for (const char *key : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m"}) {
      before = Slots(t);
      growths.Started = 0;
      refused = ErrorOf([&] { t.Insert(key, nullptr); });
      if (refused != "no error") break;
    }
    EXPECT_EQ(refused, "NoMemory: Insufficient memory to grow table.");
    EXPECT_EQ(growths.Started, 0);
    EXPECT_EQ(Slots(t), before);
    t.SetObserver(nullptr);
  }
}

// A load factor no table reaches, with a growth factor barely above 1: every
// re-insertion grows again, so each key doubles the growths of the next insert
// (and the window froze after a dozen keys). The insert whose nested growths
// would allocate more than 64 times its first growth's slots (or 64 times
// 262,144 for a small table) is refused, the table as it was.
TEST(OAHashTable, AnInsertOfEndlessNestedGrowthsIsRefused) {
  Table t(MakeSettings(5, SimpleHash, nullptr, 1e-300, 1.0000000001));
  const std::string keys = "abcdefghijklmnopqrstuvwxyz";
  std::size_t added = 0;
  std::string error = "no error";
  for (; added < keys.size(); ++added) {
    const std::string before = Slots(t);
    const OAHTCounters counters = t.GetStats();
    error = ErrorOf([&] { t.Insert(keys.substr(added, 1).c_str(), nullptr); });
    if (error == "no error") continue;
    EXPECT_EQ(Slots(t), before);
    EXPECT_EQ(t.GetStats().TableSize, counters.TableSize);
    EXPECT_EQ(t.GetStats().Count, counters.Count);
    EXPECT_EQ(t.GetStats().Expansions, counters.Expansions);
    break;
  }
  EXPECT_EQ(error,
            "NoMemory: Too many growths for one insert: the growth factor is too close to 1 for "
            "the maximum load factor.");
  EXPECT_GE(added, 10u) << "the first inserts, whose growths nest, still work";
  EXPECT_EQ(t.GetStats().Count, added);
}

// Under Pack the table {a, b, c} (size 17, load above 0.1) grows while the walk
// re-inserts b. If that growth is refused the removal must still succeed and
// the walk put every key back.
TEST(OAHashTable, PackWalkFallsBackWhenItsGrowthIsRefused) {
  Table t(MakeSettings(5, SimpleHash, nullptr, 0.1, 1.1, DeletionPolicy::Pack));
  InsertAll(t, {"a", "b", "c"});
  ASSERT_EQ(Slots(t), "12: a (1), 13: b (1), 14: c (1)");
  ASSERT_EQ(Stats(t), "size 17, count 3, probes 7, expansions 4");
  {
    SlotMemoryLimit limit(17 * SlotSize);
    EXPECT_EQ(ErrorOf([&] { t.Remove("a"); }), "no error");
  }
  EXPECT_EQ(Slots(t), "13: b (1), 14: c (1)");
  EXPECT_EQ(t.GetStats().TableSize, 17u);
  EXPECT_EQ(t.GetStats().Count, 2u);
  EXPECT_EQ(ErrorOf([&] {
              t.Find("b");
              t.Find("c");
            }),
            "no error");
}

// Without a limit the same walk grows mid-way and goes on in the new array.
TEST(OAHashTable, PackWalkContinuesInTheGrownTable) {
  Table t(MakeSettings(5, SimpleHash, nullptr, 0.1, 1.1, DeletionPolicy::Pack));
  InsertAll(t, {"a", "b", "c"});
  t.Remove("a");
  EXPECT_GT(t.GetStats().Expansions, 4u);
  EXPECT_EQ(t.GetStats().Count, 2u);
  EXPECT_EQ(ErrorOf([&] {
              t.Find("b");
              t.Find("c");
            }),
            "no error");
  EXPECT_EQ(ErrorOf([&] { t.Find("a"); }), "KeyNotFound: Item not found in table.");
}

// An integer growth threshold that strays from the double test by one count
// grows a table one key early or late, on exactly these edges.
TEST(OAHashTable, GrowthCountDecidesAsTheLoadTestAtItsEdges) {
  const std::uint32_t sizes[] = {3, 5, 11, 101, 1000003, 16801801, 4294967291u};
  const double loads[] = {1.0,
                          std::nextafter(1.0, 0.0),
                          0.8,
                          0.7,
                          0.5,
                          std::nextafter(0.5, 0.0),
                          std::nextafter(0.5, 1.0),
                          1.0 / 3.0,
                          0.1,
                          1e-12};
  for (const std::uint32_t size : sizes) {
    for (const double load : loads) {
      SCOPED_TRACE("size " + std::to_string(size) + ", load " + std::to_string(load));
      const std::uint32_t at = GrowthCount(size, load);
      ASSERT_LE(at, size);
      const std::uint64_t from = at < 3 ? 0 : at - 3;
      for (std::uint64_t c = from; c <= std::min<std::uint64_t>(size, at + 3ull); ++c) {
        const bool grows =
            (static_cast<double>(c) + 1.0) / static_cast<double>(size) > load;
        EXPECT_EQ(grows, c >= at) << "count " << c;
      }
    }
  }
}

// The rule through a table: a load exactly at the maximum stays.
TEST(OAHashTable, GrowsOnlyAboveTheMaximumLoad) {
  Table t(MakeSettings(5, SimpleHash, nullptr, 0.8));
  for (const char *k : {"a", "b", "c", "d"}) {
    EXPECT_FALSE(t.WouldGrow()) << k;
    t.Insert(k, nullptr);
  }
  EXPECT_TRUE(t.WouldGrow());
  t.Insert("e", nullptr);
  EXPECT_EQ(Stats(t), "size 11, count 5, probes 9, expansions 1");
  EXPECT_FALSE(t.WouldGrow());  // the threshold follows the new size
}

// A prepared key whose home outlived a growth, or was taken from the wrong
// size, would land a key where its searches never look.
TEST(OAHashTable, PreparedKeysDoWhatTheirTextsDo) {
  struct Case {
    const char *Name;
    HashFunction Secondary;
    bool Quadratic, RobinHood;
    double MaxLoad;
  };
  const Case cases[] = {{"linear", nullptr, false, false, 0.8},
                        {"double", DJB1Hash, false, false, 0.8},
                        {"quadratic", nullptr, true, false, 0.5},
                        {"robin hood", nullptr, false, true, 0.9}};
  std::vector<std::string> keys;
  for (int i = 0; i < 60; ++i) keys.push_back("key" + std::to_string(i * 7));
  keys.push_back(std::string(40, 'x'));  // cut to 31 characters
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Settings s = MakeSettings(5, FNVHash, c.Secondary, c.MaxLoad);
    s.QuadraticProbing = c.Quadratic;
    s.RobinHood = c.RobinHood;
    Table plain(s), prepared(s);
    constexpr std::size_t ahead = 4;  // far enough that growths come between
    std::vector<OAHTKey> ready(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
      plain.Insert(keys[k].c_str(), nullptr);
      if (k == 0)
        for (std::size_t j = 0; j < ahead && j < keys.size(); ++j)
          prepared.Prepare(keys[j].c_str(), ready[j]);
      prepared.Insert(ready[k], nullptr);
      if (k + ahead < keys.size()) prepared.Prepare(keys[k + ahead].c_str(), ready[k + ahead]);
    }
    EXPECT_GT(prepared.GetStats().Expansions, 2u);
    EXPECT_EQ(Stats(prepared), Stats(plain));
    EXPECT_EQ(Slots(prepared), Slots(plain));
    for (const std::string &k : keys) {
      OAHTKey key;
      prepared.Prepare(k.c_str(), key);
      EXPECT_EQ(&prepared.Find(key), &prepared.Find(k.c_str()));
      plain.Find(k.c_str());
      plain.Find(k.c_str());
    }
    EXPECT_EQ(Stats(prepared), Stats(plain));
    EXPECT_EQ(Slots(prepared), Slots(plain));  // each hit wrote its count
    OAHTKey duplicate;
    prepared.Prepare(keys[3].c_str(), duplicate);
    EXPECT_EQ(ErrorOf([&] { prepared.Insert(duplicate, nullptr); }),
              "DuplicateKey: The key already exists.");
  }
}

// Prepare must not throw for a key the primary function rejects; the insert
// then fails as the plain one does, and the table is as it was.
TEST(OAHashTable, PreparedKeyThatThePrimaryRejectsFailsAtItsInsert) {
  Table t(MakeSettings(5, ReflexiveHash));
  OAHTKey bad;
  t.Prepare("apple", bad);
  EXPECT_THROW(t.Insert(bad, nullptr), ConversionError);
  EXPECT_EQ(Stats(t), "size 5, count 0, probes 0, expansions 0");
  OAHTKey good;
  t.Prepare("7", good);
  t.Insert(good, nullptr);
  EXPECT_EQ(Slots(t), "2: 7 (1)");
}

}  // namespace
