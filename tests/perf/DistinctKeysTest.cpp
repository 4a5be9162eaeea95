#include "perf/DistinctKeys.h"

#include "tests/perf/PerfFakes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

KeyStore StoreOf(const std::vector<std::string> &Keys) {
  KeyStore store;
  for (const std::string &k : Keys) store.Append(k);
  return store;
}

using Rig = RunRig;

std::vector<std::string> Texts(const DistinctKeys &D) {
  return {D.Keys.begin(), D.Keys.end()};  // as C strings: what the table reads
}

TEST(DistinctKeysTest, KeysAreTheSameWhenTheTableStoresThemTheSame) {
  // The table cuts a key to 31 bytes and stops at a NUL: keys that differ only
  // beyond either are one key to it, and the second would end the run.
  const std::string a31(31, 'a');
  const KeyStore store = StoreOf({"alpha", "beta", "alpha", a31 + "1", a31 + "2", "dup\0a"s, "dup",
                                  "dup\0b"s, a31, "\0x"s, "\0y"s, std::string(30, 'a'), "gamma"});
  Rig rig;
  const DistinctKeys d = FindDistinctKeys(store, 100, rig.Stop, rig.Progress);
  EXPECT_EQ(Texts(d), (std::vector<std::string>{"alpha", "beta", a31 + "1", "dup", "",
                                                std::string(30, 'a'), "gamma"}));
  EXPECT_EQ(d.Keys[2], store.CStr(3)) << "the first of equal keys is kept, in the store";
  EXPECT_EQ(d.Duplicates, 6u);
  EXPECT_EQ(d.Scanned.Done, store.size());
  EXPECT_EQ(d.Scanned.Total, store.size());
  EXPECT_FALSE(d.Scanned.Stopped);
  EXPECT_EQ(rig.Progress.Read().Done, 7u);
}

TEST(DistinctKeysTest, TheWalkEndsAtTheMaximumOrAStop) {
  const KeyStore store = StoreOf({"a", "b", "a", "c", "b", "d", "a", "e"});
  struct Case {
    std::size_t Max;
    bool Stop;  // set before the walk: it ends after the first key
    std::vector<std::string> Want;
    std::uint64_t Duplicates, Scanned;
    bool Stopped;
  };
  const Case cases[] = {
      // Duplicates met after the last key needed are not counted.
      {3, false, {"a", "b", "c"}, 1, 4, false},
      {5, false, {"a", "b", "c", "d", "e"}, 3, 8, false},
      {100, false, {"a", "b", "c", "d", "e"}, 3, 8, false},
      {100, true, {"a"}, 0, 1, true},
      // A stop as the last key needed is found cut nothing short.
      {1, true, {"a"}, 0, 1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("max " + std::to_string(c.Max) + (c.Stop ? ", stopped" : ""));
    Rig rig;
    rig.StopRequested = c.Stop;
    const DistinctKeys d = FindDistinctKeys(store, c.Max, rig.Stop, rig.Progress);
    EXPECT_EQ(Texts(d), c.Want);
    EXPECT_EQ(d.Duplicates, c.Duplicates);
    EXPECT_EQ(d.Scanned.Done, c.Scanned);
    EXPECT_EQ(d.Scanned.Stopped, c.Stopped);
    EXPECT_EQ(rig.Progress.Read().Total, std::min(c.Max, store.size()))
        << "the progress counts towards the keys wanted";
  }
}

TEST(DistinctKeysTest, AgreesWithASetOfTheStoredForms) {
  // Many keys from a small pool, around the 31-byte cut and with NULs, so
  // that clusters and equal hashes of unequal keys both occur; the set of
  // the standard library says which keys are new.
  std::mt19937 random(7);
  std::vector<std::string> pool;
  for (int i = 0; i < 3000; ++i) {
    std::string key(static_cast<std::size_t>(25 + random() % 12), 'k');
    for (char &ch : key) ch = static_cast<char>('a' + random() % 3);
    if (random() % 10 == 0) key[random() % key.size()] = '\0';
    pool.push_back(key);
  }
  KeyStore store;
  for (int i = 0; i < 20000; ++i) store.Append(pool[random() % pool.size()]);
  for (const std::size_t max : {std::size_t{500}, std::size_t{100000}}) {
    SCOPED_TRACE(max);
    std::set<std::string> seen;
    std::vector<std::string> want;
    std::uint64_t duplicates = 0;
    for (std::size_t k = 0; k < store.size() && want.size() < max; ++k) {
      const std::string stored(StoredKey(store.CStr(k)));
      if (seen.insert(stored).second)
        want.push_back(stored);
      else
        ++duplicates;
    }
    Rig rig;
    const DistinctKeys d = FindDistinctKeys(store, max, rig.Stop, rig.Progress);
    std::vector<std::string> got;
    for (const char *key : d.Keys) got.emplace_back(StoredKey(key));
    EXPECT_EQ(got, want);
    EXPECT_EQ(d.Duplicates, duplicates);
  }
}

}  // namespace
