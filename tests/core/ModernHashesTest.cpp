// The modern functions against the values their authors and standards
// publish, and the catalogue's entries against their algorithms.

#include "core/HashFunctions.h"
#include "core/ModernHashes.h"

#include <xxhash.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string Ascending(int From, int Count) {
  std::string s;
  for (int i = 0; i < Count; ++i) s += static_cast<char>(From + i);
  return s;
}

std::string Descending(int From, int Count) {
  std::string s;
  for (int i = 0; i < Count; ++i) s += static_cast<char>(From - i);
  return s;
}

using Algorithm = std::uint64_t (*)(const std::string &Input);

std::uint64_t Fnv1a(const std::string &In) { return Fnv1a32(In.data(), In.size()); }
std::uint64_t Murmur3Seed0(const std::string &In) { return Murmur3x86_32(In.data(), In.size(), 0); }
std::uint64_t Murmur3Seed1(const std::string &In) { return Murmur3x86_32(In.data(), In.size(), 1); }
std::uint64_t Murmur3SeedAllOnes(const std::string &In) {
  return Murmur3x86_32(In.data(), In.size(), 0xFFFFFFFFu);
}
std::uint64_t Murmur3Seed5082EDEE(const std::string &In) {
  return Murmur3x86_32(In.data(), In.size(), 0x5082EDEEu);
}
std::uint64_t XxHash32(const std::string &In) { return XXH32(In.data(), In.size(), 0); }
std::uint64_t Xxh3(const std::string &In) { return XXH3_64bits(In.data(), In.size()); }
std::uint64_t Crc32cChosen(const std::string &In) { return Crc32c(In.data(), In.size()); }
std::uint64_t Sip(const std::string &In) {
  return SipHash24(In.data(), In.size(), CatalogueSipHashKey);
}

struct PublishedValue {
  const char *Name;
  Algorithm Hash;
  std::string Input;
  std::uint64_t Expected;
};

// Values published with each algorithm. The empty inputs catch a wrong
// starting state; the 0xFF and 0x80+ bytes a byte read as signed; the odd
// lengths every tail.
const std::vector<PublishedValue> PublishedValues = {
    {"FNV-1a", Fnv1a, "", 0x811c9dc5u},
    {"FNV-1a", Fnv1a, "a", 0xe40c292cu},
    {"FNV-1a", Fnv1a, "foobar", 0xbf9cf968u},
    {"Murmur3", Murmur3Seed0, "", 0},
    {"Murmur3", Murmur3Seed0, "\xff\xff\xff\xff", 0x76293B50u},
    {"Murmur3", Murmur3Seed0, "\x21\x43\x65\x87", 0xF55B516Bu},
    {"Murmur3", Murmur3Seed0, "\x21\x43\x65", 0x7E4A8634u},
    {"Murmur3", Murmur3Seed0, "hello", 0x248bfa47u},
    {"Murmur3", Murmur3Seed0, "hello, world", 0x149bbb7fu},
    {"Murmur3", Murmur3Seed0, "The quick brown fox jumps over the lazy dog.", 0xd5c48bfcu},
    {"Murmur3 seed 1", Murmur3Seed1, "", 0x514E28B7u},
    {"Murmur3 seed FFFFFFFF", Murmur3SeedAllOnes, "", 0x81F16F39u},
    {"Murmur3 seed 5082EDEE", Murmur3Seed5082EDEE, "\x21\x43\x65\x87", 0x2362F9DEu},
    {"xxHash32", XxHash32, "", 0x02CC5D05u},
    {"xxHash32", XxHash32, "ABC", 0x80712ED5u},
    {"xxHash32", XxHash32, "1234567890", 3896585587u},
    {"XXH3", Xxh3, "", 0x2D06800538D394C2ull},
    {"XXH3", Xxh3, "hello", 10760762337991515389ull},  // -7685981735718036227 as signed
    {"CRC32C", Crc32cChosen, "123456789", 0xE3069283u},
    {"CRC32C", Crc32cChosen, std::string(32, '\0'), 0x8A9136AAu},
    {"CRC32C", Crc32cChosen, std::string(32, '\xff'), 0x62A8AB43u},
    {"CRC32C", Crc32cChosen, Ascending(0, 32), 0x46DD794Eu},
    {"CRC32C", Crc32cChosen, Descending(31, 32), 0x113FDB5Cu},
    // The SipHash paper's outputs for the key 00..0f and the messages 00 01 02 ...
    {"SipHash-2-4", Sip, "", 0x726fdb47dd0e0e31ull},
    {"SipHash-2-4", Sip, Ascending(0, 1), 0x74f839c593dc67fdull},
    {"SipHash-2-4", Sip, Ascending(0, 7), 0xab0200f58b01d137ull},
    {"SipHash-2-4", Sip, Ascending(0, 8), 0x93f5f5799a932462ull},
    {"SipHash-2-4", Sip, Ascending(0, 9), 0x9e0082df0ba9e4b0ull},
    {"SipHash-2-4", Sip, Ascending(0, 15), 0xa129ca6149be45e5ull},
    {"SipHash-2-4", Sip, Ascending(0, 16), 0x3f2acc7f57c29bdbull},
    {"SipHash-2-4", Sip, Ascending(0, 63), 0x958a324ceb064572ull},
};

TEST(ModernHashes, PublishedValues) {
  for (const PublishedValue &v : PublishedValues) {
    SCOPED_TRACE(std::string(v.Name) + " of " + std::to_string(v.Input.size()) + " bytes");
    EXPECT_EQ(v.Hash(v.Input), v.Expected);
  }
}

// Both ways of computing CRC-32C, whichever the machine would choose: a slip
// in the word-at-a-time tail (lengths 1..7 past a multiple of 8) or in the
// table would otherwise show only on machines of the other kind.
TEST(ModernHashes, Crc32cBothWaysGiveTheCheckValuesAndAgreeOnEveryTail) {
  EXPECT_EQ(Crc32cPortable("123456789", 9), 0xE3069283u);
  EXPECT_EQ(Crc32cPortable(Ascending(0, 32).data(), 32), 0x46DD794Eu);
  if (!HasCrc32cInstruction()) GTEST_SKIP() << "no CRC-32C instruction on this processor";
  EXPECT_EQ(Crc32cInstruction("123456789", 9), 0xE3069283u);
  EXPECT_EQ(Crc32cInstruction(Descending(31, 32).data(), 32), 0x113FDB5Cu);
  const std::string bytes = Descending(255, 200);
  for (std::size_t offset : {0u, 1u, 3u})
    for (std::size_t length = 0; length <= 40; ++length) {
      SCOPED_TRACE("offset " + std::to_string(offset) + ", length " + std::to_string(length));
      EXPECT_EQ(Crc32cInstruction(bytes.data() + offset, length),
                Crc32cPortable(bytes.data() + offset, length));
    }
}

struct ModernEntry {
  HashFunction Entry;
  Algorithm Full;  // the whole result, before the reduction
};

// The catalogue's entry is its algorithm on the key's bytes up to the NUL,
// reduced modulo the table size on the full width. Sizes that are not powers
// of two catch a 64-bit result cut to 32 bits before the reduction (and
// a reduction by masking); bytes above 127 a key read as signed characters;
// the long key a length cut short.
TEST(ModernHashes, EntriesReduceTheWholeResultModuloTheTableSize) {
  const ModernEntry entries[] = {{FNV1aHash, Fnv1a},         {Murmur3Hash, Murmur3Seed0},
                                 {XXHash32Hash, XxHash32},   {XXH3Hash, Xxh3},
                                 {CRC32CHash, Crc32cChosen}, {SipHash24Hash, Sip}};
  ASSERT_EQ(std::size(entries), HashCatalogueSize - FirstModernEntry);
  const std::string keys[] = {
      "", "a", "abc", "\xE9\xFF\x80", "The quick brown fox jumps", Descending(255, 200)};
  const std::uint32_t sizes[] = {1, 3, 7, 101, 1000003, 4294967291u, 0xFFFFFFFFu};
  for (std::size_t i = 0; i < std::size(entries); ++i) {
    const HashCatalogueEntry &e = HashCatalogue[FirstModernEntry + i];
    ASSERT_EQ(e.Function, entries[i].Entry) << e.Name;
    for (const std::string &key : keys)
      for (std::uint32_t size : sizes) {
        SCOPED_TRACE(std::string(e.Name) + ", " + std::to_string(key.size()) + " bytes, size " +
                     std::to_string(size));
        EXPECT_EQ(e.Function(key.c_str(), size),
                  static_cast<std::uint32_t>(entries[i].Full(key) % size));
      }
  }
  // One worked value: the 64-bit XXH3 of "hello" reduced whole, not its low half.
  EXPECT_EQ(XXH3Hash("hello", 1000003), 10760762337991515389ull % 1000003);
  EXPECT_NE(XXH3Hash("hello", 1000003), (10760762337991515389ull & 0xFFFFFFFFu) % 1000003);
}

}  // namespace
