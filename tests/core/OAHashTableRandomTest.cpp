// Random mixes of Insert, Remove, Find and Clear checked against std::map after
// every operation. Small maximum loads with growth factors near 1 make growth,
// nested growth and growth inside a Pack walk frequent; constant hashers pile
// every key into one cluster that wraps around the end of the array.

#include "core/OAHashTable.h"
#include "tests/core/TableTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Table = OAHashTable<char *>;

struct Config {
  const char *Name;
  HashFunction Primary;
  HashFunction Secondary;
  double MaxLoad;
  double Growth;
};

std::vector<char *> Freed;
void RecordFree(char *Data) { Freed.push_back(Data); }

std::vector<std::string> KeyPool() {
  std::vector<std::string> keys;
  for (int i = 0; i < 60; ++i) keys.push_back(std::string("k").append(std::to_string(i)));
  // Anagrams collide under the additive hashes.
  for (const char *k : {"abc", "acb", "bac", "bca", "cab", "cba", "ab", "ba", "a", "b"})
    keys.push_back(k);
  // Long keys: the first two share their first 31 characters and are one key
  // to the table; the others differ only in the 31st.
  const std::string base = "abcdefghijklmnopqrstuvwxyz0123";
  keys.push_back(base + "4-first-tail");
  keys.push_back(base + "4-second-tail");
  keys.push_back(base + "5");
  keys.push_back(base + "6 and more");
  return keys;
}

std::string Cut(const std::string &Key) { return Key.substr(0, MAX_KEYLEN - 1); }

class Checker {
 public:
  Checker(const Config &c, const Table &t) : C(c), T(t) {}

  // The table's stored keys and data against the model, plus its invariants.
  void Check(const std::map<std::string, char *> &Model) const {
    const OAHTCounters s = T.GetStats();
    const OAHTSlot<char *> *slots = T.GetTable();
    ASSERT_EQ(s.Count, Model.size());
    std::map<std::string, char *> stored;
    std::uint32_t occupied = 0;
    for (std::uint32_t i = 0; i < s.TableSize; ++i) {
      if (slots[i].State != OAHTSlotState::Occupied) continue;
      ++occupied;
      ASSERT_TRUE(stored.emplace(slots[i].Key, slots[i].Data).second)
          << "stored twice: " << slots[i].Key;
      ASSERT_TRUE(Reachable(slots, s.TableSize, i))
          << "unreachable: " << slots[i].Key << " in slot " << i;
    }
    ASSERT_EQ(occupied, s.Count);
    ASSERT_EQ(stored, Model);
  }

 private:
  // Walks the key's probe sequence from its home slot to slot Index without
  // crossing an Unoccupied slot.
  bool Reachable(const OAHTSlot<char *> *Slots, std::uint32_t Size, std::uint32_t Index) const {
    const char *key = Slots[Index].Key;
    std::uint32_t i = C.Primary(key, Size);
    const std::uint32_t step = C.Secondary ? C.Secondary(key, Size - 1) + 1 : 1;
    for (std::uint32_t walked = 0; walked < Size; ++walked) {
      if (i == Index) return true;
      if (Slots[i].State == OAHTSlotState::Unoccupied) return false;
      i = static_cast<std::uint32_t>((static_cast<std::uint64_t>(i) + step) % Size);
    }
    return false;
  }

  const Config &C;
  const Table &T;
};

struct Outcome {
  std::uint32_t Growths = 0;
  std::uint32_t NestedGrowths = 0;  // inserts that grew more than once
  std::uint32_t PackWalkGrowths = 0;
};

// One episode: a fresh table from size 5 and a mix that leans to inserts, so
// most operations run while the table is still growing.
void RunMix(const Config &C, DeletionPolicy Policy, std::uint64_t Seed, int Operations,
            Outcome &Out) {
  std::vector<std::string> pool = KeyPool();
  Table t(OAHTSettings<char *>(5, C.Primary, C.Secondary, C.MaxLoad, C.Growth, Policy, RecordFree));
  const Checker checker(C, t);
  std::map<std::string, char *> model;  // cut key -> data
  Rng rng{Seed};

  for (int op = 0; op < Operations; ++op) {
    std::string &key = pool[rng.Next(static_cast<std::uint32_t>(pool.size()))];
    const std::string cut = Cut(key);
    const bool present = model.count(cut) != 0;
    const std::uint32_t roll = rng.Next(100);
    const std::uint32_t expansionsBefore = t.GetStats().Expansions;
    Freed.clear();
    std::vector<char *> expectFreed;

    if (roll < 55) {
      SCOPED_TRACE("op " + std::to_string(op) + ": insert " + key);
      bool duplicate = false;
      try {
        t.Insert(key.c_str(), key.data());
      } catch (const OAHashTableException &e) {
        ASSERT_EQ(e.code(), OAHTErrorCode::DuplicateKey) << e.what();
        duplicate = true;
      }
      ASSERT_EQ(duplicate, present);
      if (!present) model[cut] = key.data();
      const std::uint32_t grown = t.GetStats().Expansions - expansionsBefore;
      Out.Growths += grown;
      if (grown > 1) ++Out.NestedGrowths;
    } else if (roll < 80) {
      SCOPED_TRACE("op " + std::to_string(op) + ": remove " + key);
      bool missing = false;
      try {
        t.Remove(key.c_str());
      } catch (const OAHashTableException &e) {
        ASSERT_EQ(e.code(), OAHTErrorCode::KeyNotFound) << e.what();
        missing = true;
      }
      ASSERT_EQ(missing, !present);
      if (present) {
        expectFreed.push_back(model[cut]);
        model.erase(cut);
      }
      const std::uint32_t grown = t.GetStats().Expansions - expansionsBefore;
      Out.Growths += grown;
      if (grown > 0) ++Out.PackWalkGrowths;
    } else if (roll < 99) {
      SCOPED_TRACE("op " + std::to_string(op) + ": find " + key);
      try {
        char *data = t.Find(key.c_str());
        ASSERT_TRUE(present);
        ASSERT_EQ(data, model[cut]);
      } catch (const OAHashTableException &e) {
        ASSERT_EQ(e.code(), OAHTErrorCode::KeyNotFound) << e.what();
        ASSERT_FALSE(present);
      }
    } else {
      SCOPED_TRACE("op " + std::to_string(op) + ": clear");
      for (const auto &[k, data] : model) expectFreed.push_back(data);
      t.Clear();
      model.clear();
    }

    std::sort(Freed.begin(), Freed.end());
    std::sort(expectFreed.begin(), expectFreed.end());
    ASSERT_EQ(Freed, expectFreed) << "op " << op;
    SCOPED_TRACE("after op " + std::to_string(op));
    checker.Check(model);
    if (testing::Test::HasFatalFailure()) return;
  }
  // Whatever the mix, every key left is found with its data.
  for (const auto &[k, data] : model) EXPECT_EQ(t.Find(k.c_str()), data) << k;
}

const Config Configs[] = {
    // Growth on almost every insert, nesting while re-inserting; at 0.05 the
    // load stays above the maximum long enough for a Pack walk to grow.
    {"Simple, linear, load 0.1, growth 1.1", SimpleHash, nullptr, 0.1, 1.1},
    {"Simple/DJB1, load 0.1, growth 1.1", SimpleHash, DJB1Hash, 0.1, 1.1},
    {"Simple, linear, load 0.05, growth 1.01", SimpleHash, nullptr, 0.05, 1.01},
    {"FNV/DJB2, load 0.05, growth 1.01", FNVHash, DJB2Hash, 0.05, 1.01},
    // Dense tables: long clusters and tombstone chains, full sequences.
    {"FNV, linear, load 1.0, growth 1.05", FNVHash, nullptr, 1.0, 1.05},
    {"FNV/SF, load 1.0, growth 1.05", FNVHash, SFHash, 1.0, 1.05},
    {"K&R, linear, load 0.5, growth 1.01", KRHash, nullptr, 0.5, 1.01},
    {"K&R/Knuth, load 0.5, growth 1.01", KRHash, DEKHash, 0.5, 1.01},
    // Every key has home 1: one cluster across the end of the array.
    {"Constant, linear, load 0.9, growth 1.1", ConstantHash, nullptr, 0.9, 1.1},
    {"Constant, linear, load 0.05, growth 1.01", ConstantHash, nullptr, 0.05, 1.01},
    {"Constant/K&R, load 0.9, growth 1.1", ConstantHash, KRHash, 0.9, 1.1},
    // Every key has step 2.
    {"Simple/Constant, load 1.0, growth 1.5", SimpleHash, ConstantHash, 1.0, 1.5},
};

TEST(OAHashTableRandom, AgreesWithAStandardMap) {
  Outcome total;
  for (const Config &c : Configs) {
    for (DeletionPolicy policy : {DeletionPolicy::Mark, DeletionPolicy::Pack}) {
      for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(std::string(c.Name) + (policy == DeletionPolicy::Mark ? ", Mark" : ", Pack") +
                     ", seed " + std::to_string(seed));
        RunMix(c, policy, seed, 300, total);
        if (HasFatalFailure()) return;
      }
    }
  }
  // The mixes must actually reach the paths they are meant to cover.
  EXPECT_GT(total.Growths, 0u);
  EXPECT_GT(total.NestedGrowths, 0u);
  EXPECT_GT(total.PackWalkGrowths, 0u);
}

}  // namespace
