// Golden values of the catalogue. Every value here is shown to the user, so a
// change to any function must be a deliberate edit of this table.

#include "core/Conversions.h"
#include "core/HashFunctions.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

constexpr std::int64_t Throws = -1;  // the function rejects the key

struct GoldenRow {
  const char *Key;
  std::uint32_t TableSize;
  // Catalogue entries 1..15 in catalogue order: Constant, Reflexive, Simple, RS,
  // RS (Fast), Universal, Universal (Fast), PJW, DJB1, DJB2, Knuth, K&R, FNV,
  // Super Fast, STLPort.
  std::array<std::int64_t, 15> Expected;
};

// The size 0xFFFFFFFF row shows the unreduced values of the functions that
// reduce only at the end. The single-byte keys and the 0xE9 runs catch a byte
// read as unsigned; the Super Fast rows cover every tail length, several
// blocks, a signed third tail byte and unsigned bytes inside blocks.
const GoldenRow GoldenRows[] = {
    {"abc", 101, {1, Throws, 92, 44, 44, 57, 57, 37, 88, 45, 63, 0, 11, 68, 85}},
    {"abc",
     0xFFFFFFFFu,
     {1, Throws, 294, 1577058, 1577058, 1042721936, 1042721936, 26499, 108966, 1411000547, 2083,
      96354, 1134309195, 3535673738, 3014}},
    {"abc", 7, {1, Throws, 0, 0, 0, 6, 4, 4, 4, 5, 4, 6, 5, 2, 4}},
    {"", 101, {1, Throws, 0, 0, 0, 0, 0, 0, 0, 28, 0, 0, 68, 0, 0}},
    {"\xE9", 101, {1, Throws, 45, 45, 45, 45, 45, 51, 45, 52, 13, 45, 15, 19, 45}},
    {"a", 101, {1, Throws, 97, 97, 97, 97, 97, 97, 97, 71, 65, 97, 68, 32, 97}},
    {"ab", 101, {1, Throws, 94, 95, 95, 19, 97, 34, 67, 97, 80, 75, 85, 23, 78}},
    {"abcd", 101, {1, Throws, 91, 32, 32, 82, 74, 86, 75, 37, 64, 100, 23, 54, 20}},
    {"abcde", 101, {1, Throws, 91, 24, 88, 18, 74, 63, 51, 78, 17, 70, 57, 71, 100}},
    {"ab\xE9", 101, {1, Throws, 71, 23, 23, 36, 36, 16, 67, 24, 54, 80, 69, 35, 64}},
    {"\xE9\xE9\xE9\xE9\xE9\xE9\xE9",
     101,
     {1, Throws, 8, 52, 99, 13, 27, 65, 37, 32, 17, 11, 80, 63, 2}},
    {"The quick brown fox jumps",
     1000003,
     {1, Throws, 2402, 436646, 691490, 876258, 978246, 451313, 784067, 504064, 76272, 83090, 894684,
      660787, 674834}},
    {"123", 101, {1, 22, 49, 34, 34, 95, 30, 63, 17, 95, 30, 8, 70, 26, 11}},
};

std::string Printable(const char *Key) {
  std::string out;
  for (const char *p = Key; *p; ++p) {
    const auto b = static_cast<unsigned char>(*p);
    if (b >= 0x20 && b < 0x7F) {
      out += *p;
    } else {
      static const char hex[] = "0123456789ABCDEF";
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 15];
    }
  }
  return "\"" + out + "\"";
}

// The modern entries have tests of their own against published values
// (ModernHashesTest.cpp).
TEST(HashFunctions, GoldenValuesOverTheWholeCatalogue) {
  for (const GoldenRow &row : GoldenRows) {
    for (std::size_t entry = 1; entry < ClassicCatalogueSize; ++entry) {
      SCOPED_TRACE(std::string(HashCatalogue[entry].Name) + " of " + Printable(row.Key) +
                   ", size " + std::to_string(row.TableSize));
      const std::int64_t expected = row.Expected[entry - 1];
      const HashFunction f = HashCatalogue[entry].Function;
      if (expected == Throws) {
        EXPECT_THROW(f(row.Key, row.TableSize), ConversionError);
      } else {
        EXPECT_EQ(f(row.Key, row.TableSize), static_cast<std::uint32_t>(expected));
      }
    }
  }
}

TEST(HashFunctions, ConstantIgnoresTheTableSize) {
  for (std::uint32_t size : {1u, 2u, 3u, 101u, 0xFFFFFFFFu})
    EXPECT_EQ(ConstantHash("abc", size), 1u);
}

TEST(HashFunctions, CatalogueNamesFunctionsAndOrder) {
  const std::array<HashCatalogueEntry, HashCatalogueSize> expected = {{
      {"None (Linear probing)", nullptr},
      {"Constant (1)", ConstantHash},
      {"Reflexive", ReflexiveHash},
      {"Simple", SimpleHash},
      {"RS", RSHash},
      {"RS (Fast)", RSHashMod},
      {"Universal", UHash},
      {"Universal (Fast)", UHashMod},
      {"PJW", PJWHash},
      {"DJB1", DJB1Hash},
      {"DJB2", DJB2Hash},
      {"Knuth", DEKHash},
      {"K&R", KRHash},
      {"FNV", FNVHash},
      {"Super Fast", SFHash},
      {"STLPort", STLPortHash},
      {"FNV-1a", FNV1aHash},
      {"Murmur3", Murmur3Hash},
      {"xxHash32", XXHash32Hash},
      {"XXH3", XXH3Hash},
      {"CRC32C", CRC32CHash},
      {"SipHash-2-4", SipHash24Hash},
  }};
  for (std::size_t i = 0; i < HashCatalogueSize; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(HashCatalogue[i].Name, expected[i].Name);
    EXPECT_EQ(HashCatalogue[i].Function, expected[i].Function);
  }
  EXPECT_STREQ(HashCatalogue[FirstPrimaryEntry].Name, "Constant (1)");
  EXPECT_STREQ(HashCatalogue[FirstBenchmarkEntry].Name, "Simple");
  EXPECT_STREQ(HashCatalogue[ClassicCatalogueSize - 1].Name, "STLPort");
  EXPECT_STREQ(HashCatalogue[FirstModernEntry].Name, "FNV-1a");
}

// The key read as a signed 32-bit integer, its bits taken as unsigned, mod 101.
TEST(HashFunctions, ReflexiveAcceptedTexts) {
  const struct {
    const char *Key;
    std::uint32_t Expected;
  } cases[] = {
      {"101001", 1},
      {"-5", 63},  // 4294967291 mod 101
      {"$FF", 53},
      {" 42", 42},
      {"   42", 42},
      {"+7", 7},
      {"0x1F", 31},
      {"0X1f", 31},
      {"x1F", 31},
      {"X1F", 31},
      {"$FFFFFFFF", 67},  // -1, taken as 4294967295
      {"-$1", 67},
      {"$00000000FF", 53},  // leading zeros are not significant digits
      {"-2147483648", 34},
      {"2147483647", 33},
      {"-0x7FFFFFFF", 35},
      {"0123", 22},
      {"0", 0},
      {"-0", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(Printable(c.Key));
    EXPECT_EQ(ReflexiveHash(c.Key, 101), c.Expected);
  }
}

TEST(HashFunctions, ReflexiveRejectedTexts) {
  const char *const rejected[] = {
      "",           "-",    "+",   "$",          "0x",          "x",
      "-$",         "abc",  "42 ", "4 2",        "\t42",        "--1",
      "+-1",        "1.5",  "12a", "2147483648", "-2147483649", "99999999999999999999",
      "$123456789",  // nine significant hexadecimal digits
      "$G",         "0x-1", "$ 1",
  };
  for (const char *key : rejected) {
    SCOPED_TRACE(Printable(key));
    try {
      ReflexiveHash(key, 101);
      ADD_FAILURE() << "accepted";
    } catch (const ConversionError &e) {
      EXPECT_EQ(std::string(e.what()), "'" + std::string(key) + "' is not a valid integer value");
    }
  }
}

}  // namespace
