// Inserts and finds on linear probing and double hashing take a one-walk path
// when no observer watches the table. A table with an observer takes the
// general path, so two tables fed the same random operations, one watched and
// one not, must end every operation alike: the same failure, counters and
// slots, the probe count written on each hit and miss included.

#include "core/OAHashTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Table = OAHashTable<char *>;

struct Watcher final : OAHTObserver {};

std::uint32_t ConstantHash(const char *, std::uint32_t) { return 1; }
std::uint32_t ModThree(const char *Key, std::uint32_t Size) { return FNVHash(Key, Size) % 3; }

struct Rng {
  std::uint64_t State;
  std::uint32_t Next(std::uint32_t Bound) {
    State = State * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>((State >> 33) % Bound);
  }
};

// "Code: message", or "" when the operation succeeded.
template <typename Operation>
std::string Outcome(Operation &&Do) {
  try {
    Do();
  } catch (const OAHashTableException &e) {
    return std::to_string(static_cast<int>(e.code())) + ": " + e.what();
  }
  return "";
}

void ExpectSameTables(const Table &General, const Table &Stepped) {
  const OAHTCounters a = General.GetStats(), b = Stepped.GetStats();
  ASSERT_EQ(a.Count, b.Count);
  ASSERT_EQ(a.TableSize, b.TableSize);
  ASSERT_EQ(a.Probes, b.Probes);
  ASSERT_EQ(a.Expansions, b.Expansions);
  for (std::uint32_t i = 0; i < a.TableSize; ++i) {
    const OAHTSlot<char *> &x = General.GetTable()[i], &y = Stepped.GetTable()[i];
    ASSERT_EQ(x.State, y.State) << "slot " << i;
    if (x.State == OAHTSlotState::Unoccupied) continue;  // Probes may be unwritten
    ASSERT_EQ(x.Probes, y.Probes) << "slot " << i;
    if (x.State != OAHTSlotState::Occupied) continue;
    ASSERT_STREQ(x.Key, y.Key) << "slot " << i;
    ASSERT_EQ(x.Data, y.Data) << "slot " << i;
  }
}

struct Case {
  const char *Name;
  HashFunction Primary;
  HashFunction Secondary;
  double MaxLoad;
  DeletionPolicy Policy;
};

TEST(OAHashTableStepped, AgreesWithTheGeneralPath) {
  const Case cases[] = {
      {"linear, Pack", FNVHash, nullptr, 0.7, DeletionPolicy::Pack},
      {"linear, Mark, full load", FNVHash, nullptr, 1.0, DeletionPolicy::Mark},
      {"double hashing", FNVHash, SFHash, 0.8, DeletionPolicy::Mark},
      {"double hashing, full load", ModThree, DJB2Hash, 1.0, DeletionPolicy::Mark},
      {"one cluster, Pack", ConstantHash, nullptr, 0.9, DeletionPolicy::Pack},
      {"one cluster, full load", ConstantHash, nullptr, 1.0, DeletionPolicy::Mark},
  };
  std::vector<std::string> keys;
  for (int i = 0; i < 40; ++i) keys.push_back("key" + std::to_string(i));
  keys.push_back("abcdefghijklmnopqrstuvwxyz0123456789");  // cut to 31 characters
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const OAHTSettings<char *> settings(7, c.Primary, c.Secondary, c.MaxLoad, 1.5, c.Policy,
                                        nullptr);
    Table general(settings), stepped(settings);
    Watcher watcher;
    general.SetObserver(&watcher);
    Rng rng{20260101};
    // A key prepared some operations ago: a growth since then makes its home stale.
    constexpr std::size_t None = ~std::size_t{0};
    std::size_t pending = None;
    OAHTKey prepared;
    for (int step = 0; step < 3000; ++step) {
      const std::size_t k = rng.Next(static_cast<std::uint32_t>(keys.size()));
      const char *key = keys[k].c_str();
      char *data = &keys[k][0];
      const std::uint32_t op = rng.Next(10);
      SCOPED_TRACE("step " + std::to_string(step) + ", op " + std::to_string(op) + ", " + key);
      std::string a, b;
      if (op < 4) {
        a = Outcome([&] { general.Insert(key, data); });
        b = Outcome([&] { stepped.Insert(key, data); });
      } else if (op < 7) {
        a = Outcome([&] { EXPECT_EQ(general.Find(key), data); });
        b = Outcome([&] { EXPECT_EQ(stepped.Find(key), data); });
      } else if (op < 9) {
        a = Outcome([&] { general.Remove(key); });
        b = Outcome([&] { stepped.Remove(key); });
      } else if (pending == None) {
        pending = k;
        stepped.Prepare(key, prepared);
        continue;
      } else {
        const char *p = keys[pending].c_str();
        char *pd = &keys[pending][0];
        const bool insert = rng.Next(2) == 0;
        a = Outcome([&] { insert ? general.Insert(p, pd) : void(general.Find(p)); });
        b = Outcome([&] { insert ? stepped.Insert(prepared, pd) : void(stepped.Find(prepared)); });
        pending = None;
      }
      ASSERT_EQ(a, b);
      ASSERT_NO_FATAL_FAILURE(ExpectSameTables(general, stepped));
    }
  }
}

// Counts the primary calls, and notes their count at each secondary call and
// as each insert begins (when it asks for its key's data): the order
// InsertMany promises.
struct CountedHash {
  static inline std::size_t Calls = 0;
  static inline std::vector<std::size_t> CallsAtStep;
  static inline std::vector<std::size_t> CallsAtData;
  static std::uint32_t Hash(const char *Key, std::uint32_t Size) {
    ++Calls;
    return FNVHash(Key, Size);
  }
  static std::uint32_t Step(const char *Key, std::uint32_t Size) {
    CallsAtStep.push_back(Calls);
    return SFHash(Key, Size);
  }
};

// InsertMany against one Insert per key on a twin table: the same outcome,
// probes and slots after every key, whatever path each key takes (growth,
// Robin Hood, quadratic probing, an observer, a duplicate, a stale home), and
// key k + Ahead hashed before key k goes in, its step with its home.
TEST(OAHashTableStepped, InsertManyAgreesWithInsertPerKey) {
  struct ManyCase {
    const char *Name;
    HashFunction Secondary;
    double MaxLoad;
    std::int32_t Size;
    bool Quadratic, RobinHood, Watched;
  };
  const ManyCase cases[] = {
      {"linear", nullptr, 1.0, 97, false, false, false},
      {"double hashing", CountedHash::Step, 1.0, 97, false, false, false},
      {"growing from 7 slots", SFHash, 0.6, 7, false, false, false},
      {"quadratic, keys left out", nullptr, 1.0, 31, true, false, false},
      {"Robin Hood", nullptr, 0.9, 11, false, true, false},
      {"watched", nullptr, 1.0, 97, false, false, true},
  };
  std::vector<std::string> keys;
  for (int i = 0; i < 60; ++i) keys.push_back("key" + std::to_string(i % 45 == 7 ? 3 : i));
  keys.push_back("abcdefghijklmnopqrstuvwxyz0123456789");  // cut to 31 characters
  for (const ManyCase &c : cases) {
    for (const std::size_t ahead : {std::size_t{0}, std::size_t{3}, Table::MaxInsertAhead}) {
      SCOPED_TRACE(std::string(c.Name) + ", ahead " + std::to_string(ahead));
      OAHTSettings<char *> settings(c.Size, CountedHash::Hash, c.Secondary, c.MaxLoad, 2.0,
                                    DeletionPolicy::Mark, nullptr);
      settings.QuadraticProbing = c.Quadratic;
      settings.RobinHood = c.RobinHood;
      Table each(settings), many(settings);
      Watcher watcher;
      if (c.Watched) many.SetObserver(&watcher);
      std::vector<std::string> outcomes;
      std::vector<std::uint64_t> probes;
      for (const std::string &key : keys) {
        const std::uint64_t before = each.GetStats().Probes;
        outcomes.push_back(
            Outcome([&] { each.Insert(key.c_str(), const_cast<char *>(key.c_str())); }));
        probes.push_back(each.GetStats().Probes - before);
      }
      const std::size_t stopAt = keys.size() - 5;
      std::size_t next = 0;
      std::string failure;
      CountedHash::Calls = 0;
      CountedHash::CallsAtStep.clear();
      CountedHash::CallsAtData.clear();
      const std::size_t walked = many.InsertMany(
          keys.size(), ahead, [&](std::size_t K) { return keys[K].c_str(); },
          [](const char *Key) {
            CountedHash::CallsAtData.push_back(CountedHash::Calls);
            return const_cast<char *>(Key);
          },
          [&](const OAHashTableException &e) {
            failure = std::to_string(static_cast<int>(e.code())) + ": " + e.what();
          },
          [&](std::size_t K, std::uint64_t KeyProbes) {
            EXPECT_EQ(K, next++);
            EXPECT_EQ(failure, outcomes[K]) << "key " << K;
            EXPECT_EQ(KeyProbes, probes[K]) << "key " << K;
            failure.clear();
            return K + 1 < stopAt;
          });
      EXPECT_EQ(walked, stopAt);
      if (c.Secondary == CountedHash::Step) {
        ASSERT_EQ(CountedHash::CallsAtData.size(), stopAt);
        for (std::size_t k = 0; k < stopAt; ++k)
          EXPECT_EQ(CountedHash::CallsAtData[k], std::min(k + 1 + ahead, keys.size()))
              << "key " << k << " goes in after the primary calls of the keys up to k + Ahead";
        // The keys prepared when the walk stopped have their steps too.
        ASSERT_EQ(CountedHash::CallsAtStep.size(), std::min(stopAt + ahead, keys.size()));
        for (std::size_t k = 0; k < CountedHash::CallsAtStep.size(); ++k)
          EXPECT_EQ(CountedHash::CallsAtStep[k], k + 1) << "key " << k << "'s step with its home";
      }
      // The twin again, cut where the walk stopped.
      Table cut(settings);
      for (std::size_t k = 0; k < stopAt; ++k)
        static_cast<void>(
            Outcome([&] { cut.Insert(keys[k].c_str(), const_cast<char *>(keys[k].c_str())); }));
      ASSERT_NO_FATAL_FAILURE(ExpectSameTables(cut, many));
    }
  }
}

// A failure that Failed rethrows ends the walk with it.
TEST(OAHashTableStepped, InsertManyEndsAtARethrownFailure) {
  Table table(OAHTSettings<char *>(7, FNVHash, nullptr, 1.0, 2.0, DeletionPolicy::Pack, nullptr));
  const char *keys[] = {"a", "b", "a", "c"};
  std::size_t after = 0;
  try {
    static_cast<void>(table.InsertMany(
        4, 0, [&](std::size_t K) { return keys[K]; },
        [](const char *Key) { return const_cast<char *>(Key); },
        [](const OAHashTableException &) { throw; },
        [&](std::size_t, std::uint64_t) { return ++after, true; }));
    ADD_FAILURE() << "the duplicate must end the walk";
  } catch (const OAHashTableException &e) {
    EXPECT_EQ(e.code(), OAHTErrorCode::DuplicateKey);
  }
  EXPECT_EQ(after, 2u);
  EXPECT_EQ(table.GetStats().Count, 2u);
}

}  // namespace
