// The table's read-only probe path against what its operations do. On random
// tables, for present and absent keys, the path must be exactly the walk a Find
// counts, end where Find ends, name the slot an Insert takes, and change
// nothing. Adversarial hashers pile keys into clusters that wrap around the
// end of the array and, under Mark, into long tombstone chains.

#include "core/OAHashTable.h"
#include "tests/core/TableTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using Table = OAHashTable<char *>;
using Settings = OAHTSettings<char *>;

std::uint32_t ModThree(const char *Key, std::uint32_t Size) { return FNVHash(Key, Size) % 3; }

// Everything a read-only query must leave alone: the counters and every byte
// of the slot array (keys, states and Probes fields).
struct Snapshot {
  OAHTCounters Counters;
  std::vector<unsigned char> Bytes;

  explicit Snapshot(const Table &T) : Counters(T.GetStats()) {
    const auto *first = reinterpret_cast<const unsigned char *>(T.GetTable());
    Bytes.assign(first, first + Counters.TableSize * sizeof(OAHTSlot<char *>));
  }
  bool operator==(const Snapshot &O) const {
    const OAHTCounters &a = Counters, &b = O.Counters;
    return a.Count == b.Count && a.TableSize == b.TableSize && a.Probes == b.Probes &&
           a.Expansions == b.Expansions && Bytes == O.Bytes;
  }
};

std::vector<std::string> KeyPool() {
  std::vector<std::string> keys;
  for (int i = 0; i < 40; ++i) keys.push_back(std::string("k").append(std::to_string(i)));
  // One key to the table, and one that differs only in its 31st character.
  const std::string base(30, 'x');
  keys.push_back(base + "1-first-tail");
  keys.push_back(base + "1-second-tail");
  keys.push_back(base + "2");
  return keys;
}

// How often each kind of end was met, so the mixes are seen to reach them.
struct Reached {
  int Key = 0, Empty = 0, Home = 0, InsertIntoTombstone = 0, Wrapped = 0;
};

struct Case {
  const char *Name;
  HashFunction Primary, Secondary;
};

// The path of one key checked against a Find of it, then, for an absent key
// whose insert will not grow the table, against that Insert. Model holds the
// cut keys the table holds.
void CheckKey(Table &T, const Case &C, const std::string &Key, std::set<std::string> &Model,
              Reached &Seen) {
  const Snapshot before(T);
  const OAHTProbePath path = T.ProbePath(Key.c_str());
  ASSERT_TRUE(Snapshot(T) == before) << "the query changed the table";

  const std::uint32_t size = before.Counters.TableSize;
  const std::string cut = Key.substr(0, MAX_KEYLEN - 1);
  // The key's own sequence, from its hashes and nothing else.
  const std::uint64_t home = C.Primary(cut.c_str(), size);
  const std::uint64_t step = C.Secondary ? C.Secondary(cut.c_str(), size - 1) + 1 : 1;
  ASSERT_FALSE(path.Slots.empty());
  for (std::size_t j = 0; j < path.Slots.size(); ++j) {
    ASSERT_EQ(path.Slots[j], (home + j * step) % size) << "probe " << j;
    if (j > 0 && path.Slots[j] < path.Slots[j - 1]) ++Seen.Wrapped;
  }

  const std::uint64_t probesBefore = before.Counters.Probes;
  const OAHTSlot<char *> *slots = T.GetTable();
  char **found = nullptr;
  try {
    found = &T.Find(Key.c_str());
  } catch (const OAHashTableException &e) {
    ASSERT_EQ(e.code(), OAHTErrorCode::KeyNotFound);
  }
  const std::uint64_t examined = T.GetStats().Probes - probesBefore;
  EXPECT_EQ(path.Slots.size(), examined) << "the path is not the walk Find counts";

  ASSERT_EQ(found != nullptr, Model.count(cut) != 0);
  if (found != nullptr) {
    ++Seen.Key;
    ASSERT_EQ(path.End, OAHTProbeEnd::Key);
    EXPECT_EQ(found, &slots[*path.EndSlot()].Data) << "Find returned another slot";
    EXPECT_FALSE(path.InsertSlot.has_value());
    return;
  }
  ASSERT_NE(path.End, OAHTProbeEnd::Key) << "the path found a key Find did not";
  if (path.End == OAHTProbeEnd::Empty) {
    ++Seen.Empty;
    EXPECT_EQ(slots[path.Slots.back()].State, OAHTSlotState::Unoccupied);
    ASSERT_TRUE(path.InsertSlot.has_value());
    // Find records its count in the slot an insert would take.
    EXPECT_EQ(slots[*path.InsertSlot].Probes, static_cast<std::int32_t>(examined));
  } else {
    ++Seen.Home;
    EXPECT_EQ(path.Slots.size(), size) << "came home before visiting every slot";
    EXPECT_FALSE(path.EndSlot().has_value());
  }

  const OAHTCounters c = T.GetStats();
  if (static_cast<double>(c.Count + 1) / c.TableSize > 1.0) return;  // the insert would grow
  ASSERT_TRUE(path.InsertSlot.has_value()) << "a table below full has a free slot on every path";
  if (slots[*path.InsertSlot].State == OAHTSlotState::Deleted) ++Seen.InsertIntoTombstone;
  T.Insert(Key.c_str(), nullptr);
  Model.insert(cut);
  ASSERT_EQ(T.GetStats().TableSize, size);
  EXPECT_EQ(T.GetStats().Probes - c.Probes, examined) << "Insert walked another path";
  const OAHTSlot<char *> &taken = T.GetTable()[*path.InsertSlot];
  EXPECT_EQ(taken.State, OAHTSlotState::Occupied);
  EXPECT_STREQ(taken.Key, cut.c_str()) << "Insert took another slot";
}

TEST(OAHashTableProbePath, IsTheWalkTheTableCounts) {
  const Case cases[] = {
      {"FNV, linear", FNVHash, nullptr},
      {"FNV/SF, double", FNVHash, SFHash},
      // Every key at home 1: one cluster that wraps around the end.
      {"Constant, linear", ConstantHash, nullptr},
      // Home 1 and step 2 for every key: one chain through the whole table.
      {"Constant/Constant, double", ConstantHash, ConstantHash},
      {"mod 3, linear", ModThree, nullptr},
      {"FNV/mod 3, double", FNVHash, ModThree},
  };
  Reached seen;
  const std::vector<std::string> pool = KeyPool();
  for (const Case &c : cases) {
    for (DeletionPolicy policy : {DeletionPolicy::Mark, DeletionPolicy::Pack}) {
      for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(std::string(c.Name) + (policy == DeletionPolicy::Mark ? ", Mark" : ", Pack") +
                     ", seed " + std::to_string(seed));
        // Full load allowed: tables fill up, and only a full one grows.
        Table t(Settings(11, c.Primary, c.Secondary, 1.0, 1.3, policy, nullptr));
        std::set<std::string> model;  // cut keys
        Rng rng{seed};
        for (int op = 0; op < 400; ++op) {
          const std::string &key = pool[rng.Next(static_cast<std::uint32_t>(pool.size()))];
          SCOPED_TRACE("op " + std::to_string(op) + ": " + key);
          const std::string cut = key.substr(0, MAX_KEYLEN - 1);
          const bool present = model.count(cut) != 0;
          CheckKey(t, c, key, model, seen);
          if (HasFatalFailure()) return;
          // Under half of the present keys stay: tombstones pile up under Mark.
          if (present && rng.Next(100) < 45) {
            t.Remove(key.c_str());
            model.erase(cut);
          } else if (model.count(cut) == 0 && rng.Next(100) < 50) {
            t.Insert(key.c_str(), nullptr);  // may grow
            model.insert(cut);
          }
        }
      }
    }
  }
  // The mixes must reach every end and the paths the adversaries are for.
  EXPECT_GT(seen.Key, 0);
  EXPECT_GT(seen.Empty, 0);
  EXPECT_GT(seen.Home, 0);
  EXPECT_GT(seen.InsertIntoTombstone, 0);
  EXPECT_GT(seen.Wrapped, 0);
}

// Written out: every slot but one is a tombstone, so a search for an absent
// key walks the whole table and comes back home; an insert takes the first
// tombstone. Find adds the five probes and records no count.
TEST(OAHashTableProbePath, WithoutAnEmptySlotEndsAtHomeAndInsertsAtTheFirstTombstone) {
  Table t(Settings(5, SimpleHash, nullptr, 0.8, 2.0, DeletionPolicy::Mark, nullptr));
  for (const char *k : {"a", "f", "k", "b"}) t.Insert(k, nullptr);
  for (const char *k : {"a", "f", "k", "b"}) t.Remove(k);
  t.Insert("e", nullptr);  // slots: 0 ~b, 1 e, 2 ~a, 3 ~f, 4 ~k

  const OAHTProbePath absent = t.ProbePath("z");  // 'z' % 5 = 2
  EXPECT_EQ(absent.Slots, (std::vector<std::uint32_t>{2, 3, 4, 0, 1}));
  EXPECT_EQ(absent.End, OAHTProbeEnd::Home);
  EXPECT_EQ(absent.InsertSlot, 2u);

  const OAHTProbePath present = t.ProbePath("e");  // 'e' % 5 = 1
  EXPECT_EQ(present.Slots, std::vector<std::uint32_t>{1});
  EXPECT_EQ(present.End, OAHTProbeEnd::Key);
  EXPECT_EQ(present.EndSlot(), 1u);
  EXPECT_FALSE(present.InsertSlot.has_value());
}

// A query that skipped the cut would hash and compare the whole text: the
// long key would not be found, and its 31-character prefix would.
TEST(OAHashTableProbePath, CutsTheKeyLikeEveryOperation) {
  Table t(Settings(11, DEKHash, nullptr, 0.8, 2.0, DeletionPolicy::Mark, nullptr));
  const std::string prefix = "abcdefghijklmnopqrstuvwxyz01234";
  t.Insert((prefix + "5 and a long tail").c_str(), nullptr);
  const std::uint32_t slot = DEKHash(prefix.c_str(), 11);
  EXPECT_EQ(t.ProbePath((prefix + "6").c_str()).EndSlot(), slot);
  EXPECT_EQ(t.ProbePath(prefix.c_str()).End, OAHTProbeEnd::Key);
  EXPECT_NE(t.ProbePath(prefix.substr(0, 30).c_str()).End, OAHTProbeEnd::Key);
}

}  // namespace
