/*
 * Computes the classic string hashes and lists them with the modern ones in HashCatalogue. The
 * loops run to the terminating zero, so a key must be a proper C string, and TableSize must not be
 * 0 where it is a divisor. RSHash and UHash reduce at every byte, while the other loops reduce
 * once at the end and let the 32-bit value wrap until then, which can change the result.
 */
#include "core/HashFunctions.h"

#include "core/Conversions.h"

#include <cstring>

namespace {

using u32 = std::uint32_t;

// A key byte as the functions see it: signed, then sign-extended.
inline u32 Ch(char c) noexcept {
  // Byte 0xE9 becomes 0xFFFFFFE9, so adding it amounts to subtracting 23.
  return static_cast<u32>(static_cast<std::int32_t>(static_cast<signed char>(c)));
}

// Unsigned little-endian 16-bit word of two key bytes.
inline u32 Get16(const char *d) noexcept {
  return (static_cast<u32>(static_cast<unsigned char>(d[1])) << 8) +
         static_cast<u32>(static_cast<unsigned char>(d[0]));
}

}  // namespace

u32 ConstantHash(const char *, u32) { return 1; }

u32 ReflexiveHash(const char *Key, u32 TableSize) {
  // A negative key is reduced as its unsigned 32-bit pattern: -1 becomes 4294967295, which is slot
  // 3 of 11.
  return static_cast<u32>(StrToInt(Key)) % TableSize;
}

u32 SimpleHash(const char *Key, u32 TableSize) {
  u32 h = 0;
  for (; *Key; ++Key) h += Ch(*Key);
  return h % TableSize;
}

u32 RSHash(const char *Key, u32 TableSize) {
  u32 h = 0;
  for (; *Key; ++Key) h = (h * 127 + Ch(*Key)) % TableSize;
  return h;
}

// Matches RSHash until the unreduced value wraps: "ab" gives 97 * 127 + 98 = 12417, slot 9 of 11
// in both.
u32 RSHashMod(const char *Key, u32 TableSize) {
  u32 h = 0;
  for (; *Key; ++Key) h = h * 127 + Ch(*Key);
  return h % TableSize;
}

u32 UHash(const char *Key, u32 TableSize) {
  // Every value is 0 modulo 1, and a's own modulus would be 0.
  if (TableSize == 1) return 0;
  u32 h = 0, a = 31415;
  for (; *Key; ++Key) {
    h = (h * a + Ch(*Key)) % TableSize;
    // With 11 slots, "ab" starts at h = 9, a becomes 853953945 mod 10 = 5, and h ends as (9 * 5 +
    // 98) mod 11 = 0.
    a = (a * 27183) % (TableSize - 1);
  }
  return h;
}

u32 UHashMod(const char *Key, u32 TableSize) {
  u32 h = 0, a = 31415;
  for (; *Key; ++Key) {
    h = h * a + Ch(*Key);
    a = a * 27183;
  }
  return h % TableSize;
}

u32 PJWHash(const char *Key, u32 TableSize) {
  u32 h = 0;
  for (; *Key; ++Key) {
    h = (h << 4) + Ch(*Key);
    // The top four bits are folded into bits 4 to 7 and then cleared, so h stays below 2^28 and
    // the next shift loses nothing: 0x12345678 becomes 0x02345668.
    const u32 g = h & 0xF0000000u;
    if (g != 0) {
      h ^= g >> 24;
      h ^= g;
    }
  }
  return h % TableSize;
}

u32 DJB1Hash(const char *Key, u32 TableSize) {
  u32 h = 0;
  for (; *Key; ++Key) h = h * 33 + Ch(*Key);
  return h % TableSize;
}

// Each byte moves earlier ones up six bits, so from six characters on the seed is shifted out and
// only the last six characters count.
u32 DJB2Hash(const char *Key, u32 TableSize) {
  u32 h = 5381;
  for (; *Key; ++Key) h = ((h << 5) << 1) + Ch(*Key);  // x64, not x33
  return h % TableSize;
}

u32 DEKHash(const char *Key, u32 TableSize) {
  u32 h = static_cast<u32>(std::strlen(Key));
  for (; *Key; ++Key) {
    h <<= 5;
    h ^= h >> 27;  // of the value already shifted left
    h ^= Ch(*Key);
  }
  return h % TableSize;
}

u32 KRHash(const char *Key, u32 TableSize) {
  u32 h = 0;
  for (; *Key; ++Key) h = h * 31 + Ch(*Key);
  return h % TableSize;
}

u32 FNVHash(const char *Key, u32 TableSize) {
  u32 h = 2166136261u;
  for (; *Key; ++Key) {
    h *= 16777619u;
    h ^= Ch(*Key);
  }
  return h % TableSize;
}

u32 SFHash(const char *Key, u32 TableSize) {
  const std::size_t n = std::strlen(Key);
  if (n == 0) return 0;
  u32 h = static_cast<u32>(n);
  const char *d = Key;
  for (std::size_t blocks = n / 4; blocks > 0; --blocks, d += 4) {
    h += Get16(d);
    const u32 t = (Get16(d + 2) << 11) ^ h;
    h = (h << 16) ^ t;
    h += h >> 11;
  }
  // Mixes in the one to three bytes left after the blocks of four; a key of 7 has one block and a
  // tail of 3.
  switch (n % 4) {
    case 3:
      h += Get16(d);
      h ^= h << 16;
      h ^= Ch(d[2]) << 18;  // signed tail byte
      h += h >> 11;
      break;
    case 2:
      h += Get16(d);
      h ^= h << 11;
      h += h >> 17;
      break;
    case 1:
      h += Ch(d[0]);
      h ^= h << 10;
      h += h >> 1;
      break;
    default:
      break;
  }
  h ^= h << 3;
  h += h >> 5;
  h ^= h << 4;
  h += h >> 17;
  h ^= h << 25;
  h += h >> 6;
  return h % TableSize;
}

u32 STLPortHash(const char *Key, u32 TableSize) {
  u32 h = 0;
  for (; *Key; ++Key) h = h * 5 + Ch(*Key);
  return h % TableSize;
}

// EntryFormula's texts follow this order as well.
const std::array<HashCatalogueEntry, HashCatalogueSize> HashCatalogue = {{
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
