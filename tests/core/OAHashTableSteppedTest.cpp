// Inserts and finds on linear probing and double hashing take a one-walk path
// when no observer watches the table. A table with an observer takes the
// general path, so two tables fed the same random operations, one watched and
// one not, must end every operation alike: the same failure, counters and
// slots, the probe count written on each hit and miss included.

#include "core/OAHashTable.h"

#include <gtest/gtest.h>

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

}  // namespace
