#include "perf/KeyStore.h"

#include "tests/perf/PerfFakes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

using Keys = std::vector<std::string>;

TEST(KeyStoreTest, KeepsEveryKeyWholeAndInOrderAsItGrows) {
  // Many keys, some far longer than the first block, with NUL and high bytes
  // inside and duplicates: a growth step that loses or shifts bytes, a length
  // taken with strlen, or an offset off by the NUL shows here. With 8-bit
  // offsets the keys cross thousands of places where the offsets' high bits
  // rise, the long ones over a hundred at once, as keys past 4 GiB would.
  std::mt19937 random(7);
  Keys want;
  for (int i = 0; i < 20000; ++i) {
    const std::size_t length = i % 997 == 0 ? static_cast<std::size_t>(40000 + i) : random() % 24;
    std::string key(length, '\0');
    for (char &c : key) c = static_cast<char>(random() % 4 == 0 ? 0 : random() % 256);
    want.push_back(key);
    if (i % 10 == 0) want.push_back(key);
  }
  want.emplace_back();  // an empty key is still a key

  for (const unsigned spanBits : {32u, 8u}) {
    SCOPED_TRACE(spanBits);
    KeyStore keys(spanBits);
    EXPECT_TRUE(keys.empty());
    std::size_t cost = 0;
    for (const std::string &key : want) {
      keys.Append(key);
      cost += KeyStore::KeyCost(key.size());
    }
    EXPECT_FALSE(keys.empty());
    EXPECT_EQ(keys.Plain().has_value(), spanBits == 32) << "plain arrays only while no start rose";
    const Keys got = KeysOf(keys);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) ASSERT_EQ(got[k], want[k]) << "key " << k;
    EXPECT_EQ(keys.MemoryBytes(), cost);
  }
}

TEST(KeyStoreTest, PartsBecomeOneKeyAtItsEnd) {
  KeyStore keys;
  keys.Append("first");
  keys.AppendPart("ab");
  keys.AppendPart("");
  keys.AppendPart(std::string_view("\0c", 2));
  EXPECT_EQ(keys.size(), 1u) << "a key in parts is no key before its end";
  EXPECT_EQ(keys.MemoryBytes(), KeyStore::KeyCost(5) + 4) << "but its bytes count";
  keys.EndKey();
  keys.EndKey();  // a key of no parts: empty
  keys.Append("last");
  EXPECT_EQ(KeysOf(keys), (Keys{"first", std::string("ab\0c", 4), "", "last"}));
}

TEST(KeyStoreTest, KeysReadIntoTheRoomStayWhereTheyWereRead) {
  // The reader reserves a file's size, reads into the room and hands the keys
  // over where they lie: a reservation that falls short, or a part copied or
  // moved when it already lies in place, shows here.
  KeyStore keys;
  keys.ReserveBytes(200000);
  const std::span<char> room = keys.Room(1);
  ASSERT_GE(room.size(), 199999u);
  Keys want;
  std::size_t used = 0;
  for (int i = 0; used + 11 <= 199999; ++i) {
    const std::string key = "key" + std::to_string(100000 + i) + (i % 2 == 0 ? "\n" : "\r\n");
    std::memcpy(room.data() + used, key.data(), key.size());
    want.push_back(key.substr(0, 9));
    used += key.size();
  }
  const char *p = room.data();
  for (std::size_t k = 0; k < want.size(); ++k) {
    keys.AppendPart({p, 9});
    keys.EndKey();
    p += k % 2 == 0 ? 10 : 11;  // the key and its line end
  }
  EXPECT_EQ(keys.CStr(0), room.data()) << "the first key stays in place";
  EXPECT_EQ(keys.Room(1).data(), room.data() + 10 * want.size()) << "later ones move down";
  EXPECT_EQ(KeysOf(keys), want);
}

TEST(KeyStoreTest, MoveSwapAndClearHandOverTheKeys) {
  KeyStore a;
  a.Append("one");
  a.Append("two");
  KeyStore b(std::move(a));
  EXPECT_EQ(KeysOf(b), (Keys{"one", "two"}));
  EXPECT_TRUE(a.empty());  // a moved-from store is empty
  a.Append("again");       // and usable
  EXPECT_EQ(KeysOf(a), Keys{"again"});

  swap(a, b);
  EXPECT_EQ(KeysOf(a), (Keys{"one", "two"}));
  EXPECT_EQ(KeysOf(b), Keys{"again"});

  b = std::move(a);
  EXPECT_EQ(KeysOf(b), (Keys{"one", "two"}));
  EXPECT_TRUE(a.empty());

  b.clear();
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(b.MemoryBytes(), 0u);
  b.Append("fresh");
  EXPECT_EQ(KeysOf(b), Keys{"fresh"});
}

}  // namespace
