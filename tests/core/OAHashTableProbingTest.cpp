// Quadratic probing and Robin Hood insertion. Tables are shown as in
// OAHashTableTest: "2: a (1)" is slot 2 holding a with probe count 1, "~a" the
// same after removal under Mark. SimpleHash on one-letter keys puts a key's home
// at its character code mod the size.

#include "core/OAHashTable.h"
#include "tests/core/TableTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Table = OAHashTable<char *>;
using Settings = OAHTSettings<char *>;

enum class Probing { Linear, Double, Quadratic };

const char *Name(Probing P) {
  return P == Probing::Linear ? "linear" : P == Probing::Double ? "double" : "quadratic";
}

Settings Make(std::int32_t Size, HashFunction Primary, Probing P, bool RobinHood,
              double MaxLoad = 0.8, double Growth = 2.0,
              DeletionPolicy Policy = DeletionPolicy::Mark,
              HashFunction Secondary = DJB1Hash) {
  Settings s(Size, Primary, P == Probing::Double ? Secondary : nullptr, MaxLoad, Growth, Policy,
             nullptr);
  s.QuadraticProbing = P == Probing::Quadratic;
  s.RobinHood = RobinHood;
  return s;
}

// The 1-based place of Slot on Key's own sequence; 0 when it is not on it.
std::uint32_t PositionOn(const Table &T, const char *Key, std::uint32_t Slot) {
  const Settings &s = T.GetSettings();
  ProbeSequence q = ProbeSequence::Of(Key, T.GetStats().TableSize, s.PrimaryHashFunc,
                                      s.SecondaryHashFunc, s.QuadraticProbing);
  do {
    if (q.Slot() == Slot) return q.Position();
  } while (q.Next());
  return 0;
}

std::uint32_t TrapHash(const char *Key, std::uint32_t Size) {
  // Distinct homes in 7 slots; one home for every key in 11.
  return Size == 11 ? 0 : static_cast<unsigned char>(Key[0]) % Size;
}

const std::string NoSlotQuadratic =
    "No free slot on the key's probe sequence (quadratic probing reaches only half the slots).";

// Quadratic probing reaches (size + 1) / 2 slots: a key past them must fail with
// its own message and leave everything, the probe counter included, as it was.
TEST(QuadraticProbing, FailsAfterHalfThePrimeCollidesAndLeavesTheTable) {
  for (const bool robin : {false, true}) {
    SCOPED_TRACE(robin ? "Robin Hood" : "plain");
    // Pack asked for: quadratic probing removes under Mark.
    Table t(Make(11, ConstantHash, Probing::Quadratic, robin, 1.0, 2.0, DeletionPolicy::Pack));
    EXPECT_EQ(t.GetSettings().Policy, DeletionPolicy::Mark);
    EXPECT_EQ(t.GetStats().SecondaryHashFunc, nullptr);
    const char *keys[] = {"a", "b", "c", "d", "e", "f"};
    for (const char *k : keys) t.Insert(k, nullptr);
    // Home 1, then 1 + 1, 1 + 4, 1 + 9, 1 + 16, 1 + 25 mod 11.
    const OAHTProbePath path = t.ProbePath("g");
    EXPECT_EQ(path.Slots, (std::vector<std::uint32_t>{1, 2, 5, 10, 6, 4}));
    EXPECT_EQ(path.End, OAHTProbeEnd::Home);
    EXPECT_FALSE(path.InsertSlot.has_value());
    const std::string before = Slots(t), stats = Stats(t);
    EXPECT_EQ(stats, "size 11, count 6, probes 21, expansions 0");
    try {
      t.Insert("g", nullptr);
      ADD_FAILURE() << "the seventh key went in";
    } catch (const OAHashTableException &e) {
      EXPECT_EQ(e.code(), OAHTErrorCode::NoFreeSlot);
      EXPECT_EQ(e.what(), NoSlotQuadratic);
    }
    EXPECT_EQ(Slots(t), before);
    EXPECT_EQ(Stats(t), stats);
    // Mark: a deleted slot on the sequence takes the key.
    t.Remove("c");
    EXPECT_EQ(Slots(t), "1: a (1), 2: b (2), 4: f (6), 5: ~c (3), 6: e (5), 10: d (4)");
    t.Insert("g", nullptr);
    EXPECT_EQ(t.Find("g"), nullptr);
    EXPECT_EQ(PositionOn(t, "g", 5), 3u);
  }
}

// An insert that grows the table and then finds no free slot hands the smaller
// table back: keeping the growth would report a failure that changed things.
TEST(QuadraticProbing, AFailureAfterAGrowthHandsTheOldTableBack) {
  Table t(Make(7, TrapHash, Probing::Quadratic, false, 0.9, 1.5));
  for (const char *k : {"a", "b", "c", "d", "e", "f"}) t.Insert(k, nullptr);
  const std::string before = Slots(t), stats = Stats(t);
  EXPECT_EQ(stats, "size 7, count 6, probes 6, expansions 0");
  // 7 / 7 > 0.9 grows to 11, where all seven share home 0 and six slots.
  EXPECT_THROW(t.Insert("g", nullptr), OAHashTableException);
  EXPECT_EQ(Slots(t), before);
  EXPECT_EQ(Stats(t), stats);
  for (const char *k : {"a", "b", "c", "d", "e", "f"}) EXPECT_EQ(t.Find(k), nullptr) << k;
}

// Insert order b, a, l, w: l takes b's home-adjacent slot and w takes it again,
// b moving on each time. The probe counts' sum is plain linear probing's (9),
// the largest drops from 4 to 3.
TEST(RobinHood, DisplacedKeysGoOnAlongTheirSequence) {
  Table plain(Make(11, SimpleHash, Probing::Linear, false));
  Table robin(Make(11, SimpleHash, Probing::Linear, true));
  for (const char *k : {"b", "a", "l", "w"}) {
    plain.Insert(k, nullptr);
    robin.Insert(k, nullptr);
  }
  EXPECT_EQ(Slots(plain), "0: l (3), 1: w (4), 9: a (1), 10: b (1)");
  EXPECT_EQ(Slots(robin), "0: w (3), 1: b (3), 9: a (1), 10: l (2)");
  // b 1, a 1, l 2 + b's move 1, w 3 + b's move 1.
  EXPECT_EQ(Stats(robin), "size 11, count 4, probes 9, expansions 0");

  // Find stops at a key nearer its home than the search has come.
  Table stop(Make(11, SimpleHash, Probing::Linear, true));
  for (const char *k : {"a", "b", "c"}) stop.Insert(k, nullptr);
  const OAHTProbePath path = stop.ProbePath("l");
  EXPECT_EQ(path.Slots, (std::vector<std::uint32_t>{9, 10}));
  EXPECT_EQ(path.End, OAHTProbeEnd::Stop);
  EXPECT_EQ(path.InsertSlot, 10u);
  EXPECT_THROW(stop.Find("l"), OAHashTableException);
  EXPECT_EQ(Stats(stop), "size 11, count 3, probes 5, expansions 0");
}

// Under Mark, a key that reused a deleted slot nearer its own home than the
// removed key was would make later finds stop before keys behind it: X sits
// behind the slot of M, and C (home 1) must not take it.
TEST(RobinHood, ADeletedSlotIsReusedOnlyWhereNoKeyBehindGotFurther) {
  Table t(Make(11, SimpleHash, Probing::Linear, true));
  for (const char *k : {"B", "M", "X"}) t.Insert(k, nullptr);  // home 0 each
  t.Remove("M");
  t.Insert("C", nullptr);  // home 1
  EXPECT_EQ(Slots(t), "0: B (1), 1: ~M (2), 2: X (3), 3: C (3)");
  EXPECT_EQ(t.Find("X"), nullptr);
  // A key with home 0 gets there at position 2 and may take it.
  t.Insert("c", nullptr);
  EXPECT_EQ(Slots(t), "0: B (1), 1: c (2), 2: X (3), 3: C (3)");
}

std::uint32_t LetterHomes(const char *Key, std::uint32_t Size) {
  constexpr std::uint32_t homes[] = {4, 0, 0, 4, 2, 4, 4, 4};  // a to h
  return homes[Key[0] - 'a'] % Size;
}

// Quadratic probing reaches half the table, so Robin Hood can run out of room:
// f finds only a Deleted slot too near to take in order, and b's displacement
// of f would leave f nowhere, though b's own sequence holds an empty slot. Each
// key still goes in, on the first free slot of its sequence, and every key is
// found after (a search that still stopped early would miss b behind f).
TEST(RobinHood, UnderQuadraticProbingAKeyWithAFreeSlotAlwaysGoesIn) {
  Table t(Make(7, LetterHomes, Probing::Quadratic, true, 1.0));
  for (const char *k : {"d", "g", "c", "h", "b"}) t.Insert(k, nullptr);
  EXPECT_EQ(Slots(t), "0: c (1), 1: h (3), 4: b (3), 5: g (2), 6: d (4)");
  t.Remove("b");
  t.Remove("c");
  t.Insert("f", nullptr);  // home 4: the ~b there (3) is the only free slot
  EXPECT_EQ(Slots(t), "0: ~c (1), 1: h (3), 4: f (1), 5: g (2), 6: d (4)");
  t.Insert("c", nullptr);
  const std::uint64_t probes = t.GetStats().Probes;
  t.Insert("b", nullptr);  // home 0: 0, 1, 4, 2
  EXPECT_EQ(Slots(t), "0: c (1), 1: h (3), 2: b (4), 4: f (1), 5: g (2), 6: d (4)");
  // b's search (0, 1, 4, then on, no longer stopping: 2), and f's walk (5, 1, 6).
  EXPECT_EQ(t.GetStats().Probes, probes + 4 + 3);
  for (const char *k : {"b", "c", "d", "f", "g", "h"}) EXPECT_EQ(t.Find(k), nullptr) << k;
}

// Backward shift: each key behind the gap that is not at its home moves one
// slot back with its count less one; a home key or an empty slot ends it.
TEST(RobinHood, PackIsBackwardShiftUnderLinearProbing) {
  Table t(Make(11, SimpleHash, Probing::Linear, true, 0.8, 2.0, DeletionPolicy::Pack));
  for (const char *k : {"b", "a", "l", "w", "e"}) t.Insert(k, nullptr);  // e: home 2
  EXPECT_EQ(Slots(t), "0: w (3), 1: b (3), 2: e (1), 9: a (1), 10: l (2)");
  const std::uint64_t probes = t.GetStats().Probes;
  t.Remove("a");
  EXPECT_EQ(Slots(t), "0: b (2), 2: e (1), 9: l (1), 10: w (2)");
  // The removal's search only: the shift searches nothing.
  EXPECT_EQ(t.GetStats().Probes, probes + 1);
  EXPECT_EQ(t.GetStats().Count, 4u);
  t.Remove("e");  // at its home, with an empty slot behind it
  EXPECT_EQ(Slots(t), "0: b (2), 9: l (1), 10: w (2)");
  t.Remove("l");  // the shift wraps past the last slot
  EXPECT_EQ(Slots(t), "9: w (1), 10: b (1)");
  for (const char *k : {"w", "b"}) EXPECT_EQ(t.Find(k), nullptr) << k;
}

std::vector<std::string> KeyPool() {
  std::vector<std::string> keys;
  for (int i = 0; i < 80; ++i) keys.push_back(std::string("k").append(std::to_string(i)));
  for (const char *k : {"abc", "acb", "bac", "bca", "cab", "cba", "ab", "ba", "a", "b"})
    keys.emplace_back(k);
  return keys;
}

// Every key of the model is found, no other key is, and every occupied slot's
// count is its key's place on its own sequence.
void CheckAgainst(const Table &T, Table &Mutable, const std::map<std::string, int> &Model,
                  const std::vector<std::string> &Pool) {
  const OAHTSlot<char *> *slots = T.GetTable();
  std::map<std::string, int> stored;
  for (std::uint32_t i = 0; i < T.GetStats().TableSize; ++i) {
    if (slots[i].State != OAHTSlotState::Occupied) continue;
    stored[slots[i].Key] = 1;
    ASSERT_EQ(static_cast<std::uint32_t>(slots[i].Probes), PositionOn(T, slots[i].Key, i))
        << slots[i].Key << " in slot " << i;
  }
  ASSERT_EQ(stored, Model);
  for (const std::string &k : Pool) {
    bool found = true;
    try {
      (void)Mutable.Find(k.c_str());
    } catch (const OAHashTableException &) {
      found = false;
    }
    ASSERT_EQ(found, Model.count(k) != 0) << k;
  }
}

// Random inserts and removals under the three probings, against a plain set.
// Dense tables with Mark make deleted slots common, where a Robin Hood table
// most easily loses its order; quadratic tables near full fail inserts, which
// must leave them as they were.
struct RandomCase {
  Probing P;
  HashFunction Primary;
  double MaxLoad, Growth;
  DeletionPolicy Policy;
};

void PrintTo(const RandomCase &C, std::ostream *Os) {
  *Os << Name(C.P) << ", load " << C.MaxLoad << ", growth " << C.Growth
      << (C.Policy == DeletionPolicy::Pack ? ", Pack" : ", Mark");
}

// A case each, so that the cases run side by side and each has its own time.
class RobinHoodRandom : public testing::TestWithParam<RandomCase> {};

TEST_P(RobinHoodRandom, RandomTablesAgreeWithAPlainModel) {
  const RandomCase &c = GetParam();
  const std::vector<std::string> pool = KeyPool();
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Table t(Make(5, c.Primary, c.P, true, c.MaxLoad, c.Growth, c.Policy));
    std::map<std::string, int> model;
    Rng rng{seed};
    for (int op = 0; op < 400; ++op) {
      const std::string &key = pool[rng.Next(static_cast<std::uint32_t>(pool.size()))];
      const bool present = model.count(key) != 0;
      SCOPED_TRACE("op " + std::to_string(op) + " " + key);
      if (rng.Next(100) < 65) {
        const std::string before = Slots(t), stats = Stats(t);
        try {
          t.Insert(key.c_str(), nullptr);
          ASSERT_FALSE(present);
          model[key] = 1;
        } catch (const OAHashTableException &e) {
          if (e.code() == OAHTErrorCode::NoFreeSlot) {
            ASSERT_EQ(c.P, Probing::Quadratic) << e.what();
            ASSERT_EQ(Slots(t), before);
            ASSERT_EQ(Stats(t), stats);
          } else {
            ASSERT_EQ(e.code(), OAHTErrorCode::DuplicateKey);
            ASSERT_TRUE(present);
          }
        }
      } else {
        try {
          t.Remove(key.c_str());
          ASSERT_TRUE(present);
          model.erase(key);
        } catch (const OAHashTableException &) {
          ASSERT_FALSE(present);
        }
      }
      CheckAgainst(t, t, model, pool);
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    RobinHood, RobinHoodRandom,
    testing::Values(RandomCase{Probing::Linear, SimpleHash, 0.9, 1.3, DeletionPolicy::Mark},
                    RandomCase{Probing::Linear, FNVHash, 1.0, 1.05, DeletionPolicy::Mark},
                    RandomCase{Probing::Linear, SimpleHash, 0.9, 1.3, DeletionPolicy::Pack},
                    RandomCase{Probing::Linear, ConstantHash, 1.0, 1.1, DeletionPolicy::Pack},
                    RandomCase{Probing::Double, SimpleHash, 0.9, 1.3, DeletionPolicy::Mark},
                    RandomCase{Probing::Double, FNVHash, 1.0, 1.05, DeletionPolicy::Mark},
                    RandomCase{Probing::Quadratic, SimpleHash, 0.5, 1.3, DeletionPolicy::Mark},
                    RandomCase{Probing::Quadratic, FNVHash, 0.95, 1.05, DeletionPolicy::Mark}),
    [](const testing::TestParamInfo<RandomCase> &Info) {
      const RandomCase &c = Info.param;
      return std::to_string(Info.index) + "_" + Name(c.P) +
             (c.Policy == DeletionPolicy::Pack ? "_Pack" : "_Mark");
    });

// Under linear probing the sum of the counts does not depend on which key
// waits, so Robin Hood's equals plain probing's for the same inserts, growths
// included; its largest count is never larger.
TEST(RobinHood, LinearProbingKeepsTheSumAndLowersTheLargestCount) {
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Table plain(Make(5, FNVHash, Probing::Linear, false, 0.95, 1.2));
    Table robin(Make(5, FNVHash, Probing::Linear, true, 0.95, 1.2));
    Rng rng{seed};
    for (int i = 0; i < 300; ++i) {
      const std::string key = std::string("w").append(std::to_string(rng.Next(100000)));
      try {
        plain.Insert(key.c_str(), nullptr);
      } catch (const OAHashTableException &) {
        continue;  // a duplicate, in both
      }
      robin.Insert(key.c_str(), nullptr);
    }
    ASSERT_EQ(plain.GetStats().TableSize, robin.GetStats().TableSize);
    std::uint64_t sums[2] = {0, 0};
    std::int32_t largest[2] = {0, 0};
    for (int which = 0; which < 2; ++which) {
      const Table &t = which == 0 ? plain : robin;
      for (std::uint32_t i = 0; i < t.GetStats().TableSize; ++i) {
        const OAHTSlot<char *> &s = t.GetTable()[i];
        if (s.State != OAHTSlotState::Occupied) continue;
        sums[which] += static_cast<std::uint64_t>(s.Probes);
        largest[which] = std::max(largest[which], s.Probes);
      }
    }
    EXPECT_EQ(sums[0], sums[1]);
    EXPECT_LE(largest[1], largest[0]);
  }
}

}  // namespace
