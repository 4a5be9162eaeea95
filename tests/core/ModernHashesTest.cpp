// The modern functions against the values their authors and standards
// publish, and the catalogue's entries against their algorithms.

#include "core/HashFunctions.h"
#include "core/ModernHashes.h"

#include <xxhash.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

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
// libxxhash's own exported function, not the header-only code the entries use.
std::uint64_t Xxh3Library(const std::string &In) { return XXH3_64bits(In.data(), In.size()); }
std::uint64_t Crc32cTable(const std::string &In) { return Crc32cPortable(In.data(), In.size()); }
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
    {"XXH3", Xxh3Library, "", 0x2D06800538D394C2ull},
    {"XXH3", Xxh3Library, "hello", 10760762337991515389ull},  // -7685981735718036227 as signed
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
                                 {XXHash32Hash, XxHash32},   {XXH3Hash, Xxh3Library},
                                 {CRC32CHash, Crc32cChosen}, {SipHash24Hash, Sip}};
  ASSERT_EQ(std::size(entries), HashCatalogueSize - FirstModernEntry);
  const std::string keys[] = {
      "", "a", "abc", "\xE9\xFF\x80", "The quick brown fox jumps", Descending(255, 200)};
  // Taken in turn, so that the entries' kept reciprocal of the last size is
  // replaced at every call; 2^31 and the sizes beside it take the reduction's
  // largest multiples.
  const std::uint32_t sizes[] = {1,           3,           7,           101,
                                 65537,       1000003,     0x7FFFFFFFu, 0x80000000u,
                                 0x80000001u, 4294967291u, 0xFFFFFFFFu};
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

// The buffer xxHash's own sanity test hashes prefixes of.
std::string XxhSanityBuffer(std::size_t Length) {
  std::string buffer(Length, '\0');
  std::uint64_t generator = 2654435761u;
  for (char &c : buffer) {
    c = static_cast<char>(generator >> 56);
    generator *= 11400714785074694797ull;
  }
  return buffer;
}

// XXH3_64bits of the sanity buffer's prefixes, as xxHash publishes them: every
// length class of the short code, and the long loop with an overlapping last
// stripe, a whole block, a scramble and a partial block. The three ways must
// agree on all of them, or a key of one length would change its slot when the
// way is changed.
TEST(ModernHashes, Xxh3EveryWayGivesThePublishedValues) {
  const struct {
    std::size_t Length;
    std::uint64_t Expected;
  } published[] = {
      {0, 0x2D06800538D394C2ull},    {1, 0xC44BDFF4074EECDBull},    {6, 0x27B56A84CD2D7325ull},
      {12, 0xA713DAF0DFBB77E7ull},   {24, 0xA3FE70BF9D3510EBull},   {48, 0x397DA259ECBA1F11ull},
      {80, 0xBCDEFBBB2C47C90Aull},   {195, 0xCD94217EE362EC3Aull},  {403, 0xCDEB804D65C6DEA4ull},
      {512, 0x617E49599013CB6Bull},  {2048, 0xDD59E2C3A5F038E0ull}, {2099, 0xC6B9D9B3FC9AC765ull},
      {2240, 0x6E73A90539CF2948ull}, {2367, 0xCB37AEB9E5D361EDull},
  };
  const std::string buffer = XxhSanityBuffer(2367);
  for (const auto &p : published) {
    SCOPED_TRACE(std::to_string(p.Length) + " bytes");
    EXPECT_EQ(Xxh3(buffer.data(), p.Length), p.Expected);
    EXPECT_EQ(Xxh3HeaderOnly(buffer.data(), p.Length), p.Expected);
    EXPECT_EQ(Xxh3Dispatched(buffer.data(), p.Length), p.Expected);
  }
}

// The raw register after Bytes zero bytes, one bit at a time.
std::uint32_t ShiftedBitByBit(std::uint32_t Crc, std::size_t Bytes) {
  for (std::size_t bit = 0; bit < 8 * Bytes; ++bit)
    Crc = (Crc >> 1) ^ ((Crc & 1u) ? 0x82F63B78u : 0u);
  return Crc;
}

// The streams' combination moves a CRC past a block of zeros; a wrong table
// gives a wrong CRC only for keys long enough to use that block size.
TEST(ModernHashes, Crc32cShiftIsTheRegisterAfterZeros) {
  for (const std::size_t bytes : {64u, 256u, 1024u, 8192u})
    for (const std::uint32_t crc : {0x00000001u, 0x80000000u, 0xFFFFFFFFu, 0xE3069283u}) {
      SCOPED_TRACE(std::to_string(bytes) + " bytes from " + std::to_string(crc));
      EXPECT_EQ(Crc32cShiftByZeros(crc, bytes), ShiftedBitByBit(crc, bytes));
    }
}

// Lengths on both sides of every block size of the three streams, and of
// several blocks of each in a row, at odd offsets: a slip in a stream's
// bounds or in the order of the combination shows at one of them.
TEST(ModernHashes, Crc32cStreamsAgreeWithTheTableAtEveryBlockBoundary) {
  if (!HasCrc32cInstruction()) GTEST_SKIP() << "no CRC-32C instruction on this processor";
  const std::string bytes = XxhSanityBuffer(3 * 8192 * 3 + 64);
  std::vector<std::size_t> lengths;
  for (const std::size_t block : {64u, 256u, 1024u, 8192u})
    for (const std::size_t whole : {3 * block, 6 * block})
      for (const std::size_t near : {whole - 1, whole, whole + 1, whole + 7, whole + 8})
        lengths.push_back(near);
  lengths.push_back(3 * 8192 + 3 * 1024 + 3 * 256 + 3 * 64 + 13);
  lengths.push_back(3 * 8192 * 3);
  for (const std::size_t offset : {0u, 1u, 5u})
    for (const std::size_t length : lengths) {
      SCOPED_TRACE("offset " + std::to_string(offset) + ", length " + std::to_string(length));
      EXPECT_EQ(Crc32cInstruction(bytes.data() + offset, length),
                Crc32cPortable(bytes.data() + offset, length));
    }
}

// A key of Length non-NUL bytes at Offset in a block whose bytes before the
// key are NUL and whose bytes after the key's own NUL are not.
struct PlacedKey {
  std::vector<char> Block;
  std::size_t Offset;
  std::size_t Length;
  PlacedKey(std::size_t offset, std::size_t length)
      : Block(offset + length + 32, '\xAA'), Offset(offset), Length(length) {
    std::fill(Block.begin(), Block.begin() + static_cast<std::ptrdiff_t>(offset), '\0');
    for (std::size_t i = 0; i < length; ++i)
      Block[offset + i] = static_cast<char>(1 + (i * 37 + offset) % 255);
    Block[offset + length] = '\0';
  }
  [[nodiscard]] const char *Key() const { return Block.data() + Offset; }
  [[nodiscard]] std::string Text() const { return std::string(Key(), Length); }
};

// Every entry finds its key's length whatever the key's alignment and length:
// in the first word read, the second, or past them; NUL bytes just before the
// key must not end it, the bytes after its NUL must not lengthen it. The long
// keys take XXH3's dispatched loop and CRC-32C's streams. The references are
// independent of the entries' code: libxxhash's own exported functions for
// xxHash, the table for CRC-32C.
TEST(ModernHashes, EntriesFindTheLengthAtEveryAlignmentAndTakeEveryPath) {
  const ModernEntry entries[] = {{FNV1aHash, Fnv1a},        {Murmur3Hash, Murmur3Seed0},
                                 {XXHash32Hash, XxHash32},  {XXH3Hash, Xxh3Library},
                                 {CRC32CHash, Crc32cTable}, {SipHash24Hash, Sip}};
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 33; ++n) lengths.push_back(n);
  for (const std::size_t n : {191u, 192u, 240u, 241u, 255u, 256u, 1000u, 4096u, 24577u, 262144u})
    lengths.push_back(n);
  const std::uint32_t size = 1000003;
  for (const ModernEntry &e : entries)
    for (std::size_t offset = 0; offset < 8; ++offset)
      for (const std::size_t length : lengths) {
        const PlacedKey key(offset, length);
        SCOPED_TRACE("offset " + std::to_string(offset) + ", length " + std::to_string(length));
        EXPECT_EQ(e.Entry(key.Key(), size), static_cast<std::uint32_t>(e.Full(key.Text()) % size));
      }
}

#if defined(__x86_64__)
// The processor's XINUSE bits (XGETBV with ECX 1), where it reports them.
std::optional<std::uint64_t> VectorStateInUse() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_OSXSAVE) == 0) return std::nullopt;
  if (__get_cpuid_count(0xD, 1, &a, &b, &c, &d) == 0 || (a & 4u) == 0) return std::nullopt;
  std::uint32_t low = 0, high = 0;
  asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
  return (static_cast<std::uint64_t>(high) << 32) | low;
}
// The upper halves of the YMM registers and the ZMM state.
constexpr std::uint64_t WideVectorState = (1u << 2) | (1u << 6) | (1u << 7);

// After one of the library's AVX or AVX-512 calls, SSE code of the same
// program ran six times slower until the vector state was cleared. The entry
// of a long XXH3 key must leave it clear, whatever state it was called in.
TEST(ModernHashes, Xxh3LeavesNoWideVectorStateBehind) {
  if (!__builtin_cpu_supports("avx")) GTEST_SKIP() << "no AVX: no wide vector state";
  asm volatile("vzeroupper");
  const std::optional<std::uint64_t> clean = VectorStateInUse();
  if (!clean || (*clean & WideVectorState) != 0) GTEST_SKIP() << "the processor does not report it";
  asm volatile("vpcmpeqd %%ymm1, %%ymm1, %%ymm1" ::: "xmm1");
  const std::optional<std::uint64_t> dirty = VectorStateInUse();
  ASSERT_NE(*dirty & WideVectorState, 0u) << "a 256-bit register in use must show";

  const std::string key(4096, 'k');
  volatile std::uint32_t slot = XXH3Hash(key.c_str(), 1000003);
  const std::optional<std::uint64_t> after = VectorStateInUse();
  EXPECT_EQ(*after & WideVectorState, 0u);
  EXPECT_EQ(slot, XXH3_64bits(key.data(), key.size()) % 1000003);
}
#endif

}  // namespace
